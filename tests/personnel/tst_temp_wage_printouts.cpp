/*
 * Lays out temporary-worker wage slips with tempWageSlip and layoutReport, then inspects the
 * resulting PageModel band by band: title, column headers, detail rows, summary and page footer.
 * Settlements are built in memory by pieceSettlement and timeSettlement, so no database is
 * involved. A fixed print time keeps the generated-at line predictable. pdfReadBack also renders
 * the model to PDF text and, when ARV_SHOT_DIR is set, writes both slips to files.
 */
#include <QProcess>
#include <QTemporaryDir>
#include "test_main.h"

#include "page_renderer.h"
#include "personnel/temp_wage_printout.h"
#include "report_engine.h"
#include "pdf_text.h"

using namespace arv;
using namespace arv::report;

namespace {
// Spaces dropped: the PDF spaces out wide cells.
QString pdfText(const PageModel& model) { return test::pdfText(model).remove(QLatin1Char(' ')); }


// A fixed print time, so the report-generated line can be compared exactly.
const QDateTime kPrintedAt(QDate(2024, 5, 20), QTime(9, 30, 15));

WageSettlement pieceSettlement(int groups)
{
    WageSettlement s;
    s.kind = WageKind::Piece;
    s.period = WagePeriod::Day;
    s.day = QDate(2024, 5, 19);
    s.groups.columns = QStringList{"编号", "姓名", "性别", "年龄", "工作", "补贴", "扣款", "工资"};
    Fen total = 0;
    for (int i = 1; i <= groups; ++i) {
        // 0.1 and 0.2 as allowances: the sum shows 0.3, not 0.30000000000000004.
        const double allowance = i % 2 ? 0.1 : 0.2;
        s.groups.rows << QVariantList{qlonglong(i), QStringLiteral("临工%1").arg(i), QStringLiteral("男"), 30,
                                      QStringLiteral("采摘"), allowance, 1.0, 100.0 + allowance - 1.0};
        total += storedFen(100.0 + allowance - 1.0);
    }
    s.totalFen = total;
    s.rows = groups;
    return s;
}

// Two time-rate rows for one worker: 7.5 h × 20 + 3 = 153 and 2 h × 25 − 5 = 45, which gives a
// total of 198 yuan, or 19800 fen.
WageSettlement timeSettlement()
{
    WageSettlement s;
    s.kind = WageKind::Time;
    s.period = WagePeriod::Month;
    s.day = QDate(2024, 3, 5);
    s.groups.columns = QStringList{"编号", "姓名", "性别", "年龄", "小时", "单价", "补贴", "扣款", "工资"};
    s.groups.rows << QVariantList{qlonglong(7), QStringLiteral("李四"), QStringLiteral("女"), 41, 7.5, 20.0, 3.0, 0.0, 153.0};
    s.groups.rows << QVariantList{qlonglong(7), QStringLiteral("李四"), QStringLiteral("女"), 41, 2.0, 25.0, 0.0, 5.0, 45.0};
    s.totalFen = 19800;
    return s;
}

}  // namespace

class TstTempWagePrintouts : public QObject {
    Q_OBJECT
private slots:
    void pieceSlipOnePage();
    void timeSlipColumns();
    void longSlipRunsOverPages();
    void pdfReadBack();
};

void TstTempWagePrintouts::pieceSlipOnePage()
{
    const PageModel m = layoutReport(tempWageSlip(pieceSettlement(2), QStringLiteral("系统管理员"), kPrintedAt));
    QCOMPARE(m.caption, QStringLiteral("2024年05月19日临工计件工资表"));
    QCOMPARE(m.orientation, Orientation::Portrait);
    QCOMPARE(m.pageCount(), 1);
    const Page& p = m.pages.first();
    const PageItem* title = p.findText(QStringLiteral("2024年05月19日临工计件工资表"));
    // The title is bold, underlined and 22 points.
    QVERIFY(title && title->font.bold && title->font.underline);
    QCOMPARE(title->font.pointSize, 22.0);
    QVERIFY(p.containsText(QStringLiteral("合计金额：198.30元")));
    QVERIFY(p.containsText(QStringLiteral("报表生成时间：2024-05-20 09:30:15")));
    // The headings are display captions that differ from the settlement's column names, and they
    // end with a signature column that has no detail cell; that is why there are 9 headings but
    // only 8 cells per detail row.
    QCOMPARE(p.texts(BandKind::ColumnHeader), (QStringList{"个人编号", "姓名", "性别", "年龄", "工种", "补贴", "扣款", "工资", "本人签名"}));
    // Detail cells drop trailing zeros, so 1.0 prints as "1", while the summary sums use two
    // decimals.
    QCOMPARE(p.texts(BandKind::Detail), (QStringList{"1", "临工1", "男", "30", "采摘", "0.1", "1", "99.1",
                                                     "2", "临工2", "男", "30", "采摘", "0.2", "1", "99.2"}));
    const QStringList summary = p.texts(BandKind::Summary);
    // The summary sums are allowances 0.1 + 0.2 = 0.30, deductions 2 × 1 = 2.00 and wages 198.30,
    // alongside the signature captions and the preparer name passed to tempWageSlip.
    for (const char* t : {"合计", "0.30", "2.00", "198.30", "上级领导签字：", "领导签字：", "审核：", "制表：", "系统管理员"})
        QVERIFY2(summary.contains(QString::fromUtf8(t)), t);
    // Each sum under its column.
    QCOMPARE(p.findText(QStringLiteral("198.30"))->rect.left(), p.findText(QStringLiteral("工资"))->rect.left());
    // The footer gives the total page count first, then the current page number.
    QCOMPARE(p.texts(BandKind::PageFooter), (QStringList{"共1页", "第1页"}));
}

