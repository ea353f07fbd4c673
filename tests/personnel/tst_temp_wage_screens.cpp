/*
 * Drives the temporary-worker screen and the temporary-wage screen through named child widgets,
 * with ScreenFixture supplying the account set, session, prompter and screen. Tests set up data
 * through TempWorkerService and TempWageService directly, click buttons by object name, and then
 * check prompter messages, grid rows and table counts. The settlement tests connect
 * TempWageScreen::expenseBooked to a FundsScreen to show that its half-typed expense entry is
 * emptied, and they replace the report opener to capture slip captions. The last test checks that
 * createScreens sets up the same connection on its own.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include "test_main.h"

#include "data/db.h"
#include "finance/funds_ledger.h"
#include "finance/funds_screen.h"
#include "personnel/temp_wage_screen.h"
#include "personnel/temp_wage_service.h"
#include "personnel/temp_worker_screen.h"
#include "personnel/temp_worker_service.h"
#include "report_engine.h"
#include "screen_fixture.h"
#include "shell/screen_catalog.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Adds a worker and returns the 编号 found by name, so the names within one test must be unique.
qint64 addWorker(Session& s, const QString& name)
{
    TempWorkerService(s).add({name, QStringLiteral("男"), QStringLiteral("30"), {}});
    return s.db->scalar(QStringLiteral("SELECT 编号 FROM lg WHERE 姓名 = ?"), {name}).toLongLong();
}

// With ARV_SHOT_DIR set: shows the window for a while (for a screen grab of
// the whole display) and saves its own picture there.
void keepForPicture(QWidget& w, const QString& file)
{
    // Without ARV_SHOT_DIR set this returns at once, so ordinary runs skip the six-second wait.
    const QString dir = qEnvironmentVariable("ARV_SHOT_DIR");
    if (dir.isEmpty()) return;
    w.show();
    w.move(10, 10);
    QTest::qWait(6000);
    w.grab().save(dir + QLatin1Char('/') + file);
    w.hide();
}

}  // namespace

class TstTempWageScreens : public QObject {
    Q_OBJECT
private slots:
    void workerScreenInputsAndAdd();
    void workerScreenSearchEmptiesInputs();
    void wageScreenFillsListsAndHeader();
    void recordThroughTheInputs();
    void settlementClearsFundsEntryAndOpensSlip();
    void refusedSettlementShowsNoSuccess();
    void deleteOfEntrySettledElsewhereRefused();
    void programWiresBothScreensAndTheFundsEntry();
};

void TstTempWageScreens::workerScreenInputsAndAdd()
{
    ScreenFixture<TempWorkerScreen> f;
    f.screen().show();
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("临工信息"));
    // The age input accepts digits only, and the idCard input uses its own identity-card rule.
    QCOMPARE(f.child<KeyFilteredEdit>("age")->rule(), KeyRule::Digits);
    QCOMPARE(f.child<KeyFilteredEdit>("idCard")->rule(), KeyRule::IdCard);
    // A name longer than its column is not cut: it is refused with the length message.
    const QString longName(11, QChar(u'张'));
    f.child<QLineEdit>("name")->setFocus();
    // typeText enters the text key by key, and the edit keeps all 11 characters, so the length is
    // checked only when add runs.
    test::typeText(f.child<QLineEdit>("name"), longName);
    QCOMPARE(f.child<QLineEdit>("name")->text(), longName);
    f.child<QLineEdit>("sex")->setText(QStringLiteral("男"));
    QVERIFY(f.click("add"));
    // The 10-character limit of 姓名 is reported, and nothing reaches lg.
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("“姓名”的内容太长，最多 10 个字符！")});
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM lg")).toInt(), 0);
    f.prompter().informed.clear();
    f.child<QLineEdit>("name")->setText(QStringLiteral("张三"));
    f.child<QLineEdit>("sex")->setText(QStringLiteral("男"));
    QVERIFY(f.click("add"));
    QVERIFY(f.prompter().informed.isEmpty());
    // After a successful add, the name input is emptied for the next entry.
    QCOMPARE(f.child<QLineEdit>("name")->text(), QString());
    f.child<QLineEdit>("name")->setText(QStringLiteral("李四"));
    f.child<QLineEdit>("sex")->setText(QStringLiteral("女"));
    f.click("add");
    ListGrid* grid = f.child<ListGrid>("grid");
    QCOMPARE(grid->rowModel()->rowCount(), 2);
    // A duplicate: the message, and the list shows only that name.
    f.child<QLineEdit>("name")->setText(QStringLiteral("张三"));
    f.child<QLineEdit>("sex")->setText(QStringLiteral("男"));
    f.click("add");
    QCOMPARE(f.prompter().informed, QStringList{TempWorkerService::duplicateMessage()});
    // After a duplicate is refused, the grid is filtered down to the matching name.
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    QCOMPARE(grid->rowModel()->value(0, QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    // Empty sex: nothing happens, nothing is shown.
    f.prompter().clear();
    f.child<QLineEdit>("name")->setText(QStringLiteral("王五"));
    f.child<QLineEdit>("sex")->clear();
    f.click("add");
    // Neither informed nor errors receives anything, so the empty sex input is ignored without a
    // message.
    QVERIFY(f.prompter().informed.isEmpty() && f.prompter().errors.isEmpty());
    keepForPicture(f.screen(), QStringLiteral("temp-workers.png"));
}

void TstTempWageScreens::workerScreenSearchEmptiesInputs()
{
    ScreenFixture<TempWorkerScreen> f;
    Session& s = f.session();
    addWorker(s, QStringLiteral("张三"));
    addWorker(s, QStringLiteral("李四"));
    f.screen().show();
    ListGrid* grid = f.child<ListGrid>("grid");
    // A search filters by name and then empties the search input.
    f.child<QLineEdit>("searchName")->setText(QStringLiteral("李四"));
    f.click("search");
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    QVERIFY(f.child<QLineEdit>("searchName")->text().isEmpty());
    // "1.5" is not a whole number: the search is refused, the grid is left empty and the input is
    // cleared.
    f.child<QLineEdit>("searchNumber")->setText(QStringLiteral("1.5"));
    f.click("search");
    QCOMPARE(f.prompter().informed, QStringList{TempWorkerService::numberNotWholeMessage()});
    QCOMPARE(grid->rowModel()->rowCount(), 0);
    QVERIFY(f.child<QLineEdit>("searchNumber")->text().isEmpty());
    // Delete the current row after the question.
    f.click("search");
    QCOMPARE(grid->rowModel()->rowCount(), 2);
    // A title sorts ascending, then descending; a new query shows the engine's order again.
    grid->rowModel()->clickTitle(1);
    QCOMPARE(grid->rowModel()->sortText(), QStringLiteral("姓名 ASC"));
    QCOMPARE(grid->rowModel()->value(0, QStringLiteral("姓名")).toString(), QStringLiteral("李四"));  // pinyin order
    grid->rowModel()->clickTitle(1);
    QCOMPARE(grid->rowModel()->sortText(), QStringLiteral("姓名 DESC"));
    QCOMPARE(grid->rowModel()->value(0, QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    // A new search clears sortText, and the engine's own order puts 张三 first again.
    f.click("search");
    QCOMPARE(grid->rowModel()->sortText(), QString());
    QCOMPARE(grid->rowModel()->value(0, QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    grid->selectKey(grid->rowModel()->key(0));
    f.click("delete");
    // The question is recorded as title and text joined by a bar; the deletion then goes ahead,
    // leaving one row.
    QCOMPARE(f.prompter().asked, QStringList{QStringLiteral("你确定？|确定删除吗？")});
    QCOMPARE(grid->rowModel()->rowCount(), 1);
}

void TstTempWageScreens::wageScreenFillsListsAndHeader()
{
    ScreenFixture<TempWageScreen> f;
    Session& s = f.session();
    // One td row, so each land list has an entry after its no-land item.
    f.db().insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QStringLiteral("A12")}});
    const qint64 w = addWorker(s, QStringLiteral("张三"));
    f.screen().show();
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("临工工资"));
    QCOMPARE(f.child<QLabel>("warning")->text(), QStringLiteral("当天的临工工资一定要当天记录！否则，成本核算会不精确！！"));
    for (const char* land : {"piece.land", "time.land"}) {
        QComboBox* l = f.child<QComboBox>(land);
        QCOMPARE(l->currentText(), QStringLiteral("（与土地无关）"));
        QCOMPARE(l->itemText(1), QStringLiteral("A12"));
    }
    // Only the piece-rate land list is a PickList; the time-rate one is a plain combo box.
    QVERIFY(qobject_cast<PickList*>(f.child<QComboBox>("piece.land")));
    QVERIFY(!qobject_cast<PickList*>(f.child<QComboBox>("time.land")));
    QCOMPARE(f.child<KeyFilteredEdit>("number")->rule(), KeyRule::Digits);
    for (const char* n : {"piece.amount", "piece.unitPrice", "piece.allowance", "piece.deduction", "time.amount"})
        QCOMPARE(f.child<KeyFilteredEdit>(n)->rule(), KeyRule::Number);
    QCOMPARE(f.child<QDateEdit>("piece.day")->date(), QDate(2024, 5, 20));
    QVERIFY(f.child<QRadioButton>("piece.dayWage")->isChecked());
    QCOMPARE(f.child<QPushButton>("piece.settle")->text(), QStringLiteral("查询/结算 工资"));
    QCOMPARE(f.child<QPushButton>("time.settle")->text(), QStringLiteral("查询并结算 工资"));
    // Typing a known number fills name and age from lg, while an unknown number such as 999
    // empties them.
    f.child<QLineEdit>("number")->setText(QString::number(w));
    QCOMPARE(f.child<QLineEdit>("name")->text(), QStringLiteral("张三"));
    QCOMPARE(f.child<QLineEdit>("age")->text(), QStringLiteral("30"));
    f.child<QLineEdit>("number")->setText(QStringLiteral("999"));
    QCOMPARE(f.child<QLineEdit>("name")->text(), QString());
    // The entries of a worker deleted since are still listed under his number.
    TempWageService(s).record(WageKind::Piece, {QString::number(w), QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("1"),
                                                QStringLiteral("0"), QStringLiteral("0"), TempWageService::notLandMessage(), {}, {}});
    // The worker is removed after getting an entry: the name is no longer found, but the piece
    // grid still lists the entry under the number, and the time grid lists none.
    TempWorkerService(s).remove(w);
    f.child<QLineEdit>("number")->setText(QString::number(w));
    QCOMPARE(f.child<QLineEdit>("name")->text(), QString());
    QCOMPARE(f.child<ListGrid>("piece.grid")->rowModel()->rowCount(), 1);
    QCOMPARE(f.child<ListGrid>("time.grid")->rowModel()->rowCount(), 0);
    f.child<QLineEdit>("number")->clear();
    // Clearing the number still leaves that entry listed.
    QCOMPARE(f.child<ListGrid>("piece.grid")->rowModel()->rowCount(), 1);
}

void TstTempWageScreens::recordThroughTheInputs()
{
    ScreenFixture<TempWageScreen> f;
    Session& s = f.session();
    const qint64 w = addWorker(s, QStringLiteral("张三"));
    f.screen().show();
    // No worker in the header.
    f.click("piece.record");
    // With no worker number in the header, recording is refused with the unknown-worker message.
    QCOMPARE(f.prompter().informed, QStringList{TempWageService::unknownWorkerMessage()});
    f.prompter().clear();
    f.child<QLineEdit>("number")->setText(QString::number(w));
    f.child<QLineEdit>("piece.amount")->setText(QStringLiteral("12.5"));
    f.child<QLineEdit>("piece.unitPrice")->setText(QStringLiteral("8"));
    f.child<QLineEdit>("piece.allowance")->setText(QStringLiteral("10"));
    f.click("piece.record");
    // With the deduction still empty, the entry is incomplete and is not recorded.
    QCOMPARE(f.prompter().informed, QStringList{TempWageService::pieceIncompleteMessage()});
    f.child<QLineEdit>("piece.deduction")->setText(QStringLiteral("5"));
    f.click("piece.record");
    ListGrid* grid = f.child<ListGrid>("piece.grid");
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    // 12.5 × 8 + 10 − 5 = 105, and after recording the amount input is emptied.
    QCOMPARE(grid->rowModel()->value(0, QStringLiteral("工资")).toDouble(), 105.0);
    QVERIFY(f.child<QLineEdit>("piece.amount")->text().isEmpty());
    // Clicking a row shows the worker's unpaid total.
    grid->clicked(grid->rowModel()->index(0, 1));
    QCOMPARE(f.child<QLabel>("piece.status")->text(), QStringLiteral("张三未结算计件工资合计：105.00元"));
    keepForPicture(f.screen(), QStringLiteral("temp-wages.png"));
}

void TstTempWageScreens::settlementClearsFundsEntryAndOpensSlip()
{
    ScreenFixture<TempWageScreen> f;
    Session& s = f.session();
    FundsLedger(f.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 5, 1), {});
    const qint64 w = addWorker(s, QStringLiteral("张三"));
    TempWageService(s).record(WageKind::Piece, {QString::number(w), QStringLiteral("采摘"), QStringLiteral("12.5"), QStringLiteral("8"),
                                                QStringLiteral("10"), QStringLiteral("5"), TempWageService::notLandMessage(), {}, {}});
    FundsScreen funds(f.context());
    // Through this connection a booked expense empties the funds screen's expense entry; 77 is
    // typed beforehand to show it.
    QObject::connect(&f.screen(), &TempWageScreen::expenseBooked, &funds, &FundsScreen::expenseBookedElsewhere);
    funds.findChild<QLineEdit*>(QStringLiteral("expenseAmount"))->setText(QStringLiteral("77"));
    QStringList slips;
    // The opener records slip captions instead of opening a window.
    f.screen().setReportOpener([&](const report::Report& r) { slips << r.caption; });
    f.screen().show();
    f.click("piece.settle");
    QCOMPARE(f.prompter().asked, QStringList{QStringLiteral("要结算吗？|你要结算此日计件工资吗？")});
    // The question comes before settling, and the total is reported as the negative amount booked,
    // −105.00.
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("已完成结算，并列账！合计：-105.00元")});
    QCOMPARE(slips, QStringList{QStringLiteral("2024年05月20日临工计件工资表")});
    QVERIFY(funds.findChild<QLineEdit*>(QStringLiteral("expenseAmount"))->text().isEmpty());
    // The settled entry leaves the unpaid grid, while the status line shows the day's settled
    // total of 105.00.
    QCOMPARE(f.child<ListGrid>("piece.grid")->rowModel()->rowCount(), 0);
    QCOMPARE(f.child<QLabel>("piece.status")->text(), QStringLiteral("此日未结算计件工资合计：105.00元"));
    // Again: nothing left to settle, no question.
    f.prompter().clear();
    f.click("piece.settle");
    // A second settle finds nothing left, so it informs without asking.
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("此日没有未结算的工资！")});
    QVERIFY(f.prompter().asked.isEmpty());
}

void TstTempWageScreens::refusedSettlementShowsNoSuccess()
{
    ScreenFixture<TempWageScreen> f;
    Session& s = f.session();
    const qint64 w = addWorker(s, QStringLiteral("张三"));
    // A time entry of 2 hours at 8 is worth 16 yuan; no funds are booked in this test, so settling
    // it exceeds the balance.
    TempWageService(s).record(WageKind::Time, {QString::number(w), QStringLiteral("除草"), QStringLiteral("2"), QStringLiteral("8"),
                                               QStringLiteral("0"), QStringLiteral("0"), TempWageService::notLandMessage(), {}, {}});
    int booked = 0;
    QObject::connect(&f.screen(), &TempWageScreen::expenseBooked, [&] { ++booked; });
    QStringList slips;
    f.screen().setReportOpener([&](const report::Report& r) { slips << r.caption; });
    f.screen().show();
    f.child<QRadioButton>("time.monthWage")->setChecked(true);
    f.click("time.settle");
    QCOMPARE(f.prompter().asked, QStringList{QStringLiteral("要结算吗？|你要结算此月计时工资吗？")});
    // The settlement is refused with the over-balance message: no slip opens, expenseBooked never
    // fires and the entry stays unpaid.
    QCOMPARE(f.prompter().informed, QStringList{FundsLedger::overBalanceMessage()});
    QVERIFY(slips.isEmpty());
    QCOMPARE(booked, 0);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM jsgz WHERE 已发否 = '未发'")).toInt(), 1);
    // Cancel: stays a query.
    f.prompter().clear();
    // Answering no to the question leaves the click a plain query: nothing is informed and the
    // status shows the unpaid total of 2 × 8 = 16.00.
    f.prompter().answers << false;
    f.click("time.settle");
    QVERIFY(f.prompter().informed.isEmpty());
    QCOMPARE(f.child<QLabel>("time.status")->text(), QStringLiteral("未结算计时工资合计：16.00元"));
}

void TstTempWageScreens::deleteOfEntrySettledElsewhereRefused()
{
    ScreenFixture<TempWageScreen> f;
    Session& s = f.session();
    FundsLedger(f.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 5, 1), {});
    const qint64 w = addWorker(s, QStringLiteral("张三"));
    TempWageService(s).record(WageKind::Piece, {QString::number(w), QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("8"),
                                                QStringLiteral("0"), QStringLiteral("0"), TempWageService::notLandMessage(), {}, {}});
    f.screen().show();
    ListGrid* grid = f.child<ListGrid>("piece.grid");
    grid->selectKey(grid->rowModel()->key(0));
    QCOMPARE(grid->currentValue(QStringLiteral("已发否")).toString(), QStringLiteral("未发"));
    // Another client settles the day while this grid still shows the entry unpaid.
    auto other = f.set().secondClient();
    // The session copy differs only in its db, which points to the second connection.
    Session os = s;
    os.db = other.get();
    TempWageService(os).settle(WageKind::Piece, QDate(2024, 5, 20), WagePeriod::Day);
    f.click("piece.delete");
    QCOMPARE(f.prompter().informed, QStringList{TempWageService::paidNotDeletableMessage()});
    // The service refuses to delete the entry the other client settled, so the row remains.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM jjgz")).toInt(), 1);
    // The list shows it settled now; a second try is refused before the question.
    f.prompter().clear();
    // The refused attempt refreshed the list, so it now shows the entry as paid and the screen
    // refuses before asking anything.
    grid->selectKey(grid->rowModel()->key(0));
    f.click("piece.delete");
    QVERIFY(f.prompter().asked.isEmpty());
    QCOMPARE(f.prompter().informed, QStringList{TempWageService::paidNotDeletableMessage()});
}

void TstTempWageScreens::programWiresBothScreensAndTheFundsEntry()
{
    TestAccountSet set;
    Session s = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&s, &prompter};
    Screens screens;
    // createScreens builds every screen for the context and connects them to each other.
    createScreens(screens, context);
    QVERIFY(qobject_cast<TempWorkerScreen*>(screens.screen(screen_id::tempWorkers)));
    auto* wages = qobject_cast<TempWageScreen*>(screens.screen(screen_id::tempWages));
    auto* funds = qobject_cast<FundsScreen*>(screens.screen(screen_id::funds));
    QVERIFY(wages && funds);
    FundsLedger(set.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 5, 1), {});
    const qint64 w = addWorker(s, QStringLiteral("张三"));
    TempWageService(s).record(WageKind::Piece, {QString::number(w), QStringLiteral("采摘"), QStringLiteral("2"), QStringLiteral("8"),
                                                QStringLiteral("0"), QStringLiteral("0"), TempWageService::notLandMessage(), {}, {}});
    auto* amount = funds->findChild<QLineEdit*>(QStringLiteral("expenseAmount"));
    auto* remark = funds->findChild<QLineEdit*>(QStringLiteral("expenseRemark"));
    amount->setText(QStringLiteral("50"));
    // A half-typed expense in the funds screen, which the settlement should clear.
    remark->setText(QStringLiteral("未完成的出账"));
    // An empty opener keeps a slip window from opening.
    wages->setReportOpener([](const report::Report&) {});
    QVERIFY(screens.open(screen_id::tempWages));
    wages->findChild<QPushButton*>(QStringLiteral("piece.settle"))->click();
    // 2 × 8 = 16, reported as the negative booked amount.
    QCOMPARE(prompter.informed, QStringList{QStringLiteral("已完成结算，并列账！合计：-16.00元")});
    // The funds screen's expense entry is emptied, as after 出账.
    QVERIFY(amount->text().isEmpty());
    QVERIFY(remark->text().isEmpty());
}

ARV_TEST_MAIN(TstTempWageScreens)
#include "tst_temp_wage_screens.moc"
