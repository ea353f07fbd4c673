/*
 * Tests the funds ledger, which books income and expense rows in the zj table and keeps running
 * totals in a state store beside them. Each test compares those kept totals with the sums of the
 * rows, through verifyKept or check. The tests cover checked expenses that are refused when they
 * exceed the balance, bookings rolled back with a caller's transaction, money validation at the
 * ceiling and at fractions of a fen, and repair of tampered or missing totals. Concurrent clients
 * run through runClients and meet at a ClientBarrier, so that only the expenses the balance covers
 * are booked and no update to the kept totals is lost.
 */
#include "test_main.h"
#include <atomic>

#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/state_store.h"
#include "finance/funds_ledger.h"
#include "clients.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

class TstFundsLedger : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void checkedExpenseAgainstBalance_data();
    void checkedExpenseAgainstBalance();
    void expenseStoredNegativeIncomePositive();
    void uncheckedExpenseMayOverspend();
    void totalsOfEmptyLedgerAreZero();
    void totalsOfRangeIncludeToDay();
    void deleteEntry();
    void bookingJoinsCallersTransaction();
    void raceTwoClientsOnlyOneExpenseFits();
    void inexactDecimalsCompareAtStoredPrecision_data();
    void inexactDecimalsCompareAtStoredPrecision();
    void badAmountsRefusedNothingWritten_data();
    void badAmountsRefusedNothingWritten();
    void keptTotalsFollowEveryWrite();
    void checkFindsAndRepairsTamperedTotals();
    void raceManyBookingsNoLostUpdate();
};

namespace {
// Counts ledger rows straight from the database, bypassing the kept totals.
int zjRows(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(); }

// The kept totals equal the sums of the ledger's rows.
void verifyKept(FundsLedger& ledger)
{
    // totals() reads the kept figures, while ledgerTotals() adds up the rows; they are compared in
    // whole fen, so rounding in yuan cannot hide a difference.
    const FundsTotals kept = ledger.totals();
    const FundsTotals sums = ledger.ledgerTotals();
    QCOMPARE(kept.incomeFen, sums.incomeFen);
    QCOMPARE(kept.expenseFen, sums.expenseFen);
}
}  // namespace

void TstFundsLedger::checkedExpenseAgainstBalance_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("booked");
    // Income 10000 minus expense 6000 leaves 4000; an expense equal to the balance is allowed, and
    // half a yuan more is not.
    QTest::newRow("exactly the balance") << 4000.0 << true;
    QTest::newRow("half a yuan over") << 4000.5 << false;
    QTest::newRow("well under") << 10.25 << true;
}

void TstFundsLedger::checkedExpenseAgainstBalance()
{
    QFETCH(double, amount);
    QFETCH(bool, booked);
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const QDate day(2024, 5, 20);
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10000), day, {});
    ledger.bookExpense(QStringLiteral("购买工具"), Money::fromYuan(6000), day, {});
    QCOMPARE(ledger.totals().balance(), 4000.0);

    const Booking b = ledger.bookCheckedExpense(QStringLiteral("临工计件工资"), Money::fromYuan(amount), day, QStringLiteral("备注"));
    QCOMPARE(b.booked, booked);
    const int rows = set.db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt();
    QCOMPARE(rows, booked ? 3 : 2);
    // A refused booking reports a negative id and adds no row.
    QCOMPARE(b.id >= 0, booked);
    QCOMPARE(ledger.totals().balance(), booked ? 4000.0 - amount : 4000.0);
    QCOMPARE(FundsLedger::overBalanceMessage(), QStringLiteral("超出结余资金，无法出账！"));
}

