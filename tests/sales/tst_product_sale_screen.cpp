/*
 * Drives ProductSaleScreen through a ScreenFixture with real clicks and typed text. Each test then
 * checks database rows, the prompter's recorded messages and widgets looked up by object name.
 * Stock lines are inserted straight into cprk. Sales are made either through the screen or
 * directly with ProductSaleService, and sales written by the service then show up in the screen's
 * lists. The tests cover selling from the stock grid, paying off a sale and printing its label,
 * and voucher numbering over repeated sales. They also cover refusals that must keep the typed
 * inputs, handing a line to deep processing, permission gating and damage registration.
 */
#include <QLabel>
#include <cmath>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include "test_main.h"

#include "data/db.h"
#include "data/rights.h"
#include "finance/funds_ledger.h"
#include "refusal.h"
#include "screen_fixture.h"
#include "shell/gating.h"
#include "shell/screen_ids.h"
#include "sales/product_sale_screen.h"
#include "sales/product_sale_service.h"
#include "sales/qr_label.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Clicks the centre of the row's first cell through the viewport, so the grid's own mouse handling
// selects the row as a user click would. The row must already be laid out, which is why the tests
// show and expose the window first.
void clickRow(ListGrid* grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Inserts a full stock line and returns its key, which stock() looks up as rid. A non-empty
// processed name marks the line as 深加工产品 and fills 加工后名称; such a line is the one deep processing
// refuses below.
qint64 addLine(Db& db, const QString& voucher, const QString& name, double qty, const QString& land, double cost,
               const QString& processed = {})
{
    return db.insert(QStringLiteral("cprk"),
                     {{QStringLiteral("入库单号"), voucher},
                      {QStringLiteral("产品类型"), processed.isEmpty() ? QStringLiteral("初级产品") : QStringLiteral("深加工产品")},
                      {QStringLiteral("名称"), name},
                      {QStringLiteral("加工后名称"), processed},
                      {QStringLiteral("数量"), qty},
                      {QStringLiteral("单位"), QStringLiteral("公斤")},
                      {QStringLiteral("等级"), QStringLiteral("一级")},
                      {QStringLiteral("规格"), QStringLiteral("75mm以上")},
                      {QStringLiteral("成本价"), cost},
                      {QStringLiteral("种植单位"), QStringLiteral("一分场")},
                      {QStringLiteral("产地"), QStringLiteral("河北省沧州市")},
                      {QStringLiteral("土地"), land},
                      {QStringLiteral("入库时间"), QDate(2024, 5, 8)},
                      {QStringLiteral("保质期至"), QDate(2024, 6, 8)},
                      {QStringLiteral("种植时间"), QDate(2024, 3, 2)},
                      {QStringLiteral("经办人"), QStringLiteral("张三")}});
}

double stock(Db& db, qint64 key) { return db.scalar(QStringLiteral("SELECT 数量 FROM cprk WHERE rid = ?"), {key}).toDouble(); }
// The table name is pasted into the SQL text, so only the fixed table names used in these tests
// are passed.
int count(Db& db, const QString& table) { return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

}  // namespace

class TstProductSaleScreen : public QObject {
    Q_OBJECT
private slots:
    void sellsTheClickedLine();
    void settlementTabPaysAndDrawsTheLabel();
    void twoSalesInARowGetTheirOwnVouchers();
    void refusedSaleKeepsTheInputs();
    void deepProcessingHandsOverTheClickedKey();
    void gatedLikeTheMenu();
    void damageRefusesAFractionAndShowsTheCostInFen();
};

// Clicking the 鸭梨 row copies its name and its full stock of 800 into the inputs. Selling 300 at
// 3.2 drops that stock to 500 and leaves the apple line untouched. It writes an amount of 3.2 ×
// 300 = 960, which the funds ledger counts as income. Two more sales through the service, 200 and
// 150 at 4.5 (900 and 675), bring the sales list total to 960 + 900 + 675 = 2535.
void TstProductSaleScreen::sellsTheClickedLine()
{
    ScreenFixture<ProductSaleScreen> f;
    Db& db = f.db();
    db.insert(QStringLiteral("kh"), {{QStringLiteral("姓名"), QStringLiteral("王五")}, {QStringLiteral("客户类型"), QStringLiteral("批发商")}});
    const qint64 apples = addLine(db, QStringLiteral("CPRK202405081"), QStringLiteral("红富士苹果"), 1200, QStringLiteral("12"), 1.85);
    const qint64 pears = addLine(db, QStringLiteral("CPRK202405082"), QStringLiteral("鸭梨"), 800, QStringLiteral("7"), 1.2);
    addLine(db, QStringLiteral("CPRK202405083"), QStringLiteral("红富士苹果"), 150, QStringLiteral("12"), 4.6,
            QStringLiteral("苹果脆片"));
    ProductSaleScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), QStringLiteral("产品出库（销售）"));
    QCOMPARE(f.child<KeyFilteredEdit>("quantityEdit")->rule(), KeyRule::Number);
    QCOMPARE(f.child<KeyFilteredEdit>("damageQuantityEdit")->rule(), KeyRule::Number);
    auto* grid = f.child<ListGrid>("stockGrid");
    QCOMPARE(f.child<QLabel>("summaryLabel")->text(), QStringLiteral("共3条记录"));
    clickRow(grid, 1);
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("鸭梨"));
    QCOMPARE(f.child<QLineEdit>("quantityEdit")->text(), QStringLiteral("800"));
    // Another client adds a line meanwhile; the sale still lowers the clicked one.
    addLine(*f.set().secondClient(), QStringLiteral("CPRK202405201"), QStringLiteral("桃"), 10, QStringLiteral("3"), 2);
    f.child<QLineEdit>("priceEdit")->setText(QStringLiteral("3.2"));
    f.child<QLineEdit>("quantityEdit")->setText(QStringLiteral("300"));
    f.child<PickList>("buyerList")->setEditText(QStringLiteral("王五"));
    saveShot(screen, QStringLiteral("product_sale_screen_stock.png"));
    QVERIFY(f.click("sellButton"));
    QCOMPARE(f.prompter().informed, QStringList());
    QCOMPARE(f.prompter().errors, QStringList());
    QCOMPARE(stock(db, pears), 500.0);
    QCOMPARE(stock(db, apples), 1200.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 金额 FROM xs")).toDouble(), 960.0);
    QCOMPARE(FundsLedger(db).totals().income, 960.0);
    QVERIFY(f.child<QLineEdit>("priceEdit")->text().isEmpty());

    // More realistic rows for the picture: an unpaid and a partly paid sale.
    ProductSaleService svc(f.session());
    // The fields are, in order: voucher choice, unit, price, quantity, date, handler, buyer,
    // settlement and paid amount.
    SaleInput in{ProductSaleService::newVoucherItem(), QStringLiteral("公斤"), QStringLiteral("4.5"), QStringLiteral("200"),
                 QStringLiteral("2024-05-19"), QStringLiteral("李四"), QStringLiteral("城南超市"), Settlement::Unpaid, {}};
    svc.sell(apples, in);
    in.settlement = Settlement::Partly;
    in.paid = QStringLiteral("500");
    in.quantity = QStringLiteral("150");
    in.buyer = QStringLiteral("王五");
    svc.sell(apples, in);
    // The sales query moves to the sales list, whose summary adds the total amount to the record
    // count.
    f.click("salesQueryButton");
    QCOMPARE(f.child<QLabel>("summaryLabel")->text(), QStringLiteral("共3条记录  金额合计：2535.00元"));
    saveShot(screen, QStringLiteral("product_sale_screen.png"));
    // A refusal keeps everything: nothing chosen.
    f.child<QTabWidget>("listTabs")->setCurrentIndex(0);
    f.prompter().clear();
    QVERIFY(f.click("sellButton"));
    QCOMPARE(f.prompter().informed, QStringList{ProductSaleService::missingInputMessage()});
    QCOMPARE(count(db, "xs"), 3);
}

