/*
 * Qt Test suite for FundsService, run against throwaway account databases. Most tests seed the zj
 * table directly through FundsLedger, either with fillSample's seven rows or with a few
 * hand-booked entries. They then build a FundsService over a Session and compare what it returns:
 * totals text, balance line, pie data, summaries and entry outcomes. List contents are checked
 * separately by paging through fundsListQuery with PagedList. Tests either pass or fail each case,
 * and they check row counts to prove that refused entries write nothing.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/session.h"
#include "data/paged_list.h"
#include "finance/funds_ledger.h"
#include "finance/funds_list.h"
#include "finance/funds_service.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

// Registering both enums as metatypes lets viewCases_data use them as QTest data columns.
Q_DECLARE_METATYPE(arv::FundsRange)
Q_DECLARE_METATYPE(arv::FundsKind)

namespace {

// Expected pie title whenever the pie is hidden, which happens in refresh and when the view kind
// is All.
const QString kHint = QStringLiteral("请在\"资金明细\"选择收或支情况，否则系统无法显示比例图！");

// Seven rows whose IDs and days do not run in the same order; the period
// 2024-05-01 … 2024-05-20 leaves out #5 and #6.
void fillSample(Db& db)
{
    // Worked totals: incomes 10000+3000+200+500 = 13700 and expenses 1200+300+500 = 2000, leaving
    // 11700. Inside the period, income is 13500 and expense is 1500.
    FundsLedger l(db);
    l.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10000), QDate(2024, 5, 1), QStringLiteral("开办"));  // 1
    l.bookExpense(QStringLiteral("购买工具"), Money::fromYuan(1200), QDate(2024, 5, 10), {});                     // 2
    l.bookIncome(QStringLiteral("上级拨款"), Money::fromYuan(3000), QDate(2024, 5, 15), {});                      // 3
    l.bookExpense(QStringLiteral("购买工具"), Money::fromYuan(300), QDate(2024, 5, 20), {});                      // 4
    l.bookExpense(QStringLiteral("交纳税款"), Money::fromYuan(500), QDate(2024, 4, 30), {});                      // 5
    l.bookIncome(QStringLiteral("其它"), Money::fromYuan(200), QDate(2024, 5, 21), {});                           // 6
    l.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(500), QDate(2024, 5, 15), {});                       // 7
}

// Row order is kept as returned, so comparisons against these lists also check the sort order.
QList<qint64> idsOf(const RowSet& rs)
{
    QList<qint64> ids;
    for (int i = 0; i < rs.size(); ++i) ids << rs.value(i, QStringLiteral("ID")).toLongLong();
    return ids;
}

// Every row of a list, read in pages of three.
RowSet listed(Db& db, const ListQuery& query)
{
    // With pages of three, the seven sample rows arrive as 3, 3 and 1, so the order checks also
    // cover the page borders.
    PagedList list(db, query);
    RowSet all;
    // Column names come from the list itself because only chunk rows are appended below.
    all.columns = list.fieldNames();
    list.forEach([&](const RowSet& chunk) { all.rows << chunk.rows; }, 3);
    return all;
}

QStringList slicesOf(const PieData& pie)
{
    QStringList out;
    // QString::number drops trailing zeros, so slices read as "其它=200", not "200.00". Expense sums
    // stay negative.
    for (const PieSlice& s : pie.slices) out << s.label + QLatin1Char('=') + QString::number(s.value);
    return out;
}

QStringList linesOf(const QList<SummaryLine>& lines)
{
    QStringList out;
    // Same label=value form as slicesOf, used for summary lines, whose expense amounts are
    // negative too.
    for (const SummaryLine& s : lines) out << s.type + QLatin1Char('=') + QString::number(s.amount);
    return out;
}

FundsFilter filterOf(FundsRange range, FundsKind kind)
{
    // The dates always span 2024-05-01 to 2024-05-20. The All-range rows show they are ignored
    // there, because #5 and #6 still appear.
    return {range, kind, QDate(2024, 5, 1), QDate(2024, 5, 20)};
}

// Land rent is booked on behalf of the land number screen.
const Right kLandRight = Right::ProductionData;

// Ledger entries live in zj, as incomeBooked's direct select shows. Comparing this count before
// and after a call proves nothing was written.
int zjCount(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(); }

}  // namespace

// Each slot builds its own TestAccountSet, except entriesRefuseBadAmounts, which reuses m_shared.
class TstFundsService : public QObject {
    Q_OBJECT
private slots:
    // Every test needs the database engine, so the suite is gated here before any slot runs.
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void choices();
    void refreshListsAllNewestIdFirst();
    void refreshOfEmptyLedger();
    void balanceLine_data();
    void balanceLine();
    void viewCases_data();
    void viewCases();
    void viewPeriodWithoutRows();
    void pieMarks();
    void incomeBooked();
    void entryIncomplete_data();
    void entryIncomplete();
    void nonNumericAmountRefusedNothingWritten_data();
    void nonNumericAmountRefusedNothingWritten();
    void expenseAgainstBalance();
    void expenseStoredNegative();
    void onBehalfNeedsNoFundsPermission();
    void onBehalfRefusalRollsBackCaller();
    void actionsNeedFundsPermission();
    void deleteEntry();
    void summaryAll();
    void summaryPeriod();
    void summaryListsIncomeWithoutExpenses();
    void entriesRefuseBadAmounts_data();
    void entriesRefuseBadAmounts();
    void entriesAtStoredPrecision();
    void onBehalfTakesCallersRight();

private:
    // One account set shared by data rows through get(). A test that uses it must leave the row
    // count and totals unchanged for later rows.
    SharedAccountSet m_shared;
};

void TstFundsService::choices()
{
    // Five income sources and nineteen expense purposes. The initial income source is the first
    // listed, while the initial expense purpose is not a real choice.
    QCOMPARE(FundsService::incomeSources().size(), 5);
    QCOMPARE(FundsService::expensePurposes().size(), 19);
    QVERIFY(!FundsService::expensePurposes().contains(FundsService::initialExpensePurpose()));
    QCOMPARE(FundsService::initialIncomeSource(), FundsService::incomeSources().first());
}

void TstFundsService::refreshListsAllNewestIdFirst()
{
    TestAccountSet set;
    fillSample(set.db());
    Session s = set.session();
    // refresh is taken before the list is read. The list ignores dates and sorts by ID, newest
    // first.
    const FundsRefresh r = FundsService(s).refresh();
    const RowSet rows = listed(set.db(), fundsListQuery());
    QCOMPARE(idsOf(rows), (QList<qint64>{7, 6, 5, 4, 3, 2, 1}));
    QCOMPARE(rows.columns, (QStringList{"ID", "类型", "金额", "时间", "备注"}));
    QCOMPARE(rows.value(6, QStringLiteral("时间")).toString(), QStringLiteral("2024-05-01 00:00:00"));
    QCOMPARE(rows.value(6, QStringLiteral("备注")).toString(), QStringLiteral("开办"));
    QCOMPARE(rows.value(6, QStringLiteral("金额")).toDouble(), 10000.0);
    // Totals use two decimals: 13700.00 and 2000.00. The positive balance of 11700 is shown as 结余,
    // not red.
    QCOMPARE(r.totalsLine, QStringLiteral("收入：13700.00   支出：2000.00"));
    QCOMPARE(r.balance.text, QStringLiteral("目前结余11700.00元"));
    QVERIFY(!r.balance.red);
    QVERIFY(!r.pie.visible);
    QCOMPARE(r.pie.title, kHint);
    // The pickers go back to the week up to today (the fixture's clock says 2024-05-20).
    QCOMPARE(r.to, QDate(2024, 5, 20));
    // from is seven days before to: 2024-05-20 minus 7 gives 2024-05-13.
    QCOMPARE(r.from, QDate(2024, 5, 13));
}

void TstFundsService::refreshOfEmptyLedger()
{
    TestAccountSet set;
    Session s = set.session();
    FundsService funds(s);
    const FundsRefresh r = funds.refresh();
    QCOMPARE(listed(set.db(), fundsListQuery()).size(), 0);
    // With no rows, the sums print as empty text rather than 0.00. The balance still prints 0.00,
    // and zero counts as 超支 in red.
    QCOMPARE(r.totalsLine, QStringLiteral("收入：   支出："));
    QCOMPARE(r.balance.text, QStringLiteral("目前超支0.00元"));
    QVERIFY(r.balance.red);
    const FundsView v = funds.view(filterOf(FundsRange::All, FundsKind::All));
    QCOMPARE(listed(set.db(), fundsListQuery(filterOf(FundsRange::All, FundsKind::All))).size(), 0);
    // The range line of a view leaves its sums blank in the same way.
    QCOMPARE(v.rangeLine, QStringLiteral("时间范围：所有明细   收支类型：全部   共计：收入 元人民币  支出 元人民币"));
}

void TstFundsService::balanceLine_data()
{
    // A balance at or below zero, after rounding to the fen, shows 超支 in red. Only a positive
    // balance shows 结余 in black.
    QTest::addColumn<QList<double>>("incomes");
    QTest::addColumn<QList<double>>("expenses");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");
    QTest::newRow("above zero") << QList<double>{100.5} << QList<double>{30.0} << "目前结余70.50元" << false;
    QTest::newRow("exactly zero") << QList<double>{100.0} << QList<double>{100.0} << "目前超支0.00元" << true;
    QTest::newRow("below zero") << QList<double>{100.0} << QList<double>{150.25} << "目前超支50.25元" << true;
    QTest::newRow("only expenses") << QList<double>{} << QList<double>{8.0} << "目前超支8.00元" << true;
    // The raw difference of the double sums would be 5.68e-14 ("结余", black).
    QTest::newRow("inexact decimals are zero") << QList<double>{300.3} << QList<double>{100.1, 200.2} << "目前超支0.00元"
                                               << true;
    // 0.1 + 0.2 − 0.29 = 0.01, so one fen remains and the text is black.
    QTest::newRow("inexact decimals, a fen left") << QList<double>{0.1, 0.2} << QList<double>{0.29} << "目前结余0.01元"
                                                  << false;
    // 999999999999.99 + 0.01 − 0.3 = 999999999999.70. This checks that fen precision holds near
    // the largest amounts.
    QTest::newRow("large amounts") << QList<double>{999999999999.99, 0.01} << QList<double>{0.3}
                                   << "目前结余999999999999.70元" << false;
}

void TstFundsService::balanceLine()
{
    QFETCH(QList<double>, incomes);
    QFETCH(QList<double>, expenses);
    QFETCH(QString, text);
    QFETCH(bool, red);
    TestAccountSet set;
    FundsLedger l(set.db());
    // Seeding goes through the ledger, so no balance check applies. The only-expenses row can
    // therefore go below zero.
    for (double a : incomes) l.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(a), QDate(2024, 5, 1), {});
    for (double a : expenses) l.bookExpense(QStringLiteral("购买机械"), Money::fromYuan(a), QDate(2024, 5, 2), {});
    Session s = set.session();
    FundsService funds(s);
    QCOMPARE(funds.balanceLine().text, text);
    QCOMPARE(funds.balanceLine().red, red);
    // The balance line must agree across balanceLine, refresh and view.
    QCOMPARE(funds.refresh().balance.text, text);
    // 查看明细 shows the same balance beside its totals.
    const FundsView v = funds.view(filterOf(FundsRange::All, FundsKind::All));
    QCOMPARE(v.balance.text, text);
    QCOMPARE(v.balance.red, red);
}

void TstFundsService::entriesRefuseBadAmounts_data()
{
    QTest::addColumn<bool>("expense");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // Each refusal message is prefixed with "金额：" to name the field.
    QTest::newRow("expense -500") << true << "-500" << "金额：" + negativeAmountMessage();
    QTest::newRow("income -5000") << false << "-5000" << "金额：" + negativeAmountMessage();
    // "1" followed by 308 zeros is 1e308, far beyond the allowed size. 1000000000000.01 is also
    // refused, while the ledger accepts 999999999999.99 elsewhere.
    QTest::newRow("income 1 and 308 zeros") << false << "1" + QString(308, QLatin1Char('0'))
                                            << "金额：" + amountTooLargeMessage();
    QTest::newRow("expense 1e12 and a fen") << true << "1000000000000.01" << "金额：" + amountTooLargeMessage();
    // Amounts allow at most two decimals, so 0.125 is refused.
    QTest::newRow("income three decimals") << false << "0.125" << "金额：" + tooManyDecimalsMessage();
}

void TstFundsService::entriesRefuseBadAmounts()
{
    QFETCH(bool, expense);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    FundsService funds(s);
    const int before = zjCount(set.db());
    // Totals are captured as well as the row count, because the shared set may already hold rows
    // from earlier data rows.
    const FundsTotals kept = FundsLedger(set.db()).totals();
    const FundsEntry e{amount, QStringLiteral("其它"), {}};
    try {
        // Bad amounts throw Refused rather than returning an outcome.
        expense ? funds.recordExpense(e) : funds.recordIncome(e);
        QFAIL("the amount was accepted");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), message);
    }
    QCOMPARE(zjCount(set.db()), before);
    QVERIFY(FundsLedger(set.db()).totals() == kept);
}

void TstFundsService::entriesAtStoredPrecision()
{
    TestAccountSet set;
    Session s = set.session();
    FundsService funds(s);
    // With incomes 100.1 and 200.2 an expense of exactly 300.3 is booked.
    QVERIFY(funds.recordIncome({QStringLiteral("100.1"), QStringLiteral("其它"), {}}).booked());
    QVERIFY(funds.recordIncome({QStringLiteral("200.2"), QStringLiteral("其它"), {}}).booked());
    QVERIFY(funds.recordExpense({QStringLiteral("300.3"), QStringLiteral("其它"), {}}).booked());
    QCOMPARE(funds.balanceLine().text, QStringLiteral("目前超支0.00元"));
    // With income 0.3 and an expense of 0.1, an expense of 0.2 is booked.
    QVERIFY(funds.recordIncome({QStringLiteral("0.3"), QStringLiteral("其它"), {}}).booked());
    QVERIFY(funds.recordExpense({QStringLiteral("0.1"), QStringLiteral("其它"), {}}).booked());
    QVERIFY(funds.recordExpense({QStringLiteral("0.2"), QStringLiteral("其它"), {}}).booked());
    QCOMPARE(funds.recordExpense({QStringLiteral("0.01"), QStringLiteral("其它"), {}}).result, EntryResult::OverBalance);
    // Income is 100.1 + 200.2 + 0.3 = 300.60, and expenses come to the same amount.
    QCOMPARE(funds.refresh().totalsLine, QStringLiteral("收入：300.60   支出：300.60"));
    // The amount stored is the amount checked.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 金额 FROM zj WHERE 金额 < -300")).toDouble(), -300.3);
}

void TstFundsService::onBehalfTakesCallersRight()
{
    TestAccountSet set;
    FundsLedger(set.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 5, 1), {});
    Session s = set.session();
    // The session keeps only productionData. The right passed in must be one the session holds,
    // whichever right it is.
    s.permissions = Permissions{};
    s.permissions.productionData = true;
    FundsService funds(s);
    try {
        funds.bookExpenseOnBehalf({QStringLiteral("10"), QStringLiteral("土地租金"), {}}, Right::Inventory);
        QFAIL("booked without the caller's right");
    } catch (const Refused& r) {
        // The refusal names the right that was passed in, not the funds right.
        QCOMPARE(r.message(), rightRefusal(Right::Inventory));
    }
    try {
        funds.bookIncomeOnBehalf({QStringLiteral("10"), QStringLiteral("土地租金"), {}}, Right::Funds);
        QFAIL("booked without the caller's right");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), rightRefusal(Right::Funds));
    }
    // Both refused calls wrote nothing, so only the seeded income remains.
    QCOMPARE(zjCount(set.db()), 1);
    // Booking succeeds once the passed right matches the session's productionData.
    QVERIFY(funds.bookExpenseOnBehalf({QStringLiteral("10"), QStringLiteral("土地租金"), {}}, Right::ProductionData)
                .booked());
}

void TstFundsService::viewCases_data()
{
    QTest::addColumn<FundsRange>("range");
    QTest::addColumn<FundsKind>("kind");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<bool>("pieVisible");
    QTest::addColumn<QString>("pieTitle");
    QTest::addColumn<QStringList>("slices");
    QTest::addColumn<QString>("rangeLine");

    // Newest 时间 first; #7 and #3 share a day, the higher ID first.
    QTest::newRow("全部/全部") << FundsRange::All << FundsKind::All << QList<qint64>{6, 4, 7, 3, 2, 1, 5}
                             << "收入：13700.00   支出：2000.00" << false << kHint << QStringList()
                             << "时间范围：所有明细   收支类型：全部   共计：收入 13700.00元人民币  支出 2000.00元人民币";
    // Income slices run from the smallest sum to the largest. 原始资金 merges #1 and #7: 10000 + 500 =
    // 10500.
    QTest::newRow("全部/收入") << FundsRange::All << FundsKind::Income << QList<qint64>{6, 7, 3, 1} << "13700.00"
                             << true << "收入分析" << QStringList{"其它=200", "上级拨款=3000", "原始资金=10500"}
                             << "时间范围：所有明细   收支类型：收入   共计： 13700.00元人民币";
    // Expense slices are negative and also run from the smallest signed sum, −1500, to −500. The
    // totals line shows the size without a sign.
    QTest::newRow("全部/支出") << FundsRange::All << FundsKind::Expense << QList<qint64>{4, 2, 5} << "2000.00" << true
                             << "支出分析" << QStringList{"购买工具=-1500", "交纳税款=-500"}
                             << "时间范围：所有明细   收支类型：支出   共计： 2000.00元人民币";
    // For kind All, the totals line carries both labelled sums. For a single kind, it is just the
    // number.
    QTest::newRow("时间段/全部") << FundsRange::Period << FundsKind::All << QList<qint64>{4, 7, 3, 2, 1}
                               << "收入：13500.00   支出：1500.00" << false << kHint << QStringList()
                               << "时间范围：2024-05-01至2024-05-20   收支类型：全部   共计：收入 13500.00元人民币  支出 "
                                  "1500.00元人民币";
    // The period drops #6 (05-21), leaving 10500 + 3000 = 13500.
    QTest::newRow("时间段/收入") << FundsRange::Period << FundsKind::Income << QList<qint64>{7, 3, 1} << "13500.00"
                               << true << "收入分析" << QStringList{"上级拨款=3000", "原始资金=10500"}
                               << "时间范围：2024-05-01至2024-05-20   收支类型：收入   共计： 13500.00元人民币";
    QTest::newRow("时间段/支出") << FundsRange::Period << FundsKind::Expense << QList<qint64>{4, 2} << "1500.00" << true
                               << "支出分析" << QStringList{"购买工具=-1500"}
                               << "时间范围：2024-05-01至2024-05-20   收支类型：支出   共计： 1500.00元人民币";
}

void TstFundsService::viewCases()
{
    QFETCH(FundsRange, range);
    QFETCH(FundsKind, kind);
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, totals);
    QFETCH(bool, pieVisible);
    QFETCH(QString, pieTitle);
    QFETCH(QStringList, slices);
    QFETCH(QString, rangeLine);
    TestAccountSet set;
    fillSample(set.db());
    Session s = set.session();
    const FundsView v = FundsService(s).view(filterOf(range, kind));
    // The list is queried with the same filter as the view, so rows and totals must describe the
    // same set.
    QCOMPARE(idsOf(listed(set.db(), fundsListQuery(filterOf(range, kind)))), ids);
    QCOMPARE(v.totalsLine, totals);
    QCOMPARE(v.pie.visible, pieVisible);
    QCOMPARE(v.pie.title, pieTitle);
    QCOMPARE(slicesOf(v.pie), slices);
    QCOMPARE(v.rangeLine, rangeLine);
}

void TstFundsService::viewPeriodWithoutRows()
{
    TestAccountSet set;
    fillSample(set.db());
    Session s = set.session();
    FundsService funds(s);
    // No expense falls between 05-11 and 05-19, because #2 is on 05-10 and #4 is on 05-20.
    FundsFilter f{FundsRange::Period, FundsKind::Expense, QDate(2024, 5, 11), QDate(2024, 5, 19)};
    const FundsView v = funds.view(f);
    QCOMPARE(listed(set.db(), fundsListQuery(f)).size(), 0);
    // An empty single-kind view gives an empty totals line but still shows the pie, with no
    // slices.
    QCOMPARE(v.totalsLine, QString());
    QVERIFY(v.pie.visible);
    QVERIFY(v.pie.slices.isEmpty());
    QCOMPARE(v.rangeLine, QStringLiteral("时间范围：2024-05-11至2024-05-19   收支类型：支出   共计： 元人民币"));
    f.kind = FundsKind::All;
    // With kind All, the same period holds #3 and #7 (3000 + 500 = 3500) and no expenses, so the
    // expense side stays blank.
    QCOMPARE(funds.view(f).totalsLine, QStringLiteral("收入：3500.00   支出："));
}

void TstFundsService::pieMarks()
{
    TestAccountSet set;
    fillSample(set.db());
    Session s = set.session();
    FundsService funds(s);
    // 200 + 3000 + 10500 = 13700
    const PieData in = funds.view(filterOf(FundsRange::All, FundsKind::Income)).pie;
    // Each share is rounded to one decimal: 200/13700 is 1.46%, shown as 1.5%; 3000/13700 is
    // 21.9%; 10500/13700 is 76.6%.
    QCOMPARE(in.markText(0), QStringLiteral("其它 1.5%"));
    QCOMPARE(in.markText(1), QStringLiteral("上级拨款 21.9%"));
    QCOMPARE(in.markText(2), QStringLiteral("原始资金 76.6%"));
    // Expense sums are negative; their shares count by size.
    const PieData out = funds.view(filterOf(FundsRange::All, FundsKind::Expense)).pie;
    // 1500/2000 is exactly 75, and the mark shows no trailing ".0".
    QCOMPARE(out.markText(0), QStringLiteral("购买工具 75%"));
    QCOMPARE(out.markText(1), QStringLiteral("交纳税款 25%"));
}

void TstFundsService::incomeBooked()
{
    TestAccountSet set;
    Session s = set.session();
    FundsService funds(s);
    // Spaces around the amount and the note are trimmed before storing.
    const EntryOutcome o = funds.recordIncome({QStringLiteral(" 2500.75 "), QStringLiteral("上级拨款"), QStringLiteral("  五月拨款 ")});
    QVERIFY(o.booked());
    QVERIFY(o.message.isEmpty());
    const RowSet rs = set.db().select(QStringLiteral("SELECT \"ID\", 类型, 金额, 时间, 备注 FROM zj"));
    QCOMPARE(rs.size(), 1);
    // The returned id is the ID of the inserted row.
    QCOMPARE(rs.value(0, 0).toLongLong(), o.id);
    QCOMPARE(rs.value(0, 1).toString(), QStringLiteral("上级拨款"));
    QCOMPARE(rs.value(0, 2).toDouble(), 2500.75);
    // The date comes from the fixture's clock, not from any entry field, and is stored at
    // midnight.
    QCOMPARE(rs.value(0, 3).toString(), QStringLiteral("2024-05-20 00:00:00"));
    QCOMPARE(rs.value(0, 4).toString(), QStringLiteral("五月拨款"));
}

void TstFundsService::entryIncomplete_data()
{
    QTest::addColumn<bool>("expense");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("type");
    // Empty or whitespace-only amount or type counts as missing.
    QTest::newRow("income without amount") << false << "" << "原始资金";
    QTest::newRow("income without source") << false << "100" << "";
    QTest::newRow("expense without amount") << true << "  " << "购买工具";
    QTest::newRow("expense without purpose") << true << "100" << " ";
}

void TstFundsService::entryIncomplete()
{
    QFETCH(bool, expense);
    QFETCH(QString, amount);
    QFETCH(QString, type);
    TestAccountSet set;
    // A prior income keeps expense rows within the balance, so only the missing field can cause
    // the outcome.
    FundsLedger(set.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 5, 1), {});
    Session s = set.session();
    FundsService funds(s);
    const FundsEntry e{amount, type, QStringLiteral("x")};
    // Missing fields return an Incomplete outcome instead of throwing.
    const EntryOutcome o = expense ? funds.recordExpense(e) : funds.recordIncome(e);
    QCOMPARE(o.result, EntryResult::Incomplete);
    QCOMPARE(o.message, QStringLiteral("请填写全部信息！"));
    QCOMPARE(zjCount(set.db()), 1);
}

void TstFundsService::nonNumericAmountRefusedNothingWritten_data()
{
    QTest::addColumn<bool>("expense");
    QTest::addColumn<QString>("amount");
    // These strings fail to parse as numbers, unlike the range checks in entriesRefuseBadAmounts.
    QTest::newRow("income two points") << false << "1.2.3";
    QTest::newRow("expense two points") << true << "1.2.3";
    QTest::newRow("a lone point") << true << ".";
    QTest::newRow("letters") << false << "12a";
}

void TstFundsService::nonNumericAmountRefusedNothingWritten()
{
    QFETCH(bool, expense);
    QFETCH(QString, amount);
    TestAccountSet set;
    FundsLedger(set.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 5, 1), {});
    Session s = set.session();
    FundsService funds(s);
    const FundsEntry e{amount, QStringLiteral("其它"), {}};
    try {
        expense ? funds.recordExpense(e) : funds.recordIncome(e);
        QFAIL("a non-number was accepted");
    } catch (const DbError& err) {
        QVERIFY2(err.message().contains(QStringLiteral("金额")), qPrintable(err.message()));
    }
    QCOMPARE(zjCount(set.db()), 1);
}

void TstFundsService::expenseAgainstBalance()
{
    TestAccountSet set;
    FundsLedger l(set.db());
    // 10000 − 6000 leaves 4000 to spend.
    l.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10000), QDate(2024, 5, 1), {});
    l.bookExpense(QStringLiteral("购买车辆"), Money::fromYuan(6000), QDate(2024, 5, 2), {});
    Session s = set.session();
    FundsService funds(s);

    // 4000.5 exceeds the 4000 balance by 0.5 and is refused without a write, so the count stays at
    // two.
    const EntryOutcome refused = funds.recordExpense({QStringLiteral("4000.5"), QStringLiteral("购买工具"), {}});
    QCOMPARE(refused.result, EntryResult::OverBalance);
    QCOMPARE(refused.message, QStringLiteral("超出结余资金，无法出账！"));
    QCOMPARE(zjCount(set.db()), 2);

    const EntryOutcome booked = funds.recordExpense({QStringLiteral("4000"), QStringLiteral("购买工具"), {}});
    QVERIFY(booked.booked());
    // After spending exactly 4000 the balance is zero, which shows as 超支 in red.
    const BalanceLine b = funds.balanceLine();
    QCOMPARE(b.text, QStringLiteral("目前超支0.00元"));
    QVERIFY(b.red);
}

void TstFundsService::expenseStoredNegative()
{
    TestAccountSet set;
    FundsLedger(set.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), QDate(2024, 5, 1), {});
    Session s = set.session();
    FundsService funds(s);
    // The purpose and note are trimmed, as with income.
    const EntryOutcome o = funds.recordExpense({QStringLiteral("99.9"), QStringLiteral(" 支付交通费 "), QStringLiteral(" 出差 ")});
    QVERIFY(o.booked());
    const RowSet rs = set.db().select(QStringLiteral("SELECT 类型, 金额, 时间, 备注 FROM zj WHERE \"ID\" = ?"), {o.id});
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("支付交通费"));
    // Expenses are stored negative, while the totals line shows 99.90 without a sign.
    QCOMPARE(rs.value(0, 1).toDouble(), -99.9);
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("2024-05-20 00:00:00"));
    QCOMPARE(rs.value(0, 3).toString(), QStringLiteral("出差"));
    QCOMPARE(funds.refresh().totalsLine, QStringLiteral("收入：1000.00   支出：99.90"));
}

void TstFundsService::onBehalfNeedsNoFundsPermission()
{
    TestAccountSet set;
    Session s = set.session();
    // With the funds right off, the on-behalf calls still work because the session keeps the right
    // passed in.
    s.permissions.funds = false;
    FundsService funds(s);
    QVERIFY(funds.bookIncomeOnBehalf({QStringLiteral("800"), QStringLiteral("土地租金"), QStringLiteral("一分场12号土地租出租金")}, kLandRight)
                .booked());
    // The balance check still applies on behalf of a caller: 800.01 exceeds the 800 income.
    const EntryOutcome over = funds.bookExpenseOnBehalf({QStringLiteral("800.01"), QStringLiteral("土地租金"), {}}, kLandRight);
    QCOMPARE(over.result, EntryResult::OverBalance);
    QCOMPARE(over.message, QStringLiteral("超出结余资金，无法出账！"));
    QVERIFY(funds.bookExpenseOnBehalf({QStringLiteral("800"), QStringLiteral("土地租金"), QStringLiteral("一分场3号土地租入租金")}, kLandRight)
                .booked());
    // Only the first income and the final expense were written.
    QCOMPARE(zjCount(set.db()), 2);
}

void TstFundsService::onBehalfRefusalRollsBackCaller()
{
    TestAccountSet set;
    Db& db = set.db();
    // A balance of 100 makes the 150 expense below over the balance.
    FundsLedger(db).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(100), QDate(2024, 5, 1), {});
    Session s = set.session();
    FundsService funds(s);
    // A wage settlement marks its rows and books inside one transaction.
    try {
        db.transaction([&] {
            db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("已结算")}});
            const EntryOutcome o = funds.bookExpenseOnBehalf({QStringLiteral("150"), QStringLiteral("临工计件工资"), {}}, Right::Personnel);
            // An over-balance outcome is a return value, not an exception. The caller throws so
            // the enclosing transaction rolls back its tz insert.
            if (!o.booked()) throw Refused(o.message);
        });
        QFAIL("the over-balance booking went through");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), QStringLiteral("超出结余资金，无法出账！"));
    }
    // The rollback removed the tz row, and zj still holds only the seeded income.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 0);
    QCOMPARE(zjCount(db), 1);
}

void TstFundsService::actionsNeedFundsPermission()
{
    TestAccountSet set;
    fillSample(set.db());
    Session s = set.session();
    s.permissions.funds = false;
    FundsService funds(s);
    const QString msg = FundsService::noPermissionMessage();
    // Returns true only if f throws Refused with the funds message. No throw counts as failure,
    // and any other exception escapes and fails the test.
    auto refuses = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const Refused& r) {
            return r.message() == msg;
        }
        return false;
    };
    QVERIFY(refuses([&] { funds.refresh(); }));
    QVERIFY(refuses([&] { funds.view(filterOf(FundsRange::All, FundsKind::Income)); }));
    QVERIFY(refuses([&] { funds.balanceLine(); }));
    QVERIFY(refuses([&] { funds.recordIncome({QStringLiteral("1"), QStringLiteral("其它"), {}}); }));
    QVERIFY(refuses([&] { funds.recordExpense({QStringLiteral("1"), QStringLiteral("其它"), {}}); }));
    QVERIFY(refuses([&] { funds.deleteEntry(1); }));
    QVERIFY(refuses([&] { funds.summary(filterOf(FundsRange::All, FundsKind::All)); }));
    // Refused calls wrote and deleted nothing, so all seven sample rows remain.
    QCOMPARE(zjCount(set.db()), 7);
}

void TstFundsService::deleteEntry()
{
    TestAccountSet set;
    fillSample(set.db());
    Session s = set.session();
    FundsService funds(s);
    try {
        // An id of −1 stands for no selected row and is refused with a prompt.
        funds.deleteEntry(-1);
        QFAIL("deleted without a row");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), QStringLiteral("请选择要删除的条目！"));
    }
    // Deleting #4 removes an expense of 300: 2000 − 300 = 1700.
    funds.deleteEntry(4);
    const FundsRefresh r = funds.refresh();
    QCOMPARE(idsOf(listed(set.db(), fundsListQuery())), (QList<qint64>{7, 6, 5, 3, 2, 1}));
    QCOMPARE(r.totalsLine, QStringLiteral("收入：13700.00   支出：1700.00"));
    // The row is gone, so a second delete is refused.
    QVERIFY_THROWS_EXCEPTION(Refused, funds.deleteEntry(4));
}

void TstFundsService::summaryAll()
{
    TestAccountSet set;
    fillSample(set.db());
    Session s = set.session();
    // The kind does not matter for the summary.
    const FundsSummary sum = FundsService(s).summary(filterOf(FundsRange::All, FundsKind::Expense));
    // The summary ignores the kind and labels the All range as 所有汇总.
    QCOMPARE(sum.rangeLine, QStringLiteral("时间范围：所有汇总"));
    // Summary lines run from the largest signed sum down, the reverse of the pie's slice order in
    // the same data.
    QCOMPARE(linesOf(sum.income), (QStringList{"原始资金=10500", "上级拨款=3000", "其它=200"}));
    QCOMPARE(linesOf(sum.expense), (QStringList{"交纳税款=-500", "购买工具=-1500"}));
    QCOMPARE(sum.incomeTotal, 13700.0);
    QCOMPARE(sum.expenseTotal, -2000.0);
    // total() adds the signed totals: 13700 + (−2000) = 11700.
    QCOMPARE(sum.total(), 11700.0);
}

void TstFundsService::summaryPeriod()
{
    TestAccountSet set;
    fillSample(set.db());
    Session s = set.session();
    const FundsSummary sum = FundsService(s).summary(filterOf(FundsRange::Period, FundsKind::Income));
    QCOMPARE(sum.rangeLine, QStringLiteral("时间范围：2024-05-01至2024-05-20"));
    QCOMPARE(linesOf(sum.income), (QStringList{"原始资金=10500", "上级拨款=3000"}));
    QCOMPARE(linesOf(sum.expense), (QStringList{"购买工具=-1500"}));
    QCOMPARE(sum.incomeTotal, 13500.0);
    QCOMPARE(sum.expenseTotal, -1500.0);
    // 13500 + (−1500) = 12000 within the period.
    QCOMPARE(sum.total(), 12000.0);
}

void TstFundsService::summaryListsIncomeWithoutExpenses()
{
    TestAccountSet set;
    FundsLedger l(set.db());
    l.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(100), QDate(2024, 5, 1), {});
    l.bookIncome(QStringLiteral("副产品销售"), Money::fromYuan(20), QDate(2024, 5, 2), {});
    Session s = set.session();
    const FundsSummary sum = FundsService(s).summary(filterOf(FundsRange::All, FundsKind::All));
    QCOMPARE(linesOf(sum.income), (QStringList{"原始资金=100", "副产品销售=20"}));
    // With no expenses, the list is empty and the total is 0, so total() is the income alone.
    QVERIFY(sum.expense.isEmpty());
    QCOMPARE(sum.expenseTotal, 0.0);
    QCOMPARE(sum.total(), 120.0);
}

// Builds main without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
ARV_TEST_GUILESS_MAIN(TstFundsService)
#include "tst_funds_service.moc"