void TstFundsLedger::expenseStoredNegativeIncomePositive()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const Booking in = ledger.bookIncome(QStringLiteral("上级拨款"), Money::fromYuan(500), QDate(2024, 5, 1), QStringLiteral(" 拨款 "));
    const Booking out = ledger.bookCheckedExpense(QStringLiteral("购买耗材"), Money::fromYuan(120.5), QDate(2024, 5, 2), QString());
    QVERIFY(in.booked && out.booked);
    QVERIFY(out.id > in.id);
    const RowSet rs = set.db().select(QStringLiteral("SELECT 类型, 金额, 时间, 备注 FROM zj ORDER BY \"ID\""));
    QCOMPARE(rs.size(), 2);
    QCOMPARE(rs.value(0, 1).toDouble(), 500.0);
    QCOMPARE(rs.value(0, 3).toString(), QStringLiteral("拨款"));
    QCOMPARE(rs.value(1, 0).toString(), QStringLiteral("购买耗材"));
    // Expenses are stored as negative amounts, while totals() reports the expense as a positive
    // 120.5.
    QCOMPARE(rs.value(1, 1).toDouble(), -120.5);
    // A bare date is stored as that day at midnight.
    QCOMPARE(rs.value(1, 2).toString(), QStringLiteral("2024-05-02 00:00:00"));
    const FundsTotals t = ledger.totals();
    QCOMPARE(t.income, 500.0);
    QCOMPARE(t.expense, 120.5);
}

void TstFundsLedger::uncheckedExpenseMayOverspend()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    // bookExpense skips the balance check, so the balance can become -300; after that even a
    // checked expense of 0.01 is refused.
    const Booking b = ledger.bookExpense(QStringLiteral("购买生产资料"), Money::fromYuan(300), QDate(2024, 5, 20), {});
    QVERIFY(b.booked);
    QCOMPARE(ledger.totals().balance(), -300.0);
    QVERIFY(!ledger.bookCheckedExpense(QStringLiteral("购买工具"), Money::fromYuan(0.01), QDate(2024, 5, 20), {}).booked);
}

void TstFundsLedger::totalsOfEmptyLedgerAreZero()
{
    TestAccountSet set;
    const FundsTotals t = FundsLedger(set.db()).totals();
    QCOMPARE(t.income, 0.0);
    QCOMPARE(t.expense, 0.0);
    QCOMPARE(t.balance(), 0.0);
    // Zero is not enough for any expense.
    QVERIFY(!FundsLedger(set.db()).bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(1), QDate(2024, 5, 20), {}).booked);
}

void TstFundsLedger::totalsOfRangeIncludeToDay()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(100), QDate(2024, 4, 30), {});
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(10), QDate(2024, 5, 1), {});
    ledger.bookExpense(QStringLiteral("购买工具"), Money::fromYuan(3), QDate(2024, 5, 20), {});
    ledger.bookExpense(QStringLiteral("购买工具"), Money::fromYuan(7), QDate(2024, 5, 21), {});
    // Both ends of the range are inclusive: income on 5-1 and the expense on 5-20 count, while
    // 4-30 and 5-21 do not.
    const FundsTotals t = ledger.totals(QDate(2024, 5, 1), QDate(2024, 5, 20));
    QCOMPARE(t.income, 10.0);
    QCOMPARE(t.expense, 3.0);
}

void TstFundsLedger::deleteEntry()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const Booking a = ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(100), QDate(2024, 5, 1), {});
    const Booking b = ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(5), QDate(2024, 5, 1), {});
    ledger.deleteEntry(a.id);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 1);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT \"ID\" FROM zj")).toLongLong(), b.id);
    // A row another client has already deleted is refused, not a silent success.
    QVERIFY_THROWS_EXCEPTION(Refused, ledger.deleteEntry(a.id));
}

void TstFundsLedger::bookingJoinsCallersTransaction()
{
    TestAccountSet set;
    Db& db = set.db();
    FundsLedger ledger(db);
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(100), QDate(2024, 5, 1), {});
    // A caller that fails after booking takes the booking back with it.
    QVERIFY_THROWS_EXCEPTION(Refused, db.transaction([&] {
        QVERIFY(ledger.bookCheckedExpense(QStringLiteral("职工工资"), Money::fromYuan(60), QDate(2024, 5, 1), {}).booked);
        throw Refused(QStringLiteral("stop"));
    }));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 1);
    QCOMPARE(ledger.totals().balance(), 100.0);
}

