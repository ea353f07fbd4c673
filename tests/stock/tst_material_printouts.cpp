/*
 * Tests the material and product print-outs. Each builder turns a RowSet into a report,
 * layoutReport places it on pages, and the tests check the PageModel's bands and texts, then write
 * a PDF and read it back. The helpers build input rows and read PDF text. pdfTextIn starts the
 * pdftotext program by name, so checkWhole can pass only where that tool can be run. The fixed
 * print time kPrintedAt keeps printed header times independent of the clock.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "test_main.h"

#include "page_renderer.h"
#include "report_engine.h"
#include "stock/material_printouts.h"
#include "sales/product_receipt_printout.h"
#include "sales/product_sale_printout.h"
#include "pdf_text.h"

using namespace arv;
using namespace arv::report;

namespace {
// Spaces dropped: the PDF spaces out wide cells.
QString pdfText(const PageModel& model) { return test::pdfText(model).remove(QLatin1Char(' ')); }


// Passed as the print time to every builder, so the printed generation and voucher times never
// follow the real clock.
const QDateTime kPrintedAt(QDate(2024, 5, 20), QTime(9, 30, 15));

// Two lines of one receipt voucher with a trailing rid column. Their quantities 0.1 and 0.2 are
// chosen so that the summary has to print their sum as 0.3.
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

// A text of exactly `length` characters: `start` repeated.
QString filled(const QString& start, int length)
{
    QString s;
    while (s.size() < length) s += start;
    // The loop overshoots by less than one repeat and left() trims it. Example: filled("ab", 5)
    // builds "ababab" and returns "ababa".
    return s.left(length);
}

// The text pdftotext reads inside one rectangle (mm) of the first page.
QString pdfTextIn(const QString& pdf, const QRectF& mm)
{
    const double pt = 72.0 / 25.4;  // pdftotext crops in points at its default 72 dpi
    // A little inside the box across (its neighbour may start right after it), a little outside down.
    const QRectF r = mm.adjusted(0.1, -0.3, -0.1, 0.3);
    QProcess p;
    // The rectangle is turned into whole points. The width is rounded to nearest, and the height
    // adds 1.5 before truncation, so the band keeps a little slack below. Example: a cell 10 mm
    // wide is 9.8 mm after adjusting, which is 27.78 pt, passed as 28.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
             QStringLiteral("1"), QStringLiteral("-x"), QString::number(int(r.left() * pt)), QStringLiteral("-y"),
             QString::number(int(r.top() * pt)), QStringLiteral("-W"), QString::number(int(r.width() * pt + 0.5)),
             QStringLiteral("-H"), QString::number(int(r.height() * pt + 1.5)), pdf, QStringLiteral("-")});
    // A timeout or a non-zero exit returns a marker that never equals a printed value. The
    // caller's comparison then fails and shows the marker in its message.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    // All whitespace is stripped, because pdftotext breaks lines where a value wraps inside its
    // cell.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

// Every text of the first page is read back whole from the PDF inside its own
// cell (a wrapped value over several lines); `values` must be among them.
void checkWhole(const PageModel& m, const QStringList& values)
{
    // The directory and the PDF inside it are removed when the function returns, so repeated calls
    // never collide on the file name.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("whole.pdf"));
    QVERIFY(writePdf(m, pdf));
    QStringList printed;
    for (const PageItem& item : m.pages.first().items) {
        if (item.kind != PageItem::Kind::Text || item.text.trimmed().isEmpty()) continue;
        // A clipped item could be cut at its cell edge. Such an item fails at once, before its
        // text is even read back.
        QVERIFY2(!item.clip, qPrintable(item.text));
        // Whitespace is stripped here as it is from the read-back text, so a value wrapped over
        // several lines compares equal to its one-line form.
        const QString text = QString(item.text).remove(QRegularExpression(QStringLiteral("\\s")));
        printed << text;
        const QString read = pdfTextIn(pdf, item.rect);
        QVERIFY2(read == text, qPrintable(QString(QStringLiteral("printed ") + text + QStringLiteral(", read ") + read)));
    }
    // Each expected value must appear as one whole printed item. A value split across two items,
    // or shortened, is missing from printed and fails with its own text.
    for (QString v : values) {
        v.remove(QLatin1Char(' '));
        QVERIFY2(printed.contains(v), qPrintable(v));
    }
}

}  // namespace

class TstMaterialPrintouts : public QObject {
    Q_OBJECT
private slots:
    void receiptVoucherCoversBothLines();
    void issueVoucherSumsQuantities();
    void stockReportAndEmptyPrintouts();
    void longestValuesPrintWhole();
};

void TstMaterialPrintouts::receiptVoucherCoversBothLines()
{
    const PageModel m = layoutReport(materialReceiptVoucher(receiptLines(), QStringLiteral("系统管理员"), kPrintedAt));
    QCOMPARE(m.caption, QStringLiteral("商品入库单"));
    QCOMPARE(m.pageCount(), 1);
    const Page& p = m.pages.first();
    // The printed title differs from the model's caption, and it must be both bold and underlined.
    const PageItem* title = p.findText(QStringLiteral("生产资料入库单"));
    QVERIFY(title && title->font.bold && title->font.underline);
    QVERIFY(p.containsText(QStringLiteral("入库单号：SPRK202405201")));
    QVERIFY(p.containsText(QStringLiteral("经办人：张三")));
    QVERIFY(p.containsText(QStringLiteral("入库时间：2024-05-20")));
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"供应商", "商品名称", "类型", "规格", "数量", "单位", "单价", "金额", "保质期至", "备注"}));
    const QStringList summary = p.texts(BandKind::Summary);
    for (const char* t : {"合计：", "0.3", "制单人：系统管理员"}) QVERIFY2(summary.contains(QString::fromUtf8(t)), t);
    // The summary's 0.3 (0.1 + 0.2) must start at the same left edge as the quantity header, so
    // the total sits under its own column.
    QCOMPARE(p.findText(QStringLiteral("0.3"))->rect.left(), p.findText(QStringLiteral("数量"))->rect.left());
    // The same texts must also survive PDF rendering, not only exist in the page model.
    const QString pdf = pdfText(m);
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
    // Only five of the input columns become grid columns. The voucher number appears in a header
    // text instead, as checked just above.
    QCOMPARE(p.texts(BandKind::ColumnHeader), (QStringList{"商品类型", "商品名称", "数量", "单位", "备注"}));
    const QStringList summary = p.texts(BandKind::Summary);
    // 3.5 is 1.5 + 2.0, summed over both lines of the voucher.
    for (const char* t : {"所有商品合计：", "3.5", "制单人：王五"}) QVERIFY2(summary.contains(QString::fromUtf8(t)), t);
    QVERIFY(pdfText(m).contains(QStringLiteral("生产资料出库单")));
}

void TstMaterialPrintouts::stockReportAndEmptyPrintouts()
{
    RowSet rs;
    rs.columns = QStringList{"供应商名称", "商品类型", "商品名称", "商品规格", "商品数量", "商品单位", "商品单价", "金额", "保质期至"};
    rs.rows << QVariantList{"丰收农资", "肥料", "复合肥", "50kg", 12.0, "袋", 85.5, 1026.0, "2025-05-20 00:00:00"};
    // Null supplier, spec and expiry are laid out next to filled rows in the same report.
    rs.rows << QVariantList{QVariant(), "种子", "玉米种子", QVariant(), 8.0, "斤", 2.0, 16.0, QVariant()};
    // A line's amount after an issue (remainder × unit price) prints as money.
    rs.rows << QVariantList{QVariant(), "农药", "多菌灵", QVariant(), 3.0, "瓶", 11.1111111111111, 33.3333333333333,
                            QVariant()};
    const PageModel m = layoutReport(materialStockReport(rs, QStringLiteral("系统管理员"), kPrintedAt));
    QCOMPARE(m.caption, QStringLiteral("商品库存报表"));
    const Page& p = m.pages.first();
    QVERIFY(p.containsText(QStringLiteral("报表生成时间：2024-05-20")));
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"供应商", "类型", "名称", "规格", "数量", "单位", "单价", "金额（元）", "到期时间"}));
    const QStringList summary = p.texts(BandKind::Summary);
    // The total is 1026.0 + 16.0 + 33.3333333333333 = 1075.3333…, printed with two decimals.
    for (const char* t : {"合计金额（元）：", "1075.33", "制表：", "系统管理员"}) QVERIFY2(summary.contains(QString::fromUtf8(t)), t);
    QVERIFY(p.texts(BandKind::Detail).contains(QStringLiteral("1026.00")));
    QVERIFY(p.texts(BandKind::Detail).contains(QStringLiteral("33.33")));
    // A one-page report prints the total page count and the current page as two separate footer
    // texts.
    QCOMPARE(p.texts(BandKind::PageFooter), (QStringList{"共1页", "第1页"}));
    QVERIFY(pdfText(m).contains(QStringLiteral("生产资料库存报表")));
    // Without rows each print-out still has its title and sums.
    const PageModel empty = layoutReport(materialReceiptVoucher(RowSet{receiptLines().columns, {}}, QStringLiteral("张三"), kPrintedAt));
    QCOMPARE(empty.pageCount(), 1);
    QVERIFY(empty.pages.first().containsText(QStringLiteral("生产资料入库单")));
    QVERIFY(empty.pages.first().containsText(QStringLiteral("合计：")));
}

// The longest value each column holds prints whole: shrunk or wrapped in its cell, never cut.
void TstMaterialPrintouts::longestValuesPrintWhole()
{
    // Each length is taken as the longest value its column holds: 40 characters for supplier and
    // name here, 100 for the remark below.
    const QString supplier = filled(QStringLiteral("丰收农资有限公司"), 40);
    const QString name = filled(QStringLiteral("一二三四五六七八九十"), 40);
    const QString type = filled(QStringLiteral("甲乙丙丁戊己庚辛壬癸"), 20);
    // 39 characters of the repeated spec plus one unit character make 40. The spaces inside the
    // spec stay in the value but are dropped again when it is compared.
    const QString spec = QString(filled(QStringLiteral("15-15-15 50kg "), 39) + QStringLiteral("袋"));
    const QString unit = filled(QStringLiteral("公斤"), 8);
    const QString remark = filled(QStringLiteral("春耕备肥东区仓库"), 100);
    const QString handler = filled(QStringLiteral("欧阳"), 20);
    RowSet rs;
    rs.columns = QStringList{"入库单号", "供应商名称", "商品类型", "商品名称", "商品规格", "商品数量", "商品单位",
                             "商品单价", "金额", "入库时间", "经办人", "保质期至", "备注"};
    rs.rows << QVariantList{"SPRK2024052012345678", supplier, type, name, spec, 999999999.5, unit, 999.99,
                            999999999500.0, "2024-05-20 00:00:00", handler, "2025-05-20 00:00:00", remark};
    // The second line adds 0.1 to the quantity and 0.01 to the amount. The voucher sums must
    // therefore print as 999999999.6 and 999999999500.01, which are wider than either line's own
    // value.
    rs.rows << QVariantList{"SPRK2024052012345678", QStringLiteral("丰收农资有限公司"), QStringLiteral("肥料"),
                            QStringLiteral("复合肥"), QStringLiteral("15-15-15 50kg"), 0.1, QStringLiteral("袋"), 0.01,
                            0.01, "2024-05-20 00:00:00", handler, "2025-05-20 00:00:00", QString()};
    // The preparer's name is 10 characters, so the summary line also carries a long value.
    const PageModel receipt = layoutReport(materialReceiptVoucher(rs, filled(QStringLiteral("管理员"), 10), kPrintedAt));
    checkWhole(receipt, {supplier, name, type, spec, unit, remark, QStringLiteral("丰收农资有限公司"),
                         QStringLiteral("15-15-15 50kg"), QStringLiteral("999999999.5"), QStringLiteral("999999999500.00"),
                         QStringLiteral("999999999.6"), QStringLiteral("999999999500.01"), QStringLiteral("2025-05-20"),
                         QString(QStringLiteral("经办人：") + handler), QStringLiteral("入库单号：SPRK2024052012345678")});

    const QString longType = type + type;  // the issue's type column holds 40
    RowSet issues;
    issues.columns = QStringList{"出库单号", "商品类型", "商品名称", "数量", "单位", "经办人", "出库时间", "备注"};
    issues.rows << QVariantList{"SPCK2024052012345678", longType, name, 999999999.123, unit, handler,
                                "2024-05-20 00:00:00", remark};
    checkWhole(layoutReport(materialIssueVoucher(issues, QStringLiteral("王五"), kPrintedAt)),
               {longType, name, QStringLiteral("999999999.123"), unit, remark});

    const QString processed = filled(QStringLiteral("番茄酱罐头"), 40);
    const QString grade = filled(QStringLiteral("特级"), 20);
    const QString plantingUnit = filled(QStringLiteral("第一分场"), 30);
    const QString origin = filled(QStringLiteral("山东省寿光市洛城街道"), 50);
    const QString land = filled(QStringLiteral("东区A12"), 30);
    RowSet products;
    products.columns = QStringList{"入库单号", "产品类型", "名称", "加工后名称", "数量", "单位", "等级", "规格",
                                   "种植单位", "产地", "土地", "种植时间", "入库时间", "保质期至", "经办人", "备注"};
    products.rows << QVariantList{"CPRK2024052012345678", QStringLiteral("深加工产品"), name, processed, 999999999.5,
                                  unit, grade, spec, plantingUnit, origin, land, "2026-12-17 05:21:33",
                                  "2024-05-20 00:00:00", "2026-12-31 00:00:00", filled(QStringLiteral("李"), 10), remark};
    // checkWhole compares with spaces removed, so the planting time is expected as date and time
    // joined together. The expiry date is expected as a date only.
    checkWhole(layoutReport(productReceiptVoucher(products, QStringLiteral("系统管理员"), kPrintedAt)),
               {QStringLiteral("深加工产品"), name, processed, unit, grade, spec, plantingUnit, origin, land,
                QStringLiteral("2026-12-1705:21:33"), QStringLiteral("2026-12-31"), remark});

    const QString customer = filled(QStringLiteral("城南超市连锁有限公司"), 30);
    RowSet sales;
    sales.columns = QStringList{"出库单号", "客户名称", "商品名称", "数量", "单位", "单价", "金额", "规格", "等级",
                                "经办人", "日期", "结款情况", "未结金额"};
    sales.rows << QVariantList{"CPXS2024052012345678", customer, name, qlonglong(999999999), unit, 999.99,
                               999999999000.01, spec, grade, filled(QStringLiteral("李"), 10), "2024-05-20 00:00:00",
                               QStringLiteral("部分结算，部分入账"), 999999999000.01};
    // The customer prints in the header with its label prefix, so it is expected as one text
    // together with that label.
    checkWhole(layoutReport(salesVoucher(sales, QStringLiteral("系统管理员"), kPrintedAt)),
               {QString(QStringLiteral("客户名称：") + customer), name, unit, spec, grade, QStringLiteral("部分结算，部分入账"),
                QStringLiteral("999999999000.01")});
}

ARV_TEST_MAIN(TstMaterialPrintouts)
#include "tst_material_printouts.moc"