// Two unpaid sales come from one line: 王五 buys 10 at 10 (100) and 城南超市 buys 10 at 5 (50). The
// label printer is swapped for a lambda so the printed image can be compared. 王五's 100 is then
// paid in two parts, 60 and then 40.
void TstProductSaleScreen::settlementTabPaysAndDrawsTheLabel()
{
    ScreenFixture<ProductSaleScreen> f;
    Db& db = f.db();
    const qint64 line = addLine(db, QStringLiteral("CPRK202405081"), QStringLiteral("红富士苹果"), 100, QStringLiteral("12"), 2);
    SaleInput in{ProductSaleService::newVoucherItem(), QStringLiteral("公斤"), QStringLiteral("10"), QStringLiteral("10"),
                 QStringLiteral("2024-05-19"), QStringLiteral("李四"), QStringLiteral("王五"), Settlement::Unpaid, {}};
    ProductSaleService(f.session()).sell(line, in);
    in.buyer = QStringLiteral("城南超市");
    in.price = QStringLiteral("5");
    ProductSaleService(f.session()).sell(line, in);
    ProductSaleScreen& screen = f.screen();
    QImage printed;
    screen.setLabelPrinter([&](const QImage& label) { printed = label; });
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    f.child<QTabWidget>("listTabs")->setCurrentIndex(1);
    auto* grid = f.child<ListGrid>("salesGrid");
    QCOMPARE(grid->rowModel()->rowCount(), 2);
    // Shown, with sales listed: before any sale was clicked the label is white
    // and no payment can be made.
    f.click("printLabelButton");
    QCOMPARE(printed.size(), QSize(289, 289));
    QCOMPARE(printed, blankLabel());
    QVERIFY(!f.child<QPushButton>("payButton")->isEnabled());
    QVERIFY(!f.child<QLineEdit>("payAmountEdit")->isEnabled());
    QVERIFY(f.child<QLabel>("restLabel")->text().isEmpty());
    // The sales list order is not assumed; 王五's row is found by reading the customer of the first
    // row.
    const int wang = grid->rowModel()->value(0, QStringLiteral("客户名称")).toString() == QStringLiteral("王五") ? 0 : 1;
    clickRow(grid, wang);
    QCOMPARE(f.child<QLabel>("restLabel")->text(), QStringLiteral("100.00"));
    QCOMPARE(f.child<QLabel>("summaryLabel")->text(), QStringLiteral("此交易价值：100.00元人民币"));
    QVERIFY(f.child<QPushButton>("payButton")->isEnabled());
    // 100.01 is one fen over the 100.00 that is left, and it is refused.
    f.child<QLineEdit>("payAmountEdit")->setText(QStringLiteral("100.01"));
    f.click("payButton");
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("输入金额大于余款！")});
    QVERIFY(!f.child<QPushButton>("payButton")->isEnabled());
    // What was typed stays after the refusal.
    QCOMPARE(f.child<QLineEdit>("payAmountEdit")->text(), QStringLiteral("100.01"));
    // Clicking the sale again enables payment again; paying 60 leaves 100 − 60 = 40.
    clickRow(grid, wang);
    f.child<QLineEdit>("payAmountEdit")->setText(QStringLiteral("60"));
    f.click("payButton");
    f.click("printLabelButton");
    const QImage wangsLabel = printed;
    QVERIFY(wangsLabel != blankLabel());
    // After a payment the refreshed list chooses no sale: the button stays off
    // until the user clicks one, and the label is still the clicked sale's.
    QVERIFY(!f.child<QPushButton>("payButton")->isEnabled());
    QVERIFY(!f.child<QLineEdit>("payAmountEdit")->isEnabled());
    f.click("printLabelButton");
    QCOMPARE(printed, wangsLabel);
    clickRow(grid, wang);
    QCOMPARE(f.child<QLabel>("restLabel")->text(), QStringLiteral("40.00"));
    f.child<QLineEdit>("payAmountEdit")->setText(QStringLiteral("40"));
    f.click("payButton");
    // Paying exactly the rest is accepted and switches 结款情况 to the settled text.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 结款情况 FROM xs WHERE 客户名称 = '王五'")).toString(),
             QStringLiteral("已结算，并入账"));
    QVERIFY(!f.child<QPushButton>("payButton")->isEnabled());
    clickRow(grid, wang);
    QCOMPARE(f.child<QLabel>("restCaption")->text(), QStringLiteral("已经全额结款！"));
    QVERIFY(!f.child<QPushButton>("payButton")->isEnabled());
    f.click("printLabelButton");
    // A sale's label carries drawn content, so more than 1000 pure black pixels tell it apart from
    // the blank one.
    int dark = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x) dark += printed.pixel(x, y) == qRgb(0, 0, 0);
    QVERIFY(dark > 1000);
}