void TstFundsLedger::raceTwoClientsOnlyOneExpenseFits()
{
    TestAccountSet set;
    const QString name = set.name();
    FundsLedger main(set.db());
    // Each round tops the balance up to 100 and then lets two clients each try to spend 60: 100
    // covers one expense, and the remaining 40 cannot cover the second.
    constexpr int rounds = 8;
    std::atomic<int> bookedThisRound{0};
    QList<int> booked(rounds, -1);
    // Clients 0 and 1 book expenses; client 2 tops the balance up to 100 before each round.
    const QStringList failures = runClients(name, 3, [&](int who, Db& db, ClientBarrier& sync) {
        FundsLedger l(db);
        for (int r = 0; r < rounds; ++r) {
            if (who == 2) {
                // The income is 100 minus the current balance: 100 in round 0, and 60 in every
                // later round after 40 was left.
                l.bookIncome(QStringLiteral("上级拨款"), Money::fromYuan(100 - l.totals().balance()), QDate(2024, 5, 20), {});
                // Reset before the first barrier, so no expense of this round can be counted
                // before the reset.
                bookedThisRound = 0;
            }
            sync.arriveAndWait();  // the balance is 100 now
            if (who != 2 && l.bookCheckedExpense(QStringLiteral("临工计时工资"), Money::fromYuan(60), QDate(2024, 5, 20), {}).booked)
                ++bookedThisRound;
            sync.arriveAndWait();  // both have tried
            // Read after the second barrier, when both expense attempts of the round have
            // finished.
            if (who == 2) booked[r] = bookedThisRound.load();
        }
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(booked, QList<int>(rounds, 1));
    // After the last round 100 - 60 leaves 40, and exactly one negative row was written per round.
    QCOMPARE(main.totals().balance(), 40.0);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 金额 < 0")).toInt(), rounds);
}

void TstFundsLedger::inexactDecimalsCompareAtStoredPrecision_data()
{
    QTest::addColumn<QList<double>>("incomes");
    QTest::addColumn<QList<double>>("expenses");  // checked, in order; all must be booked
    QTest::addColumn<double>("balance");
    // In doubles 100.1 + 200.2 is not exactly 300.3; the ledger compares in stored fen, so 10010 +
    // 20020 covers 30030 exactly.
    QTest::newRow("100.1 + 200.2 cover 300.3") << QList<double>{100.1, 200.2} << QList<double>{300.3} << 0.0;
    QTest::newRow("0.3 covers 0.1 then 0.2") << QList<double>{0.3} << QList<double>{0.1, 0.2} << 0.0;
    QTest::newRow("300.3 covers 100.1 + 200.2") << QList<double>{300.3} << QList<double>{100.1, 200.2} << 0.0;
    QTest::newRow("cents add up exactly") << QList<double>{0.1, 0.1, 0.1} << QList<double>{0.3} << 0.0;
}

void TstFundsLedger::inexactDecimalsCompareAtStoredPrecision()
{
    QFETCH(QList<double>, incomes);
    QFETCH(QList<double>, expenses);
    QFETCH(double, balance);
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const QDate day(2024, 5, 20);
    for (double a : incomes) QVERIFY(ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(a), day, {}).booked);
    for (double a : expenses) QVERIFY2(ledger.bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(a), day, {}).booked, qPrintable(QString::number(a)));
    // storedFen converts the expected yuan balance to fen the same way stored amounts are
    // converted, so the fen comparison is exact.
    QCOMPARE(ledger.totals().balanceFen(), storedFen(balance));
    QCOMPARE(ledger.totals().balance(), balance);
    // A fen more is refused.
    QVERIFY(!ledger.bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(0.01), day, {}).booked);
    verifyKept(ledger);
}

