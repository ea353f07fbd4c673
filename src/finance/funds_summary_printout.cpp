/*
 * Builds the printable 资金汇总报表 from a FundsSummary: a page frame with the summary's range line
 * under the title, one section of income lines, one section of expense lines, and a summary band
 * with the three totals. linesSection gives each section its own two-column table and bold centred
 * headings, with one detail line per SummaryLine. The totals are set as report parameters and
 * printed by name, so each parameter name must match the label printed beside it.
 */
#include "finance/funds_summary_printout.h"

#include "page_frame.h"

namespace arv::report {

namespace {

// Column geometry shared by the section headings, the detail lines and the totals, so every amount
// sits in the same column under its heading.
constexpr double kTypeWidth = 70;
constexpr double kAmountX = 80;
constexpr double kAmountWidth = 50;

Section linesSection(const QString &typeHeading, const QString &amountHeading, const QList<SummaryLine> &lines)
{
    Section s;
    // The table's column names are the keys that the detail fields below read, so the two must
    // keep the same text.
    s.data = DataTable({QStringLiteral("类型"), QStringLiteral("金额")});
    for (const SummaryLine &line : lines)
        s.data.addRow({line.type, line.amount});
    s.header.add(Item::label({0, 2, kTypeWidth, 7}, typeHeading).bold().center());
    s.header.add(Item::label({kAmountX, 2, kAmountWidth, 7}, amountHeading).bold().center());
    s.detail.add(Item::field({0, 0, kTypeWidth, 6}, QStringLiteral("类型")).center());
    s.detail.add(Item::field({kAmountX, 0, kAmountWidth, 6}, QStringLiteral("金额")).as(ValueFormat::General).right());
    return s;
}

}  // namespace

Report fundsSummaryPrintout(const FundsSummary &summary, const QDateTime &printedAt)
{
    Report r;
    r.printedAt = printedAt;
    applyPageFrame(r, {QStringLiteral("资金汇总报表"), QStringLiteral("资金汇总报表"), QStringLiteral("报表生成时间：")});
    const double width = r.page.bodyRectMm().width();
    r.title.add(
        Item::label({0, kFrameSecondLineMm, width, kFrameLineHeightMm}, summary.rangeLine).pt(10).wrapped().top());

    r.sections << linesSection(QStringLiteral("[收入类型]"), QStringLiteral("[收入金额]"), summary.income);
    r.sections << linesSection(QStringLiteral("[支出类型]"), QStringLiteral("[支出金额]"), summary.expense);

    r.setParameter(QStringLiteral("收入合计"), summary.incomeTotal);
    r.setParameter(QStringLiteral("支出合计"), summary.expenseTotal);
    r.setParameter(QStringLiteral("收支合计"), summary.total());
    r.summary.add(Item::hline(1, 0, width));
    double y = 3;
    for (const QString &name : {QStringLiteral("收入合计"), QStringLiteral("支出合计"), QStringLiteral("收支合计")}) {
        r.summary.add(Item::label({0, y, kTypeWidth, 7}, name).bold().center());
        r.summary.add(Item::parameter({kAmountX, y, kAmountWidth, 7}, name)
                          .as(ValueFormat::Money)
                          .append(QStringLiteral("元"))
                          .bold()
                          .right());
        y += 8;
    }
    return r;
}

}  // namespace arv::report
