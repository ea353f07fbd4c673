#pragma once
#include <QDateTime>
#include <QString>

#include <optional>

#include "data/row_set.h"
#include "personnel/personnel_service.h"
#include "report_layout.h"

namespace arv::report {

// The two range captions of the personnel print-outs. They describe the rows
// the list holds: its filter place, or every row after "显示全部人员信息".
struct StaffRange {
    QString type;        // "类型：…" or "所有人员类型的"
    QString department;  // "部门：…" or "所有部门人员"
};
StaffRange staffRange(const std::optional<StaffPlace> &listed);

// "人事档案信息": one block per employee record of `rows` (zgxx columns, in the
// order the list shows them), numbered from 1. The password and the identity
// card number are not printed. The rows are shared, not copied.
Report personnelPrintout(const RowSet &rows, const StaffRange &range, const QDateTime &printedAt);
// The same over rows read as the print-out needs them (a paged list).
Report personnelPrintout(std::shared_ptr<const RowSource> rows, const StaffRange &range, const QDateTime &printedAt);

// The title band both personnel print-outs share: the page frame with the
// date right of the range line "报表范围：" type department.
void addStaffTitle(Report &report, const QString &caption, const QString &title, const StaffRange &range);

}  // namespace arv::report
