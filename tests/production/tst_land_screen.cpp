/*
 * Widget tests for LandScreen, the land and single-plant number screen, run through ScreenFixture.
 * The fixture's prompter records the questions asked and the messages shown, and returns the
 * answers queued in it. The tests cover captions and column titles, and how the land type and the
 * single-plant box enable the inputs. They also cover adding with the rent question, the refusal
 * of over-long numbers, loading a clicked row for modify and delete, and keeping unit and type
 * across adds. The last test builds every screen through the catalog to check how a rent booking
 * affects the funds screen.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "finance/funds_ledger.h"
#include "production/land_screen.h"
#include "production/land_service.h"
#include "screen_fixture.h"
#include "shell/screen_catalog.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Clicks the centre of the row's first cell in the viewport, so the grid's own mouse handling
// loads the row as a user click would.
void clickRow(ListGrid* grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Counts all rows of a table through the fixture's database.
int count(Db& db, const QString& table) { return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

}  // namespace

class TstLandScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsAndEnabling();
    void addRentInAsksAndBooksOnOk();
    void addRentOutCancelledBooksNothing();
    void overLongNumberGetsTheLengthMessage();
    void clickLoadsRowAndModifyUsesIt();
    void deleteShowsItsMessage();
    void plotsAddedInARowKeepTheirUnitAndType();
    void bookedRentEmptiesTheFundsEntry();
};

void TstLandScreen::captionsAndEnabling()
{
    // Seeds one rented-in row with a rent of 500. Nothing appears in the inputs until that row is
    // clicked.
    ScreenFixture<LandScreen> f;
    f.db().insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QStringLiteral("12")},
                                         {QStringLiteral("面积"), 8.5},
                                         {QStringLiteral("土壤性质"), QStringLiteral("沙壤土")},
                                         {QStringLiteral("土地类型"), QStringLiteral("租入地")},
                                         {QStringLiteral("每生产周期租金"), 500.0},
                                         {QStringLiteral("所属单位"), QStringLiteral("Tilwen科技")},
                                         {QStringLiteral("备注"), QStringLiteral("土地编号")}});
    LandScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), QStringLiteral("土地/单株编号管理"));
    QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f.child<QLabel>("heading")->text(),
             QStringLiteral("不按土地管理，按单株管理时请输入单株编号，并选择“这是单株编号”选项！"));
    QStringList titles;
    const RowSetModel* model = screen.grid()->rowModel();
    for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, (QStringList{QStringLiteral("土地/单株编号"), QStringLiteral("面积"), QStringLiteral("其它说明"),
                                  QStringLiteral("土地类型"), QStringLiteral("每生产周期租金"), QStringLiteral("所属单位"),
                                  QStringLiteral("备注")}));
    auto* unit = f.child<PickList>("unitList");
    // With no row loaded, the unit list shows its default entry, which here equals the seeded
    // row's unit.
    QCOMPARE(unit->currentText(), QStringLiteral("Tilwen科技"));
    auto* type = f.child<PickList>("typeList");
    auto* rent = f.child<KeyFilteredEdit>("rentEdit");
    auto* area = f.child<KeyFilteredEdit>("areaEdit");
    // Both area and rent edits filter keys as numbers.
    QCOMPARE(area->rule(), KeyRule::Number);
    QCOMPARE(rent->rule(), KeyRule::Number);
    saveShot(screen, QStringLiteral("land_screen.png"));

    // Nothing is loaded until the user clicks a row; a rented-in plot opens the rent input.
    QVERIFY(f.child<QLineEdit>("numberEdit")->text().isEmpty());
    clickRow(screen.grid(), 0);
    QCOMPARE(f.child<QLineEdit>("numberEdit")->text(), QStringLiteral("12"));
    // The stored 500.0 is shown as "500", without decimals.
    QCOMPARE(rent->text(), QStringLiteral("500"));
    QVERIFY(rent->isEnabled());
    type->setCurrentIndex(type->findText(QStringLiteral("自营地")));
    // Own land closes the rent input, and rent-out land opens it again; the type list alone
    // decides this.
    QVERIFY(!rent->isEnabled());
    type->setCurrentIndex(type->findText(QStringLiteral("租出地")));
    QVERIFY(rent->isEnabled());
    // A single plant closes area, type and rent; clearing it opens them again.
    auto* single = f.child<QCheckBox>("singlePlantBox");
    single->setChecked(true);
    QVERIFY(!area->isEnabled() && !type->isEnabled() && !rent->isEnabled());
    single->setChecked(false);
    QVERIFY(area->isEnabled() && type->isEnabled() && rent->isEnabled());
}

void TstLandScreen::addRentInAsksAndBooksOnOk()
{
    ScreenFixture<LandScreen> f;
    // Funds of 1000 yuan: a rent-in of 300 fits, and a later 800 is more than the 700 left.
    FundsLedger(f.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 1, 1), {});
    LandScreen& screen = f.screen();
    screen.show();
    bool bookedExpense = false;
    // rentBooked carries true for an expense, which is what a rented-in plot books.
    QObject::connect(&screen, &LandScreen::rentBooked, &screen, [&](bool expense) { bookedExpense = expense; });
    f.child<QLineEdit>("numberEdit")->setText(QStringLiteral("3"));
    f.child<QLineEdit>("areaEdit")->setText(QStringLiteral("2"));
    auto* type = f.child<PickList>("typeList");
    type->setCurrentIndex(type->findText(QStringLiteral("租入地")));
    f.child<QLineEdit>("rentEdit")->setText(QStringLiteral("300"));
    QVERIFY(f.click("addButton"));
    // Each recorded question is its title and text joined by '|'. With no answers queued the
    // booking went ahead.
    QCOMPARE(f.prompter().asked, QStringList{QStringLiteral("确认！|你现在就想将租金列账吗？")});
    QVERIFY(bookedExpense);
    // The remark joins unit, number and 号土地租入租金, and an expense is stored as a negative amount.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 金额 FROM zj WHERE 备注 = ?"), {QStringLiteral("Tilwen科技3号土地租入租金")})
                 .toDouble(),
             -300.0);
    // The inputs are emptied and the list shows the new row.
    QVERIFY(f.child<QLineEdit>("numberEdit")->text().isEmpty());
    QVERIFY(f.child<QLineEdit>("rentEdit")->text().isEmpty());
    QCOMPARE(screen.grid()->rowModel()->rowCount(), 1);

    // Over the balance: the funds refusal is shown, the plot is kept.
    f.prompter().clear();
    f.child<QLineEdit>("numberEdit")->setText(QStringLiteral("4"));
    f.child<QLineEdit>("areaEdit")->setText(QStringLiteral("2"));
    f.child<QLineEdit>("rentEdit")->setText(QStringLiteral("800"));
    // The type list still says 租入地 from the first add. The 800 rent exceeds the 700 balance, so
    // the funds refusal is shown, but td holds two rows because the plot is stored anyway.
    QVERIFY(f.click("addButton"));
    QCOMPARE(f.prompter().informed, QStringList{FundsLedger::overBalanceMessage()});
    QCOMPARE(count(f.db(), QStringLiteral("td")), 2);
}

void TstLandScreen::addRentOutCancelledBooksNothing()
{
    ScreenFixture<LandScreen> f;
    f.screen().show();
    // A false answer declines booking the rent now: the plot is stored with its rent of 300 and zj
    // stays empty.
    f.prompter().answers = {false};
    f.child<QLineEdit>("numberEdit")->setText(QStringLiteral("5"));
    f.child<QLineEdit>("areaEdit")->setText(QStringLiteral("2"));
    auto* type = f.child<PickList>("typeList");
    type->setCurrentIndex(type->findText(QStringLiteral("租出地")));
    f.child<QLineEdit>("rentEdit")->setText(QStringLiteral("300"));
    QVERIFY(f.click("addButton"));
    QCOMPARE(f.prompter().asked.size(), 1);
    QCOMPARE(count(f.db(), QStringLiteral("zj")), 0);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 每生产周期租金 FROM td")).toDouble(), 300.0);
    // A refusal asks nothing and keeps the inputs.
    f.prompter().clear();
    f.child<QLineEdit>("numberEdit")->setText(QStringLiteral("5"));
    f.child<QLineEdit>("areaEdit")->setText(QStringLiteral("2"));
    // Adding number 5 again is refused with existsMessage before any question is asked, and the
    // number input keeps its text.
    QVERIFY(f.click("addButton"));
    QVERIFY(f.prompter().asked.isEmpty());
    QCOMPARE(f.prompter().informed, QStringList{LandService::existsMessage()});
    QCOMPARE(f.child<QLineEdit>("numberEdit")->text(), QStringLiteral("5"));
}

void TstLandScreen::overLongNumberGetsTheLengthMessage()
{
    ScreenFixture<LandScreen> f;
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    // Typing is not cut at 20 characters: the whole number stays and is refused with its message.
    const QString number = QStringLiteral("A区东坡二号地块第三排第七株到第九株之间地");
    // One character over the 20-character limit of the number column.
    QCOMPARE(number.size(), 21);
    // Typed key by key, so any maximum length set on the edit would have cut it; the full text
    // staying proves there is none.
    typeText(f.child<QLineEdit>("numberEdit"), number);
    QCOMPARE(f.child<QLineEdit>("numberEdit")->text(), number);
    f.child<QLineEdit>("areaEdit")->setText(QStringLiteral("2"));
    QVERIFY(f.click("addButton"));
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("“土地编号”的内容太长，最多 20 个字符！")});
    QCOMPARE(count(f.db(), QStringLiteral("td")), 0);
    QCOMPARE(f.child<QLineEdit>("numberEdit")->text(), number);
}

void TstLandScreen::clickLoadsRowAndModifyUsesIt()
{
    ScreenFixture<LandScreen> f;
    Session& s = f.session();
    // LandInput fields run unit, number, single-plant flag, area, type, rent, remark; false
    // declines the rent booking.
    LandService(s).add({QStringLiteral("Tilwen科技"), QStringLiteral("1"), false, QStringLiteral("2"), QStringLiteral("自营地"), {}, {}}, false);
    LandService(s).add({QStringLiteral("Tilwen科技"), QStringLiteral("2"), false, QStringLiteral("3"), QStringLiteral("自营地"), {}, {}}, false);
    LandScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Row 1 is number "2" because the list keeps table order.
    clickRow(screen.grid(), 1);
    QCOMPARE(f.child<QLineEdit>("numberEdit")->text(), QStringLiteral("2"));
    f.child<QLineEdit>("areaEdit")->setText(QStringLiteral("4.5"));
    // Modify writes to the clicked row's key only; row "1" keeps its area of 2.
    QVERIFY(f.click("modifyButton"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 面积 FROM td WHERE 土地编号 = '2'")).toDouble(), 4.5);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 面积 FROM td WHERE 土地编号 = '1'")).toDouble(), 2.0);
    // A successful modify empties the inputs. The next click therefore has an empty area and
    // returns without any message.
    QVERIFY(f.child<QLineEdit>("areaEdit")->text().isEmpty());
    // An empty area does nothing.
    f.prompter().clear();
    QVERIFY(f.click("modifyButton"));
    QVERIFY(f.prompter().informed.isEmpty());
}

void TstLandScreen::deleteShowsItsMessage()
{
    ScreenFixture<LandScreen> f;
    LandService(f.session()).add({QStringLiteral("Tilwen科技"), QStringLiteral("S1"), true, {}, {}, {}, {}}, false);
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    clickRow(f.screen().grid(), 0);
    // Deleting the loaded row shows deletedMessage. The key is then forgotten, so a second click
    // reports noRowMessage instead of deleting again.
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.prompter().informed, QStringList{LandService::deletedMessage()});
    QCOMPARE(count(f.db(), QStringLiteral("td")), 0);
    f.prompter().clear();
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.prompter().informed, QStringList{LandService::noRowMessage()});
}

void TstLandScreen::plotsAddedInARowKeepTheirUnitAndType()
{
    ScreenFixture<LandScreen> f;
    // A bm row adds 二分场 to the unit list so it can be picked.
    f.db().insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), QStringLiteral("生产部")},
                                         {QStringLiteral("单位名称"), QStringLiteral("二分场")},
                                         {QStringLiteral("单位地址"), QStringLiteral("河北")}});
    LandService(f.session()).add({QStringLiteral("Tilwen科技"), QStringLiteral("A01"), false, QStringLiteral("5"),
                                  QStringLiteral("自营地"), {}, {}}, false);
    LandScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* unit = f.child<PickList>("unitList");
    auto* type = f.child<PickList>("typeList");
    unit->setCurrentIndex(unit->findText(QStringLiteral("二分场")));
    type->setCurrentIndex(type->findText(QStringLiteral("租入地")));
    // One false answer per add, so both rents are stored without booking.
    f.prompter().answers = {false, false};  // the rent is booked later
    for (const QString& number : {QStringLiteral("B01"), QStringLiteral("B02")}) {
        f.child<QLineEdit>("numberEdit")->setText(number);
        f.child<QLineEdit>("areaEdit")->setText(QStringLiteral("3"));
        f.child<QLineEdit>("rentEdit")->setText(QStringLiteral("200"));
        QVERIFY(f.click("addButton"));
        QVERIFY2(f.prompter().informed.isEmpty(), qPrintable(f.prompter().informed.join(QLatin1Char('|'))));
        // The refreshed list loads no row into the inputs.
        QCOMPARE(unit->currentText(), QStringLiteral("二分场"));
        QCOMPARE(type->currentText(), QStringLiteral("租入地"));
    }
    const RowSet rows = f.db().select(QStringLiteral("SELECT 所属单位, 土地类型 FROM td WHERE 土地编号 IN ('B01', 'B02')"));
    QCOMPARE(rows.size(), 2);
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows.value(r, 0).toString(), QStringLiteral("二分场"));
        QCOMPARE(rows.value(r, 1).toString(), QStringLiteral("租入地"));
    }
    // Delete with no row clicked deletes nothing.
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.prompter().informed, QStringList{LandService::noRowMessage()});
    QCOMPARE(count(f.db(), QStringLiteral("td")), 3);
}

void TstLandScreen::bookedRentEmptiesTheFundsEntry()
{
    // Builds every screen with one shared session and prompter, so the land screen can reach the
    // funds screen through the catalog.
    TestAccountSet set;
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter};
    Screens screens;
    createScreens(screens, context);
    QWidget* land = screens.screen(screen_id::landNumbers);
    QWidget* funds = screens.screen(screen_id::funds);
    QVERIFY(land && funds && screens.screen(screen_id::suppliers));
    const auto in = [](QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); };
    // Half-typed entries on the funds screen.
    in(funds, "expenseAmount")->setText(QStringLiteral("12"));
    in(funds, "incomeAmount")->setText(QStringLiteral("34"));
    // Opens the land screen through the catalog, not by calling show on it.
    screens.open(screen_id::landNumbers);
    in(land, "numberEdit")->setText(QStringLiteral("6"));
    in(land, "areaEdit")->setText(QStringLiteral("2"));
    auto* type = land->findChild<PickList*>(QStringLiteral("typeList"));
    type->setCurrentIndex(type->findText(QStringLiteral("租出地")));
    in(land, "rentEdit")->setText(QStringLiteral("300"));
    // No answers are queued and rent-out land books income, which needs no balance; the one zj row
    // shows the rent was booked.
    land->findChild<QPushButton*>(QStringLiteral("addButton"))->click();
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 1);
    // An income booking empties the income entry, as 入账 does.
    QVERIFY(in(funds, "incomeAmount")->text().isEmpty());
    QCOMPARE(in(funds, "expenseAmount")->text(), QStringLiteral("12"));
}

ARV_TEST_MAIN(TstLandScreen)
#include "tst_land_screen.moc"
