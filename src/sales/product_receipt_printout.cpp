/*
 * Builds the print layout of one product receipt voucher on a landscape page. The common page
 * frame supplies the title band, and the first row supplies the voucher number, handler and
 * receipt date. The row set feeds one ruled line per row. A summary band carries the 数量 total and
 * the label for the user who made the voucher.
 */
#include "sales/product_receipt_printout.h"

#include "data/values.h"
#include "page_frame.h"
#include "sales/product_report_printout.h"

namespace arv::report {

namespace {

// Height in mm of each ruled line. The summary items are also placed relative to it.
constexpr double kRowHeight = 8;

}  // namespace

Report productReceiptVoucher(const RowSet &rows, const QString &user, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    r.page.orientation = Orientation::Landscape;
    PageFrame frame{QStringLiteral("产品入库单"), QStringLiteral("产品入库单"), {}};
    frame.pageNumbers = false;
    applyPageFrame(r, frame);
    // A voucher carries its receipt date, not the print date.
    r.title.items.removeIf([](const Item &i) { return i.kind == ItemKind::Date; });
    // Header values come from row 0 only. An empty row set prints the three labels with nothing
    // after them.
    const auto first = [&](const char *field) {
        return rows.isEmpty() ? QString() : displayText(rows.value(0, QString::fromUtf8(field))).trimmed();
    };
    // The three header labels share the frame's second line and split the 277 mm body: 0–90,
    // 95–175 and 180–277.
    const double y = kFrameSecondLineMm;
    r.title.add(Item::label({0, y, 90, kFrameLineHeightMm}, QStringLiteral("入库单号：") + first("入库单号")).pt(10));
    r.title.add(Item::label({95, y, 80, kFrameLineHeightMm}, QStringLiteral("经办人：") + first("经办人")).pt(10));
    r.title.add(Item::label({180, y, 97, kFrameLineHeightMm}, QStringLiteral("入库时间：") + first("入库时间")).pt(10));
    r.setUserName(user);
    r.setRows(std::make_shared<RowSetSource>(rows));

    // Widths add up to the 277 mm of a landscape body.
    RuledColumn unit{QStringLiteral("种植单位"), QStringLiteral("种植单位"), 24};
    // Unit and origin may be longer than their 24 and 28 mm, so these two columns wrap instead of
    // clipping.
    unit.wrap = true;
    RuledColumn origin{QStringLiteral("产地"), QStringLiteral("产地"), 28};
    origin.wrap = true;
    const QList<RuledColumn> columns = {
        {QStringLiteral("产品类型"), QStringLiteral("产品类型"), 20},
        {QStringLiteral("名称"), QStringLiteral("名称"), 26},
        {QStringLiteral("加工后名称"), QStringLiteral("加工后名称"), 26},
        {QStringLiteral("数量"), QStringLiteral("数量"), 16, true},
        {QStringLiteral("单位"), QStringLiteral("单位"), 12},
        {QStringLiteral("等级"), QStringLiteral("等级"), 14},
        {QStringLiteral("规格"), QStringLiteral("规格"), 20},
        unit,
        origin,
        {QStringLiteral("土地"), QStringLiteral("土地"), 16},
        {QStringLiteral("种植时间"), QStringLiteral("种植时间"), 22},
        {QStringLiteral("保质期至"), QStringLiteral("保质期至"), 22},
        {QStringLiteral("备注"), QStringLiteral("备注"), 31},
    };
    // One ruled column per entry, in this order. The 数量 entry is the only one built with the extra
    // true flag.
    addRuledColumns(r, columns, kRowHeight);
    addRuledSums(r, columns, QStringLiteral("数量合计："), 0, kRowHeight);
    const double width = r.page.bodyRectMm().width();
    // The 18 mm label and the 52 mm user name together span the last 70 mm, so the name ends
    // exactly at the body's right edge.
    r.summary.add(Item::label({width - 70, kRowHeight + 3, 18, 6}, QStringLiteral("制单人：")).pt(10));
    r.summary.add(Item::userName({width - 52, kRowHeight + 3, 52, 6}).pt(10));
    // Tall enough for the items placed at kRowHeight + 3 with a height of 6, plus 1 mm.
    r.summary.height = kRowHeight + 10;
    return r;
}

}  // namespace arv::report
