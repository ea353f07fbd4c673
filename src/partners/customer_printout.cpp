/*
 * Builds the customer list report. A page frame gives the title, with the date below it and no
 * page numbers. The title band adds the range caption, its text and a rule. The detail band is
 * repeated for each row of the source: the running number on the left, then four rows of four
 * caption/value pairs laid out from a static table. Each row takes the caption height plus its
 * value height plus 1 mm.
 */
#include "partners/customer_printout.h"

#include "page_frame.h"

namespace arv::report {

namespace {

// Four caption/value columns right of the running number.
constexpr double kNumberWidth = 18;
constexpr double kColumnWidth = 43;
constexpr double kCaptionHeight = 5;

// Values wrap inside their column; each row leaves room for its longest
// column (职务 30 characters: three lines; 地址 50: four; the last row grows).
void addPair(Band& band, int column, double y, double valueHeight, const QString& caption, const QString& field)
{
    // Columns sit side by side after the number column: column 2 starts at 18 + 2 * 43 = 104 mm.
    // The value is 1 mm narrower than its column, which keeps a gap before the next caption.
    const double x = kNumberWidth + column * kColumnWidth;
    band.add(Item::label({x, y, kColumnWidth, kCaptionHeight}, caption).pt(10).bold());
    band.add(Item::field({x, y + kCaptionHeight, kColumnWidth - 1, valueHeight}, field).pt(9).top().wrapped());
}

// A null caption ends a row early; the last row uses it to hold three pairs.
struct Row {
    double valueHeight;
    const char* pairs[4][2];
};

}  // namespace

Report customerPrintout(std::shared_ptr<RowSource> rows, const QString& range, const QDateTime& printedAt)
{
    Report r;
    r.printedAt = printedAt;
    const double width = r.page.bodyRectMm().width();
    PageFrame frame{QStringLiteral("客户信息列表"), QStringLiteral("客户信息列表"), QString()};
    frame.datePlace = PageFrame::DatePlace::BelowTitle;
    frame.datePointSize = 11;
    frame.dateWidthMm = 40;
    frame.pageNumbers = false;
    applyPageFrame(r, frame);
    const double y = kFrameSecondLineMm;
    const double h = kFrameLineHeightMm;
    r.title.add(Item::label({0, y, 22, h}, QStringLiteral("报表范围：")).pt(11));
    // Starts after the 22 mm caption and stops dateWidthMm short of the body width.
    r.title.add(Item::label({22, y, width - 22 - frame.dateWidthMm, h}, range).pt(11));
    r.title.add(Item::hline(y + h + 1.5, 0, width));
    // The rule is drawn at y + h + 1.5; the band ends 0.5 mm below it.
    r.title.height = y + h + 2;

    Section& s = r.mainSection();
    s.rows = std::move(rows);
    Band& d = s.detail;
    d.add(Item::label({0, 2, kNumberWidth, kCaptionHeight}, QStringLiteral("编号")).pt(10).bold());
    d.add(Item::rowNumber({0, 2 + kCaptionHeight, kNumberWidth, kCaptionHeight}).pt(10));
    static const Row layout[] = {
        {12, {{"[姓名]", "姓名"}, {"[性别]", "性别"}, {"[年龄]", "年龄"}, {"[职务]", "职务"}}},
        {8, {{"[单位名称]", "单位"}, {"[客户类型]", "客户类型"}, {"[单位类型]", "单位类型"}, {"[QQ]", "QQ"}}},
        {16, {{"[电子邮件]", "电子邮件"}, {"[联系地址]", "地址"}, {"[邮编]", "邮编"}, {"[爱好]", "爱好"}}},
        {8, {{"[手机]", "手机"}, {"[固定电话]", "电话"}, {"[求购信息]", "求购信息"}, {nullptr, nullptr}}},
    };
    // Traced: 2 + 5 + 12 + 1 = 20, then 20 + 14 = 34, then 34 + 22 = 56, then 56 + 14 = 70. The
    // closing rule therefore lies at 71 mm.
    double top = 2;
    for (const Row& row : layout) {
        // Stops at four pairs or at the first null caption, whichever comes first.
        for (int c = 0; c < 4 && row.pairs[c][0]; ++c)
            addPair(d, c, top, row.valueHeight, QString::fromUtf8(row.pairs[c][0]), QString::fromUtf8(row.pairs[c][1]));
        top += kCaptionHeight + row.valueHeight + 1;
    }
    // The last value may need more lines: the closing rule moves down with it.
    d.add(Item::hline(top + 1, 0, width).stretched());
    // The band's height matches the rule's position, so nothing is drawn below the rule unless a
    // wrapped value stretches it.
    d.height = top + 1;
    return r;
}

}  // namespace arv::report
