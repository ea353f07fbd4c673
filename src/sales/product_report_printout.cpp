/*
 * Builds report layouts from ruled tables. Each column adds a framed bold heading to the column
 * header band and a framed field cell to the detail band, and summed columns get framed totals in
 * the summary band. addRuledColumns and addRuledSums walk a column list in the same way, adding up
 * widths, so the sums line up only when both get the same list. The stock and sales reports set up
 * the page frame, the user name and the row source, then place columns, sums and the "制表：" line in
 * the summary band.
 */
#include "sales/product_report_printout.h"

#include "page_frame.h"

namespace arv::report {

namespace {

// Height in mm of the header, detail and sum rows in both reports; the maker line and the summary
// height are placed relative to it.
constexpr double kRowHeight = 7;

// "制表：" and the user's name at the right of the summary band.
void addMaker(Report &r, const QString &label, double top)
{
    const double width = r.page.bodyRectMm().width();
    // The 18 mm label ends at width - 52, where the 52 mm name cell begins, so the pair ends flush
    // with the right edge of the body.
    r.summary.add(Item::label({width - 70, top, 18, 6}, label).pt(9));
    r.summary.add(Item::userName({width - 52, top, 52, 6}).pt(9));
}

}  // namespace

QList<double> addRuledColumns(Report &r, const QList<RuledColumn> &columns, double rowHeight)
{
    Section &sec = r.mainSection();
    QList<double> xs;
    // x is the running left edge: for the stock columns (20, 28, 28, ...) the returned starts are
    // 0, 20, 48, 76 and so on.
    double x = 0;
    for (const RuledColumn &c : columns) {
        xs << x;
        const QRectF cell{x, 0, c.width, rowHeight};
        r.columnHeader.add(Item::label(cell, c.heading).pt(9).bold().center().framed());
        Item value = Item::field(cell, c.field).pt(c.pointSize).center().framed();
        // Wrapping, money format and pointSize apply only to the value cell; the heading is always
        // 9 pt bold.
        if (c.wrap) value.wrapped();
        if (c.money) value.as(ValueFormat::Money);
        sec.detail.add(value);
        x += c.width;
    }
    // Every heading and value cell is one rowHeight tall, so both bands take that height.
    r.columnHeader.height = rowHeight;
    sec.detail.height = rowHeight;
    return xs;
}

void addRuledSums(Report &r, const QList<RuledColumn> &columns, const QString &label, double top, double rowHeight)
{
    double x = 0;
    double labelWidth = -1;
    for (const RuledColumn &c : columns) {
        if (c.sum) {
            // The first summed column fixes how far the label reaches: in the stock report 数量
            // starts at 20 + 28 + 28 = 76 mm, so the label spans 0 to 76.
            if (labelWidth < 0) labelWidth = x;
            r.summary.add(Item::sum({x, top, c.width, rowHeight}, c.field)
                              .as(c.money ? ValueFormat::Money : ValueFormat::General)
                              .pt(9)
                              .bold()
                              .center()
                              .framed());
        }
        // x advances for unsummed columns too, so each sum sits under its own column; unsummed
        // columns after the first sum get no cell at all.
        x += c.width;
    }
    // The label is skipped when no column is summed (width stays -1) or when the first summed
    // column starts at 0, leaving no room before it.
    if (labelWidth > 0) r.summary.add(Item::label({0, top, labelWidth, rowHeight}, label).pt(9).bold().right().framed());
}

Report productStockReport(std::shared_ptr<const RowSource> rows, const QString &user, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    PageFrame frame{QStringLiteral("产品库存报表"), QStringLiteral("产品库存报表"), QStringLiteral("报表生成时间：")};
    frame.datePlace = PageFrame::DatePlace::BelowTitle;
    applyPageFrame(r, frame);
    r.setUserName(user);
    r.mainSection().rows = std::move(rows);
    // Widths add up to the 190 mm of a portrait body.
    const QList<RuledColumn> columns = {
        {QStringLiteral("产品类型"), QStringLiteral("产品类型"), 20},
        {QStringLiteral("名称"), QStringLiteral("名称"), 28},
        {QStringLiteral("加工后名称"), QStringLiteral("加工后名称"), 28},
        {QStringLiteral("数量"), QStringLiteral("数量"), 18, true},
        {QStringLiteral("单位"), QStringLiteral("单位"), 12},
        {QStringLiteral("等级"), QStringLiteral("等级"), 16},
        {QStringLiteral("规格"), QStringLiteral("规格"), 24},
        {QStringLiteral("成本价"), QStringLiteral("成本价"), 18, false, false, 9, true},
        {QStringLiteral("到期时间"), QStringLiteral("保质期至"), 26},
    };
    // Only 数量 is summed; 成本价 is a money column (18 mm, 9 pt, two decimals) without a sum.
    addRuledColumns(r, columns, kRowHeight);
    addRuledSums(r, columns, QStringLiteral("合计数量（件）："), 0, kRowHeight);
    // The maker line starts 2 mm below the 7 mm sum row and is 6 mm tall, so it ends at 15 mm,
    // inside the 16 mm summary band set next.
    addMaker(r, QStringLiteral("制表："), kRowHeight + 2);
    r.summary.height = kRowHeight + 9;
    return r;
}

Report productSalesReport(std::shared_ptr<const RowSource> rows, const QString &rangeText, const QString &user,
                          const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    r.page.orientation = Orientation::Landscape;
    PageFrame frame{QStringLiteral("销售报表"), QStringLiteral("产品销售报表"), QStringLiteral("报表生成时间：")};
    frame.datePlace = PageFrame::DatePlace::BelowTitle;
    applyPageFrame(r, frame);
    // The range line sits on the frame's second title line, left-aligned in a 150 mm cell.
    r.title.add(Item::label({0, kFrameSecondLineMm, 150, kFrameLineHeightMm},
                            QStringLiteral("时间区间：") + rangeText)
                    .pt(9));
    r.setUserName(user);
    r.mainSection().rows = std::move(rows);
    // Widths add up to the 277 mm of a landscape body.
    RuledColumn settlement{QStringLiteral("结款情况"), QStringLiteral("结款情况"), 25};
    // 结款情况 values print at 7.5 pt instead of the default 9.
    settlement.pointSize = 7.5;
    RuledColumn amount{QStringLiteral("金额(元)"), QStringLiteral("金额"), 22, true};
    amount.money = true;
    RuledColumn unpaid{QStringLiteral("未结金额(元)"), QStringLiteral("未结金额"), 22, true};
    unpaid.money = true;
    const QList<RuledColumn> columns = {
        {QStringLiteral("客户名称"), QStringLiteral("客户名称"), 26},
        {QStringLiteral("出库单号"), QStringLiteral("出库单号"), 30},
        {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 28},
        {QStringLiteral("数量"), QStringLiteral("数量"), 16, true},
        {QStringLiteral("单位"), QStringLiteral("单位"), 12},
        {QStringLiteral("单价"), QStringLiteral("单价"), 18},
        amount,
        {QStringLiteral("规格"), QStringLiteral("规格"), 22},
        {QStringLiteral("等级"), QStringLiteral("等级"), 16},
        {QStringLiteral("经办人"), QStringLiteral("经办人"), 18},
        {QStringLiteral("销售日期"), QStringLiteral("日期"), 22},
        settlement,
        unpaid,
    };
    addRuledColumns(r, columns, kRowHeight);
    // 数量, 金额 and 未结金额 are summed; 数量 starts at 26 + 30 + 28 = 84 mm, so "合计：" fills 0 to 84, and
    // the 金额 and 未结金额 totals print with two decimals.
    addRuledSums(r, columns, QStringLiteral("合计："), 0, kRowHeight);
    addMaker(r, QStringLiteral("制表："), kRowHeight + 2);
    r.summary.height = kRowHeight + 9;
    return r;
}

}  // namespace arv::report
