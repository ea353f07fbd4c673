/*
 * Builds the three material printouts as Report layouts: the receipt voucher, the issue voucher
 * and the stock report. Each one sets the print time, applies the page frame and fills the title,
 * then passes its rows and columns to ruledTable. ruledTable fills the column header, detail and
 * summary bands and returns the left edge of each column. The callers use those edges to size the
 * "合计" label so it ends where the first summed column starts, and close the summary with the maker
 * line.
 */
#include "stock/material_printouts.h"

#include "data/values.h"
#include "page_frame.h"
#include "row_source.h"

namespace arv::report {

namespace {

// heading and field are UTF-16 literals, turned into QString in ruledTable; field must name a
// column of the RowSet being printed.
struct Column {
    const char16_t *heading;
    const char16_t *field;
    double width;  // mm; each table adds up to the 190 mm of a portrait body
};

// One height in mm for the header cell, each detail row and the summary row; the maker lines sit 4
// mm below that row.
constexpr double kRowHeight = 8;

// Head values come from the first row only. An empty RowSet gives an empty text, so the head
// prints its labels alone.
QString firstValue(const RowSet &rows, const QString &column)
{
    return rows.isEmpty() ? QString() : displayText(rows.value(0, column)).trimmed();
}

// Vouchers carry no print date; the frame's date item goes.
void dropDate(Report &r)
{
    // The erase-remove pass drops every Date item the frame put into the title, not only the first
    // one.
    r.title.items.erase(std::remove_if(r.title.items.begin(), r.title.items.end(),
                                       [](const Item &i) { return i.kind == ItemKind::Date; }),
                        r.title.items.end());
}

// The ruled table: headings in the column header, one framed cell per value,
// sums of `summed` columns in the summary under their column. Returns the
// left edge of each column.
QList<double> ruledTable(Report &r, const RowSet &rows, const QList<Column> &cols, const QStringList &summed,
                         const QString &smallColumn = {})
{
    // Each column adds one header label and one detail field at the same x and width, so header
    // and body cells line up exactly.
    Section &sec = r.mainSection();
    sec.rows = std::make_shared<RowSetSource>(rows);
    QList<double> left;
    double x = 0;
    for (const Column &c : cols) {
        left << x;
        const QRectF cell{x, 0, c.width, kRowHeight};
        const QString field = QString::fromUtf16(c.field);
        r.columnHeader.add(Item::label(cell, QString::fromUtf16(c.heading)).bold().center().framed());
        Item value = Item::field(cell, field).center().framed();
        // Only the column named by smallColumn gets this: 7 pt, wrapped and left aligned, so long
        // notes stay inside the 8 mm cell.
        if (field == smallColumn) value.pt(7).wrapped().left();
        // A line's amount is remainder × unit price after an issue: printed as money, not 15 digits.
        if (field == u"金额") value.as(ValueFormat::Money);
        sec.detail.add(value);
        // A sum uses the same rectangle as its detail cell, so each total lands under its own
        // column; a 金额 sum keeps the money format.
        if (summed.contains(field))
            r.summary.add(Item::sum(cell, field).as(field == u"金额" ? ValueFormat::Money : ValueFormat::General).bold().center().framed());
        // For the receipt voucher the edges run 0, 24, 50, 66, 84, and so on.
        x += c.width;
    }
    r.columnHeader.height = kRowHeight;
    sec.detail.height = kRowHeight;
    return left;
}

void voucherHead(Report &r, const QList<QPair<QString, QString>> &parts)
{
    // Splits the body width evenly over the head parts; with a 190 mm body and three parts, each
    // part is about 63.3 mm wide on the frame's second line.
    const double w = r.page.bodyRectMm().width() / parts.size();
    for (int i = 0; i < parts.size(); ++i)
        r.title.add(Item::label({i * w, kFrameSecondLineMm, w, kFrameLineHeightMm}, parts[i].first + parts[i].second).pt(10));
}

void makerLine(Report &r, const QString &label, const QString &user, double y)
{
    const double width = r.page.bodyRectMm().width();
    // A 70 mm box flush with the right edge. The summary band is grown to y + 9 so the 7 mm box
    // fits; with y = 12 the band is 21 mm high.
    r.summary.add(Item::label({width - 70, y, 70, 7}, label + user).pt(10).right());
    r.summary.height = y + 9;
}

}  // namespace

Report materialReceiptVoucher(const RowSet &lines, const QString &user, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    applyPageFrame(r, {QStringLiteral("商品入库单"), QStringLiteral("生产资料入库单"), {}, PageFrame::DatePlace::TopRight, 9, 60,
                       false});
    dropDate(r);
    voucherHead(r, {{QStringLiteral("入库单号："), firstValue(lines, QStringLiteral("入库单号"))},
                    {QStringLiteral("经办人："), firstValue(lines, QStringLiteral("经办人"))},
                    {QStringLiteral("入库时间："), firstValue(lines, QStringLiteral("入库时间"))}});
    r.setUserName(user);
    static const QList<Column> cols = {
        {u"供应商", u"供应商名称", 24}, {u"商品名称", u"商品名称", 26}, {u"类型", u"商品类型", 16},
        {u"规格", u"商品规格", 18},     {u"数量", u"商品数量", 14},     {u"单位", u"商品单位", 10},
        {u"单价", u"商品单价", 14},     {u"金额", u"金额", 18},         {u"保质期至", u"保质期至", 22},
        {u"备注", u"备注", 28},
    };
    const QList<double> left = ruledTable(r, lines, cols, {QStringLiteral("商品数量"), QStringLiteral("金额")},
                                          QStringLiteral("备注"));
    // left[4] = 24 + 26 + 16 + 18 = 84 mm. The label covers supplier through spec and stops where
    // the 商品数量 sum begins.
    r.summary.add(Item::label({0, 0, left[4], kRowHeight}, QStringLiteral("合计：")).bold().center().framed());
    makerLine(r, QStringLiteral("制单人："), user, kRowHeight + 4);
    return r;
}

Report materialIssueVoucher(const RowSet &issues, const QString &user, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    applyPageFrame(r, {QStringLiteral("商品出库单"), QStringLiteral("生产资料出库单"), {}, PageFrame::DatePlace::TopRight, 9, 60,
                       false});
    dropDate(r);
    voucherHead(r, {{QStringLiteral("出库单号："), firstValue(issues, QStringLiteral("出库单号"))},
                    {QStringLiteral("经办人："), firstValue(issues, QStringLiteral("经办人"))},
                    {QStringLiteral("出库时间："), firstValue(issues, QStringLiteral("出库时间"))}});
    r.setUserName(user);
    static const QList<Column> cols = {
        {u"商品类型", u"商品类型", 34}, {u"商品名称", u"商品名称", 50}, {u"数量", u"数量", 26},
        {u"单位", u"单位", 20},         {u"备注", u"备注", 60},
    };
    const QList<double> left = ruledTable(r, issues, cols, {QStringLiteral("数量")});
    // left[2] = 34 + 50 = 84 mm. The label covers type and name and ends at the 数量 sum.
    r.summary.add(Item::label({0, 0, left[2], kRowHeight}, QStringLiteral("所有商品合计：")).bold().center().framed());
    makerLine(r, QStringLiteral("制单人："), user, kRowHeight + 4);
    return r;
}

Report materialStockReport(const RowSet &stock, const QString &user, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    PageFrame frame{QStringLiteral("商品库存报表"), QStringLiteral("生产资料库存报表"), QStringLiteral("报表生成时间：")};
    frame.datePlace = PageFrame::DatePlace::BelowTitle;
    frame.dateWidthMm = 70;
    applyPageFrame(r, frame);
    r.setUserName(user);
    static const QList<Column> cols = {
        {u"供应商", u"供应商名称", 28}, {u"类型", u"商品类型", 18}, {u"名称", u"商品名称", 28},
        {u"规格", u"商品规格", 20},     {u"数量", u"商品数量", 16}, {u"单位", u"商品单位", 12},
        {u"单价", u"商品单价", 16},     {u"金额（元）", u"金额", 26}, {u"到期时间", u"保质期至", 26},
    };
    // No column is summed here; the amount total is added by hand below, after its own label.
    const QList<double> left = ruledTable(r, stock, cols, {});
    // left[7] = 28 + 18 + 28 + 20 + 16 + 12 + 16 = 138 mm, so the label spans the first seven
    // columns and the sum fills the 26 mm 金额 cell.
    r.summary.add(Item::label({0, 0, left[7], kRowHeight}, QStringLiteral("合计金额（元）：")).bold().right().framed());
    r.summary.add(Item::sum({left[7], 0, 26, kRowHeight}, QStringLiteral("金额")).as(ValueFormat::Money).bold().center().framed());
    const double width = r.page.bodyRectMm().width();
    r.summary.add(Item::label({width - 70, kRowHeight + 4, 25, 7}, QStringLiteral("制表：")).pt(10).right());
    // The label and the user name are separate items here. The band height kRowHeight + 13 = 21 mm
    // matches makerLine's 12 + 9.
    r.summary.add(Item::userName({width - 45, kRowHeight + 4, 45, 7}).pt(10));
    r.summary.height = kRowHeight + 13;
    return r;
}

}  // namespace arv::report