// Two screen sales of 20 at 3.5 to different buyers each end with the voucher list reset to the
// new-voucher item. Each buyer ends up with one voucher number, and the numbers of all three
// buyers differ. Stock goes 800 − 10 − 10 − 20 − 20 = 740.
void TstProductSaleScreen::twoSalesInARowGetTheirOwnVouchers()
{
    ScreenFixture<ProductSaleScreen> f;
    Db& db = f.db();
    const qint64 pears = addLine(db, QStringLiteral("CPRK202405082"), QStringLiteral("鸭梨"), 800, QStringLiteral("7"), 1.2);
    // Earlier sales: the first rows of the sales list.
    SaleInput earlier{ProductSaleService::newVoucherItem(), QStringLiteral("公斤"), QStringLiteral("3"), QStringLiteral("10"),
                      QStringLiteral("2024-05-19"), QStringLiteral("李四"), QStringLiteral("王五"), Settlement::PaidNow, {}};
    ProductSaleService(f.session()).sell(pears, earlier);
    ProductSaleService(f.session()).sell(pears, earlier);
    ProductSaleScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The inputs open empty and the voucher is a new one.
    auto* voucher = f.child<PickList>("voucherList");
    QCOMPARE(voucher->currentText(), ProductSaleService::newVoucherItem());
    for (const char* name : {"nameEdit", "specEdit", "gradeEdit", "unitEdit", "priceEdit", "quantityEdit", "handlerEdit"})
        QVERIFY2(f.child<QLineEdit>(name)->text().isEmpty(), name);
    auto* stockGrid = f.child<ListGrid>("stockGrid");
    for (const QString& buyer : {QStringLiteral("城南超市"), QStringLiteral("赵六")}) {
        f.child<QTabWidget>("listTabs")->setCurrentIndex(0);
        clickRow(stockGrid, 0);
        f.child<QLineEdit>("priceEdit")->setText(QStringLiteral("3.5"));
        f.child<QLineEdit>("quantityEdit")->setText(QStringLiteral("20"));
        f.child<PickList>("buyerList")->setEditText(buyer);
        QVERIFY(f.click("sellButton"));
        QCOMPARE(f.prompter().informed, QStringList());
        QCOMPARE(f.prompter().errors, QStringList());
        QCOMPARE(voucher->currentText(), ProductSaleService::newVoucherItem());
    }
    // Returns the distinct voucher numbers of a buyer's sales; the set below takes only the first
    // of 王五's.
    const auto voucherOf = [&](const QString& buyer) {
        return db.select(QStringLiteral("SELECT DISTINCT 出库单号 FROM xs WHERE 客户名称 = ?"), {buyer});
    };
    QCOMPARE(voucherOf(QStringLiteral("城南超市")).size(), 1);
    QCOMPARE(voucherOf(QStringLiteral("赵六")).size(), 1);
    const QSet<QString> vouchers{voucherOf(QStringLiteral("王五")).value(0, 0).toString(),
                                 voucherOf(QStringLiteral("城南超市")).value(0, 0).toString(),
                                 voucherOf(QStringLiteral("赵六")).value(0, 0).toString()};
    QCOMPARE(vouchers.size(), 3);
    QCOMPARE(stock(db, pears), 740.0);
}

