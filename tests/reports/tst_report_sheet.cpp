// A print-out's table as a spreadsheet, and the preview's 导出Excel button.
#include "preview_window.h"
#include "report_sheet.h"
#include "sample_report.h"
#include "xlsx_reader.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/errors.h"
#include "data/money.h"

using namespace arv;
using namespace arv::report;
using namespace arv::test;

// Each slot writes a report to an xlsx file and reads it back with XlsxFile, or drives the preview
// window's export action.
class ReportSheetTest : public QObject {
    Q_OBJECT
private slots:
    void tableWithTitlesRowsAndSums();
    void sectionsFollowEachOther();
    void cancelledLeavesNoFile();
    void previewButtonWritesTheTable();
    void reportWithoutTableIsRefused();
};

// The detail columns under their printed titles, every row, and the
// print-out's total (whole fen) in a sums row; page sums stay out.
void ReportSheetTest::tableWithTitlesRowsAndSums()
{
    constexpr int kRows = 40;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("库存.xlsx"));
    QVERIFY(writeReportSheet(sample::stockReport(sample::stockData(kRows)), path));
    XlsxFile file;
    QVERIFY(file.open(path));
    QCOMPARE(file.sheets().size(), 1);
    const XlsxSheet& s = file.sheets().first();
    QCOMPARE(s.name, QStringLiteral("商品库存报表"));
    QCOMPARE(s.frozenRows, 1);
    QStringList titles;
    // xlsxRef takes a zero-based column and a one-based row. The six column titles therefore fill
    // row 1, with data starting in row 2.
    for (int c = 0; c < 6; ++c) titles << s.text(xlsxRef(c, 1));
    QCOMPARE(titles, (QStringList{"编号", "名称", "类型", "数量", "金额（元）", "备注"}));
    // One title row, 40 data rows and one sums row give lastRow 42.
    QCOMPARE(s.lastRow, 1 + kRows + 1);
    QCOMPARE(s.text("B2"), QStringLiteral("复合肥1号"));
    QCOMPARE(s.cells.value("E3").type, QStringLiteral("n"));
    // Amounts are stored as numbers. The second row's amount reads back as "21", and the 0.00
    // format shows it with two decimals.
    QCOMPARE(s.text("E3"), QStringLiteral("21"));
    QCOMPARE(file.numberFormat(s.cells.value("E3").style), QStringLiteral("0.00"));
    // Each amount is rounded to whole fen by storedFen before summing. The sheet's sum must
    // therefore match to the fen rather than to the raw double sum.
    Fen total = 0;
    for (int id = 1; id <= kRows; ++id) total += storedFen(sample::amountOf(id));
    const QString last = QString::number(kRows + 2);
    QCOMPARE(s.text(QStringLiteral("A") + last), QStringLiteral("合计"));
    const XlsxCell sum = s.cells.value(QStringLiteral("E") + last);
    QCOMPARE(sum.type, QStringLiteral("n"));
    QCOMPARE(storedFen(sum.value.toDouble()), total);
    QCOMPARE(file.numberFormat(sum.style), QStringLiteral("0.00"));
    // Only the amount column is summed; the quantity cell of the sums row is absent.
    QVERIFY(!s.cells.contains(QStringLiteral("D") + last));
}

