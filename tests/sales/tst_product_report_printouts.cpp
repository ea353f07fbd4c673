// The product receipt voucher and the stock and sales reports: page models
// and PDFs read back.
#include <QProcess>
#include <QTemporaryDir>
#include "test_main.h"

#include "page_renderer.h"
#include "report_engine.h"
#include "sales/product_receipt_printout.h"
#include "sales/product_report_printout.h"
#include "pdf_text.h"

using namespace arv;
using namespace arv::report;

namespace {
QString pdfText(const PageModel& model, const QString& name)
{
    return test::pdfText(model, name, test::PdfLayout::Kept);
}


// This is the print time for the reports. Their titles show only its date, 2024-05-20.
const QDateTime kPrinted(QDate(2024, 5, 20), QTime(9, 30, 0));

// Row 0 and every fourth row after it is a deep-processed 番茄酱 line, and the others have a null
// processed name. Row 0 holds 10.2 and row i holds 0.1 * (i + 1). Expiry counts down from
// 2024-06-30 and wraps every 28 rows. The cost is 1000.5, or null without cost. 保质期至 comes before
// 成本价 here, while the report prints cost before expiry.
RowSet stockRows(int count, bool withCost)
{
    RowSet rs;
    rs.columns = QStringList{"产品类型", "名称", "加工后名称", "数量", "单位", "等级", "规格", "保质期至", "成本价"};
    for (int i = 0; i < count; ++i)
        rs.rows << QVariantList{i % 4 ? QStringLiteral("初级产品") : QStringLiteral("深加工产品"),
                                QStringLiteral("西红柿%1").arg(i), i % 4 ? QVariant() : QVariant(QStringLiteral("番茄酱")),
                                i == 0 ? 10.2 : 0.1 * (i + 1), QStringLiteral("吨"), QStringLiteral("一级"),
                                QStringLiteral("大果"), QStringLiteral("2024-06-%1 00:00:00").arg(30 - i % 28, 2, 10, QChar(u'0')),
                                withCost ? QVariant(1000.5) : QVariant()};
    return rs;
}

// Row i sells i + 1 boxes at 0.1 for an amount of 0.1 * (i + 1), with 0.2 unpaid and a long
// settlement text.
RowSet salesRows(int count)
{
    RowSet rs;
    rs.columns = QStringList{"客户名称", "出库单号", "商品名称", "数量", "单位", "单价", "金额", "规格",
                             "等级", "经办人", "日期", "结款情况", "未结金额"};
    for (int i = 0; i < count; ++i)
        rs.rows << QVariantList{QStringLiteral("王五"), QStringLiteral("CPXS20240501%1").arg(i + 1), QStringLiteral("西红柿"),
                                qlonglong(i + 1), QStringLiteral("箱"), 0.1, 0.1 * (i + 1), QStringLiteral("大果"),
                                QStringLiteral("一级"), QStringLiteral("李四"), QStringLiteral("2024-05-19 00:00:00"),
                                QStringLiteral("部分结算，部分入账"), 0.2};
    return rs;
}

// These are two lines of one voucher: 2.5 吨 of a primary product with a long origin, and 0.1 箱 of
// a processed product with blank grade, spec, origin and remark.
RowSet voucherRows()
{
    RowSet rs;
    rs.columns = QStringList{"入库单号", "产品类型", "名称", "加工后名称", "数量", "单位", "等级", "规格",
                             "种植单位", "产地", "土地", "种植时间", "入库时间", "保质期至", "经办人", "备注"};
    rs.rows << QVariantList{QStringLiteral("CPRK202405201"), QStringLiteral("初级产品"), QStringLiteral("西红柿"), QVariant(),
                            2.5, QStringLiteral("吨"), QStringLiteral("一级"), QStringLiteral("大果"),
                            QStringLiteral("一分场第三生产队"), QStringLiteral("山东省寿光市洛城街道东斟灌村"),
                            QStringLiteral("A1"), QStringLiteral("2024-03-01 00:00:00"),
                            QStringLiteral("2024-05-20 00:00:00"), QStringLiteral("2024-06-30 00:00:00"),
                            QStringLiteral("李四"), QStringLiteral("头茬")};
    rs.rows << QVariantList{QStringLiteral("CPRK202405201"), QStringLiteral("深加工产品"), QStringLiteral("西红柿"),
                            QStringLiteral("番茄酱"), 0.1, QStringLiteral("箱"), QString(), QString(), QStringLiteral("一分场"),
                            QString(), QStringLiteral("A1"), QStringLiteral("2024-03-01 00:00:00"),
                            QStringLiteral("2024-05-20 00:00:00"), QStringLiteral("2024-06-30 00:00:00"),
                            QStringLiteral("李四"), QString()};
    return rs;
}

// Both builders feed the rows through a RowSetSource with a fixed preparer name and print time.
Report stock(const RowSet& rows) { return productStockReport(std::make_shared<RowSetSource>(rows), QStringLiteral("系统管理员"), kPrinted); }
Report sales(const RowSet& rows)
{
    return productSalesReport(std::make_shared<RowSetSource>(rows), QStringLiteral("2024-05-01至2024-05-20"),
                              QStringLiteral("系统管理员"), kPrinted);
}

}  // namespace