// Asking for 81 from a line holding 80 is refused with the over-stock message and nothing is
// written to xs. Every input, including the buyer, keeps its text. Changing only the quantity to
// 80, exactly the stock, then sells.
void TstProductSaleScreen::refusedSaleKeepsTheInputs()
{
    ScreenFixture<ProductSaleScreen> f;
    addLine(f.db(), QStringLiteral("CPRK202405082"), QStringLiteral("鸭梨"), 80, QStringLiteral("7"), 1.2);
    ProductSaleScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    clickRow(f.child<ListGrid>("stockGrid"), 0);
    f.child<QLineEdit>("priceEdit")->setText(QStringLiteral("3.5"));
    f.child<QLineEdit>("quantityEdit")->setText(QStringLiteral("81"));
    f.child<PickList>("buyerList")->setEditText(QStringLiteral("城南超市"));
    QVERIFY(f.click("sellButton"));
    QCOMPARE(f.prompter().informed, QStringList{ProductSaleService::overStockMessage()});
    QCOMPARE(count(f.db(), "xs"), 0);
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("鸭梨"));
    QCOMPARE(f.child<QLineEdit>("priceEdit")->text(), QStringLiteral("3.5"));
    QCOMPARE(f.child<QLineEdit>("quantityEdit")->text(), QStringLiteral("81"));
    QCOMPARE(f.child<PickList>("buyerList")->currentText(), QStringLiteral("城南超市"));
    // Put right, the same inputs sell.
    f.prompter().clear();
    f.child<QLineEdit>("quantityEdit")->setText(QStringLiteral("80"));
    QVERIFY(f.click("sellButton"));
    QCOMPARE(f.prompter().informed, QStringList());
    QCOMPARE(count(f.db(), "xs"), 1);
}

