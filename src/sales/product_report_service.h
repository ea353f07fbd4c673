#pragma once
#include <QDate>
#include <QString>

#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// The rows of the product stock and sales reports.
class ProductReportService {
public:
    explicit ProductReportService(Session& session) : m_session(session) {}

    // The distinct stock lines of cprk (产品类型, 名称, 加工后名称, 数量, 单位, 等级,
    // 规格, 保质期至, 成本价), latest expiry first. Without `withCost` (the
    // product issue screen's report) 成本价 is empty.
    RowSet stockRows(bool withCost) const;  // withCost needs production management
    // The distinct sales from `from` to `to`, both days included, newest first.
    RowSet salesRows(const QDate& from, const QDate& to) const;
    // "2024-05-01至2024-05-20"
    static QString rangeText(const QDate& from, const QDate& to);

private:
    Session& m_session;
};

}  // namespace arv
