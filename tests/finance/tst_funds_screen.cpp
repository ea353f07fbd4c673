/*
 * Drives the funds screen the way a user would: each test starts from a fresh account set and
 * builds a FundsScreen on its session. It then finds widgets by object name, types into them,
 * picks entries and clicks buttons. Results are read back from the grid's row model, the totals
 * and balance labels, the pie view and the zj table. Messages, errors and questions come back
 * through the RecordingPrompter, and reports through the opener set in init. Some bookings are
 * made around the screen, through FundsLedger, a second client or SalaryService, to check that the
 * screen picks up data it did not write itself.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "finance/funds_ledger.h"
#include "finance/funds_pie_view.h"
#include "finance/funds_screen.h"
#include "personnel/salary_service.h"
#include "recording_prompter.h"
#include "report_engine.h"
#include "test_db.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

void fillSample(Db& db)
{
    FundsLedger l(db);
    l.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(50000), QDate(2024, 1, 2), QStringLiteral("开办资金"));
    l.bookIncome(QStringLiteral("上级拨款"), Money::fromYuan(12000), QDate(2024, 3, 1), {});
    l.bookExpense(QStringLiteral("购买机械"), Money::fromYuan(18000), QDate(2024, 3, 12), QStringLiteral("拖拉机一台"));
    l.bookIncome(QStringLiteral("产品销售额"), Money::fromYuan(8600), QDate(2024, 4, 18), QStringLiteral("苹果苗 2000 株"));
    l.bookExpense(QStringLiteral("职工工资"), Money::fromYuan(9450), QDate(2024, 4, 30), QStringLiteral("04月工资"));
    l.bookExpense(QStringLiteral("交纳税款"), Money::fromYuan(1320.5), QDate(2024, 5, 10), {});
    l.bookIncome(QStringLiteral("副产品销售"), Money::fromYuan(730), QDate(2024, 5, 16), {});
    l.bookExpense(QStringLiteral("购买工具"), Money::fromYuan(0.4), QDate(2024, 5, 18), QStringLiteral("不到半元"));
    l.bookExpense(QStringLiteral("临工计件工资"), Money::fromYuan(2400), QDate(2024, 5, 19), QStringLiteral("2024年05月计件工资(2024-05-19 结算)"));
}

}  // namespace

class TstFundsScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void init();
    void cleanup();
    void captionsAndInitialInputs();
    void showingRefreshes();
    void amountKeyFilter();
    void pickOnlyLists();
    void redRowsForExpenses();
    void filterChangeShowsPie();
    void incomeEntry();
    void expenseOverBalanceKeepsInputs();
    void incompleteEntry();
    void deleteRow();
    void deleteWithEmptyList();
    void pressExpenseForOtherScreen();
    void bookedElsewhereClearsInputs();
    void reportsOpened();
    void bookingUpdatesTheShownList();
    void screenshot();
    void inexactBalanceLine();
    void salaryPaymentUpdatesOpenScreen();
    void activationShowsCurrentData();
    void viewKeepsTotalsAndBalanceTogether();
    void amountInputLimited();
    void fitsTheScreen();

private:
    // Looks a widget up by its objectName, which must match the given name exactly. findChild
    // gives null when no child has that name.
    template <class T> T* child(const char* name) { return m_screen->findChild<T*>(QLatin1String(name)); }
    void click(const char* button) { child<QPushButton>(button)->click(); }

    // Owns the test database and its accounts; m_session is copied out of it in init.
    std::unique_ptr<TestAccountSet> m_set;
    Session m_session;
    RecordingPrompter m_prompter;
    // Holds the addresses of m_session and m_prompter, so the screen built on it works on these
    // two members directly.
    ScreenContext m_context;
    std::unique_ptr<FundsScreen> m_screen;
    // Reports the screen asks to open are caught here by the opener set in init, instead of being
    // shown.
    QList<report::Report> m_reports;
};

void TstFundsScreen::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_session = m_set->session();
    m_prompter.clear();
    // Queued answers are cleared as well, so an answer left from one test cannot reply to another
    // test's question.
    m_prompter.answers.clear();
    // Built after m_session is reassigned, so the context points at this test's session.
    m_context = ScreenContext{&m_session, &m_prompter};
    m_screen = std::make_unique<FundsScreen>(m_context);
    m_reports.clear();
    // The lambda keeps this. The screen is released in cleanup before the fixture is torn down.
    m_screen->setReportOpener([this](const report::Report& r) { m_reports << r; });
}

void TstFundsScreen::cleanup()
{
    // The screen goes first, because its context points into m_session, which came from m_set.
    m_screen.reset();
    m_set.reset();
}

void TstFundsScreen::captionsAndInitialInputs()
{
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("资金分析"));
    QCOMPARE(child<QComboBox>("range")->currentText(), QStringLiteral("全部"));
    QCOMPARE(child<QComboBox>("kind")->currentText(), QStringLiteral("全部"));
    // The tests use kind index 1 for 收入 and index 2 for 支出.
    QCOMPARE(child<QComboBox>("kind")->count(), 3);
    QCOMPARE(child<QComboBox>("incomeSource")->currentText(), QStringLiteral("原始资金"));
    QCOMPARE(child<QComboBox>("expensePurpose")->currentText(), QStringLiteral("购买生产资料"));
    // Of the 19 purposes, the tests use index 1 (购买工具) and index 16, which is stored as 支付通讯费.
    QCOMPARE(child<QComboBox>("expensePurpose")->count(), 19);
    QCOMPARE(child<QPushButton>("quit")->text(), QStringLiteral("退  出"));
    for (const char* b : {"view", "income", "expense", "delete", "detailReport", "summaryReport"}) QVERIFY(child<QPushButton>(b));
    ListGrid* grid = child<ListGrid>("grid");
    QCOMPARE(grid->rowModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("资金来源/用途"));
    QCOMPARE(grid->toolTip(), QStringLiteral("点击标题排序！"));
    QVERIFY(grid->isSortable());
    QStringList labels;
    for (QLabel* l : m_screen->findChildren<QLabel*>()) labels << l->text();
    for (const char* text : {"资金明细", "财务分析", "查看范围", "查看类型", "从", "到", "合计(元)：", "来源", "用途"})
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
}

void TstFundsScreen::showingRefreshes()
{
    fillSample(m_set->db());
    // The kind is chosen before the screen is shown. Showing still lists all nine rows, yet the
    // combo keeps 收入.
    child<QComboBox>("kind")->setCurrentIndex(1);  // kept while hidden
    m_screen->show();
    ListGrid* grid = child<ListGrid>("grid");
    QCOMPARE(grid->rowModel()->rowCount(), 9);
    QCOMPARE(grid->rowModel()->key(0), 9);
    // With every row listed, both sums are shown. Expenses appear as a positive 31170.90 although
    // the table stores them negative.
    QCOMPARE(child<QLabel>("totals")->text(), QStringLiteral("收入：71330.00   支出：31170.90"));
    // 71330 − 31170.90 = 40159.10, and a positive balance is drawn in black.
    QCOMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前结余40159.10元"));
    QCOMPARE(child<QLabel>("balance")->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The test expects the period to end on 2024-05-20 and to start seven days earlier.
    QCOMPARE(child<QDateEdit>("to")->date(), QDate(2024, 5, 20));
    QCOMPARE(child<QDateEdit>("from")->date(), QDate(2024, 5, 13));
    QCOMPARE(child<QComboBox>("kind")->currentText(), QStringLiteral("收入"));
    auto* pie = child<FundsPieView>("pie");
    // There is no pie until a kind is picked after showing; until then the title holds the hint.
    QVERIFY(!pie->series()->isVisible());
    QCOMPARE(pie->title(), FundsService::pieHint());
    QVERIFY(m_prompter.informed.isEmpty());
    QVERIFY(m_prompter.errors.isEmpty());
}

void TstFundsScreen::amountKeyFilter()
{
    auto* amount = child<QLineEdit>("incomeAmount");
    // Letters, the minus sign and the space are dropped, while digits and the point are kept: "12"
    // "." "5" "3" gives "12.53".
    QTest::keyClicks(amount, QStringLiteral("12a.5-x 3"));
    QCOMPARE(amount->text(), QStringLiteral("12.53"));
    QTest::keyClick(amount, Qt::Key_Backspace);
    QCOMPARE(amount->text(), QStringLiteral("12.5"));
    // Editing keys still work: Home then Delete removes the leading 1.
    QTest::keyClick(amount, Qt::Key_Home);
    QTest::keyClick(amount, Qt::Key_Delete);
    QCOMPARE(amount->text(), QStringLiteral("2.5"));
    QCOMPARE(qobject_cast<KeyFilteredEdit*>(amount)->inputLimit(), 15);  // 12 integer digits, the point, 2 decimals
}

void TstFundsScreen::pickOnlyLists()
{
    auto* purpose = child<QComboBox>("expensePurpose");
    purpose->lineEdit()->setFocus();
    // Typed keys are refused in the editable combo, so its text stays on the listed item.
    QTest::keyClicks(purpose->lineEdit(), QStringLiteral("abc1."));
    QCOMPARE(purpose->currentText(), QStringLiteral("购买生产资料"));
    QTest::keyClick(purpose->lineEdit(), Qt::Key_End);
    // Backspace is let through and trims the shown text. Pressing Return afterwards adds no item.
    QTest::keyClick(purpose->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(purpose->currentText(), QStringLiteral("购买生产资"));
    purpose->setCurrentIndex(1);
    QCOMPARE(purpose->currentText(), QStringLiteral("购买工具"));
    QTest::keyClick(purpose, Qt::Key_Return);
    QCOMPARE(purpose->count(), 19);  // nothing added
}

void TstFundsScreen::redRowsForExpenses()
{
    fillSample(m_set->db());
    m_screen->show();
    RowSetModel* m = child<ListGrid>("grid")->rowModel();
    for (int row = 0; row < m->rowCount(); ++row) {
        // Amounts are read by column name; the model holds them signed.
        const double amount = m->value(row, QStringLiteral("金额")).toDouble();
        const QVariant colour = m->data(m->index(row, 0), Qt::ForegroundRole);
        // -0.4 rounds to 0 and stays black.
        QCOMPARE(colour.isValid(), amount < -0.5);
        if (colour.isValid()) QCOMPARE(colour.value<QColor>(), QColor(Qt::red));
    }
}

void TstFundsScreen::filterChangeShowsPie()
{
    fillSample(m_set->db());
    m_screen->show();
    // Five expenses are listed, with the newest, ID 9 (2400 on 05-19), on top. With a single kind,
    // the totals label shows just its sum without prefixes.
    child<QComboBox>("kind")->setCurrentIndex(2);  // 支出
    ListGrid* grid = child<ListGrid>("grid");
    QCOMPARE(grid->rowModel()->rowCount(), 5);
    QCOMPARE(grid->rowModel()->key(0), 9);
    QCOMPARE(child<QLabel>("totals")->text(), QStringLiteral("31170.90"));
    auto* pie = child<FundsPieView>("pie");
    QVERIFY(pie->series()->isVisible());
    QCOMPARE(pie->title(), QStringLiteral("支出分析"));
    // There is one slice for each of the five purposes.
    QCOMPARE(pie->series()->count(), 5);
    QStringList labels;
    for (QPieSlice* s : pie->series()->slices()) {
        labels << s->label();
        QVERIFY(s->isLabelVisible());
        QVERIFY(s->value() > 0);  // drawn by size
    }
    // 18000 / 31170.9 = 0.5775, shown with one decimal as 57.7%.
    QVERIFY2(labels.contains(QStringLiteral("购买机械 57.7%")), qPrintable(labels.join(u',')));

    // A period: the date change alone re-runs 查看明细.
    child<QComboBox>("range")->setCurrentIndex(1);
    // Only the 0.4 on 05-18 and the 2400 on 05-19 fall in that week.
    QCOMPARE(grid->rowModel()->rowCount(), 2);  // 2024-05-13 … 2024-05-20
    child<QDateEdit>("from")->setDate(QDate(2024, 4, 1));
    // Starting at 2024-04-01 adds 9450 (04-30) and 1320.5 (05-10): 9450 + 1320.5 + 0.4 + 2400 =
    // 13170.90.
    QCOMPARE(grid->rowModel()->rowCount(), 4);
    QCOMPARE(child<QLabel>("totals")->text(), QStringLiteral("13170.90"));
    // The balance line stays as it was.
    QCOMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前结余40159.10元"));
}

void TstFundsScreen::incomeEntry()
{
    m_screen->show();
    // keyClicks goes through the key filter, just as typing does.
    QTest::keyClicks(child<QLineEdit>("incomeAmount"), QStringLiteral("1500"));
    child<QComboBox>("incomeSource")->setCurrentIndex(1);
    child<QLineEdit>("incomeRemark")->setText(QStringLiteral("五月拨款"));
    // A value left in the expense entry checks that 入账 clears only its own inputs.
    child<QLineEdit>("expenseAmount")->setText(QStringLiteral("9"));
    click("income");
    QVERIFY(m_prompter.informed.isEmpty());
    QCOMPARE(child<QLineEdit>("incomeAmount")->text(), QString());
    QCOMPARE(child<QLineEdit>("incomeRemark")->text(), QString());
    QCOMPARE(child<QLineEdit>("expenseAmount")->text(), QStringLiteral("9"));  // 入账 leaves the expense entry
    QCOMPARE(child<ListGrid>("grid")->rowModel()->rowCount(), 1);
    QCOMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前结余1500.00元"));

    child<QLineEdit>("expenseRemark")->setText(QStringLiteral("电话费"));
    // Index 16 is stored as 支付通讯费. The amount booked is the 9 left in the expense entry from
    // above.
    child<QComboBox>("expensePurpose")->setCurrentIndex(16);
    child<QLineEdit>("incomeRemark")->setText(QStringLiteral("x"));
    // 出账 clears all four inputs, including the income remark "x".
    click("expense");
    QVERIFY(m_prompter.informed.isEmpty());
    for (const char* input : {"incomeAmount", "incomeRemark", "expenseAmount", "expenseRemark"})
        QCOMPARE(child<QLineEdit>(input)->text(), QString());
    const RowSet rs = m_set->db().select(QStringLiteral("SELECT 类型, 金额 FROM zj ORDER BY \"ID\""));
    QCOMPARE(rs.value(1, 0).toString(), QStringLiteral("支付通讯费"));
    // Expenses are stored negative, and 1500 − 9 leaves 1491.
    QCOMPARE(rs.value(1, 1).toDouble(), -9.0);
    QCOMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前结余1491.00元"));
}

void TstFundsScreen::expenseOverBalanceKeepsInputs()
{
    FundsLedger l(m_set->db());
    // The balance is 10000 − 6000 = 4000.
    l.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10000), QDate(2024, 5, 1), {});
    l.bookExpense(QStringLiteral("购买车辆"), Money::fromYuan(6000), QDate(2024, 5, 2), {});
    m_screen->show();
    child<QLineEdit>("expenseAmount")->setText(QStringLiteral("4000.5"));
    child<QLineEdit>("expenseRemark")->setText(QStringLiteral("备用"));
    // 4000.5 is over the 4000 balance, so it is refused with a message. The inputs stay so they
    // can be corrected.
    click("expense");
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("超出结余资金，无法出账！")});
    QCOMPARE(child<QLineEdit>("expenseAmount")->text(), QStringLiteral("4000.5"));
    QCOMPARE(child<QLineEdit>("expenseRemark")->text(), QStringLiteral("备用"));

    m_prompter.clear();
    child<QLineEdit>("expenseAmount")->setText(QStringLiteral("4000"));
    // An expense of exactly the balance is allowed. The remaining zero is expected to show as 超支
    // in red.
    click("expense");
    QVERIFY(m_prompter.informed.isEmpty());
    QCOMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前超支0.00元"));
    QCOMPARE(child<QLabel>("balance")->palette().color(QPalette::WindowText), QColor(Qt::red));
}

void TstFundsScreen::incompleteEntry()
{
    m_screen->show();
    child<QLineEdit>("incomeRemark")->setText(QStringLiteral("留着"));
    // With the amount empty, a message is shown and the remark typed so far stays.
    click("income");
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("请填写全部信息！")});
    QCOMPARE(child<QLineEdit>("incomeRemark")->text(), QStringLiteral("留着"));
    // A non-number reaches the error box and writes nothing.
    m_prompter.clear();
    // setText bypasses the key filter, so a malformed number reaches the booking. It ends in the
    // error box, not in the 请填写 message.
    child<QLineEdit>("incomeAmount")->setText(QStringLiteral("1.2.3"));
    click("income");
    QCOMPARE(m_prompter.errors.size(), 1);
    QCOMPARE(m_set->db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 0);
}

void TstFundsScreen::deleteRow()
{
    fillSample(m_set->db());
    m_screen->show();
    ListGrid* grid = child<ListGrid>("grid");
    // This is row 2 of the nine. Its key is kept to check that exactly this ID is deleted.
    grid->setCurrentIndex(grid->rowModel()->index(2, 0));
    const qint64 id = grid->currentKey();
    // The prompter answers confirmations with the queued values in order, and false cancels the
    // delete.
    m_prompter.answers = {false};
    click("delete");
    // asked records the question's title and text joined by "|".
    QCOMPARE(m_prompter.asked, QStringList{QStringLiteral("你确定？|确定删除吗？")});
    QCOMPARE(m_set->db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 9);
    m_prompter.answers = {true};
    // The row is chosen again before the confirmed delete.
    grid->setCurrentIndex(grid->rowModel()->index(2, 0));
    click("delete");
    QCOMPARE(m_set->db().scalar(QStringLiteral("SELECT count(*) FROM zj WHERE \"ID\" = ?"), {id}).toInt(), 0);
    QCOMPARE(grid->rowModel()->rowCount(), 8);
    QVERIFY(m_prompter.informed.isEmpty());
}

void TstFundsScreen::deleteWithEmptyList()
{
    m_screen->show();
    click("delete");
    // With nothing selected, a message is shown and no confirmation is asked.
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("请选择要删除的条目！")});
    QVERIFY(m_prompter.asked.isEmpty());
}

void TstFundsScreen::pressExpenseForOtherScreen()
{
    FundsLedger(m_set->db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 5, 1), {});
    m_session.permissions.funds = false;  // e.g. a land-number user
    // pressExpense takes amount, type and remark plus the caller's right. It books even with the
    // funds permission off, but 1000.5 is over the 1000 balance, so it returns OverBalance with
    // the button's message.
    const EntryOutcome over = m_screen->pressExpense({QStringLiteral("1000.5"), QStringLiteral("土地租金"), QStringLiteral("一分场12号土地租入租金")}, Right::ProductionData);
    QCOMPARE(over.result, EntryResult::OverBalance);
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("超出结余资金，无法出账！")});
    const EntryOutcome ok = m_screen->pressExpense({QStringLiteral("800"), QStringLiteral("土地租金"), QStringLiteral("一分场12号土地租入租金")}, Right::ProductionData);
    // A booked outcome carries the new row's ID. The screen's own expense amount is cleared, as
    // after a click.
    QVERIFY(ok.booked());
    QCOMPARE(child<QLineEdit>("expenseAmount")->text(), QString());
    const RowSet rs = m_set->db().select(QStringLiteral("SELECT 类型, 金额, 备注 FROM zj WHERE \"ID\" = ?"), {ok.id});
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("土地租金"));
    QCOMPARE(rs.value(0, 1).toDouble(), -800.0);
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("一分场12号土地租入租金"));
    QVERIFY(m_screen->pressIncome({QStringLiteral("300"), QStringLiteral("土地租金"), QStringLiteral("一分场3号土地租出租金")}, Right::ProductionData).booked());
    QVERIFY(m_prompter.errors.isEmpty());
}

void TstFundsScreen::bookedElsewhereClearsInputs()
{
    m_screen->show();
    for (const char* input : {"incomeAmount", "incomeRemark", "expenseAmount", "expenseRemark"})
        child<QLineEdit>(input)->setText(QStringLiteral("1"));
    FundsLedger(m_set->db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10), QDate(2024, 5, 20), {});
    // The ledger books outside the screen. incomeBookedElsewhere clears the income amount and
    // relists the grid with the new row, but leaves the expense inputs.
    m_screen->incomeBookedElsewhere();
    QCOMPARE(child<QLineEdit>("incomeAmount")->text(), QString());
    QCOMPARE(child<QLineEdit>("expenseAmount")->text(), QStringLiteral("1"));
    QCOMPARE(child<ListGrid>("grid")->rowModel()->rowCount(), 1);
    // expenseBookedElsewhere clears the expense amount and remark in turn.
    m_screen->expenseBookedElsewhere();
    QCOMPARE(child<QLineEdit>("expenseAmount")->text(), QString());
    QCOMPARE(child<QLineEdit>("expenseRemark")->text(), QString());
}

void TstFundsScreen::reportsOpened()
{
    fillSample(m_set->db());
    m_screen->show();
    // Range index 1 is the week 2024-05-13 to 05-20 and kind index 1 is 收入, so only 副产品销售 730
    // qualifies.
    child<QComboBox>("range")->setCurrentIndex(1);
    child<QComboBox>("kind")->setCurrentIndex(1);
    click("detailReport");
    QCOMPARE(m_reports.size(), 1);
    report::PageModel detail = report::layoutReport(m_reports.first());
    QVERIFY(detail.pages[0].containsText(
        QStringLiteral("时间范围：2024-05-13至2024-05-20   收支类型：收入   共计： 730.00元人民币")));
    QVERIFY(detail.pages[0].containsText(QStringLiteral("副产品销售")));
    QVERIFY(!detail.pages[0].containsText(QStringLiteral("交纳税款")));

    // The summary uses the same period but ignores the kind: the expenses there are 0.4 + 2400 =
    // 2400.40.
    click("summaryReport");
    QCOMPARE(m_reports.size(), 2);
    const report::PageModel summary = report::layoutReport(m_reports.last());
    QVERIFY(summary.pages[0].containsText(QStringLiteral("时间范围：2024-05-13至2024-05-20")));
    QVERIFY(summary.pages[0].containsText(QStringLiteral("临工计件工资")));  // the kind does not matter
    QVERIFY(summary.pages[0].containsText(QStringLiteral("-2400.40元")));
}

void TstFundsScreen::bookingUpdatesTheShownList()
{
    // A long ledger: the list shows its first page, more as it scrolls.
    m_set->db().transaction([&] {
        // All 450 one-yuan incomes are booked in one transaction.
        FundsLedger ledger(m_set->db());
        for (int i = 0; i < 450; ++i) ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(1), QDate(2024, 5, 1), {});
    });
    m_screen->show();
    ListGrid* grid = child<ListGrid>("grid");
    RowSetModel* m = grid->rowModel();
    // The model fetches 200 rows at a time, and fetchMore adds the next 200.
    QCOMPARE(m->rowCount(), 200);
    m->fetchMore({});
    QCOMPARE(m->rowCount(), 400);
    grid->setCurrentIndex(m->index(300, 0));
    const qint64 chosen = grid->currentKey();

    // A booking puts its row on top and keeps what was fetched; the totals
    // and the balance follow.
    child<QLineEdit>("incomeAmount")->setText(QStringLiteral("50"));
    click("income");
    // The new row (ID 451) goes on top without a refetch, so the 400 fetched rows become 401.
    QCOMPARE(m->rowCount(), 401);
    QCOMPARE(m->key(0), 451);
    QCOMPARE(m->value(0, QStringLiteral("金额")).toDouble(), 50.0);
    QCOMPARE(grid->currentKey(), chosen);  // the user's row stays chosen, one place down
    // Row 300 has moved to 301 under the new row.
    QCOMPARE(grid->currentRowIndex(), 301);
    // Incomes are 450 + 50 = 500. There are no expenses, so nothing follows 支出.
    QCOMPARE(child<QLabel>("totals")->text(), QStringLiteral("收入：500.00   支出："));
    QCOMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前结余500.00元"));

    // Deleting takes out just that row.
    grid->setCurrentIndex(m->index(5, 0));
    const qint64 gone = grid->currentKey();
    click("delete");
    // Row 5 is a one-yuan income, so the income total drops to 500 − 1 = 499.
    QCOMPARE(m->rowCount(), 400);
    QCOMPARE(m->rowOfKey(gone), -1);
    QCOMPARE(child<QLabel>("totals")->text(), QStringLiteral("收入：499.00   支出："));

    // A sorted list starts again unsorted, as a new query does.
    m->clickTitle(1);
    // Sorting by a column title refetches the first 200 rows.
    QCOMPARE(m->rowCount(), 200);
    child<QLineEdit>("incomeAmount")->setText(QStringLiteral("2"));
    click("income");
    // The booking clears the sort and runs the query again, so the newest ID, 452, heads a fresh
    // batch of 200.
    QCOMPARE(m->sortText(), QString());
    QCOMPARE(m->key(0), 452);
    QCOMPARE(m->rowCount(), 200);

    // The detail report prints every row of the list, not only those fetched.
    click("detailReport");
    QCOMPARE(m_reports.size(), 1);
    // The report's source holds 450 + 50 + 2 − 1 = 451 rows, against the 200 fetched.
    QCOMPARE(m_reports.first().sections.first().source().rowCount(), 451);
}

void TstFundsScreen::screenshot()
{
    fillSample(m_set->db());
    m_screen->show();
    child<QComboBox>("kind")->setCurrentIndex(2);
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    // The grid fits its columns to what it has painted.
    m_screen->grab();
    QTest::qWait(20);
    const QImage image = m_screen->grab().toImage();
    QCOMPARE(image.size(), m_screen->size());
    // To look at it by hand: ARV_KEEP_OUTPUT=<folder> writes funds.png there.
    if (const QString keep = qEnvironmentVariable("ARV_KEEP_OUTPUT"); !keep.isEmpty()) {
        QVERIFY(image.save(keep + QStringLiteral("/funds.png")));
        // The whole screen, window frame included (meaningful on a real display).
        QTest::qWait(300);
        QVERIFY(m_screen->screen()->grabWindow(0).save(keep + QStringLiteral("/funds-screen.png")));
    }
}

namespace {
// The text colour the balance label is drawn with.
QColor balanceColour(QLabel* l) { return l->palette().color(QPalette::WindowText); }
}  // namespace

void TstFundsScreen::inexactBalanceLine()
{
    FundsLedger l(m_set->db());
    // After 300.3 − 100.1 − 200.2, the test expects the line to read 超支0.00 in red, as a zero
    // balance does, while the totals show equal sums.
    l.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(300.3), QDate(2024, 5, 1), {});
    l.bookExpense(QStringLiteral("购买工具"), Money::fromYuan(100.1), QDate(2024, 5, 2), {});
    l.bookExpense(QStringLiteral("购买工具"), Money::fromYuan(200.2), QDate(2024, 5, 3), {});
    m_screen->show();
    auto* balance = child<QLabel>("balance");
    QCOMPARE(balance->text(), QStringLiteral("目前超支0.00元"));
    QCOMPARE(balanceColour(balance), QColor(Qt::red));
    QCOMPARE(child<QLabel>("totals")->text(), QStringLiteral("收入：300.30   支出：300.30"));
    if (const QString keep = qEnvironmentVariable("ARV_KEEP_OUTPUT"); !keep.isEmpty()) {
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QTest::qWait(300);
        QVERIFY(m_screen->screen()->grabWindow(0).save(keep + QStringLiteral("/funds-inexact.png")));
    }
}

void TstFundsScreen::salaryPaymentUpdatesOpenScreen()
{
    FundsLedger(m_set->db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10000), QDate(2024, 5, 1), {});
    m_screen->show();
    auto* balance = child<QLabel>("balance");
    QCOMPARE(balance->text(), QStringLiteral("目前结余10000.00元"));
    // 人事工资 pays the month's salaries through the same session.
    SalaryService pay(m_session);
    // Takes the first rid in gzxx. Its salary is set to 6560.75 with the other twelve fields at
    // zero.
    const qint64 rid = m_set->db().scalar(QStringLiteral("SELECT rid FROM gzxx ORDER BY rid LIMIT 1")).toLongLong();
    pay.modifySalary(rid, QStringLiteral("系统管理员"),
                     {QStringLiteral("6560.75"), "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    pay.paySalaries();
    // QTRY_COMPARE waits until the open screen shows 10000 − 6560.75 = 3439.25. The grid gains the
    // salary row.
    QTRY_COMPARE(balance->text(), QStringLiteral("目前结余3439.25元"));
    QCOMPARE(child<ListGrid>("grid")->rowModel()->rowCount(), 2);
    // An expense of 5000 is then refused with the screen showing why.
    child<QLineEdit>("expenseAmount")->setText(QStringLiteral("5000"));
    click("expense");
    // 5000 is over 3439.25, so the expense is refused.
    QCOMPARE(m_prompter.informed.last(), QStringLiteral("超出结余资金，无法出账！"));
    QVERIFY(m_prompter.errors.isEmpty());
}

void TstFundsScreen::activationShowsCurrentData()
{
    FundsLedger(m_set->db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10000), QDate(2024, 5, 1), {});
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    child<QComboBox>("kind")->setCurrentIndex(2);  // the user's 查看明细 choice stays
    // Another client books while the screen is behind other windows.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    const std::unique_ptr<Db> second = m_set->secondClient();
    FundsLedger(*second).bookExpense(QStringLiteral("购买工具"), Money::fromYuan(2500.5), QDate(2024, 5, 20), {});
    // The screen shows no change until it is activated again.
    QCOMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前结余10000.00元"));
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    // On activation the balance becomes 10000 − 2500.5 = 7499.50. With the kind still 支出, the
    // totals show only 2500.50 and the grid one row.
    QTRY_COMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前结余7499.50元"));
    QCOMPARE(child<QLabel>("totals")->text(), QStringLiteral("2500.50"));
    QCOMPARE(child<QComboBox>("kind")->currentIndex(), 2);
    QCOMPARE(child<ListGrid>("grid")->rowModel()->rowCount(), 1);
}

void TstFundsScreen::viewKeepsTotalsAndBalanceTogether()
{
    FundsLedger(m_set->db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10000), QDate(2024, 5, 1), {});
    m_screen->show();
    const std::unique_ptr<Db> second = m_set->secondClient();
    // Booked through a second connection, so the screen is not told.
    FundsLedger(*second).bookExpense(QStringLiteral("购买工具"), Money::fromYuan(6560.75), QDate(2024, 5, 20), {});
    // 查看 reloads the totals and the balance together.
    click("view");
    QCOMPARE(child<QLabel>("totals")->text(), QStringLiteral("收入：10000.00   支出：6560.75"));
    QCOMPARE(child<QLabel>("balance")->text(), QStringLiteral("目前结余3439.25元"));
}

void TstFundsScreen::amountInputLimited()
{
    for (const char* name : {"incomeAmount", "expenseAmount"}) {
        auto* amount = child<QLineEdit>(name);
        // 19 digits are typed and only 15 are kept, in both amount inputs.
        QTest::keyClicks(amount, QStringLiteral("1234567890123456789"));
        QCOMPARE(amount->text().size(), 15);
    }
}

void TstFundsScreen::fitsTheScreen()
{
    fillSample(m_set->db());
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    const QRect avail = m_screen->screen()->availableGeometry();
    // Frame geometry includes the window decorations, so the whole window must fit the available
    // area.
    QVERIFY2(m_screen->frameGeometry().width() <= avail.width(), qPrintable(QString::number(m_screen->frameGeometry().width())));
    QVERIFY(m_screen->frameGeometry().height() <= avail.height());
    // The pie gets the room its panel has.
    child<QComboBox>("kind")->setCurrentIndex(2);
    auto* pie = child<FundsPieView>("pie");
    // Once the 支出 pie shows, it must be at least 440 px each way.
    QVERIFY2(pie->width() >= 440 && pie->height() >= 440,
             qPrintable(QStringLiteral("%1x%2").arg(pie->width()).arg(pie->height())));
    // As large as the marks beside it allow (the longest mark here: "临工计件工资 7.7%").
    qInfo("pie radius %.0f px in a %dx%d panel", pie->radius(), pie->width(), pie->height());
    // The radius must be at least 110 px.
    QVERIFY(pie->radius() >= 110);
}

ARV_TEST_MAIN(TstFundsScreen)
#include "tst_funds_screen.moc"