void TstFundsLedger::badAmountsRefusedNothingWritten_data()
{
    // Each row picks which booking receives the bad amount; either building the Money or the
    // booking itself must throw Refused.
    QTest::addColumn<int>("kind");  // 0 checked expense, 1 unchecked expense, 2 income
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("message");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("expense -500") << 0 << -500.0 << negativeAmountMessage();
    QTest::newRow("unchecked expense -500") << 1 << -500.0 << negativeAmountMessage();
    QTest::newRow("income -5000") << 2 << -5000.0 << negativeAmountMessage();
    QTest::newRow("income 1e308") << 2 << 1e308 << amountTooLargeMessage();
    QTest::newRow("income a fen over the ceiling") << 2 << 1000000000000.01 << amountTooLargeMessage();
    QTest::newRow("expense 1e308") << 1 << 1e308 << amountTooLargeMessage();
    QTest::newRow("income inf") << 2 << inf << notAMoneyAmountMessage();
    QTest::newRow("expense -inf") << 0 << -inf << notAMoneyAmountMessage();
    QTest::newRow("income nan") << 2 << nan << notAMoneyAmountMessage();
    QTest::newRow("expense nan") << 0 << nan << notAMoneyAmountMessage();
    QTest::newRow("a tenth of a fen") << 2 << 0.001 << tooManyDecimalsMessage();
}

void TstFundsLedger::badAmountsRefusedNothingWritten()
{
    QFETCH(int, kind);
    QFETCH(double, amount);
    QFETCH(QString, message);
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const QDate day(2024, 5, 20);
    // A valid income of 1000 first, so the checks below show that the refused amount left the row
    // count and the balance untouched.
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), day, {});
    try {
        if (kind == 0) ledger.bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(amount), day, {});
        if (kind == 1) ledger.bookExpense(QStringLiteral("其它"), Money::fromYuan(amount), day, {});
        if (kind == 2) ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(amount), day, {});
        // Reached only if none of the calls above threw.
        QFAIL("the amount was accepted");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), message);
    }
    QCOMPARE(zjRows(set.db()), 1);
    QCOMPARE(ledger.totals().balance(), 1000.0);
    verifyKept(ledger);
    // The ceiling itself is accepted.
    QVERIFY(ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(kMaxYuan), day, {}).booked);
    // The ceiling limits a single amount, not the totals: the balance may go above it.
    QCOMPARE(ledger.totals().balance(), kMaxYuan + 1000);
    // Fen made elsewhere are held to the same rule by the ledger itself; a
    // double or bare fen never become money by themselves.
    QVERIFY_THROWS_EXCEPTION(Refused, ledger.bookIncome(QStringLiteral("其它"), Money::fromFen(-1), day, {}));
    QVERIFY_THROWS_EXCEPTION(
        Refused, ledger.bookExpense(QStringLiteral("其它"), Money::fromFen(Fen(kMaxYuan * 100) + 1), day, {}));
    QCOMPARE(zjRows(set.db()), 2);
    // Neither a double nor a bare Fen converts to Money implicitly, so every amount has to pass
    // through fromYuan or fromFen.
    static_assert(!std::is_convertible_v<double, Money> && !std::is_convertible_v<Fen, Money>);
}

void TstFundsLedger::keptTotalsFollowEveryWrite()
{
    TestAccountSet set;
    Db& db = set.db();
    FundsLedger ledger(db);
    const QDate day(2024, 5, 20);
    QCOMPARE(ledger.totals().balanceFen(), 0);  // new account set
    verifyKept(ledger);
    const qint64 income = ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000.55), day, {}).id;
    verifyKept(ledger);
    const qint64 checked = ledger.bookCheckedExpense(QStringLiteral("购买工具"), Money::fromYuan(200.2), day, {}).id;
    verifyKept(ledger);
    ledger.bookExpense(QStringLiteral("土地租金"), Money::fromYuan(5000.1), day, {});
    verifyKept(ledger);
    // The unchecked 5000.1 takes the balance below zero; the kept totals must still match the
    // rows.
    QCOMPARE(ledger.totals().balance(), 1000.55 - 200.2 - 5000.1);
    ledger.deleteEntry(checked);
    verifyKept(ledger);
    ledger.deleteEntry(income);
    verifyKept(ledger);
    QCOMPARE(ledger.totals().balance(), -5000.1);
    // A write that rolls back leaves the kept totals as they were.
    try {
        // The income is booked and then rolled back inside the same transaction, so the kept
        // totals roll back with the row.
        db.transaction([&] {
            ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(7), day, {});
            throw Refused(QStringLiteral("stop"));
        });
    } catch (const Refused&) {
    }
    verifyKept(ledger);
    QCOMPARE(ledger.totals().balance(), -5000.1);
    // Rows written around the ledger (a restore, an import): recompute.
    db.exec(QStringLiteral("INSERT INTO zj (类型, 金额, 时间, 备注) VALUES ('其它', 0.3, '2024-05-20 00:00:00', '')"));
    // The expense left is the unchecked 5000.10 yuan, or 500010 fen; after the deletions the only
    // income is the inserted 0.3, or 30 fen.
    QCOMPARE(ledger.recomputeTotals().expenseFen, 500010);
    verifyKept(ledger);
    QCOMPARE(ledger.totals().incomeFen, 30);
}

