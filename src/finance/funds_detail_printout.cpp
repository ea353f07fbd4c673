/*
 * Builds the funds detail report: a framed page with the range line in the title, one detail row
 * per source row in four fixed columns, and a summary line totalling 金额.
 */
#include "finance/funds_detail_printout.h"

#include "page_frame.h"

namespace arv::report {

namespace {

// One report column: its heading, the source column it prints, and its left edge and width in mm;
// each x is the sum of the widths before it (0, 45, 80, 110).
struct Column {
    const char16_t *heading;
    const char16_t *field;
    double x;
    double width;
};

// Widths add up to the 190 mm of a portrait body.
const Column kColumns[] = {
    {u"[资金来源/用途]", u"类型", 0, 45},
    {u"[金额(元)]", u"金额", 45, 35},
    {u"[时间]", u"时间", 80, 30},
    {u"[备          注]", u"备注", 110, 80},
};

constexpr double kRemarkPointSize = 8;

}  // namespace

Report fundsDetailPrintout(std::shared_ptr<const RowSource> rows, const QString &rangeLine,
                           const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    applyPageFrame(r, {QStringLiteral("资金明细汇总报表"), QStringLiteral("资金明细汇总报表"),
                       QStringLiteral("报表生成时间：")});
    const double width = r.page.bodyRectMm().width();
    r.title.add(Item::label({0, kFrameSecondLineMm, width, kFrameLineHeightMm}, rangeLine).pt(10).wrapped().top());

    Section &s = r.mainSection();
    s.rows = std::move(rows);
    for (const Column &c : kColumns) {
        const QString field = QString::fromUtf16(c.field);
        r.columnHeader.add(Item::label({c.x, 0, c.width, 7}, QString::fromUtf16(c.heading)).bold().center());
        Item cell = Item::field({c.x, 0, c.width, 6}, field);
        if (field == u"金额")
            cell.as(ValueFormat::General).right();
        if (field == u"时间")
            cell.as(ValueFormat::Date).center();
        // The remark wraps in its box in a smaller font; its first line stays
        // on the row's base line.
        if (field == u"备注")
            cell.pt(kRemarkPointSize).wrapped().top().baselineWith(FontSpec{});
        s.detail.add(cell);
    }
    // The rule under the headings sits at 7.5 mm, just below their 7 mm height.
    r.columnHeader.add(Item::hline(7.5, 0, width));

    r.summary.add(Item::hline(1, 0, width));
    r.summary.add(Item::label({0, 2, 45, 7}, QStringLiteral("合      计（元）")).bold().center());
    // The sum lies at x 45, width 35, exactly under the 金额 column, but in money format where the
    // rows use General.
    r.summary.add(Item::sum({45, 2, 35, 7}, QStringLiteral("金额")).as(ValueFormat::Money).bold().right());
    return r;
}

}  // namespace arv::report
