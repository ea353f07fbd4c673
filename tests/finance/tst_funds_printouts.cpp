// The two funds print-outs: page models and a PDF read back.
#include <QProcess>
#include <QTemporaryDir>
#include "test_main.h"

#include "finance/funds_detail_printout.h"
#include "finance/funds_summary_printout.h"
#include "page_renderer.h"
#include "report_engine.h"
#include "report_text.h"
#include "pdf_text.h"

using namespace arv;
using namespace arv::report;

namespace {

// Fixed print time, so the title's "报表生成时间" line is the same on every run. The print-outs show
// only its date, 2024-05-20.
const QDateTime kPrinted(QDate(2024, 5, 20), QTime(9, 30, 0));
// Passed to the detail print-out as its range line. detailOnePage expects it back word for word as
// the third title text.
const QString kRange = QStringLiteral(
    "时间范围：2024-05-01至2024-05-20   收支类型：全部   共计：收入 13500元人民币  支出 1500元人民币");

// Rows as the funds screen lists them: "ID" first, as the service returns them.
RowSet ledgerRows(int count)
{
    RowSet rs;
    rs.columns = QStringList{"ID", "类型", "金额", "时间", "备注"};
    // IDs run from count down to 1, so the first row has the highest ID. Every third ID is an
    // income of 100.5 × ID and the rest are expenses of −10 × ID. The day is ID mod 28 plus one,
    // so ID 3 gives 2024-05-04. ID 1 carries a remark long enough to wrap, multiples of five get a
    // short voucher remark, and the others get none.
    for (int i = count; i >= 1; --i) {
        const bool income = i % 3 == 0;
        rs.rows << QVariantList{qlonglong(i), income ? QStringLiteral("上级拨款") : QStringLiteral("购买工具"),
                                income ? 100.5 * i : -10.0 * i,
                                QStringLiteral("2024-05-%1 00:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                                i == 1       ? QStringLiteral("很长的备注，会在它的格子里换行，这样这一行就会比别的行高一些，用来检查换行")
                                : i % 5 == 0 ? QStringLiteral("凭证%1").arg(i)
                                             : QString()};
    }
    return rs;
}

// The printed total: the amounts counted in whole fen, shown with two decimals.
QString sumOf(const RowSet& rs)
{
    // Each amount is rounded to whole fen before it is added, so binary residue cannot pile up
    // over 150 rows. For ledgerRows(3): 30150 − 2000 − 1000 = 27150 fen, printed "271.50".
    qint64 fen = 0;
    for (const QVariantList& r : rs.rows) fen += qRound64(r.at(2).toDouble() * 100);
    // The sign is split off because % on a negative fen count gives a negative remainder. With the
    // sign split off, −1234 fen prints as "-" "12" "." "34".
    const qint64 whole = fen < 0 ? -fen : fen;
    return QStringLiteral("%1%2.%3").arg(fen < 0 ? "-" : "").arg(whole / 100).arg(whole % 100, 2, 10, QLatin1Char('0'));
}


Report detail(const RowSet& rows, const QString& range = kRange)
{
    // The rows are wrapped in a shared RowSetSource for the print-out. The range line defaults to
    // kRange.
    return fundsDetailPrintout(std::make_shared<RowSetSource>(rows), range, kPrinted);
}

// Where a one-line text item's base line lies on the page, in millimetres.
double baselineMm(const PageItem& item)
{
    // Font metrics come in layout units and are divided by kUnitsPerMm to match item.rect, which
    // is in millimetres.
    const QFontMetricsF m(makeFont(item.font));
    const double ascent = m.ascent() / kUnitsPerMm;
    // Wrapped or top-aligned text starts at the top of its rect, so its first base line is one
    // ascent below that top.
    if (item.wrap || item.alignment & Qt::AlignTop) return item.rect.top() + ascent;
    // Otherwise the single line is centred: half the spare height (rect height minus one line
    // height) comes before the ascent.
    return item.rect.top() + (item.rect.height() - m.height() / kUnitsPerMm) / 2 + ascent;
}

FundsSummary summaryContent()
{
    // Income amounts are positive and expense amounts negative. The totals are set by hand to
    // match: 10500 + 3000 + 200 = 13700 and −500 − 1500.25 = −2000.25, for a net of 11699.75.
    FundsSummary c;
    c.rangeLine = QStringLiteral("时间范围：所有汇总");
    c.income = {{QStringLiteral("原始资金"), 10500}, {QStringLiteral("上级拨款"), 3000}, {QStringLiteral("其它"), 200}};
    c.expense = {{QStringLiteral("交纳税款"), -500}, {QStringLiteral("购买工具"), -1500.25}};
    c.incomeTotal = 13700;
    c.expenseTotal = -2000.25;
    return c;
}

}  // namespace

// Each slot lays a print-out out with layoutReport and checks the texts band by band. Only
// pdfsReadBack goes on to render PDFs.
class TstFundsReports : public QObject {
    Q_OBJECT
private slots:
    void detailOnePage();
    void detailManyPagesNumberedAndSummed();
    void detailEmpty();
    void remarkOnTheRowsBaseLine();
    void summaryLinesAndTotals();
    void summaryListsIncomeWithoutExpenses();
    void pdfsReadBack();
};

void TstFundsReports::detailOnePage()
{
    // Three rows fit on one page: IDs 3, 2 and 1, with amounts 301.5, −20 and −10.
    const RowSet rows = ledgerRows(3);
    const PageModel m = layoutReport(detail(rows));
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.caption, QStringLiteral("资金明细汇总报表"));
    const Page& p = m.pages[0];
    QCOMPARE(p.texts(BandKind::Title),
             (QStringList{"资金明细汇总报表", "报表生成时间：2024-05-20", kRange}));
    const PageItem* title = p.findText(QStringLiteral("资金明细汇总报表"));
    QVERIFY(title->font.bold && title->font.underline);
    QCOMPARE(title->font.pointSize, 22.0);
    QCOMPARE(p.texts(BandKind::ColumnHeader), (QStringList{"[资金来源/用途]", "[金额(元)]", "[时间]", "[备          注]"}));
    // The rows in the list's order: 类型, 金额, 时间 (date only), 备注.
    QCOMPARE(p.texts(BandKind::Detail),
             (QStringList{"上级拨款", "301.5", "2024-05-04", "购买工具", "-20", "2024-05-03", "购买工具", "-10",
                          "2024-05-02", rows.rows.last().at(4).toString()}));
    // Only ID 1 has a remark, so the empty remarks of IDs 3 and 2 add no text item. Amounts print
    // without padded decimals ("-20") and times as the date only.
    const PageItem* remark = p.findText(rows.rows.last().at(4).toString());
    QVERIFY(remark->wrap);
    QVERIFY(remark->font.pointSize < 10);
    // The total keeps two decimals: 301.5 − 20 − 10 = 271.50.
    QCOMPARE(p.texts(BandKind::Summary), (QStringList{"合      计（元）", "271.50"}));
    QCOMPARE(p.texts(BandKind::PageFooter), (QStringList{"共1页", "第1页"}));
}

