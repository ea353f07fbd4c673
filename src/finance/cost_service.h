#pragma once
#include <QString>
#include <QStringList>

#include "data/session.h"
#include "finance/cost_view.h"

namespace arv {

// A plot's cost budget as the budget inputs show it (empty without a budget).
struct CostBudgetTexts {
    QString labour;
    QString material;
};

// Cost budgets per planted plot (table ys) and the planting cost of a plot
// or of all planted plots, read from plantings, temporary-worker wages, work
// records and product receipts. Amounts are summed in whole fen. Saving a
// budget needs the funds right; reading needs none.
class CostService {
public:
    explicit CostService(Session& session) : m_session(session) {}

    // The land value of wages and work records tied to no plot.
    static QString notLandValue();  // （与土地无关）

    // Each planted plot (a 土地编号 of cpzz) once, in ascending order.
    QStringList plantedPlotsSorted() const;
    // The same in the order the plantings were recorded.
    QStringList plantedPlots() const;

    CostBudgetTexts budget(const QString& plot) const;
    // Replaces the plot's budget or gives it one; an empty text stores 0.
    // The plot keeps one budget row whatever other clients do at the same time.
    void saveBudget(const QString& plot, const QString& labour, const QString& material);

    CostFacts plotFacts(const QString& plot) const;
    CostFacts allPlotsFacts() const;
    CostView plot(const QString& plot) const { return plotCostView(plotFacts(plot)); }
    CostView allPlots() const { return allPlotsCostView(allPlotsFacts()); }

    static QString noPlotMessage();  // 请先选择土地/单株编号！

private:
    Session& m_session;
};

}  // namespace arv
