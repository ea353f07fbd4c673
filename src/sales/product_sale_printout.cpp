/*
 * Lays out the printed sales voucher for the rows of one voucher. The title band takes the
 * customer, voucher number and handler from the first row, and a ruled table prints one line per
 * row. A totals row sits under the table, with the sale time and maker below it. The layout walks
 * kColumns once, placing heading, detail and summary cells at the same x so the totals line up
 * with the columns.
 */
#include "sales/product_sale_printout.h"

#include "data/values.h"
#include "page_frame.h"
#include "row_source.h"

namespace arv::report {

namespace {

// One table column; heading and field are UTF-16 literals, turned into QString when the layout is
// built.
struct Column {
    const char16_t *heading;
    const char16_t *field;  // empty: the remark column (sales rows have none)
    double width;
};

// Widths add up to the 277 mm of a landscape body.
const QList<Column> kColumns = {
    {u"商品名称", u"商品名称", 45}, {u"数量", u"数量", 20}, {u"单位", u"单位", 16},  {u"单价", u"单价", 22},
    {u"金额", u"金额", 26},         {u"规格", u"规格", 36}, {u"等级", u"等级", 24},  {u"备注", u"", 26},
    {u"结款情况", u"结款情况", 36}, {u"未结金额", u"未结金额", 26},
};

// Height in mm of the header row, each detail row and the totals row.
constexpr double kRowHeight = 8;

// Text of the named column in the first row; empty when there are no rows or the column is absent,
// so an empty row set still prints with blank header fields.
QString first(const RowSet &rows, const char16_t *column)
{
    const int c = rows.columns.indexOf(QString::fromUtf16(column));
    return rows.isEmpty() || c < 0 ? QString() : displayText(rows.value(0, c));
}

}  // namespace

Report salesVoucher(const RowSet &rows, const QString &user, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    r.page.orientation = Orientation::Landscape;
    PageFrame frame{QStringLiteral("销售单"), QStringLiteral("产品销售单"), {}};
    frame.pageNumbers = false;
    applyPageFrame(r, frame);
    const double width = r.page.bodyRectMm().width();
    // Any date item the page frame placed in the title is dropped; the sale day is printed in the
    // summary band instead.
    r.title.items.erase(std::remove_if(r.title.items.begin(), r.title.items.end(),
                                       [](const Item &i) { return i.kind == ItemKind::Date; }),
                        r.title.items.end());
    const double y = kFrameSecondLineMm;
    // Customer, voucher number and handler share the second title line, each in a third of the
    // body width.
    const double third = width / 3;
    r.title.add(Item::label({0, y, third, kFrameLineHeightMm}, QStringLiteral("客户名称：") + first(rows, u"客户名称")).pt(10));
    r.title.add(Item::label({third, y, third, kFrameLineHeightMm}, QStringLiteral("销售单号：") + first(rows, u"出库单号")).pt(10));
    r.title.add(Item::label({2 * third, y, third, kFrameLineHeightMm}, QStringLiteral("经办人：") + first(rows, u"经办人")).pt(10));
    r.title.height = y + kFrameLineHeightMm + 2;
    r.setUserName(user);

    Section &sec = r.mainSection();
    sec.rows = std::make_shared<RowSetSource>(rows);
    double x = 0;
    double sumsLeft = 0;
    for (const Column &c : kColumns) {
        const QRectF cell{x, 0, c.width, kRowHeight};
        const QString field = QString::fromUtf16(c.field);
        r.columnHeader.add(Item::label(cell, QString::fromUtf16(c.heading)).bold().center().framed());
        // The remark column has no field, so its detail cell is an empty framed label; other
        // values print in general format, 金额 and 未结金额 included, and only their totals show as
        // money.
        sec.detail.add((field.isEmpty() ? Item::label(cell, {}) : Item::field(cell, field).as(ValueFormat::General))
                           .center()
                           .framed());
        // Every column but 商品名称 gets a summary cell: sums under 数量 (general) and under 金额 and 未结金额
        // (money), and empty framed cells elsewhere; the 商品名称 slot is left for the label added
        // after the loop.
        if (field == u"数量" || field == u"金额" || field == u"未结金额")
            r.summary.add(Item::sum(cell, field).as(field == u"数量" ? ValueFormat::General : ValueFormat::Money).bold().center().framed());
        else if (field != u"商品名称")
            r.summary.add(Item::label(cell, {}).framed());
        // 商品名称 is the first column, so the label "所有商品合计：" spans 0 to 45 mm.
        if (field == u"商品名称") sumsLeft = c.width;
        x += c.width;
    }
    r.columnHeader.height = kRowHeight;
    sec.detail.height = kRowHeight;
    r.summary.add(Item::label({0, 0, sumsLeft, kRowHeight}, QStringLiteral("所有商品合计：")).bold().center().framed());
    // The sale time and maker line start 4 mm below the 8 mm totals row, at 12 mm; being 7 mm
    // tall, they leave 2 mm in the 21 mm band.
    const double below = kRowHeight + 4;
    r.summary.add(Item::label({0, below, 120, 7}, QStringLiteral("销售时间：") + first(rows, u"日期")).pt(10));
    // The 22 mm label ends at width - 68, where the 68 mm user-name cell starts, which then ends
    // at the right edge.
    r.summary.add(Item::label({width - 90, below, 22, 7}, QStringLiteral("制单人：")).pt(10));
    r.summary.add(Item::userName({width - 68, below, 68, 7}).pt(10));
    r.summary.height = below + 9;
    return r;
}

}  // namespace arv::report
