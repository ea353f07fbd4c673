/*
 * Drives ProductReceiptScreen through ScreenFixture against a seeded database: three plots with
 * crops in cpzz, one jjgz wage row and the unit's address in bm. Tests click grid rows and
 * buttons, then check the fields the screen fills, the prompter's recorded notices and questions,
 * and the rows left in cpzz, cprk and cpzrk. Harvest mode, entered by presetHarvest, receives a
 * chosen crop into cprk and removes it from cpzz. Processing mode, entered by openProcessing on a
 * cprk line, receives a processed product in that line's place. Several tests first create receipt
 * lines through ProductReceiptService so the screen opens on existing data.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include "test_main.h"

#include "data/db.h"
#include "reports/report_layout.h"
#include "screen_fixture.h"
#include "sales/product_receipt_screen.h"
#include "sales/product_receipt_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// The table name and the optional condition are pasted into the SQL as given; an empty condition
// counts every row.
int count(Db& db, const QString& table, const QString& where = {})
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

// Inserts one crop row for a plot with a fixed unit, area, dates and a zero amount. Only the plot,
// name, quantity and spec vary. Returns what db.insert returns.
qint64 addCrop(Db& db, const QString& land, const QString& name, double quantity, const QString& spec)
{
    return db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), land},
                                              {QStringLiteral("所属单位"), QStringLiteral("一分场")},
                                              {QStringLiteral("土地面积"), 2.5},
                                              {QStringLiteral("类型"), QStringLiteral("蔬菜")},
                                              {QStringLiteral("名称"), name},
                                              {QStringLiteral("规格"), spec},
                                              {QStringLiteral("数量"), quantity},
                                              {QStringLiteral("单位"), QStringLiteral("吨")},
                                              {QStringLiteral("金额"), 0.0},
                                              {QStringLiteral("种植时间"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                                              {QStringLiteral("采收时间"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
                                              {QStringLiteral("调查时间"), QDateTime(QDate(2024, 5, 10), QTime(0, 0))},
                                              {QStringLiteral("备注"), QStringLiteral("实际信息")}});
}

// Three plots with standing crops, wages on one of them, the unit's address.
void seed(Db& db)
{
    db.insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), QStringLiteral("生产部")},
                                     {QStringLiteral("单位名称"), QStringLiteral("一分场")},
                                     {QStringLiteral("单位地址"), QStringLiteral("山东省寿光市")}});
    addCrop(db, QStringLiteral("A1"), QStringLiteral("西红柿"), 2.5, QStringLiteral("大果"));
    addCrop(db, QStringLiteral("A2"), QStringLiteral("黄瓜"), 4, QStringLiteral("长条"));
    addCrop(db, QStringLiteral("B3"), QStringLiteral("葡萄"), 1.2, QStringLiteral("巨峰"));
    // The 1000 wage is charged to plot A2. Over that plot's 4 units of cucumbers it gives the cost
    // price 250 checked in receivesTheClickedCrop.
    db.insert(QStringLiteral("jjgz"), {{QStringLiteral("姓名"), QStringLiteral("张三")},
                                       {QStringLiteral("时间"), QDateTime(QDate(2024, 4, 1), QTime(0, 0))},
                                       {QStringLiteral("工资"), 1000.0},
                                       {QStringLiteral("土地"), QStringLiteral("A2")}});
}

// Clicks the centre of the row's first cell in the viewport, so selection goes through the grid's
// own mouse handling.
void clickRow(ListGrid* grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Matches on the trimmed text of the field in the grid's row model; returns -1 when no row
// matches.
int rowOf(ListGrid* grid, const QString& field, const QString& value)
{
    for (int r = 0; r < grid->rowModel()->rowCount(); ++r)
        if (grid->rowModel()->value(r, field).toString().trimmed() == value) return r;
    return -1;
}

}  // namespace

class TstProductReceiptScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsTabsAndEnabling();
    void receivesTheClickedCrop();
    void twoReceiptsInARowGetTheirOwnVouchers();
    void processingModeTakesTheSourceLine();
    void processingClosedWithoutReceiptKeepsTheLine();
    void deleteAsksTwiceForProcessedProducts();
    void printAndReportOpenTheirPrintouts();
};

void TstProductReceiptScreen::captionsTabsAndEnabling()
{
    ScreenFixture<ProductReceiptScreen> f;
    seed(f.db());
    ProductReceiptScreen& s = f.screen();
    // presetHarvest puts the screen in harvest mode before it is shown, the same call used when
    // reopening it from the menu.
    s.presetHarvest();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QCOMPARE(s.windowTitle(), QStringLiteral("产品入库(产品采收/出圃)"));
    QVERIFY(s.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* tabs = f.child<QTabWidget>("tabs");
    QCOMPARE(tabs->tabText(0), QStringLiteral("未入库产品情况"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("实际入库明细及库存"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("历史总入库信息"));
    QCOMPARE(s.cropGrid()->rowModel()->rowCount(), 3);
    QCOMPARE(f.child<QLineEdit>("receiptDateEdit")->text(), QStringLiteral("2024-05-20"));
    QCOMPARE(f.child<QLineEdit>("typeEdit")->text(), QStringLiteral("初级产品"));
    QVERIFY(!f.child<QLineEdit>("processedNameEdit")->isEnabled());
    // Receive is enabled only on the crop tab and delete only on the receipt lines tab; the
    // history tab enables neither.
    tabs->setCurrentIndex(0);
    QVERIFY(f.child<QPushButton>("receiveButton")->isEnabled());
    QVERIFY(!f.child<QPushButton>("deleteButton")->isEnabled());
    tabs->setCurrentIndex(1);
    QVERIFY(!f.child<QPushButton>("receiveButton")->isEnabled());
    QVERIFY(f.child<QPushButton>("deleteButton")->isEnabled());
    tabs->setCurrentIndex(2);
    QVERIFY(!f.child<QPushButton>("receiveButton")->isEnabled());
    QVERIFY(!f.child<QPushButton>("deleteButton")->isEnabled());
    // No receipts exist yet, so the summary counts zero stock records.
    QCOMPARE(f.child<QLabel>("summary")->text(), QStringLiteral("共0条库存记录"));
}

void TstProductReceiptScreen::receivesTheClickedCrop()
{
    ScreenFixture<ProductReceiptScreen> f;
    seed(f.db());
    ProductReceiptScreen& s = f.screen();
    s.presetHarvest();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    f.child<QTabWidget>("tabs")->setCurrentIndex(0);
    // The row is looked up by name, so the test does not depend on the grid's ordering.
    const int row = rowOf(s.cropGrid(), QStringLiteral("名称"), QStringLiteral("黄瓜"));
    clickRow(s.cropGrid(), row);
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("黄瓜"));
    QCOMPARE(f.child<QLineEdit>("landEdit")->text(), QStringLiteral("A2"));
    QCOMPARE(f.child<QLineEdit>("quantityEdit")->text(), QStringLiteral("4"));
    // The origin comes from the unit's address in bm; the planting time comes from the crop row.
    QCOMPARE(f.child<QLabel>("originShown")->text(), QStringLiteral("产地：山东省寿光市"));
    QCOMPARE(f.child<QLabel>("plantingDateShown")->text(), QStringLiteral("种植日期：2024-03-01 00:00:00"));
    f.child<QLineEdit>("gradeEdit")->setText(QStringLiteral("一级"));
    saveShot(s, QStringLiteral("product-receipt-chosen.png"));
    QVERIFY(f.click("receiveButton"));
    QVERIFY2(f.prompter().informed.isEmpty() && f.prompter().errors.isEmpty(),
             qPrintable((f.prompter().informed + f.prompter().errors).join(u'\n')));
    // Receiving stores cost 250, removes the crop from cpzz and the grid, counts one stock record
    // and clears the grade field.
    QCOMPARE(count(f.db(), QStringLiteral("cprk"), QStringLiteral("名称 = '黄瓜' AND 成本价 = 250")), 1);
    QCOMPARE(count(f.db(), QStringLiteral("cpzz")), 2);
    QCOMPARE(s.cropGrid()->rowModel()->rowCount(), 2);
    QCOMPARE(f.child<QLabel>("summary")->text(), QStringLiteral("共1条库存记录"));
    QVERIFY(f.child<QLineEdit>("gradeEdit")->text().isEmpty());
    // Without a chosen crop nothing is received.
    QVERIFY(f.click("receiveButton"));
    QCOMPARE(f.prompter().informed.value(0), ProductReceiptService::noCropMessage());
    QCOMPARE(count(f.db(), QStringLiteral("cprk")), 1);
}

void TstProductReceiptScreen::twoReceiptsInARowGetTheirOwnVouchers()
{
    ScreenFixture<ProductReceiptScreen> f;
    seed(f.db());
    // An earlier receipt: the first row of the receipt list.
    f.db().insert(QStringLiteral("cprk"), {{QStringLiteral("入库单号"), QStringLiteral("CPRK202405011")},
                                           {QStringLiteral("产品类型"), QStringLiteral("初级产品")},
                                           {QStringLiteral("名称"), QStringLiteral("土豆")},
                                           {QStringLiteral("数量"), 3.0},
                                           {QStringLiteral("单位"), QStringLiteral("吨")},
                                           {QStringLiteral("入库时间"), QDate(2024, 5, 1)}});
    ProductReceiptScreen& s = f.screen();
    s.presetHarvest();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // The window is made active so that the focus set below can take effect.
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    // The user opens 入库单号 (it lists the earlier voucher) and leaves it at a new voucher.
    auto* voucher = f.child<PickList>("voucherList");
    voucher->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(voucher->hasFocus());
    // Focusing the list shows the new-voucher entry, not the earlier voucher listed in it.
    QCOMPARE(voucher->currentText(), ProductReceiptService::newVoucher());
    auto* tabs = f.child<QTabWidget>("tabs");
    // Two receipts in a row. After each refresh the list must still show the new-voucher entry, so
    // the second receipt is not filed under the first one's number.
    for (const QString& crop : {QStringLiteral("黄瓜"), QStringLiteral("葡萄")}) {
        tabs->setCurrentIndex(0);
        clickRow(s.cropGrid(), rowOf(s.cropGrid(), QStringLiteral("名称"), crop));
        f.child<QLineEdit>("gradeEdit")->setText(QStringLiteral("一级"));
        QVERIFY(f.click("receiveButton"));
        QCOMPARE(f.prompter().informed, QStringList());
        // The refreshed lists choose nothing: the voucher stays a new one.
        QCOMPARE(voucher->currentText(), ProductReceiptService::newVoucher());
    }
    const auto voucherOf = [&](const QString& name) {
        return f.db().scalar(QStringLiteral("SELECT 入库单号 FROM cprk WHERE 名称 = ?"), {name}).toString();
    };
    // A set of three shows the earlier receipt and both new ones got distinct voucher numbers.
    const QSet<QString> vouchers{voucherOf(QStringLiteral("土豆")), voucherOf(QStringLiteral("黄瓜")),
                                 voucherOf(QStringLiteral("葡萄"))};
    QCOMPARE(vouchers.size(), 3);
}

void TstProductReceiptScreen::processingModeTakesTheSourceLine()
{
    ScreenFixture<ProductReceiptScreen> f;
    seed(f.db());
    Session& session = f.session();
    // A receipt input for the A1 crop, received through the service so that a cprk line exists
    // before the screen opens.
    ProductReceiptInput in{ProductReceiptService::newVoucher(), {}, QDate(2024, 6, 30), QStringLiteral("大果"),
                           QStringLiteral("一级"), QStringLiteral("吨"), QStringLiteral("2024-05-18"),
                           QStringLiteral("李四"), {}};
    const qint64 crop = f.db().scalar(QStringLiteral("SELECT rid FROM cpzz WHERE 名称 = '西红柿'")).toLongLong();
    ProductReceiptService(session).receiveHarvest(crop, in);
    const qint64 line = f.db().scalar(QStringLiteral("SELECT rid FROM cprk")).toLongLong();
    ProductReceiptScreen& s = f.screen();
    s.presetHarvest();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // A crop of another plot chosen first must not lend its traceability.
    f.child<QTabWidget>("tabs")->setCurrentIndex(0);
    // A crop from plot B3 is chosen first. openProcessing must replace its fields with the line's
    // own origin and plot.
    clickRow(s.cropGrid(), rowOf(s.cropGrid(), QStringLiteral("名称"), QStringLiteral("葡萄")));
    QVERIFY(s.openProcessing(line));
    QVERIFY(s.isProcessing());
    // Processing mode switches to the receipt lines tab, sets the processed type and enables the
    // processed-name field. It fills the name and receipt date, and builds a remark from unit,
    // plot, name and original quantity.
    QCOMPARE(f.child<QTabWidget>("tabs")->currentIndex(), 1);
    QCOMPARE(f.child<QLineEdit>("typeEdit")->text(), QStringLiteral("深加工产品"));
    QVERIFY(f.child<QLineEdit>("processedNameEdit")->isEnabled());
    QVERIFY(f.child<QPushButton>("receiveButton")->isEnabled());
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("西红柿"));
    QCOMPARE(f.child<QLineEdit>("receiptDateEdit")->text(), QStringLiteral("2024-05-18"));
    QCOMPARE(f.child<QPlainTextEdit>("remarkEdit")->toPlainText(),
             QStringLiteral("一分场A1号地之西红柿深加工产品，原数量：2.5"));
    f.child<QTabWidget>("tabs")->setCurrentIndex(2);
    QVERIFY(f.child<QPushButton>("receiveButton")->isEnabled());  // stays enabled in this mode
    f.child<QLineEdit>("processedNameEdit")->setText(QStringLiteral("番茄酱"));
    f.child<QLineEdit>("unitEdit")->setText(QStringLiteral("箱"));
    QVERIFY(f.click("receiveButton"));
    QVERIFY2(f.prompter().informed.isEmpty(), qPrintable(f.prompter().informed.join(u'\n')));
    // The source line's rid is gone. The single cprk row left is the processed product, carrying
    // the source's origin, plot and planting time.
    QCOMPARE(count(f.db(), QStringLiteral("cprk"), QStringLiteral("rid = ") + QString::number(line)), 0);
    const RowSet rs = f.db().select(QStringLiteral("SELECT 加工后名称, 产地, 土地, 种植时间 FROM cprk"));
    QCOMPARE(rs.size(), 1);
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("番茄酱"));
    QCOMPARE(rs.value(0, 1).toString(), QStringLiteral("山东省寿光市"));
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("A1"));
    QCOMPARE(rs.value(0, 3).toString(), QStringLiteral("2024-03-01 00:00:00"));
    // Receiving in processing mode ends the mode.
    QVERIFY(!s.isProcessing());
    QCOMPARE(count(f.db(), QStringLiteral("cpzz")), 2);  // no crop consumed
    // A processed product is refused and the mode does not start.
    const qint64 processed = f.db().scalar(QStringLiteral("SELECT rid FROM cprk")).toLongLong();
    QVERIFY(!s.openProcessing(processed));
    QCOMPARE(f.prompter().informed.value(0), ProductReceiptService::alreadyProcessedMessage());
    QVERIFY(!s.isProcessing());
}

void TstProductReceiptScreen::processingClosedWithoutReceiptKeepsTheLine()
{
    ScreenFixture<ProductReceiptScreen> f;
    seed(f.db());
    ProductReceiptInput in{ProductReceiptService::newVoucher(), {}, QDate(2024, 6, 30), {}, {}, QStringLiteral("吨"),
                           QStringLiteral("2024-05-18"), {}, {}};
    const qint64 crop = f.db().scalar(QStringLiteral("SELECT rid FROM cpzz WHERE 名称 = '葡萄'")).toLongLong();
    ProductReceiptService(f.session()).receiveHarvest(crop, in);
    const qint64 line = f.db().scalar(QStringLiteral("SELECT rid FROM cprk")).toLongLong();
    ProductReceiptScreen& s = f.screen();
    // openProcessing works before the window is shown. Closing without receiving must leave the
    // source line in cprk.
    QVERIFY(s.openProcessing(line));
    s.close();
    QCOMPARE(count(f.db(), QStringLiteral("cprk"), QStringLiteral("rid = ") + QString::number(line)), 1);
    // Opened from the menu again: harvest mode.
    s.presetHarvest();
    QVERIFY(!s.isProcessing());
    QCOMPARE(f.child<QLineEdit>("typeEdit")->text(), QStringLiteral("初级产品"));
}

void TstProductReceiptScreen::deleteAsksTwiceForProcessedProducts()
{
    ScreenFixture<ProductReceiptScreen> f;
    seed(f.db());
    ProductReceiptInput in{ProductReceiptService::newVoucher(), QStringLiteral("葡萄干"), QDate(2024, 6, 30), {}, {},
                           QStringLiteral("吨"), QStringLiteral("2024-05-18"), {}, {}};
    const qint64 crop = f.db().scalar(QStringLiteral("SELECT rid FROM cpzz WHERE 名称 = '葡萄'")).toLongLong();
    ProductReceiptService(f.session()).receiveHarvest(crop, in);
    // Harvest, then processing, both through the service, leave one processed line in cprk.
    ProductReceiptService(f.session()).receiveProcessed(f.db().scalar(QStringLiteral("SELECT rid FROM cprk")).toLongLong(), in);
    ProductReceiptScreen& s = f.screen();
    s.presetHarvest();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    f.child<QTabWidget>("tabs")->setCurrentIndex(1);
    clickRow(s.lineGrid(), 0);
    // Yes to the first question, no to the second: the delete stops at the extra processed-product
    // warning and the line stays.
    f.prompter().answers = {true, false};
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.prompter().asked,
             (QStringList{QStringLiteral("确定删除吗？|删除后将丢失产品产量信息！"),
                          QStringLiteral("确定删除吗？|这是深加工产品，删除后将丢失产品产量信息！")}));
    QCOMPARE(count(f.db(), QStringLiteral("cprk")), 1);
    // After the prompter is cleared the next delete goes through. It leaves no cprk line and no
    // cpzrk row under the processed name.
    f.prompter().clear();
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(count(f.db(), QStringLiteral("cprk")), 0);
    QCOMPARE(count(f.db(), QStringLiteral("cpzrk"), QStringLiteral("名称 = '葡萄干'")), 0);
    // A further delete has no line left to act on and reports the no-row message.
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.prompter().informed.value(0), ProductReceiptService::noRowMessage());
}

void TstProductReceiptScreen::printAndReportOpenTheirPrintouts()
{
    ScreenFixture<ProductReceiptScreen> f;
    seed(f.db());
    ProductReceiptInput in{ProductReceiptService::newVoucher(), {}, QDate(2024, 6, 30), {}, {}, QStringLiteral("吨"),
                           QStringLiteral("2024-05-18"), QStringLiteral("李四"), {}};
    const qint64 crop = f.db().scalar(QStringLiteral("SELECT rid FROM cpzz WHERE 名称 = '葡萄'")).toLongLong();
    ProductReceiptService(f.session()).receiveHarvest(crop, in);
    ProductReceiptScreen& s = f.screen();
    QStringList opened;
    // Reports are recorded by caption instead of being opened in a preview.
    s.setReportOpener([&](const report::Report& r) { opened << r.caption; });
    s.presetHarvest();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QVERIFY(f.click("printButton"));  // "新的入库单" chosen
    QCOMPARE(f.prompter().informed.value(0), ProductReceiptService::printNoVoucherMessage());
    f.child<QTabWidget>("tabs")->setCurrentIndex(1);
    auto* vouchers = f.child<PickList>("voucherList");
    // The list is filled with the service's voucher numbers. Clicking the line then selects its
    // voucher, so printing has a voucher to print.
    vouchers->fill(ProductReceiptService(f.session()).voucherNumbers(), 0);
    clickRow(s.lineGrid(), 0);
    QCOMPARE(vouchers->currentText(), QStringLiteral("CPRK202405201"));
    QVERIFY(f.click("printButton"));
    QVERIFY(f.click("stockReportButton"));
    // The print button opens the receipt voucher and the stock button the stock report, in click
    // order.
    QCOMPARE(opened, (QStringList{QStringLiteral("产品入库单"), QStringLiteral("产品库存报表")}));
}

ARV_TEST_MAIN(TstProductReceiptScreen)
#include "tst_product_receipt_screen.moc"
