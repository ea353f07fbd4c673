/*
 * Drives PurchaseRequestScreen through ScreenFixture. Text goes into fields by insertion, buttons
 * are clicked by object name, and the fixture's prompter records messages and questions and
 * supplies scripted answers in place of dialogs. The cases cover presets and button gating at
 * login, adding requests and deciding on the chosen grid row, the quantity key filter, cancelling
 * with confirmation, and a row deleted by a second client. screenshot captures the whole display
 * only when its environment variable is set.
 */
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "screen_fixture.h"
#include "stock/purchase_request_screen.h"
#include "stock/purchase_request_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

using Fixture = ScreenFixture<PurchaseRequestScreen>;

// With ARV_SCREENSHOT_DIR set (under a real display), the whole screen is
// captured while the window is shown.
void screenshot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    // Without the variable set, nothing is shown or captured.
    if (dir.isEmpty()) return;
    w.show();
    // Waits 800 ms so the window is painted before ImageMagick's import grabs the root window.
    QTest::qWait(800);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dir + u'/' + name});
}

void type(Fixture& f, const char* name, const QString& text)
{
    auto* e = f.child<QLineEdit>(name);
    // Key clicks carry Latin text only; Chinese arrives as an input method would put it.
    e->setFocus();
    // Selecting first makes insert replace the field's text instead of appending to it.
    e->selectAll();
    e->insert(text);
}

// Fills the four free-text fields and adds the request; department and requester come from the
// pick lists preset by afterLogin.
void enterRequest(Fixture& f, const QString& goods, const QString& quantity)
{
    type(f, "nameEdit", goods);
    type(f, "specEdit", QStringLiteral("50kg/袋"));
    type(f, "quantityEdit", quantity);
    type(f, "unitEdit", QStringLiteral("袋"));
    // A failed QVERIFY here returns only from this helper, and the calling test goes on.
    QVERIFY(f.click("addButton"));
}

// Reads a row's state column by name from the grid's model.
QString stateOfRow(ListGrid* grid, int row) { return grid->rowModel()->value(row, QStringLiteral("现在状态")).toString(); }

}  // namespace

class TstPurchaseRequestScreen : public QObject {
    Q_OBJECT
private slots:
    void presetAtLoginAndGating();
    void addThenDecideOnTheChosenRow();
    void quantityTakesOnlyDigitsAndPoint();
    void cancelAsksAndRemovesTheChosenRow();
    void rowRemovedByAnotherClientIsRefusedAndDropsOut();
};

void TstPurchaseRequestScreen::presetAtLoginAndGating()
{
    Fixture f;
    f.session().user = {QStringLiteral("Tilwen科技"), QStringLiteral("生产部门"), QStringLiteral("王五")};
    // With the production-data right off, afterLogin leaves the three decision buttons disabled.
    f.session().permissions.productionData = false;
    f.screen().afterLogin();
    f.screen().show();
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("生产资料采购申请"));
    QCOMPARE(f.child<PickList>("departmentList")->currentText(), QStringLiteral("生产部门"));
    QCOMPARE(f.child<PickList>("requesterList")->currentText(), QStringLiteral("王五"));
    for (const char* b : {"approveButton", "refuseButton", "boughtButton"}) QVERIFY(!f.child<QPushButton>(b)->isEnabled());
    // Cancel stays disabled while the grid has no rows.
    QVERIFY(!f.child<QPushButton>("cancelButton")->isEnabled());
    QCOMPARE(f.child<QPushButton>("exitButton")->text(), QStringLiteral("退    出"));
    QCOMPARE(f.child<QDateEdit>("toDate")->date(), QDate(2024, 5, 20));
    // The period runs from seven days before the session day up to that day.
    QCOMPARE(f.child<QDateEdit>("fromDate")->date(), QDate(2024, 5, 13));
    f.session().permissions.productionData = true;
    // Calling afterLogin again re-evaluates the gating with the restored right.
    f.screen().afterLogin();
    for (const char* b : {"approveButton", "refuseButton", "boughtButton"}) QVERIFY(f.child<QPushButton>(b)->isEnabled());
}

