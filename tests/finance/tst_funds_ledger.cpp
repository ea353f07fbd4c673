#include <QThread>
#include <QtTest>
#include <atomic>
#include <barrier>

#include "data/db.h"
#include "data/errors.h"
#include "finance/funds_ledger.h"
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
};

void TstFundsLedger::checkedExpenseAgainstBalance_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("booked");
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
    ledger.bookIncome(QStringLiteral("原始资金"), 10000, day, {});
    ledger.bookExpense(QStringLiteral("购买工具"), 6000, day, {});
    QCOMPARE(ledger.totals().balance(), 4000.0);

    const Booking b = ledger.bookCheckedExpense(QStringLiteral("临工计件工资"), amount, day, QStringLiteral("备注"));
    QCOMPARE(b.booked, booked);
    const int rows = set.db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt();
    QCOMPARE(rows, booked ? 3 : 2);
    QCOMPARE(b.id >= 0, booked);
    QCOMPARE(ledger.totals().balance(), booked ? 4000.0 - amount : 4000.0);
    QCOMPARE(FundsLedger::overBalanceMessage(), QStringLiteral("超出结余资金，无法出账！"));
}

void TstFundsLedger::expenseStoredNegativeIncomePositive()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const Booking in = ledger.bookIncome(QStringLiteral("上级拨款"), 500, QDate(2024, 5, 1), QStringLiteral(" 拨款 "));
    const Booking out = ledger.bookCheckedExpense(QStringLiteral("购买耗材"), 120.5, QDate(2024, 5, 2), QString());
    QVERIFY(in.booked && out.booked);
    QVERIFY(out.id > in.id);
    const RowSet rs = set.db().select(QStringLiteral("SELECT 类型, 金额, 时间, 备注 FROM zj ORDER BY \"ID\""));
    QCOMPARE(rs.size(), 2);
    QCOMPARE(rs.value(0, 1).toDouble(), 500.0);
    QCOMPARE(rs.value(0, 3).toString(), QStringLiteral("拨款"));
    QCOMPARE(rs.value(1, 0).toString(), QStringLiteral("购买耗材"));
    QCOMPARE(rs.value(1, 1).toDouble(), -120.5);
    QCOMPARE(rs.value(1, 2).toString(), QStringLiteral("2024-05-02 00:00:00"));
    const FundsTotals t = ledger.totals();
    QCOMPARE(t.income, 500.0);
    QCOMPARE(t.expense, 120.5);
}

void TstFundsLedger::uncheckedExpenseMayOverspend()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const Booking b = ledger.bookExpense(QStringLiteral("购买生产资料"), 300, QDate(2024, 5, 20), {});
    QVERIFY(b.booked);
    QCOMPARE(ledger.totals().balance(), -300.0);
    QVERIFY(!ledger.bookCheckedExpense(QStringLiteral("购买工具"), 0.01, QDate(2024, 5, 20), {}).booked);
}

void TstFundsLedger::totalsOfEmptyLedgerAreZero()
{
    TestAccountSet set;
    const FundsTotals t = FundsLedger(set.db()).totals();
    QCOMPARE(t.income, 0.0);
    QCOMPARE(t.expense, 0.0);
    QCOMPARE(t.balance(), 0.0);
    // Zero is not enough for any expense.
    QVERIFY(!FundsLedger(set.db()).bookCheckedExpense(QStringLiteral("其它"), 1, QDate(2024, 5, 20), {}).booked);
}

void TstFundsLedger::totalsOfRangeIncludeToDay()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    ledger.bookIncome(QStringLiteral("原始资金"), 100, QDate(2024, 4, 30), {});
    ledger.bookIncome(QStringLiteral("原始资金"), 10, QDate(2024, 5, 1), {});
    ledger.bookExpense(QStringLiteral("购买工具"), 3, QDate(2024, 5, 20), {});
    ledger.bookExpense(QStringLiteral("购买工具"), 7, QDate(2024, 5, 21), {});
    const FundsTotals t = ledger.totals(QDate(2024, 5, 1), QDate(2024, 5, 20));
    QCOMPARE(t.income, 10.0);
    QCOMPARE(t.expense, 3.0);
}

void TstFundsLedger::deleteEntry()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const Booking a = ledger.bookIncome(QStringLiteral("原始资金"), 100, QDate(2024, 5, 1), {});
    const Booking b = ledger.bookIncome(QStringLiteral("其它"), 5, QDate(2024, 5, 1), {});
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
    ledger.bookIncome(QStringLiteral("原始资金"), 100, QDate(2024, 5, 1), {});
    // A caller that fails after booking takes the booking back with it.
    QVERIFY_THROWS_EXCEPTION(Refused, db.transaction([&] {
        QVERIFY(ledger.bookCheckedExpense(QStringLiteral("职工工资"), 60, QDate(2024, 5, 1), {}).booked);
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
    constexpr int rounds = 8;
    std::barrier sync(3);  // the two clients and this thread
    std::atomic<int> bookedThisRound{0};
    std::atomic<int> failures{0};
    auto client = [&] {
        std::unique_ptr<Db> db;
        try {
            db = testStore()->open(name);
        } catch (const std::exception& e) {
            qWarning("client could not connect: %s", e.what());
            ++failures;
        }
        for (int r = 0; r < rounds; ++r) {
            sync.arrive_and_wait();  // the balance is 100 now
            try {
                if (db && FundsLedger(*db).bookCheckedExpense(QStringLiteral("临工计时工资"), 60, QDate(2024, 5, 20), {})
                              .booked)
                    ++bookedThisRound;
            } catch (const std::exception& e) {
                qWarning("client failed: %s", e.what());
                ++failures;
            }
            sync.arrive_and_wait();  // both have tried
        }
    };
    QThread* a = QThread::create(client);
    QThread* b = QThread::create(client);
    a->start();
    b->start();
    QList<int> booked;
    for (int r = 0; r < rounds; ++r) {
        const double missing = 100 - main.totals().balance();
        main.bookIncome(QStringLiteral("上级拨款"), missing, QDate(2024, 5, 20), {});
        bookedThisRound = 0;
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        booked << bookedThisRound.load();
    }
    a->wait();
    b->wait();
    delete a;
    delete b;
    QCOMPARE(failures.load(), 0);
    QCOMPARE(booked, QList<int>(rounds, 1));
    QCOMPARE(main.totals().balance(), 40.0);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 金额 < 0")).toInt(), rounds);
}

QTEST_GUILESS_MAIN(TstFundsLedger)
#include "tst_funds_ledger.moc"