// A print-out of two tables (income, then expenses): the second one's own
// titles in a row of their own, then its rows, each section's sum under it.
void ReportSheetTest::sectionsFollowEachOther()
{
    Report r;
    r.caption = QStringLiteral("资金汇总报表");
    for (const QString &kind : {QStringLiteral("收入"), QStringLiteral("支出")}) {
        Section s;
        s.data = DataTable({QStringLiteral("类型"), QStringLiteral("金额")});
        // The two amounts' double sum is not exactly 0.3, yet each sums row must read back as 0.3.
        s.data.addRow({QString(kind + QStringLiteral("一")), 0.1});
        s.data.addRow({QString(kind + QStringLiteral("二")), 0.2});
        // The header labels, brackets included, become each section's column titles in a row of
        // their own.
        s.header.add(Item::label({0, 0, 70, 7}, QStringLiteral("[%1类型]").arg(kind)));
        s.header.add(Item::label({80, 0, 50, 7}, QStringLiteral("[%1金额]").arg(kind)));
        s.detail.add(Item::field({0, 0, 70, 6}, QStringLiteral("类型")));
        s.detail.add(Item::field({80, 0, 50, 6}, QStringLiteral("金额")).as(ValueFormat::General));
        // Scope::Section sums per section, so each table gets its own sums row.
        s.footer.add(Item::sum({80, 0, 50, 6}, QStringLiteral("金额"), Scope::Section));
        r.sections << s;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("汇总.xlsx"));
    QVERIFY(writeReportSheet(r, path));
    XlsxFile file;
    QVERIFY(file.open(path));
    const XlsxSheet& s = file.sheets().first();
    QStringList rows;
    // Columns A and B of every row, joined by '|', give the whole sheet in order.
    for (int row = 1; row <= s.lastRow; ++row) rows << s.text(xlsxRef(0, row)) + u'|' + s.text(xlsxRef(1, row));
    QCOMPARE(rows, (QStringList{"[收入类型]|[收入金额]", "收入一|0.1", "收入二|0.2", "合计|0.3",
                                "[支出类型]|[支出金额]", "支出一|0.1", "支出二|0.2", "合计|0.3"}));
    // B4 is the first section's sums row: it is formatted 0.00 although the detail amounts use
    // General.
    QCOMPARE(file.numberFormat(s.cells.value("B4").style), QStringLiteral("0.00"));
}

void ReportSheetTest::cancelledLeavesNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("库存.xlsx"));
    // The callback returns false once done reaches 500, which cancels the 1200-row write.
    // writeReportSheet then returns false, and no file, hidden or not, may remain.
    QVERIFY(!writeReportSheet(sample::stockReport(sample::stockData(1200)), path, [](int done, int) { return done < 500; }));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// 导出Excel beside 保存 writes the print-out's table to the chosen file.
void ReportSheetTest::previewButtonWritesTheTable()
{
    // QPointer becomes null if the window is deleted, so the check also catches a failed open.
    QPointer<PreviewWindow> w = PreviewWindow::open(sample::stockReport(sample::stockData(12)));
    QVERIFY(w);
    auto* button = w->findChild<QAction*>(QStringLiteral("exportExcel"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("导出Excel"));
    QVERIFY(button->isEnabled());
    QTemporaryDir dir;
    QStringList said;
    // The chooser returns a name without an extension; the written file is expected with .xlsx
    // added.
    w->setSheetFileChooser([&] { return dir.filePath(QStringLiteral("报表")); });
    // Messages are collected instead of shown. Errors get a prefix so the checks can tell them
    // from notices.
    w->setMessageSink([&](bool error, const QString& text) { said << (error ? QStringLiteral("错误:") : QString()) + text; });
    button->trigger();
    const QString written = dir.filePath(QStringLiteral("报表.xlsx"));
    QCOMPARE(said, QStringList{QStringLiteral("已导出到文件：") + QDir::toNativeSeparators(written)});
    XlsxFile file;
    QVERIFY(file.open(written));
    // 12 data rows plus the title row and the sums row.
    QCOMPARE(file.sheets().first().lastRow, 1 + 12 + 1);

    said.clear();
    // The folders in this path do not exist, so the write fails and is reported as exactly one
    // error.
    w->setSheetFileChooser([&] { return dir.filePath(QStringLiteral("没有/目录/报表.xlsx")); });
    button->trigger();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(QStringLiteral("错误:无法写入文件：")), qPrintable(said.first()));
    w->close();

    // Pages without a print-out behind them have no table to export.
    PreviewWindow plain{PageModel{}};
    QVERIFY(!plain.findChild<QAction*>(QStringLiteral("exportExcel"))->isEnabled());
}

void ReportSheetTest::reportWithoutTableIsRefused()
{
    Report r;
    r.caption = QStringLiteral("说明");
    r.title.add(Item::label({0, 0, 100, 10}, QStringLiteral("只有标题")));
    QTemporaryDir dir;
    // A report with only a title band must throw Refused; reaching QFAIL means the call returned
    // instead.
    try {
        writeReportSheet(r, dir.filePath(QStringLiteral("a.xlsx")));
        QFAIL("written");
    } catch (const Refused& e) {
        QCOMPARE(e.message(), QStringLiteral("这个报表没有表格，不能导出为Excel！"));
    }
    // The refusal must leave no file in the folder.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

ARV_TEST_MAIN(ReportSheetTest)
#include "tst_report_sheet.moc"
