/*
 * Builds the personnel print-out and the title band that both staff print-outs share. staffRange
 * turns the optional filter place into two captions, and addStaffTitle applies the page frame and
 * adds the green range line beneath the title. personnelPrintout then fills a detail band that
 * repeats for each row: a running number and eight caption/value pairs arranged in four columns
 * over two lines. Each value sits directly under its caption.
 */
#include "personnel/personnel_printout.h"

#include "page_frame.h"

namespace arv::report {

namespace {

// Four caption/value columns right of the running number.
constexpr double kNumberWidth = 18;
// Columns start at x = 18, 61, 104 and 147, so the fourth ends at 190.
constexpr double kColumnWidth = 43;

// The caption takes y to y+6 and the value y+6 to y+12 in the same column, so one pair is 12 tall.
void addPair(Band &band, int column, double y, const QString &caption, const QString &field)
{
    const double x = kNumberWidth + column * kColumnWidth;
    band.add(Item::label({x, y, kColumnWidth, 6}, caption).pt(12).bold());
    band.add(Item::field({x, y + 6, kColumnWidth, 6}, field).pt(12));
}

}  // namespace

StaffRange staffRange(const std::optional<StaffPlace> &listed)
{
    // Texts are trimmed, so a blank or whitespace-only type or department gives the "all" caption.
    // For example, type " 工人 " gives "类型：工人", and no place at all gives both "all" captions.
    const QString type = listed ? listed->type.trimmed() : QString();
    const QString department = listed ? listed->department.trimmed() : QString();
    return {type.isEmpty() ? QStringLiteral("所有人员类型的") : QStringLiteral("类型：") + type,
            department.isEmpty() ? QStringLiteral("所有部门人员") : QStringLiteral("部门：") + department};
}

void addStaffTitle(Report &report, const QString &caption, const QString &title, const StaffRange &range)
{
    PageFrame frame{caption, title, QString()};
    // The date is placed below the title, and the frame shows no page numbers.
    frame.datePlace = PageFrame::DatePlace::BelowTitle;
    frame.datePointSize = 11;
    frame.dateWidthMm = 40;
    frame.pageNumbers = false;
    applyPageFrame(report, frame);
    const QColor lime(0, 255, 0);
    // The range captions sit on the frame's second line at x = 0, 22 and 82; each is 60 wide after
    // the 22-wide "报表范围：".
    const double y = kFrameSecondLineMm;
    const double h = kFrameLineHeightMm;
    report.title.add(Item::label({0, y, 22, h}, QStringLiteral("报表范围：")).pt(11).colored(lime));
    report.title.add(Item::label({22, y, 60, h}, range.type).pt(11).colored(lime));
    report.title.add(Item::label({82, y, 60, h}, range.department).pt(11).colored(lime));
    // Fixed title height, so the band always leaves room for the frame and range lines.
    report.title.height = 24;
}

Report personnelPrintout(const RowSet &rows, const StaffRange &range, const QDateTime &printedAt)
{
    // Delegates through a RowSetSource so both overloads lay out the same report.
    return personnelPrintout(std::make_shared<RowSetSource>(rows), range, printedAt);
}

Report personnelPrintout(std::shared_ptr<const RowSource> rows, const StaffRange &range, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    const double width = r.page.bodyRectMm().width();
    addStaffTitle(r, QStringLiteral("人事信息档案"), QStringLiteral("人事档案信息"), range);

    Section &s = r.mainSection();
    s.rows = std::move(rows);
    Band &d = s.detail;
    d.add(Item::label({0, 2, kNumberWidth, 6}, QStringLiteral("编号")).pt(12).bold());
    // The number sits at y = 8, level with the values (caption 2 + 6), under its own 编号 caption.
    d.add(Item::rowNumber({0, 8, kNumberWidth, 6}).pt(12));
    addPair(d, 0, 2, QStringLiteral("[姓名]"), QStringLiteral("姓名"));
    addPair(d, 1, 2, QStringLiteral("[所属类型]"), QStringLiteral("所属类型"));
    addPair(d, 2, 2, QStringLiteral("[所属部门]"), QStringLiteral("所属部门"));
    addPair(d, 3, 2, QStringLiteral("[性别]"), QStringLiteral("性别"));
    // Second line: captions at 15 and values at 21, ending at 27. The rule at 29.5 and the band
    // height of 30 separate employees.
    addPair(d, 0, 15, QStringLiteral("[出生年月]"), QStringLiteral("出生年月"));
    addPair(d, 1, 15, QStringLiteral("[职务]"), QStringLiteral("职务"));
    addPair(d, 2, 15, QStringLiteral("[职称]"), QStringLiteral("职称"));
    addPair(d, 3, 15, QStringLiteral("[学历]"), QStringLiteral("学历"));
    d.add(Item::hline(29.5, 0, width));
    d.height = 30;
    return r;
}

}  // namespace arv::report