class TstProductReportPrintouts : public QObject {
    Q_OBJECT
private slots:
    void stockReportLinesAndSum();
    void stockReportWithoutCostHasEmptyCostColumn();
    void stockReportManyPagesSumsOnce();
    void stockReportCostWithoutBinaryNoise();
    void salesReportEmptyPrintsHeadingsAndSums();
    void salesReportSums();
    void longSalesReportTotalsAreExact();
    void receiptVoucher();
    void pdfsReadBack();
};

void TstProductReportPrintouts::stockReportLinesAndSum()
{
    const PageModel m = layoutReport(stock(stockRows(2, true)));
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.caption, QStringLiteral("产品库存报表"));
    QCOMPARE(m.orientation, Orientation::Portrait);
    const Page& p = m.pages[0];
    QCOMPARE(p.texts(BandKind::Title), (QStringList{"产品库存报表", "报表生成时间：2024-05-20"}));
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"产品类型", "名称", "加工后名称", "数量", "单位", "等级", "规格", "成本价", "到期时间"}));
    // Row 1's null processed name yields no text, so its part of the list is one item shorter.
    // Cost prints with two decimals, and expiry prints as a date without time.
    QCOMPARE(p.texts(BandKind::Detail),
             (QStringList{"深加工产品", "西红柿0", "番茄酱", "10.2", "吨", "一级", "大果", "1000.50", "2024-06-30",
                          "初级产品", "西红柿1", "0.2", "吨", "一级", "大果", "1000.50", "2024-06-29"}));
    // 10.2 + 0.2 in the general format, not 10.399999999999999.
    QCOMPARE(p.texts(BandKind::Summary), (QStringList{"10.4", "合计数量（件）：", "制表：", "系统管理员"}));
    QCOMPARE(p.texts(BandKind::PageFooter), (QStringList{"共1页", "第1页"}));
}

void TstProductReportPrintouts::stockReportWithoutCostHasEmptyCostColumn()
{
    // A null cost leaves no detail text, while the header still keeps the cost column.
    const Page p = layoutReport(stock(stockRows(1, false))).pages.value(0);
    QCOMPARE(p.texts(BandKind::Detail),
             (QStringList{"深加工产品", "西红柿0", "番茄酱", "10.2", "吨", "一级", "大果", "2024-06-30"}));
    QVERIFY(p.texts(BandKind::ColumnHeader).contains(QStringLiteral("成本价")));
}