void TstPurchaseRequestScreen::addThenDecideOnTheChosenRow()
{
    Fixture f;
    f.session().user = {QStringLiteral("Tilwen科技"), QStringLiteral("生产部门"), QStringLiteral("王五")};
    f.screen().afterLogin();
    f.screen().show();
    enterRequest(f, QStringLiteral("复合肥"), QStringLiteral("20"));
    // Identical requests become separate rows.
    enterRequest(f, QStringLiteral("复合肥"), QStringLiteral("20"));
    enterRequest(f, QStringLiteral("杀虫剂"), QStringLiteral("2.5"));
    QVERIFY(f.prompter().errors.isEmpty());
    QVERIFY(f.prompter().informed.isEmpty());
    ListGrid* grid = f.screen().grid();
    QCOMPARE(grid->rowModel()->rowCount(), 3);
    // A successful add clears the entry fields.
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QString());
    QVERIFY(f.child<QPushButton>("cancelButton")->isEnabled());
    grid->setCurrentIndex(grid->rowModel()->index(1, 0));
    QVERIFY(f.click("boughtButton"));
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("请及时入库！")});
    // Only the chosen row changes state, and the selection stays on it.
    QCOMPARE(stateOfRow(grid, 0), QStringLiteral("申请中"));
    QCOMPARE(stateOfRow(grid, 1), QStringLiteral("已经采购"));
    QCOMPARE(grid->currentRowIndex(), 1);
    // The right is gone after login: the enabled button is refused.
    f.session().permissions.productionData = false;
    grid->setCurrentIndex(grid->rowModel()->index(0, 0));
    QVERIFY(f.click("approveButton"));
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("您没有基础生产数据权限，不能进行此操作！"));
    QCOMPARE(stateOfRow(grid, 0), QStringLiteral("申请中"));
    // A refused entry keeps what was typed.
    type(f, "nameEdit", QStringLiteral("种子"));
    QVERIFY(f.click("addButton"));
    // An incomplete entry is answered with an information message.
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("请请输入详细信息！"));
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("种子"));
    screenshot(f.screen(), QStringLiteral("p-purchase-requests.png"));
}

void TstPurchaseRequestScreen::quantityTakesOnlyDigitsAndPoint()
{
    Fixture f;
    auto* q = f.child<KeyFilteredEdit>("quantityEdit");
    QVERIFY(q);
    q->setFocus();
    // The minus sign and the letters are filtered out, leaving "12.5".
    QTest::keyClicks(q, QStringLiteral("-1a2.5x"));
    QCOMPARE(q->text(), QStringLiteral("12.5"));
}

void TstPurchaseRequestScreen::cancelAsksAndRemovesTheChosenRow()
{
    Fixture f;
    f.session().user = {QStringLiteral("Tilwen科技"), QStringLiteral("生产部门"), QStringLiteral("王五")};
    f.screen().afterLogin();
    f.screen().show();
    enterRequest(f, QStringLiteral("复合肥"), QStringLiteral("20"));
    enterRequest(f, QStringLiteral("复合肥"), QStringLiteral("20"));
    ListGrid* grid = f.screen().grid();
    // Key of the row that must survive, used to check that the right row was cancelled.
    const qint64 kept = grid->rowModel()->key(0);
    grid->setCurrentIndex(grid->rowModel()->index(1, 0));
    // The first confirmation is answered no, so the row stays.
    f.prompter().answers = {false};
    QVERIFY(f.click("cancelButton"));
    // The question is recorded as title|text.
    QCOMPARE(f.prompter().asked, QStringList{QStringLiteral("是否取消？|你确定要取消此笔申请吗？")});
    QCOMPARE(grid->rowModel()->rowCount(), 2);
    // With the scripted answer used up, this confirmation goes through and removes the chosen row.
    QVERIFY(f.click("cancelButton"));
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    QCOMPARE(grid->rowModel()->key(0), kept);
    // No row is chosen in place of the cancelled one.
    f.prompter().asked.clear();
    // With no row chosen, the screen informs instead of asking.
    QVERIFY(f.click("cancelButton"));
    QCOMPARE(f.prompter().informed, QStringList{PurchaseRequestService::noRowMessage()});
    QCOMPARE(f.prompter().asked, QStringList());
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    grid->setCurrentIndex(grid->rowModel()->index(0, 0));
    QVERIFY(f.click("cancelButton"));
    QCOMPARE(grid->rowModel()->rowCount(), 0);
    // Cancel is disabled again once the grid is empty.
    QVERIFY(!f.child<QPushButton>("cancelButton")->isEnabled());
}

void TstPurchaseRequestScreen::rowRemovedByAnotherClientIsRefusedAndDropsOut()
{
    Fixture f;
    f.session().user = {QStringLiteral("Tilwen科技"), QStringLiteral("生产部门"), QStringLiteral("王五")};
    f.screen().afterLogin();
    f.screen().show();
    enterRequest(f, QStringLiteral("复合肥"), QStringLiteral("20"));
    enterRequest(f, QStringLiteral("种子"), QStringLiteral("5"));
    ListGrid* grid = f.screen().grid();
    grid->setCurrentIndex(grid->rowModel()->index(1, 0));
    // The key is captured before a second client deletes the row straight in cgsq.
    const qint64 gone = grid->currentKey();
    std::unique_ptr<Db> second = f.set().secondClient();
    second->exec(QStringLiteral("DELETE FROM cgsq WHERE rid = ?"), {gone});
    QVERIFY(f.click("approveButton"));
    // The approval is refused with the row-gone message, and the row drops out of the grid while
    // the other keeps its state.
    QCOMPARE(f.prompter().informed, QStringList{rowGoneMessage()});
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    QCOMPARE(stateOfRow(grid, 0), QStringLiteral("申请中"));
}

ARV_TEST_MAIN(TstPurchaseRequestScreen)
#include "tst_purchase_request_screen.moc"
