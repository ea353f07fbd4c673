#include "sales/product_report_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/values.h"

namespace arv {

RowSet ProductReportService::stockRows(bool withCost) const
{
    // Opened from the receipt screen (production management) or the issue
    // screen (funds); cost prices only for production management.
    if (withCost) requireRight(m_session, Right::ProductionManagement);
    if (!hasRight(m_session, Right::ProductionManagement) && !hasRight(m_session, Right::Funds))
        throw Refused(rightRefusal(Right::Funds));
    return m_session.db->select(
        QStringLiteral("SELECT DISTINCT 产品类型, 名称, 加工后名称, 数量, 单位, 等级, 规格, 保质期至, %1 AS 成本价 "
                       "FROM cprk ORDER BY 保质期至 DESC NULLS LAST")
            .arg(withCost ? QStringLiteral("成本价") : QStringLiteral("CAST(NULL AS REAL)")));
}

RowSet ProductReportService::salesRows(const QDate& from, const QDate& to) const
{
    requireRight(m_session, Right::Funds);
    checkDateParameter(from, QStringLiteral("开始时间"));
    checkDateParameter(to, QStringLiteral("结束时间"));
    // 日期 holds a day; the range is [from, to + 1).
    return m_session.db->select(
        QStringLiteral("SELECT DISTINCT 客户名称, 出库单号, 商品名称, 数量, 单位, 单价, 金额, 规格, 等级, 经办人, 日期, "
                       "结款情况, 未结金额 FROM xs WHERE 日期 >= ? AND 日期 < ? ORDER BY 日期 DESC"),
        {from, to.addDays(1)});
}

QString ProductReportService::rangeText(const QDate& from, const QDate& to)
{
    return dateText(from) + QStringLiteral("至") + dateText(to);
}

}  // namespace arv