void TstFundsReports::detailManyPagesNumberedAndSummed()
{
    // 150 rows are enough to need at least three pages.
    const RowSet rows = ledgerRows(150);
    const PageModel m = layoutReport(detail(rows));
    QVERIFY(m.pageCount() >= 3);
    int printedTypes = 0;
    for (int i = 0; i < m.pageCount(); ++i) {
        const Page& p = m.pages[i];
        QCOMPARE(p.texts(BandKind::PageFooter),
                 (QStringList{QStringLiteral("共%1页").arg(m.pageCount()), QStringLiteral("第%1页").arg(i + 1)}));
        QCOMPARE(p.texts(BandKind::ColumnHeader).first(), QStringLiteral("[资金来源/用途]"));
        // Column headers repeat on every page, but the title appears only on the first.
        QCOMPARE(p.hasBand(BandKind::Title), i == 0);
        // Each row prints exactly one type cell. Counting type texts over all pages therefore
        // shows that no row is lost or printed twice at a page break.
        for (const PageItem& item : p.itemsOf(BandKind::Detail))
            if (item.text == u"上级拨款" || item.text == u"购买工具") ++printedTypes;
    }
    QCOMPARE(printedTypes, 150);
    // The summary appears once, on the last page, and its total covers all 150 rows.
    QVERIFY(!m.pages.first().hasBand(BandKind::Summary));
    QCOMPARE(m.pages.last().texts(BandKind::Summary), (QStringList{"合      计（元）", sumOf(rows)}));
}

