#pragma once
#include <QDateTime>

#include "personnel/temp_wage_service.h"
#include "report_layout.h"

namespace arv::report {

// The wage slip of a settlement, "…临工计件工资表" or "…临工计时工资表": one
// line per group of the settlement with an empty column for the worker's
// signature, the sums of allowance, deduction and wage, the signature fields
// and the page numbers. `user` is printed after "制表：".
Report tempWageSlip(const WageSettlement &settlement, const QString &user, const QDateTime &printedAt);

}  // namespace arv::report
