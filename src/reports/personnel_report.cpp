/*
 * Builds the personnel print-out. staffRange turns the screen's filters into two range captions,
 * and addStaffTitle fills the title band shared with the payroll print-out. personnelReport adds a
 * detail band that repeats for each row of rows. The band holds a running number and eight
 * caption/field pairs in two lines of four, closed by a rule.
 */
#include "personnel_report.h"

namespace arv::report {

namespace {

// Four caption/value columns right of the running number.
constexpr double kNumberWidth = 18;
constexpr double kColumnWidth = 43;

void addPair(Band& band, int column, double y, const QString& caption, const QString& field)
{
    // Column 2 starts at 18 + 2 × 43 = 104 mm. Each pair is a bold 6 mm caption above its 6 mm
    // field.
    const double x = kNumberWidth + column * kColumnWidth;
    band.add(Item::label({x, y, kColumnWidth, 6}, caption).pt(12).bold());
    band.add(Item::field({x, y + 6, kColumnWidth, 6}, field).pt(12));
}

}  // namespace

StaffRange staffRange(const QString& typeFilter, const QString& departmentFilter)
{
    // A filter of only blanks counts as empty and yields the all-staff caption.
    const QString type = typeFilter.trimmed();
    const QString department = departmentFilter.trimmed();
    return {type.isEmpty() ? QStringLiteral("所有人员类型的") : QStringLiteral("类型：") + type,
            department.isEmpty() ? QStringLiteral("所有部门人员") : QStringLiteral("部门：") + department};
}

void addStaffTitle(Report& report, const QString& title, const StaffRange& range)
{
    const double width = report.page.bodyRectMm().width();
    const QColor lime(0, 255, 0);
    report.title.add(Item::label({0, 0, width, 12}, title).pt(22).bold().underline().center());
    report.title.add(Item::label({0, 15, 22, 6}, QStringLiteral("报表范围：")).pt(11).colored(lime));
    report.title.add(Item::label({22, 15, 60, 6}, range.type).pt(11).colored(lime));
    report.title.add(Item::label({82, 15, 60, 6}, range.department).pt(11).colored(lime));
    report.title.add(Item::date({width - 40, 15, 40, 6}).pt(11).right());
    // 24 mm leaves room below the 12 mm title and the range line, which spans 15 to 21 mm.
    report.title.height = 24;
}

Report personnelReport(const DataTable& rows, const StaffRange& range, const QDateTime& printedAt)
{
    Report r;
    r.caption = QStringLiteral("人事信息档案");
    r.printedAt = printedAt;
    const double width = r.page.bodyRectMm().width();
    addStaffTitle(r, QStringLiteral("人事档案信息"), range);

    Section& s = r.mainSection();
    s.data = rows;
    Band& d = s.detail;
    d.add(Item::label({0, 2, kNumberWidth, 6}, QStringLiteral("编号")).pt(12).bold());
    d.add(Item::rowNumber({0, 8, kNumberWidth, 6}).pt(12));
    addPair(d, 0, 2, QStringLiteral("[姓名]"), QStringLiteral("姓名"));
    addPair(d, 1, 2, QStringLiteral("[所属类型]"), QStringLiteral("所属类型"));
    addPair(d, 2, 2, QStringLiteral("[所属部门]"), QStringLiteral("所属部门"));
    addPair(d, 3, 2, QStringLiteral("[性别]"), QStringLiteral("性别"));
    addPair(d, 0, 15, QStringLiteral("[出生年月]"), QStringLiteral("出生年月"));
    addPair(d, 1, 15, QStringLiteral("[职务]"), QStringLiteral("职务"));
    addPair(d, 2, 15, QStringLiteral("[职称]"), QStringLiteral("职称"));
    addPair(d, 3, 15, QStringLiteral("[学历]"), QStringLiteral("学历"));
    // The second line of pairs ends at 15 + 12 = 27 mm, so the rule at 29.5 mm sits under it, just
    // inside the 30 mm band.
    d.add(Item::hline(29.5, 0, width));
    d.height = 30;
    return r;
}

}  // namespace arv::report