void TstProductReportPrintouts::stockReportManyPagesSumsOnce()
{
    const RowSet rows = stockRows(120, true);
    const PageModel m = layoutReport(stock(rows));
    QVERIFY(m.pageCount() >= 3);
    // The rows hold 10.2, then 0.2, 0.3 … 12.0: counted in whole tenths, not added as doubles.
    qint64 tenths = 102;
    for (int i = 1; i < rows.size(); ++i) tenths += i + 1;
    // 102 + (2 + 3 + … + 120) = 102 + 7259 = 7361 tenths, which prints as 736.1.
    QCOMPARE(tenths, qint64(7361));
    for (int i = 0; i < m.pageCount(); ++i) {
        QCOMPARE(m.pages[i].texts(BandKind::PageFooter),
                 (QStringList{QStringLiteral("共%1页").arg(m.pageCount()), QStringLiteral("第%1页").arg(i + 1)}));
        // The summary band appears only on the last page.
        QCOMPARE(m.pages[i].hasBand(BandKind::Summary), i == m.pageCount() - 1);
        // The column header repeats on every page.
        QCOMPARE(m.pages[i].texts(BandKind::ColumnHeader).first(), QStringLiteral("产品类型"));
    }
    QCOMPARE(m.pages.last().texts(BandKind::Summary).first(), QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10));
}

// A cost spread by a damage (1.51020407676697 stored) prints as money.
void TstProductReportPrintouts::stockReportCostWithoutBinaryNoise()
{
    RowSet rows = stockRows(1, true);
    // Overwrites the cost cell, column 8, of row 0.
    rows.rows.setCell(0, 8, 1.51020407676697);
    const Page p = layoutReport(stock(rows)).pages.value(0);
    QVERIFY(p.texts(BandKind::Detail).contains(QStringLiteral("1.51")));
    // The cost is rounded to money, so no trace of the stored binary value prints.
    QVERIFY(!p.texts(BandKind::Detail).join(QString()).contains(QStringLiteral("1.5102")));
}

void TstProductReportPrintouts::salesReportEmptyPrintsHeadingsAndSums()
{
    const PageModel m = layoutReport(sales(salesRows(0)));
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.orientation, Orientation::Landscape);
    QCOMPARE(m.caption, QStringLiteral("销售报表"));
    const Page& p = m.pages[0];
    QCOMPARE(p.texts(BandKind::Title),
             (QStringList{"产品销售报表", "报表生成时间：2024-05-20", "时间区间：2024-05-01至2024-05-20"}));
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"客户名称", "出库单号", "商品名称", "数量", "单位", "单价", "金额(元)", "规格", "等级", "经办人",
                          "销售日期", "结款情况", "未结金额(元)"}));
    QVERIFY(p.texts(BandKind::Detail).isEmpty());
    // An empty report still prints sums: the quantity as 0 and both money columns as 0.00.
    QCOMPARE(p.texts(BandKind::Summary), (QStringList{"0", "0.00", "0.00", "合计：", "制表：", "系统管理员"}));
}

void TstProductReportPrintouts::salesReportSums()
{
    const Page p = layoutReport(sales(salesRows(3))).pages.value(0);
    // 0.1 + 0.2 + 0.3 prints 0.60; 0.2 three times 0.60 (money: two decimals).
    QCOMPARE(p.texts(BandKind::Summary), (QStringList{"6", "0.60", "0.60", "合计：", "制表：", "系统管理员"}));
    const PageItem* state = p.findText(QStringLiteral("部分结算，部分入账"));
    // The long settlement text is set below 9 points to fit its cell.
    QVERIFY(state && state->font.pointSize < 9);
    // The sale date prints without its time of day.
    QVERIFY(p.containsText(QStringLiteral("2024-05-19")));
}