// Deep processing of the already processed row 2 is refused without calling the opener. With the
// prompter answering false, the confirmation is declined and no key is handed over. The next
// attempt hands over the clicked line's key, hides the screen and shows one information message.
void TstProductSaleScreen::deepProcessingHandsOverTheClickedKey()
{
    ScreenFixture<ProductSaleScreen> f;
    Db& db = f.db();
    addLine(db, QStringLiteral("CPRK202405081"), QStringLiteral("红富士苹果"), 100, QStringLiteral("12"), 2);
    const qint64 raw = addLine(db, QStringLiteral("CPRK202405082"), QStringLiteral("鸭梨"), 50, QStringLiteral("7"), 1);
    addLine(db, QStringLiteral("CPRK202405083"), QStringLiteral("红富士苹果"), 20, QStringLiteral("12"), 4, QStringLiteral("苹果汁"));
    ProductSaleScreen& screen = f.screen();
    qint64 handed = -1;
    // The opener is replaced by a lambda that records the key; -1 means nothing was handed over.
    screen.setDeepProcessingOpener([&](qint64 key) { handed = key; });
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* grid = f.child<ListGrid>("stockGrid");
    clickRow(grid, 2);
    f.click("deepProcessingButton");
    QCOMPARE(f.prompter().informed, QStringList{ProductSaleService::alreadyProcessedMessage()});
    QCOMPARE(handed, -1);
    f.prompter().clear();
    f.prompter().answers = {false};
    clickRow(grid, 1);
    f.click("deepProcessingButton");
    QCOMPARE(handed, -1);  // cancelled
    clickRow(grid, 1);
    f.click("deepProcessingButton");
    QCOMPARE(handed, raw);
    QVERIFY(!screen.isVisible());
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("新的产品有新的信息，别忘记修改哦！")});
    QCOMPARE(count(db, "cprk"), 3);  // the receipt screen's 入库 removes the source line
}

