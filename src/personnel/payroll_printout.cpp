/*
 * Builds the salary print-out: a page title carrying the range captions, then a detail band that
 * is repeated for each row. The band holds the name, an earnings block, a deductions block and the
 * three totals. addBlock puts a bold heading at the left and lays out one caption/field pair after
 * another to its right, one line per inner list. Both overloads produce the same layout, because
 * the RowSet one hands its rows to a RowSetSource and then calls the other.
 */
#include "personnel/payroll_printout.h"

namespace arv::report {

namespace {

// Widths share the unit of the page body rectangle. One pair takes 24 + 32 + 6 = 62, so three
// pairs start at x = 22, 84 and 146, and the third ends at 202.
constexpr double kHeadingWidth = 22;
constexpr double kCaptionWidth = 24;
constexpr double kValueWidth = 32;
constexpr double kRowHeight = 6;

// caption is the printed text and field is the column the value is read from; they differ only in
// the deduction pairs.
struct Pair {
    const char16_t* caption;
    const char16_t* field;
};

// Rows of caption/value pairs right of a bold heading.
void addBlock(Band& band, double y, const QString& heading, std::initializer_list<std::initializer_list<Pair>> rows)
{
    band.add(Item::label({0, y, kHeadingWidth, kRowHeight}, heading).pt(9).bold());
    for (const auto& row : rows) {
        double x = kHeadingWidth;
        for (const Pair& p : row) {
            band.add(Item::label({x, y, kCaptionWidth, kRowHeight}, QString::fromUtf16(p.caption)).pt(9));
            band.add(Item::field({x + kCaptionWidth, y, kValueWidth, kRowHeight}, QString::fromUtf16(p.field))
                         .pt(9)
                         .as(ValueFormat::General));
            // The extra 6 is the gap between one pair's value and the next pair's caption.
            x += kCaptionWidth + kValueWidth + 6;
        }
        // Lines step 7 apart. The earnings block at y = 12 fills 12, 19 and 26 and ends at 32. The
        // deductions block at 36 fills 36 and 43 and ends at 49, just above the totals at 52.
        y += kRowHeight + 1;
    }
}

}  // namespace

Report payrollPrintout(const RowSet& rows, const StaffRange& range, const QDateTime& printedAt)
{
    // The rows are passed on through a RowSetSource, so both overloads build the same report.
    return payrollPrintout(std::make_shared<RowSetSource>(rows), range, printedAt);
}

Report payrollPrintout(std::shared_ptr<const RowSource> rows, const StaffRange& range, const QDateTime& printedAt)
{
    Report r;
    r.printedAt = printedAt;
    // Full body width, used by the rule that closes each block.
    const double width = r.page.bodyRectMm().width();
    addStaffTitle(r, QStringLiteral("工资表打印"), QStringLiteral("工    资    表"), range);

    Section& s = r.mainSection();
    s.rows = std::move(rows);
    Band& d = s.detail;
    d.add(Item::label({0, 2, 14, 7}, QStringLiteral("姓名:")).pt(11).bold());
    d.add(Item::field({14, 2, 60, 7}, QStringLiteral("姓名")).pt(11));
    addBlock(d, 12, QStringLiteral("应发工资"),
             {{{u"基础工资", u"基础工资"}, {u"岗位工资", u"岗位工资"}, {u"加班工资", u"加班工资"}},
              {{u"住房补贴", u"住房补贴"}, {u"效益工资", u"效益工资"}, {u"地区补贴", u"地区补贴"}},
              {{u"工龄工资", u"工龄工资"}, {u"其他1", u"其他1"}, {u"其他2", u"其他2"}}});
    // The deduction fields carry the 扣款 suffix, while their captions drop it except for 其他扣款.
    addBlock(d, 36, QStringLiteral("扣款"),
             {{{u"医疗保险", u"医疗保险扣款"}, {u"住房公积金", u"住房公积金扣款"}},
              {{u"养老保险", u"养老保险扣款"}, {u"其他扣款", u"其他扣款"}}});

    const double y = 52;
    d.add(Item::label({0, y, 26, 6}, QStringLiteral("应发工资合计:")).pt(9).bold());
    d.add(Item::field({26, y, 30, 6}, QStringLiteral("应发工资")).pt(9).as(ValueFormat::General));
    d.add(Item::label({58, y, 18, 6}, QStringLiteral("扣发工资:")).pt(9).bold());
    d.add(Item::field({76, y, 30, 6}, QStringLiteral("应扣工资")).pt(9).as(ValueFormat::General));
    d.add(Item::label({108, y, 28, 6}, QStringLiteral("实际应发工资：")).pt(9).bold());
    d.add(Item::field({136, y, 30, 6}, QStringLiteral("实发工资")).pt(9).as(ValueFormat::General));
    d.add(Item::label({166, y, 24, 6}, QStringLiteral("元人民币")).pt(9));
    // The rule at 60.5 sits just inside the band height of 61, so consecutive employees are
    // divided by a line.
    d.add(Item::hline(60.5, 0, width));
    d.height = 61;
    return r;
}

}  // namespace arv::report