void TstFundsReports::detailEmpty()
{
    // With no rows there is still one page. It carries the range line exactly as passed, empty
    // amount included, and a total of 0.00.
    const PageModel m = layoutReport(detail(ledgerRows(0), QStringLiteral("时间范围：所有明细   收支类型：收入   共计： 元人民币")));
    QCOMPARE(m.pageCount(), 1);
    QVERIFY(m.pages[0].containsText(QStringLiteral("时间范围：所有明细   收支类型：收入   共计： 元人民币")));
    QCOMPARE(m.pages[0].texts(BandKind::Summary), (QStringList{"合      计（元）", "0.00"}));
}

// The remark is printed smaller and wraps, yet its first line sits on the
// same base line as the other cells of its row.
void TstFundsReports::remarkOnTheRowsBaseLine()
{
    // ledgerRows(2) gives row 0 = ID 2 (−20, no remark) and row 1 = ID 1 (−10, long remark). Row 0
    // gets a short remark so that both the single-line and the wrapped case are measured.
    RowSet rows = ledgerRows(2);
    rows.rows.setCell(0, 4, QStringLiteral("短备注"));
    const Page p = layoutReport(detail(rows)).pages.value(0);
    const QString longRemark = rows.rows[1][4].toString();
    const PageItem* shortOne = p.findText(QStringLiteral("短备注"));
    const PageItem* longOne = p.findText(longRemark);
    QVERIFY(shortOne && longOne);
    QVERIFY(shortOne->font.pointSize < 10);
    // Row 1 is "购买工具 -20 …", row 2 "购买工具 -10 …".
    const PageItem* amount1 = p.findText(QStringLiteral("-20"));
    const PageItem* amount2 = p.findText(QStringLiteral("-10"));
    QVERIFY(amount1 && amount2);
    // Each remark is compared with the amount of its own row, and the base lines may differ by at
    // most 0.05 mm.
    QVERIFY(qAbs(baselineMm(*shortOne) - baselineMm(*amount1)) < 0.05);
    QVERIFY(qAbs(baselineMm(*longOne) - baselineMm(*amount2)) < 0.05);
    // The long remark wraps and its row grows: the next row starts below it.
    QVERIFY(longOne->rect.height() > 6);
}

void TstFundsReports::summaryLinesAndTotals()
{
    // Income lines come out before expense lines, each side in the order given in summaryContent.
    const PageModel m = layoutReport(fundsSummaryPrintout(summaryContent(), kPrinted));
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.caption, QStringLiteral("资金汇总报表"));
    const Page& p = m.pages[0];
    QCOMPARE(p.texts(BandKind::Title), (QStringList{"资金汇总报表", "报表生成时间：2024-05-20", "时间范围：所有汇总"}));
    const PageItem* title = p.findText(QStringLiteral("资金汇总报表"));
    QVERIFY(title->font.bold && title->font.underline);
    QCOMPARE(p.texts(BandKind::SectionHeader), (QStringList{"[收入类型]", "[收入金额]", "[支出类型]", "[支出金额]"}));
    QCOMPARE(p.texts(BandKind::Detail), (QStringList{"原始资金", "10500", "上级拨款", "3000", "其它", "200", "交纳税款",
                                                      "-500", "购买工具", "-1500.25"}));
    // Income lines come before the expense headings.
    QVERIFY(p.findText(QStringLiteral("其它"))->rect.top() < p.findText(QStringLiteral("[支出类型]"))->rect.top());
    // Totals get two decimals and 元, and the net is 13700 − 2000.25 = 11699.75.
    QCOMPARE(p.texts(BandKind::Summary),
             (QStringList{"收入合计", "13700.00元", "支出合计", "-2000.25元", "收支合计", "11699.75元"}));
    QCOMPARE(p.texts(BandKind::PageFooter), (QStringList{"共1页", "第1页"}));
}

