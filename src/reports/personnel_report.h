#pragma once
#include <QDateTime>
#include <QString>

#include "report_layout.h"

namespace arv::report {

// The two range captions of the personnel print-outs, from the personnel
// screen's staff type and department filters.
struct StaffRange {
    QString type;        // "类型：…" or "所有人员类型的"
    QString department;  // "部门：…" or "所有部门人员"
};
StaffRange staffRange(const QString& typeFilter, const QString& departmentFilter);

// "人事档案信息": one block per employee record of `rows` (columns of zgxx,
// in the order the screen lists them), numbered from 1. The password and the
// identity card number are not printed.
Report personnelReport(const DataTable& rows, const StaffRange& range, const QDateTime& printedAt);

// The title band both print-outs share: the title, the range line and today's date.
void addStaffTitle(Report& report, const QString& title, const StaffRange& range);

}  // namespace arv::report
