/*
 * Lays out a two-line sales voucher with salesVoucher and layoutReport, then checks the texts of
 * the title, column header and summary bands on its single page. It then writes the page to a PDF
 * and reads it back through pdftotext to see that the texts survive. The rows are built by hand,
 * so no database is involved.
 */
#include <QProcess>
#include <QTemporaryDir>
#include "test_main.h"

#include "page_renderer.h"
#include "report_engine.h"
#include "sales/product_sale_printout.h"

using namespace arv;
using namespace arv::report;

namespace {

// Two lines of one sales voucher, as ProductSaleService::voucherRows gives them.
RowSet voucherRows()
{
    // The column names come first, then an empty row list; each appended QVariantList must follow
    // this column order. Both rows share the voucher number, customer, handler and date, which the
    // title band shows once.
    RowSet t{{QStringLiteral("出库单号"), QStringLiteral("客户名称"), QStringLiteral("商品名称"), QStringLiteral("数量"),
              QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("规格"),
              QStringLiteral("等级"), QStringLiteral("经办人"), QStringLiteral("日期"), QStringLiteral("结款情况"),
              QStringLiteral("未结金额")},
             {}};
    t.rows.append(QVariantList{QStringLiteral("CPXS202405201"), QStringLiteral("王五"), QStringLiteral("红富士苹果"), 200,
                               QStringLiteral("公斤"), 4.5, 900.0, QStringLiteral("75mm以上"), QStringLiteral("一级"),
                               QStringLiteral("李四"), QStringLiteral("2024-05-20 00:00:00"), QStringLiteral("未结算，未入账"), 900.0});
    t.rows.append(QVariantList{QStringLiteral("CPXS202405201"), QStringLiteral("王五"), QStringLiteral("鸭梨"), 3,
                               QStringLiteral("公斤"), 0.1, 0.3, QStringLiteral("大"), QStringLiteral("二级"),
                               QStringLiteral("李四"), QStringLiteral("2024-05-20 00:00:00"), QStringLiteral("部分结算，部分入账"), 0.2});
    return t;
}

}  // namespace

class TstProductSalePrintout : public QObject {
    Q_OBJECT
private slots:
    void voucherAndPdf();
};

void TstProductSalePrintout::voucherAndPdf()
{
    // The maker name and print time are passed apart from the rows. The summary shows the maker
    // after 制单人, while 销售时间 shows the day of the rows' 日期.
    const PageModel m = layoutReport(salesVoucher(voucherRows(), QStringLiteral("系统管理员"), QDateTime(QDate(2024, 5, 20), QTime(9, 30))));
    QCOMPARE(m.pages.size(), 1);
    const Page& p = m.pages.first();
    const QStringList title = p.texts(BandKind::Title);
    QVERIFY2(title.contains(QStringLiteral("产品销售单")), qPrintable(title.join(u'|')));
    QVERIFY(title.contains(QStringLiteral("客户名称：王五")));
    QVERIFY(title.contains(QStringLiteral("销售单号：CPXS202405201")));
    QVERIFY(title.contains(QStringLiteral("经办人：李四")));
    // The header leaves out 出库单号, 客户名称, 经办人 and 日期, and adds a 备注 column that the rows do not
    // have.
    QCOMPARE(p.texts(BandKind::ColumnHeader),
             (QStringList{"商品名称", "数量", "单位", "单价", "金额", "规格", "等级", "备注", "结款情况", "未结金额"}));
    // Quantities sum to 200 + 3 = 203, while the amount and unpaid totals are printed with two
    // decimals.
    const QStringList sums = p.texts(BandKind::Summary);
    // 900 + 0.3 and 900 + 0.2 add up exactly.
    for (const QString& s : {QStringLiteral("所有商品合计："), QStringLiteral("203"), QStringLiteral("900.30"),
                             QStringLiteral("900.20"), QStringLiteral("销售时间：2024-05-20"), QStringLiteral("制单人："),
                             QStringLiteral("系统管理员")})
        QVERIFY2(sums.contains(s), qPrintable(s + QStringLiteral(" not in ") + sums.join(u'|')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("voucher.pdf"));
    QVERIFY(writePdf(m, pdf));
    QProcess pt;
    // The -enc UTF-8 option keeps the Chinese text intact, and the trailing "-" sends the text to
    // standard output, which is read below.
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(pt.waitForFinished(30000) && pt.exitCode() == 0);
    const QString text = QString::fromUtf8(pt.readAllStandardOutput());
    // The check for 900.3 also matches 900.30, since contains looks for a substring.
    for (const QString& s : {QStringLiteral("产品销售单"), QStringLiteral("红富士苹果"), QStringLiteral("部分结算，部分入账"),
                             QStringLiteral("900.3")})
        QVERIFY2(text.contains(s), qPrintable(s));
    // Setting ARV_SCREENSHOT_DIR keeps a copy of the PDF, because the temporary directory is
    // removed when dir goes out of scope.
    const QString keep = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    if (!keep.isEmpty()) QFile::copy(pdf, keep + QStringLiteral("/sales-voucher.pdf"));
}

ARV_TEST_MAIN(TstProductSalePrintout)
#include "tst_product_sale_printout.moc"
