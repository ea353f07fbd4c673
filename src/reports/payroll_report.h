#pragma once
#include <QDateTime>

#include "personnel_report.h"

namespace arv::report {

// "工    资    表": one block per salary row of `rows` (columns of gzxx, in
// the order the screen lists them): earnings, deductions and the three
// totals, amounts as stored in the general number format.
Report payrollReport(const DataTable& rows, const StaffRange& range, const QDateTime& printedAt);

}  // namespace arv::report