// 2,000 sales with amounts no double holds exactly: the printed totals are
// the sums counted in whole fen (and whole tenths for the quantities).
void TstProductReportPrintouts::longSalesReportTotalsAreExact()
{
    RowSet rs;
    rs.columns = QStringList{"客户名称", "出库单号", "商品名称", "数量", "单位", "单价", "金额", "规格",
                             "等级", "经办人", "日期", "结款情况", "未结金额"};
    // These exact integer sums are the expected totals.
    qint64 quantity = 0, amountFen = 0, unpaidFen = 0;
    for (int i = 0; i < 2000; ++i) {
        const qint64 q = 1 + i % 37;
        const qint64 fen = 1000000 + (qint64(i) * 7919) % 1000000 + 3;  // 10000.03 … 19999.xx yuan
        const qint64 unpaid = (qint64(i) * 131) % 10000 + 1;
        quantity += q;
        amountFen += fen;
        unpaidFen += unpaid;
        rs.rows << QVariantList{QStringLiteral("王五"), QStringLiteral("CPXS20240501%1").arg(i + 1), QStringLiteral("西红柿"),
                                q, QStringLiteral("箱"), 0.1, double(fen) / 100, QStringLiteral("大果"), QStringLiteral("一级"),
                                QStringLiteral("李四"), QStringLiteral("2024-05-19 00:00:00"),
                                QStringLiteral("部分结算，部分入账"), double(unpaid) / 100};
    }
    // Formats fen as yuan with two decimals, so 1000003 fen becomes 10000.03.
    const auto money = [](qint64 fen) {
        return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
    };
    const PageModel m = layoutReport(sales(rs));
    QVERIFY(m.pageCount() > 50);
    const QStringList summary = m.pages.last().texts(BandKind::Summary);
    // Only the first three summary cells are compared: quantity, amount and unpaid.
    QCOMPARE(summary.mid(0, 3), (QStringList{QString::number(quantity), money(amountFen), money(unpaidFen)}));
}

void TstProductReportPrintouts::receiptVoucher()
{
    const PageModel m = layoutReport(productReceiptVoucher(voucherRows(), QStringLiteral("系统管理员"), kPrinted));
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.orientation, Orientation::Landscape);
    QCOMPARE(m.caption, QStringLiteral("产品入库单"));
    const Page& p = m.pages[0];
    QCOMPARE(p.texts(BandKind::Title), (QStringList{"产品入库单", "入库单号：CPRK202405201", "经办人：李四",
                                                     "入库时间：2024-05-20"}));
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"产品类型", "名称", "加工后名称", "数量", "单位", "等级", "规格", "种植单位", "产地", "土地",
                          "种植时间", "保质期至", "备注"}));
    // The long origin wraps within its cell instead of being cut.
    QVERIFY(p.findText(QStringLiteral("山东省寿光市洛城街道东斟灌村"))->wrap);
    // The quantities 2.5 + 0.1 print as 2.6.
    QCOMPARE(p.texts(BandKind::Summary), (QStringList{"2.6", "数量合计：", "制单人：", "系统管理员"}));
    // The voucher prints without page numbers.
    QVERIFY(!p.hasBand(BandKind::PageFooter));
}

void TstProductReportPrintouts::pdfsReadBack()
{
    // Each printout is written to a PDF and read back as text, which checks that its Chinese
    // headings survive rendering.
    const QString stockText = pdfText(layoutReport(stock(stockRows(3, true))), QStringLiteral("pr-stock.pdf"));
    QVERIFY2(stockText.contains(QStringLiteral("产品库存报表")), qPrintable(stockText));
    QVERIFY(stockText.contains(QStringLiteral("合计数量（件）：")));
    QVERIFY(stockText.contains(QStringLiteral("番茄酱")));
    const QString salesText = pdfText(layoutReport(sales(salesRows(3))), QStringLiteral("pr-sales.pdf"));
    QVERIFY2(salesText.contains(QStringLiteral("产品销售报表")), qPrintable(salesText));
    QVERIFY(salesText.contains(QStringLiteral("CPXS202405013")));
    QVERIFY(salesText.contains(QStringLiteral("制表：")));
    const QString voucherText = pdfText(layoutReport(productReceiptVoucher(voucherRows(), QStringLiteral("系统管理员"), kPrinted)),
                                        QStringLiteral("pr-voucher.pdf"));
    QVERIFY2(voucherText.contains(QStringLiteral("产品入库单")), qPrintable(voucherText));
    QVERIFY(voucherText.contains(QStringLiteral("CPRK202405201")));
    QVERIFY(voucherText.contains(QStringLiteral("制单人：")));
}

ARV_TEST_MAIN(TstProductReportPrintouts)
#include "tst_product_report_printouts.moc"