// Gating::compute maps permissions to enabled screens and buttons. With production management but
// no funds, the product issues screen and its button are off, and adding funds turns the button
// on.
void TstProductSaleScreen::gatedLikeTheMenu()
{
    Permissions p;
    p.funds = false;
    p.productionManagement = true;
    const auto on = Gating::compute(p);
    QVERIFY(!on.value(screen_id::productIssues));
    QVERIFY(!on.value(QStringLiteral("button.productIssues")));
    p.funds = true;
    QVERIFY(Gating::compute(p).value(QStringLiteral("button.productIssues")));
    // The service refuses too, whatever opened the screen.
    ScreenFixture<ProductSaleScreen> f;
    const qint64 line = addLine(f.db(), QStringLiteral("CPRK202405081"), QStringLiteral("鸭梨"), 50, QStringLiteral("7"), 1);
    f.session().permissions.funds = false;
    // This is minimal input with a price and quantity of 1, a date and paid now; the refusal
    // compared below names Right::Funds.
    SaleInput in{{}, {}, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2024-05-20"), {}, {}, Settlement::PaidNow, {}};
    QCOMPARE(refusal([&] { ProductSaleService(f.session()).sell(line, in); }), rightRefusal(Right::Funds));
}

// A line of 49 at a cost of 1.48 registers damage on the third entry tab. The number rule lets the
// point through, so 1.5 stays as typed and is refused as not whole. Stock, the psdj table and the
// input are left unchanged. One whole unit is then registered, and stock drops to 48.
void TstProductSaleScreen::damageRefusesAFractionAndShowsTheCostInFen()
{
    ScreenFixture<ProductSaleScreen> f;
    Db& db = f.db();
    const qint64 line = addLine(db, QStringLiteral("CPRK202405081"), QStringLiteral("鸭梨"), 49, QStringLiteral("7"), 1.48);
    ProductSaleScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* grid = f.child<ListGrid>("stockGrid");
    clickRow(grid, 0);
    f.child<QTabWidget>("entryTabs")->setCurrentIndex(2);
    auto* qty = f.child<KeyFilteredEdit>("damageQuantityEdit");
    auto* note = f.child<QLineEdit>("damageNoteEdit");
    // The point is typed as it is: "1.5" is refused, never read as 15.
    QTest::keyClicks(qty, QStringLiteral("1.5"));
    QCOMPARE(qty->text(), QStringLiteral("1.5"));
    note->setText(QStringLiteral("运输挤压"));
    QVERIFY(f.click("registerDamageButton"));
    QCOMPARE(f.prompter().informed, QStringList{ProductSaleService::damageNotWholeMessage()});
    QCOMPARE(stock(db, line), 49.0);
    QCOMPARE(count(db, "psdj"), 0);
    QCOMPARE(qty->text(), QStringLiteral("1.5"));

    f.prompter().clear();
    qty->clear();
    QTest::keyClicks(qty, QStringLiteral("1"));
    QVERIFY(f.click("registerDamageButton"));
    QCOMPARE(f.prompter().informed, QStringList());
    QCOMPARE(stock(db, line), 48.0);
    // The cost of the damaged unit spread over the rest: 49 × 1.48 / 48 = 1.5108…, shown to the fen.
    const RowSetModel* model = grid->rowModel();
    // The cost column is found by field name rather than by a fixed position. The model keeps
    // about 1.51083, while the cell's display text is rounded to 1.51.
    int costColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->columns().at(c).field == QStringLiteral("成本价")) costColumn = c;
    QVERIFY(costColumn >= 0);
    QVERIFY(std::abs(model->value(0, QStringLiteral("成本价")).toDouble() - 1.51083) < 1e-4);
    QCOMPARE(model->index(0, costColumn).data().toString(), QStringLiteral("1.51"));
}

ARV_TEST_MAIN(TstProductSaleScreen)
#include "tst_product_sale_screen.moc"