void TstFundsLedger::checkFindsAndRepairsTamperedTotals()
{
    TestAccountSet set;
    Db& db = set.db();
    FundsLedger ledger(db);
    const QDate day(2024, 5, 20);
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(100.1), day, {});
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(200.2), day, {});
    ledger.bookExpense(QStringLiteral("其它"), Money::fromYuan(50), day, {});
    FundsCheck c = ledger.check();
    QVERIFY(!c.repaired);
    // 100.10 + 200.20 yuan gives 30030 fen of income.
    QCOMPARE(c.kept.incomeFen, 30030);

    // Overwrites the kept income without touching any row, so the kept totals and the rows now
    // disagree.
    db.transaction([&] { StateStore(db).set(QStringLiteral("funds.income"), 99999999); });
    QCOMPARE(ledger.totals().incomeFen, 99999999);  // the tampered value is what a booking would check
    c = ledger.check();
    QVERIFY(c.repaired);
    // check reports both the kept value it found and the sum of the rows, repairs the kept totals,
    // and a second check finds nothing to repair.
    QCOMPARE(c.kept.incomeFen, 99999999);
    QCOMPARE(c.ledger.incomeFen, 30030);
    QCOMPARE(ledger.totals().incomeFen, 30030);
    QVERIFY(!ledger.check().repaired);

    // Missing totals are rebuilt by the next booking.
    db.exec(QStringLiteral("DELETE FROM arv_state"));
    QVERIFY(!ledger.bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(250.31), day, {}).booked);
    QVERIFY(ledger.bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(250.3), day, {}).booked);
    verifyKept(ledger);
    QCOMPARE(ledger.totals().balanceFen(), 0);
}

void TstFundsLedger::raceManyBookingsNoLostUpdate()
{
    // Two clients book expenses and incomes at the same moments: no write is
    // lost from the kept totals and the balance never goes below 0.
    TestAccountSet set;
    const QString name = set.name();
    FundsLedger main(set.db());
    main.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(500), QDate(2024, 5, 20), {});
    constexpr int rounds = 40;
    std::atomic<int> expenses{0};
    const QStringList failures = runClients(name, 2, [&](int who, Db& db, ClientBarrier& sync) {
        FundsLedger l(db);
        for (int r = 0; r < rounds; ++r) {
            sync.arriveAndWait();
            if (l.bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(13.37), QDate(2024, 5, 20), {}).booked) ++expenses;
            if (who == 0 && r % 4 == 0) l.bookIncome(QStringLiteral("其它"), Money::fromYuan(10.01), QDate(2024, 5, 20), {});
        }
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    verifyKept(main);
    const FundsTotals t = main.totals();
    QVERIFY(t.balanceFen() >= 0);
    // Every booked expense is exactly 1337 fen, so the kept expense must equal that times the
    // number counted; any lost update would show here.
    QCOMPARE(t.expenseFen, Fen(expenses.load()) * 1337);
    QCOMPARE(t.incomeFen, Fen(50000 + 10 * 1001));
    // Never below 0 at any point: the running balance after each row in order.
    const RowSet rows = set.db().select(QStringLiteral("SELECT 金额 FROM zj ORDER BY \"ID\""));
    // Adds up the stored amounts in ID order and checks that the running balance stays at or above
    // zero after each row.
    Fen running = 0;
    for (int i = 0; i < rows.size(); ++i) {
        running += storedFen(rows.value(i, 0).toDouble());
        QVERIFY2(running >= 0, qPrintable(QString::number(i)));
    }
}

ARV_TEST_GUILESS_MAIN(TstFundsLedger)
#include "tst_funds_ledger.moc"
