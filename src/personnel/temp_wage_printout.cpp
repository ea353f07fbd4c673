/*
 * Lays out the printed slip of a temporary-wage settlement. The page frame supplies the title, the
 * generation time and the page numbers. The column table for the settlement's kind then fills
 * three bands at once: a bold framed heading, one detail cell per group row, and a summed cell in
 * the summary band for allowance, deduction and wage only. A 合计 label spans the columns to the
 * left of the first sum, and the signature labels with the user's name follow below the totals
 * row.
 */
#include "personnel/temp_wage_printout.h"

#include "data/money.h"
#include "page_frame.h"
#include "row_source.h"
#include "value_format.h"

namespace arv::report {

namespace {

struct Column {
    const char16_t *heading;
    const char16_t *field;  // empty: the signature column
    double width;
};

// Widths add up to the 190 mm of a portrait body.
const QList<Column> kPieceColumns = {
    {u"个人编号", u"编号", 18}, {u"姓名", u"姓名", 22}, {u"性别", u"性别", 12}, {u"年龄", u"年龄", 12},
    {u"工种", u"工作", 30},     {u"补贴", u"补贴", 22}, {u"扣款", u"扣款", 22}, {u"工资", u"工资", 24},
    {u"本人签名", u"", 28},
};
const QList<Column> kTimeColumns = {
    {u"个人编号", u"编号", 16}, {u"姓名", u"姓名", 20}, {u"性别", u"性别", 10}, {u"年龄", u"年龄", 10},
    {u"用时", u"小时", 18},     {u"单价", u"单价", 18}, {u"补贴", u"补贴", 20}, {u"扣款", u"扣款", 20},
    {u"工资", u"工资", 24},     {u"本人签名", u"", 34},
};

constexpr double kRowHeight = 8;

}  // namespace

Report tempWageSlip(const WageSettlement &s, const QString &user, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    const QString title = s.slipTitle();
    PageFrame frame{title, title, QStringLiteral("报表生成时间：")};
    frame.datePlace = PageFrame::DatePlace::BelowTitle;
    frame.dateWidthMm = 80;
    applyPageFrame(r, frame);
    // The generation time to the second.
    for (Item &i : r.title.items)
        if (i.kind == ItemKind::Date) i.kind = ItemKind::DateTime;
    r.title.add(Item::label({0, kFrameSecondLineMm, 100, kFrameLineHeightMm},
                            QStringLiteral("合计金额：") + moneyFixedText(s.totalFen) + QStringLiteral("元"))
                    .pt(10));
    r.setUserName(user);

    Section &sec = r.mainSection();
    // The settlement's groups are the detail rows, so the slip prints one line per group, not per
    // entry.
    sec.rows = std::make_shared<RowSetSource>(s.groups);
    double x = 0;
    for (const Column &c : s.kind == WageKind::Piece ? kPieceColumns : kTimeColumns) {
        const QRectF cell{x, 0, c.width, kRowHeight};
        r.columnHeader.add(Item::label(cell, QString::fromUtf16(c.heading)).bold().center().framed());
        const QString field = QString::fromUtf16(c.field);
        if (field.isEmpty())
            sec.detail.add(Item::label(cell, {}).framed());
        else
            sec.detail.add(Item::field(cell, field).as(ValueFormat::General).center().framed());
        // Only these three fields are summed; the other columns get no cell in the summary band
        // apart from the 合计 label.
        if (field == u"补贴" || field == u"扣款" || field == u"工资")
            r.summary.add(Item::sum(cell, field).as(ValueFormat::Money).bold().center().framed());
        x += c.width;
    }
    r.columnHeader.height = kRowHeight;
    sec.detail.height = kRowHeight;
    // This is the index of 补贴, the first summed column: 5 in the piece table and 6 in the time
    // table. Adding the widths of the columns before it gives 18+22+12+12+30 = 94 mm for piece and
    // 16+20+10+10+18+18 = 92 mm for time, so the 合计 label ends exactly where the sums begin.
    const int firstSum = s.kind == WageKind::Piece ? 5 : 6;
    double sumsLeft = 0;
    for (int i = 0; i < firstSum; ++i) sumsLeft += (s.kind == WageKind::Piece ? kPieceColumns : kTimeColumns)[i].width;
    r.summary.add(Item::label({0, 0, sumsLeft, kRowHeight}, QStringLiteral("合计")).bold().center().framed());

    // The signature fields under the table.
    const double y = kRowHeight + 6;
    // The body width is split into four equal slots, one for each signature label.
    const double w = r.page.bodyRectMm().width() / 4;
    const QStringList signatures{QStringLiteral("上级领导签字："), QStringLiteral("领导签字："), QStringLiteral("审核："),
                                 QStringLiteral("制表：")};
    for (int i = 0; i < signatures.size(); ++i)
        r.summary.add(Item::label({i * w, y, w, 7}, signatures[i]).pt(10));
    // The user's name goes into the fourth slot, 12 mm in, so it follows the 制表： text.
    r.summary.add(Item::userName({3 * w + 12, y, w - 12, 7}).pt(10));
    // y is 14 mm and the signature line is 7 mm high, so the band ends 3 mm below the signatures.
    r.summary.height = y + 10;
    return r;
}

}  // namespace arv::report