void TstFundsReports::summaryListsIncomeWithoutExpenses()
{
    // There are no expense lines and expenseTotal is not set here. The expected summary still
    // prints the expense headings and 0.00元 for that side.
    FundsSummary c;
    c.rangeLine = QStringLiteral("时间范围：2024-05-01至2024-05-20");
    c.income = {{QStringLiteral("原始资金"), 100}, {QStringLiteral("副产品销售"), 20}};
    c.incomeTotal = 120;
    const Page p = layoutReport(fundsSummaryPrintout(c, kPrinted)).pages.value(0);
    QCOMPARE(p.texts(BandKind::Detail), (QStringList{"原始资金", "100", "副产品销售", "20"}));
    QCOMPARE(p.texts(BandKind::SectionHeader), (QStringList{"[收入类型]", "[收入金额]", "[支出类型]", "[支出金额]"}));
    QCOMPARE(p.texts(BandKind::Summary), (QStringList{"收入合计", "120.00元", "支出合计", "0.00元", "收支合计", "120.00元"}));
}

void TstFundsReports::pdfsReadBack()
{
    const RowSet rows = ledgerRows(150);
    const PageModel detailPages = layoutReport(detail(rows));
    // Renders the 150-row detail to detail.pdf and returns the text read back from it, laid out as
    // on the page.
    const QString d = test::pdfText(detailPages, QStringLiteral("detail.pdf"), test::PdfLayout::Kept);
    QVERIFY2(!d.isEmpty(), "pdftotext gave nothing");
    QVERIFY(d.contains(QStringLiteral("资金明细汇总报表")));
    QVERIFY(d.contains(QStringLiteral("报表生成时间：2024-05-20")));
    QVERIFY(d.contains(QStringLiteral("时间范围：2024-05-01至2024-05-20")));
    QVERIFY(d.contains(QStringLiteral("[资金来源/用途]")));
    QVERIFY(d.contains(QStringLiteral("共%1页").arg(detailPages.pageCount())));
    // "第N页", with N the page count, can only come from the last page's footer.
    QVERIFY(d.contains(QStringLiteral("第%1页").arg(detailPages.pageCount())));
    // The PDF must carry the same two-decimal total as the page model.
    QVERIFY(d.contains(sumOf(rows)));
    // pdftotext ends each page with a form feed, so the number of form feeds must equal the page
    // count.
    QCOMPARE(d.count(QLatin1Char('\f')), detailPages.pageCount());

    const QString s = test::pdfText(layoutReport(fundsSummaryPrintout(summaryContent(), kPrinted)), QStringLiteral("summary.pdf"), test::PdfLayout::Kept);
    QVERIFY(s.contains(QStringLiteral("资金汇总报表")));
    QVERIFY(s.contains(QStringLiteral("[收入类型]")));
    QVERIFY(s.contains(QStringLiteral("上级拨款")));
    // Expense amounts keep their sign and their decimals in the PDF.
    QVERIFY(s.contains(QStringLiteral("-1500.25")));
    QVERIFY(s.contains(QStringLiteral("11699.75元")));
    QVERIFY(s.contains(QStringLiteral("第1页")));
}

ARV_TEST_MAIN(TstFundsReports)
#include "tst_funds_printouts.moc"
