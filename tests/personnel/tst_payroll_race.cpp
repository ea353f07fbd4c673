/*
 * Runs the payroll twice at the same moment from two clients against one account set, and checks
 * that the ledger books it at most once. payAtOnce has runClients start two clients, each with its
 * own Db connection, all permissions and a fixed clock on its own day. It sorts what each one ends
 * with into the Outcome counters: paid, refused as already paid, refused as over the balance, or
 * any other failure that runClients returns. Each test repeats three rounds on a fresh account
 * set, so the outcome is checked under more than one timing.
 */
#include "test_main.h"
#include <atomic>

#include "data/errors.h"
#include "finance/funds_ledger.h"
#include "personnel/salary_service.h"
#include "clients.h"
#include "test_db.h"

using namespace arv;
using arv::test::TestAccountSet;

namespace {

// Sets the administrator's net pay (the only salary row) to `net`.
void setNetPay(Session& s, double net)
{
    // scalar takes the rid of whichever row comes first, so this relies on the gzxx row being the
    // only one.
    const qint64 rid = s.db->scalar(QStringLiteral("SELECT rid FROM gzxx")).toLongLong();
    QStringList in{QString::number(net)};
    // modifySalary takes thirteen amounts. The first is set to net and the other twelve are zero,
    // so with no deductions the net pay equals net; for example, 3450 pays 3450.
    for (int i = 1; i < 13; ++i) in << QStringLiteral("0");
    SalaryService(s).modifySalary(rid, QStringLiteral("系统管理员"), in);
}

// The counters are atomic because both client callbacks may update them at the same time.
struct Outcome {
    std::atomic<int> paid{0};
    std::atomic<int> alreadyPaid{0};
    std::atomic<int> overBalance{0};
    std::atomic<int> failed{0};
};

// Two clients, each on its own connection, press 发工资 at the same moment;
// client i pays on days[i].
void payAtOnce(const QString& accountSet, const QList<QDate>& days, Outcome& out)
{
    const QStringList failures = arv::test::runClients(accountSet, 2, [&](int i, Db& db, arv::test::ClientBarrier&) {
        // i is the client's index, 0 or 1, and picks its day; the time of day is the same 10:00
        // for both.
        FixedClock clock(QDateTime(days[i], QTime(10, 0)));
        Session s;
        s.db = &db;
        s.permissions = Permissions::all();
        s.clock = &clock;
        try {
            SalaryService(s).paySalaries();
            ++out.paid;
        } catch (const Refused& r) {
            if (r.message() == SalaryService::alreadyPaidMessage()) ++out.alreadyPaid;
            else if (r.message() == FundsLedger::overBalanceMessage()) ++out.overBalance;
            else throw;
        }
    });
    for (const QString& f : failures) qWarning("client failed: %s", qPrintable(f));
    out.failed += int(failures.size());
}

}  // namespace

class TstPayrollRace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void sameMonthBooksOnce();
    void togetherOverBalanceBooksAtMostOne();
};

// Both days fall in May, so whichever client pays second has to be refused as already paid.
// Exactly one 05月工资 entry ends up in zj, and the balance falls once, from 100000 to 96550.
void TstPayrollRace::sameMonthBooksOnce()
{
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        Session s = set.session();
        FundsLedger(set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(100000), s.today(), {});
        setNetPay(s, 3450);
        Outcome out;
        payAtOnce(set.name(), {QDate(2024, 5, 20), QDate(2024, 5, 21)}, out);
        QCOMPARE(out.failed.load(), 0);
        QCOMPARE(out.paid.load(), 1);
        QCOMPARE(out.alreadyPaid.load(), 1);
        QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 备注 = ?"), {QStringLiteral("05月工资")}).toInt(), 1);
        QCOMPARE(FundsLedger(set.db()).totals().balance(), 100000.0 - 3450);
    }
}

// 31 May and 1 June belong to different months, so the already-paid check does not stop the second
// client. The balance of 5000 covers one payroll of 3000 but not two (6000), so one client must be
// refused for going over the balance.
void TstPayrollRace::togetherOverBalanceBooksAtMostOne()
{
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        Session s = set.session();
        // Enough for one month's salaries, not for two.
        FundsLedger(set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(5000), s.today(), {});
        setNetPay(s, 3000);
        Outcome out;
        payAtOnce(set.name(), {QDate(2024, 5, 31), QDate(2024, 6, 1)}, out);
        QCOMPARE(out.failed.load(), 0);
        QCOMPARE(out.paid.load(), 1);
        QCOMPARE(out.overBalance.load(), 1);
        QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 类型 = ?"), {QStringLiteral("职工工资")}).toInt(), 1);
        // Whatever the timing, the balance never falls below zero.
        QVERIFY(FundsLedger(set.db()).totals().balance() >= 0);
    }
}

ARV_TEST_GUILESS_MAIN(TstPayrollRace)
#include "tst_payroll_race.moc"
