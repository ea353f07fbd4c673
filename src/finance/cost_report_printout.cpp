/*
 * Lays out the printed cost report for one plot as a Report of items placed in millimetres. The
 * title band holds a three-by-four grid of caption and value pairs between two rules. Two sections
 * built by linesSection list the labour and material lines from a two-column DataTable. The
 * summary band shows totals, budgets and balances in three columns, each a third of the body
 * width, then a remark and a signature line. All figures arrive from CostView as ready-made texts.
 */
#include "finance/cost_report_printout.h"

#include "page_frame.h"

namespace arv::report {

namespace {

constexpr double kRow = 7;
constexpr double kCaptionWidth = 27;
constexpr double kValueWidth = 20.5;
// Each pair is 47.5 mm wide, so pair i starts at i × 47.5 mm and the fourth ends at 190 mm.
constexpr double kPairWidth = kCaptionWidth + kValueWidth;  // four pairs fill the 190 mm body
constexpr double kNameWidth = 70;
constexpr double kAmountX = 80;
constexpr double kAmountWidth = 50;

Item caption(double x, double y, double w, const QString &text)
{
    return Item::label({x, y, w, kRow}, text).pt(9).bold();
}

Item value(double x, double y, double w, const QString &text)
{
    return Item::label({x, y, w, kRow}, text).pt(9).wrapped();
}

// One section: its heading line, the two column captions and a line per row.
Section linesSection(const QString &heading, const QString &nameCaption, const QString &amountCaption,
                     const QList<QStringList> &rows)
{
    Section s;
    // The DataTable's column names are the field names the detail items read. Each row gives its
    // first two strings, and QStringList::value yields an empty string where a row is shorter.
    s.data = DataTable({QStringLiteral("名称"), QStringLiteral("金额")});
    for (const QStringList &r : rows) s.data.addRow({r.value(0), r.value(1)});
    s.header.add(Item::label({0, 3, kNameWidth + kAmountWidth, kRow}, heading).pt(11).bold());
    // The heading sits at 3 mm, the rule at 10 mm and the captions at 11 mm. The name column spans
    // 0–70 mm and the amount column 80–130 mm, with a 10 mm gap between them.
    s.header.add(Item::hline(3 + kRow, 0, kAmountX + kAmountWidth));
    s.header.add(Item::label({0, 4 + kRow, kNameWidth, kRow}, nameCaption).bold().center());
    s.header.add(Item::label({kAmountX, 4 + kRow, kAmountWidth, kRow}, amountCaption).bold().center());
    s.detail.add(Item::field({0, 0, kNameWidth, 6}, QStringLiteral("名称")).center().wrapped());
    s.detail.add(Item::field({kAmountX, 0, kAmountWidth, 6}, QStringLiteral("金额")).right());
    return s;
}

}  // namespace

Report costReport(const CostView &v, const QString &user, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    applyPageFrame(r, {QStringLiteral("产品成本管理报表"), QStringLiteral("产品成本管理报表"),
                       QStringLiteral("报表生成时间：")});
    const double width = r.page.bodyRectMm().width();

    // Three rows of four captions and values.
    const QList<QList<QPair<QString, QString>>> grid{
        {{QStringLiteral("土地/单株编号"), v.plot}, {QStringLiteral("土地面积(亩)"), v.areaNumber},
         {QStringLiteral("土地类型"), v.landType}, {QStringLiteral("土地年租金(元)"), v.rent}},
        {{QStringLiteral("土地说明"), v.soil}, {QStringLiteral("产品类型"), v.productType},
         {QStringLiteral("产品名称"), v.productName}, {QStringLiteral("种植时规格"), v.specification}},
        {{QStringLiteral("种植数量"), v.plantedQuantity}, {QStringLiteral("种植日期"), v.plantedDate},
         {QStringLiteral("采收日期"), v.harvestDate}, {QStringLiteral("预计生长期"), v.growthDays}},
    };
    // The grid starts 2 mm below the frame's second line, and its top rule sits 1 mm above the
    // first row.
    double y = kFrameSecondLineMm + kFrameLineHeightMm + 2;
    r.title.add(Item::hline(y - 1, 0, width));
    for (const auto &line : grid) {
        for (int i = 0; i < line.size(); ++i) {
            r.title.add(caption(i * kPairWidth, y, kCaptionWidth, line[i].first));
            r.title.add(value(i * kPairWidth + kCaptionWidth, y, kValueWidth, line[i].second));
        }
        // Each grid row advances 8 mm (a 7 mm cell plus 1 mm), so the three rows add 24 mm before
        // the closing rule.
        y += kRow + 1;
    }
    r.title.add(Item::hline(y, 0, width));
    r.title.height = y + 1;

    r.sections << linesSection(QStringLiteral("投入人工情况"), QStringLiteral("人工种类"), QStringLiteral("工资(元)"),
                               v.labour);
    r.sections << linesSection(QStringLiteral("投入物资情况"), QStringLiteral("物资名称"), QStringLiteral("价值(元)"),
                               v.materials);

    // Totals, budgets and balances; an overspent balance in red.
    const double third = width / 3;
    // The summary uses its own coordinates, so y, left over from the title, is reset here: the
    // rule is at 1 mm, then rows start at 3 mm and are 7 mm apart.
    y = 3;
    r.summary.add(Item::hline(1, 0, width));
    auto balance = [&](const CostBalance &b) {
        // Balances fill the last third and are drawn red when their over flag is set.
        r.summary.add(Item::label({2 * third, y, third, kRow}, b.text).pt(10).bold().colored(b.over ? Qt::red : Qt::black));
    };
    auto pair = [&](double x, const QString &cap, const QString &val, double capWidth) {
        r.summary.add(Item::label({x, y, capWidth, kRow}, cap).pt(10));
        r.summary.add(Item::label({x + capWidth, y, third - capWidth, kRow}, val).pt(10).bold());
    };
    pair(0, QStringLiteral("合计人工成本(元)"), v.labourTotal, 34);
    pair(third, QStringLiteral("预算人工成本(元)"), v.labourBudget, 34);
    balance(v.labourBalance);
    y += kRow;
    pair(0, QStringLiteral("合计物资成本(元)"), v.materialTotal, 34);
    pair(third, QStringLiteral("预算物资成本(元)"), v.materialBudget, 34);
    balance(v.materialBalance);
    y += kRow;
    pair(0, QStringLiteral("平均每亩成本(元)"), v.costPerMu, 34);
    // This caption is longer, so it gets 40 mm instead of 34, leaving its value 6 mm less room.
    pair(third, QStringLiteral("预算平均每亩成本(元)"), v.budgetPerMu, 40);
    balance(v.perMuBalance);
    y += kRow;
    pair(0, QStringLiteral("产品目前产量"), v.yield, 34);
    pair(third, QStringLiteral("产品平均成本"), v.costPerUnit, 34);
    y += kRow;
    r.summary.add(Item::label({0, y, 14, kRow}, QStringLiteral("备注：")).pt(10));
    r.summary.add(Item::label({14, y, width - 14, kRow}, v.remark).pt(10));
    y += kRow + 4;
    r.summary.add(Item::label({0, y, 14, kRow}, QStringLiteral("制表：")).pt(10));
    r.summary.add(Item::userName({14, y, 50, kRow}).pt(10));
    r.summary.add(Item::label({third, y, 50, kRow}, QStringLiteral("审核：")).pt(10));
    r.summary.height = y + kRow;
    r.setUserName(user);
    return r;
}

}  // namespace arv::report
