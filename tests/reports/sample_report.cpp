/*
 * Builds a sample stock table and report for the report tests, and reads rows back from laid-out
 * pages. stockData derives each value from the row number. stockReport places the kColumns side by
 * side, giving each header and detail cell the same x and width. idsOnPage and idCell pick out the
 * 編号 cells by band, kind and left edge.
 */
#include "sample_report.h"

namespace arv::report::sample {

namespace {

// A column's header text, the data field its detail cell shows, and its width in the same units as
// the widths below.
struct Column {
    const char16_t *caption;
    const char16_t *field;
    double width;
};

// Widths add up to 190 mm, the body of a portrait page.
const Column kColumns[] = {
    {u"编号", u"编号", 16}, {u"名称", u"名称", 40}, {u"类型", u"类型", 24},
    {u"数量", u"数量", 22}, {u"金额（元）", u"金额", 28}, {u"备注", u"备注", 60},
};
constexpr double kIdWidth = 16;

}  // namespace

double amountOf(int id)
{
    // Row 4 gives 42.0; stockData stores this value, so tests can predict the totals.
    return id * 10.5;
}

DataTable stockData(int rows)
{
    DataTable table({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("数量"),
                     QStringLiteral("金额"), QStringLiteral("备注")});
    static const QString types[] = {QStringLiteral("化肥"), QStringLiteral("农药"), QStringLiteral("种子")};
    // The type cycles by i % 3 and the quantity runs 1 to 7 by i % 7 + 1, so row 1 is 农药 with
    // quantity 2.
    for (int i = 1; i <= rows; ++i)
        table.addRow({i, QStringLiteral("复合肥%1号").arg(i), types[i % 3], i % 7 + 1, amountOf(i),
                      QStringLiteral("仓库%1").arg(i % 5)});
    return table;
}

Report stockReport(const DataTable &data, Orientation orientation)
{
    Report r;
    r.caption = QStringLiteral("商品库存报表");
    r.page.orientation = orientation;
    // A fixed print time keeps the printed date the same on every run.
    r.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0));
    r.setUserName(QStringLiteral("张三"));
    const double width = r.page.bodyRectMm().width();

    r.title.add(Item::label({0, 0, width, 12}, QStringLiteral("生产资料库存报表")).pt(22).bold().underline().center());
    r.title.add(Item::date({width - 80, 14, 80, 6}).prefix(QStringLiteral("报表生成时间：")).right());
    r.title.height = 22;

    double x = 0;
    Section &s = r.mainSection();
    s.data = data;
    for (const Column &c : kColumns) {
        const QString caption = QString::fromUtf16(c.caption);
        const QString field = QString::fromUtf16(c.field);
        r.columnHeader.add(Item::label({x, 0, c.width, 8}, caption).bold().center().framed());
        Item cell = Item::field({x, 0, c.width, 7}, field).pt(10).framed();
        if (field == u"备注")
            cell.pt(8).wrapped().top();
        if (field == u"数量" || field == u"金额")
            cell.right();
        s.detail.add(cell);
        x += c.width;
    }

    // The left edge of the 金额 column is the sum of the four widths before it, 16+40+24+22 = 102,
    // so the grand total lines up under that column.
    const double amountX = 16 + 40 + 24 + 22;
    r.summary.add(Item::label({0, 2, amountX, 7}, QStringLiteral("合计金额（元）：")).bold().right());
    r.summary.add(Item::sum({amountX, 2, 28, 7}, QStringLiteral("金额")).bold().right());
    r.summary.add(Item::userName({width - 60, 11, 60, 7}).prefix(QStringLiteral("制表：")).right());

    r.pageFooter.add(Item::hline(0, 0, width));
    r.pageFooter.add(Item::label({0, 1, 30, 6}, QStringLiteral("本页合计：")).pt(9));
    r.pageFooter.add(Item::sum({30, 1, 40, 6}, QStringLiteral("金额"), Scope::Page).pt(9));
    r.pageFooter.add(Item::pageCount({width - 50, 1, 25, 6}).pt(9).right());
    r.pageFooter.add(Item::pageNumber({width - 25, 1, 25, 6}).pt(9).right());
    return r;
}

namespace {

bool isIdCell(const PageItem &item)
{
    // An id cell is a detail text item whose left edge is under 10 + kIdWidth - 1 = 25.
    return item.band == BandKind::Detail && item.kind == PageItem::Kind::Text && item.rect.left() < 10 + kIdWidth - 1;
}

}  // namespace

QList<int> idsOnPage(const Page &page)
{
    QList<int> ids;
    for (const PageItem &item : page.items)
        if (isIdCell(item))
            ids.append(item.text.toInt());
    return ids;
}

const PageItem *idCell(const Page &page, int id)
{
    for (const PageItem &item : page.items)
        if (isIdCell(item) && item.text == QString::number(id))
            return &item;
    return nullptr;
}

}  // namespace arv::report::sample
