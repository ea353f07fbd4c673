#pragma once
#include <QDateTime>

#include "finance/cost_view.h"
#include "report_layout.h"

namespace arv::report {

// The cost report "产品成本管理报表", filled from the planting cost as it is
// shown: the plot and planting data, the labour lines, the material lines and
// the totals against the budget. `user` is printed after "制表：".
Report costReport(const CostView &view, const QString &user, const QDateTime &printedAt);

}  // namespace arv::report