void TstTempWagePrintouts::timeSlipColumns()
{
    const PageModel m = layoutReport(tempWageSlip(timeSettlement(), QStringLiteral("王会计"), kPrintedAt));
    const Page& p = m.pages.first();
    QVERIFY(p.containsText(QStringLiteral("2024年03月临工计时工资表")));
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"个人编号", "姓名", "性别", "年龄", "用时", "单价", "补贴", "扣款", "工资", "本人签名"}));
    QCOMPARE(p.texts(BandKind::Detail), (QStringList{"7", "李四", "女", "41", "7.5", "20", "3", "0", "153",
                                                     "7", "李四", "女", "41", "2", "25", "0", "5", "45"}));
    // totalFen of 19800 prints as 198.00.
    QVERIFY(p.containsText(QStringLiteral("合计金额：198.00元")));
    QVERIFY(p.texts(BandKind::Summary).contains(QStringLiteral("198.00")));
    QVERIFY(p.texts(BandKind::Summary).contains(QStringLiteral("王会计")));
}

void TstTempWagePrintouts::longSlipRunsOverPages()
{
    // Eighty rows are more than one page holds, so the layout must break across pages.
    const PageModel m = layoutReport(tempWageSlip(pieceSettlement(80), QStringLiteral("系统管理员"), kPrintedAt));
    QVERIFY(m.pageCount() >= 3);
    int details = 0;
    for (int i = 0; i < m.pageCount(); ++i) {
        const Page& p = m.pages[i];
        // Headings on every page, the title on the first only, the sums and signatures after the last line.
        QCOMPARE(p.texts(BandKind::ColumnHeader).first(), QStringLiteral("个人编号"));
        QCOMPARE(p.hasBand(BandKind::Title), i == 0);
        QCOMPARE(p.hasBand(BandKind::Summary), i == m.pageCount() - 1);
        QCOMPARE(p.texts(BandKind::PageFooter), (QStringList{QStringLiteral("共%1页").arg(m.pageCount()), QStringLiteral("第%1页").arg(i + 1)}));
        // Each detail row has 8 cells, so dividing by 8 gives the rows on each page; the total
        // must be exactly 80, with no row lost or repeated at a page break.
        details += int(p.texts(BandKind::Detail).size()) / 8;
    }
    QCOMPARE(details, 80);
    const QStringList summary = m.pages.last().texts(BandKind::Summary);
    QVERIFY(summary.contains(QStringLiteral("80.00")));  // 80 deductions of 1
    QVERIFY(summary.contains(QStringLiteral("12.00")));  // 40 × 0.1 + 40 × 0.2, in whole fen
}

void TstTempWagePrintouts::pdfReadBack()
{
    const PageModel m = layoutReport(tempWageSlip(pieceSettlement(80), QStringLiteral("系统管理员"), kPrintedAt));
    const QString text = pdfText(m);
    // The grand total for 80 rows is 40 × 99.1 + 40 × 99.2 = 3964 + 3968 = 7932.00.
    for (const char* t : {"2024年05月19日临工计件工资表", "合计金额：7932.00元", "报表生成时间：", "个人编号", "本人签名", "临工80",
                          "上级领导签字：", "制表：系统管理员", "第1页"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    // The extracted text holds one form feed per page, so its count matches pageCount.
    QCOMPARE(text.count(QLatin1Char('\f')), m.pageCount());
    // With ARV_SHOT_DIR set, the slips are kept there to look at.
    const QString dir = qEnvironmentVariable("ARV_SHOT_DIR");
    if (!dir.isEmpty()) {
        QVERIFY(writePdf(m, dir + QStringLiteral("/piece-slip.pdf")));
        QVERIFY(writePdf(layoutReport(tempWageSlip(timeSettlement(), QStringLiteral("王会计"), kPrintedAt)),
                         dir + QStringLiteral("/time-slip.pdf")));
    }
}

ARV_TEST_MAIN(TstTempWagePrintouts)
#include "tst_temp_wage_printouts.moc"
