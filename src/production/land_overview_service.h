#pragma once
#include <QList>
#include <QString>

#include "data/session.h"
#include "production/land_overview_summary.h"

namespace arv {

// One button of the board: a land number and whether anything was planted
// (or surveyed) on it.
struct BoardPlot {
    QString number;
    bool planted = false;
};

// 土地综合信息查看: reads the land register, allocations, plantings,
// reminders and work records; writes nothing.
class LandOverviewService {
public:
    explicit LandOverviewService(Session& session) : m_session(session) {}

    // The distinct land numbers in Chinese order, at most `limit` of them.
    QList<BoardPlot> board(int limit) const;
    // What is known about one number (the first 20 characters of `number`).
    PlotFacts facts(const QString& number) const;
    QString summary(const QString& number) const { return plotSummary(facts(number)); }

private:
    Session& m_session;
};

}  // namespace arv
