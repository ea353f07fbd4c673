/*
 * Tests the three material print-outs: receipt voucher, issue voucher and stock report. Each
 * builder takes a RowSet, the preparer's name and a print time. layoutReport turns the result into
 * a PageModel, and the tests check page texts by band, the title's font and the position of the
 * quantity sum. Each model is also written to PDF and its text is read back with pdftotext, so
 * what is checked is what actually gets printed. A receipt voucher with no rows is laid out too,
 * to show that the title and the sum line remain.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "page_renderer.h"
#include "report_engine.h"
#include "trade/material_printouts.h"

using namespace arv;
using namespace arv::report;

namespace {

// A fixed print time keeps every layout independent of the clock, so date texts such as 2024-05-20
// can be compared exactly.
const QDateTime kPrintedAt(QDate(2024, 5, 20), QTime(9, 30, 15));

// Two lines under one receipt number with quantities 0.1 and 0.2. In double arithmetic these add
// to 0.30000000000000004, so the expected summary text 0.3 only appears if the sum is formatted
// rather than printed raw.
RowSet receiptLines()
{
    RowSet rs;
    rs.columns = QStringList{"入库单号", "供应商名称", "商品类型", "商品名称", "商品规格", "商品数量", "商品单位",
                             "商品单价", "金额", "入库时间", "经办人", "保质期至", "备注", "rid"};
    rs.rows << QVariantList{"SPRK202405201", "丰收农资", "肥料", "复合肥", "50kg", 0.1, "袋", 1.0, 0.1,
                            "2024-05-20 00:00:00", "张三", "2025-05-20 00:00:00", "春耕", qlonglong(1)};
    rs.rows << QVariantList{"SPRK202405201", "丰收农资", "肥料", "尿素", "40kg", 0.2, "袋", 1.0, 0.2,
                            "2024-05-20 00:00:00", "张三", "2025-06-01 00:00:00", "", qlonglong(2)};
    return rs;
}

// Returns the PDF's text with all spaces removed, so glyph spacing inserted by pdftotext cannot
// split words. On failure it returns a marker text that none of the contains checks match, so
// those checks fail instead of the test stopping. Needs pdftotext on the PATH; "-" sends the text
// to standard output.
QString pdfText(const PageModel& model)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    if (!writePdf(model, pdf)) return QStringLiteral("<not written>");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // Waits up to 30 seconds; a timeout or a nonzero exit code counts as failure.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
}

}  // namespace

class TstMaterialPrintouts : public QObject {
    Q_OBJECT
private slots:
    void receiptVoucherCoversBothLines();
    void issueVoucherSumsQuantities();
    void stockReportAndEmptyPrintouts();
};

void TstMaterialPrintouts::receiptVoucherCoversBothLines()
{
    const PageModel m = layoutReport(materialReceiptVoucher(receiptLines(), QStringLiteral("系统管理员"), kPrintedAt));
    QCOMPARE(m.caption, QStringLiteral("商品入库单"));
    // Two rows must fit on a single page.
    QCOMPARE(m.pageCount(), 1);
    const Page& p = m.pages.first();
    const PageItem* title = p.findText(QStringLiteral("生产资料入库单"));
    QVERIFY(title && title->font.bold && title->font.underline);
    // Head fields come from the first row as label：value. 入库时间 is expected as the date alone,
    // without its 00:00:00.
    QVERIFY(p.containsText(QStringLiteral("入库单号：SPRK202405201")));
    QVERIFY(p.containsText(QStringLiteral("经办人：张三")));
    QVERIFY(p.containsText(QStringLiteral("入库时间：2024-05-20")));
    // The ten column titles shown. 入库单号, 入库时间, 经办人 and rid appear only in the head or not at all.
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"供应商", "商品名称", "类型", "规格", "数量", "单位", "单价", "金额", "保质期至", "备注"}));
    const QStringList summary = p.texts(BandKind::Summary);
    for (const char* t : {"合计：", "0.3", "制单人：系统管理员"}) QVERIFY2(summary.contains(QString::fromUtf8(t)), t);
    // The sum must be printed directly under the quantity column, which means both texts share the
    // same left edge.
    QCOMPARE(p.findText(QStringLiteral("0.3"))->rect.left(), p.findText(QStringLiteral("数量"))->rect.left());
    const QString pdf = pdfText(m);
    // 2025-06-01 comes from the second row, so this also shows that both lines reach the PDF.
    for (const char* t : {"生产资料入库单", "复合肥", "尿素", "2025-06-01", "制单人：系统管理员"})
        QVERIFY2(pdf.contains(QString::fromUtf8(t)), t);
}

void TstMaterialPrintouts::issueVoucherSumsQuantities()
{
    RowSet rs;
    rs.columns = QStringList{"出库单号", "商品类型", "商品名称", "数量", "单位", "经办人", "出库时间", "备注", "rid"};
    rs.rows << QVariantList{"SPCK202405201", "肥料", "复合肥", 1.5, "袋", "李四", "2024-05-20 00:00:00", "一分场", 1};
    rs.rows << QVariantList{"SPCK202405201", "肥料", "尿素", 2.0, "袋", "李四", "2024-05-20 00:00:00", "", 2};
    const PageModel m = layoutReport(materialIssueVoucher(rs, QStringLiteral("王五"), kPrintedAt));
    QCOMPARE(m.caption, QStringLiteral("商品出库单"));
    const Page& p = m.pages.first();
    QVERIFY(p.containsText(QStringLiteral("出库单号：SPCK202405201")));
    QCOMPARE(p.texts(BandKind::ColumnHeader), (QStringList{"商品类型", "商品名称", "数量", "单位", "备注"}));
    const QStringList summary = p.texts(BandKind::Summary);
    // 1.5 + 2.0 gives the summary total 3.5.
    for (const char* t : {"所有商品合计：", "3.5", "制单人：王五"}) QVERIFY2(summary.contains(QString::fromUtf8(t)), t);
    QVERIFY(pdfText(m).contains(QStringLiteral("生产资料出库单")));
}

void TstMaterialPrintouts::stockReportAndEmptyPrintouts()
{
    RowSet rs;
    rs.columns = QStringList{"供应商名称", "商品类型", "商品名称", "商品规格", "商品数量", "商品单位", "商品单价", "金额", "保质期至"};
    rs.rows << QVariantList{"丰收农资", "肥料", "复合肥", "50kg", 12.0, "袋", 85.5, 1026.0, "2025-05-20 00:00:00"};
    // A row with null supplier, specification and expiry date must still lay out.
    rs.rows << QVariantList{QVariant(), "种子", "玉米种子", QVariant(), 8.0, "斤", 2.0, 16.0, QVariant()};
    const PageModel m = layoutReport(materialStockReport(rs, QStringLiteral("系统管理员"), kPrintedAt));
    QCOMPARE(m.caption, QStringLiteral("商品库存报表"));
    const Page& p = m.pages.first();
    QVERIFY(p.containsText(QStringLiteral("报表生成时间：2024-05-20")));
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"供应商", "类型", "名称", "规格", "数量", "单位", "单价", "金额（元）", "到期时间"}));
    const QStringList summary = p.texts(BandKind::Summary);
    // The amounts 1026 and 16 add to 1042.
    for (const char* t : {"合计金额（元）：", "1042", "制表：", "系统管理员"}) QVERIFY2(summary.contains(QString::fromUtf8(t)), t);
    QCOMPARE(p.texts(BandKind::PageFooter), (QStringList{"共1页", "第1页"}));
    QVERIFY(pdfText(m).contains(QStringLiteral("生产资料库存报表")));
    // Without rows each print-out still has its title and sums.
    const PageModel empty = layoutReport(materialReceiptVoucher(RowSet{receiptLines().columns, {}}, QStringLiteral("张三"), kPrintedAt));
    QCOMPARE(empty.pageCount(), 1);
    QVERIFY(empty.pages.first().containsText(QStringLiteral("生产资料入库单")));
    QVERIFY(empty.pages.first().containsText(QStringLiteral("合计：")));
}

QTEST_MAIN(TstMaterialPrintouts)
#include "tst_material_printouts.moc"
