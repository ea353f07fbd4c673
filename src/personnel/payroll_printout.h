#pragma once
#include <QDateTime>

#include "personnel/personnel_printout.h"

namespace arv::report {

// "工    资    表": one block per salary row of `rows` (gzxx columns, in the
// order the list shows them): earnings, deductions and the three totals,
// amounts as stored in the general number format. The rows are shared.
Report payrollPrintout(const RowSet &rows, const StaffRange &range, const QDateTime &printedAt);
// The same over rows read as the print-out needs them (a paged list).
Report payrollPrintout(std::shared_ptr<const RowSource> rows, const StaffRange &range, const QDateTime &printedAt);

}  // namespace arv::report
