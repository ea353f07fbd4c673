/*
 * Builds the layout of the funds detail report. It fills a title band with the caption, print date
 * and range line, and copies the four named columns of the rows into a DataTable in that order.
 * For each kColumns entry it adds a bold heading and a detail cell at the same x and width. It
 * then adds a summary with the sum of the amounts, and a page count and page number in the footer.
 */
#include "funds_detail_report.h"

namespace arv::report {

namespace {

// One printed column: heading text, data field name, and left edge and width in millimetres within
// the body.
struct Column {
    const char16_t* heading;
    const char16_t* field;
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

}  // namespace

Report fundsDetailReport(const RowSet& rows, const QString& rangeLine, const QDateTime& printedAt)
{
    Report r;
    r.caption = QStringLiteral("资金明细汇总报表");
    r.printedAt = printedAt;
    // All items below are placed relative to this body width, so the right-aligned date and footer
    // follow the page.
    const double width = r.page.bodyRectMm().width();

    r.title.add(Item::label({0, 0, width, 12}, QStringLiteral("资金明细汇总报表")).pt(22).bold().underline().center());
    r.title.add(Item::date({width - 60, 0, 60, 6}).prefix(QStringLiteral("报表生成时间：")).pt(9).right());
    r.title.add(Item::label({0, 15, width, 6}, rangeLine).pt(10).wrapped().top());
    r.title.height = 23;

    DataTable data({QStringLiteral("类型"), QStringLiteral("金额"), QStringLiteral("时间"), QStringLiteral("备注")});
    data.reserve(rows.size());
    QList<int> source;
    // Columns are looked up by name, so the order of columns in the rows does not matter; a
    // missing column (negative index) prints as null.
    for (const QString& c : data.columns()) source << rows.columnIndex(c);
    for (const QVariantList& row : rows.rows) {
        QVariantList values;
        for (int i : source) values << (i >= 0 ? row.at(i) : QVariant());
        data.addRow(values);
    }
    Section& s = r.mainSection();
    s.data = data;

    for (const Column& c : kColumns) {
        const QString field = QString::fromUtf16(c.field);
        r.columnHeader.add(Item::label({c.x, 0, c.width, 7}, QString::fromUtf16(c.heading)).bold().center());
        Item cell = Item::field({c.x, 0, c.width, 6}, field);
        // Amounts use the General format aligned right, and the time column uses the Date format
        // centred.
        if (field == u"金额") cell.as(ValueFormat::General).right();
        if (field == u"时间") cell.as(ValueFormat::Date).center();
        // The remark wraps in its box in a smaller font.
        if (field == u"备注") cell.pt(8).wrapped().top();
        s.detail.add(cell);
    }
    // The rule sits at 7.5 mm, just under the 7 mm headings.
    r.columnHeader.add(Item::hline(7.5, 0, width));

    r.summary.add(Item::hline(1, 0, width));
    r.summary.add(Item::label({0, 2, 45, 7}, QStringLiteral("合      计（元）")).bold().center());
    // The sum box uses the amount column's x and width (45, 35) so the total lines up under the
    // amounts.
    r.summary.add(Item::sum({45, 2, 35, 7}, QStringLiteral("金额")).bold().right());

    // Page count and page number each take 25 mm at the right edge, with the count to the left.
    r.pageFooter.add(Item::pageCount({width - 50, 1, 25, 6}).pt(9).right());
    r.pageFooter.add(Item::pageNumber({width - 25, 1, 25, 6}).pt(9).right());
    return r;
}

}  // namespace arv::report
