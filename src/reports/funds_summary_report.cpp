/*
 * Builds the layout of the funds summary report. It adds two sections, income and expense, each
 * with its own type/amount DataTable, headings and detail cells. The three totals are stored as
 * report parameters and printed in the summary by parameter items that look them up by name.
 */
#include "funds_summary_report.h"

namespace arv::report {

namespace {

// Shared by the sections and the summary so that types and amounts line up in two columns, with a
// 10 mm gap between 70 and 80 mm.
constexpr double kTypeWidth = 70;
constexpr double kAmountX = 80;
constexpr double kAmountWidth = 50;

Section linesSection(const QString& typeHeading, const QString& amountHeading,
                     const QList<QPair<QString, double>>& lines)
{
    Section s;
    s.data = DataTable({QStringLiteral("类型"), QStringLiteral("金额")});
    // Each line becomes one row, in the order given.
    for (const auto& [type, amount] : lines) s.data.addRow({type, amount});
    s.header.add(Item::label({0, 2, kTypeWidth, 7}, typeHeading).bold().center());
    s.header.add(Item::label({kAmountX, 2, kAmountWidth, 7}, amountHeading).bold().center());
    s.detail.add(Item::field({0, 0, kTypeWidth, 6}, QStringLiteral("类型")).center());
    s.detail.add(Item::field({kAmountX, 0, kAmountWidth, 6}, QStringLiteral("金额")).as(ValueFormat::General).right());
    return s;
}

}  // namespace

Report fundsSummaryReport(const FundsSummaryContent& content, const QDateTime& printedAt)
{
    Report r;
    r.caption = QStringLiteral("资金汇总报表");
    r.printedAt = printedAt;
    const double width = r.page.bodyRectMm().width();

    r.title.add(Item::label({0, 0, width, 12}, QStringLiteral("资金汇总报表")).pt(22).bold().underline().center());
    r.title.add(Item::date({width - 60, 0, 60, 6}).prefix(QStringLiteral("报表生成时间：")).pt(9).right());
    r.title.add(Item::label({0, 15, width, 6}, content.rangeLine).pt(10).wrapped().top());
    r.title.height = 23;

    r.sections << linesSection(QStringLiteral("[收入类型]"), QStringLiteral("[收入金额]"), content.income);
    r.sections << linesSection(QStringLiteral("[支出类型]"), QStringLiteral("[支出金额]"), content.expense);

    // The parameter names double as the summary labels in the loop below, so a name must match in
    // both places.
    r.setParameter(QStringLiteral("收入合计"), content.incomeTotal);
    r.setParameter(QStringLiteral("支出合计"), content.expenseTotal);
    // The expense total is held as a negative number, so the plain sum is the net result.
    r.setParameter(QStringLiteral("收支合计"), content.incomeTotal + content.expenseTotal);
    r.summary.add(Item::hline(1, 0, width));
    double y = 3;
    for (const QString& name : {QStringLiteral("收入合计"), QStringLiteral("支出合计"), QStringLiteral("收支合计")}) {
        r.summary.add(Item::label({0, y, kTypeWidth, 7}, name).bold().center());
        r.summary.add(Item::parameter({kAmountX, y, kAmountWidth, 7}, name)
                          .as(ValueFormat::General)
                          .append(QStringLiteral("元"))
                          .bold()
                          .right());
        // 7 mm boxes on an 8 mm pitch: the totals sit at y = 3, 11 and 19.
        y += 8;
    }

    r.pageFooter.add(Item::pageCount({width - 50, 1, 25, 6}).pt(9).right());
    r.pageFooter.add(Item::pageNumber({width - 25, 1, 25, 6}).pt(9).right());
    return r;
}

}  // namespace arv::report
