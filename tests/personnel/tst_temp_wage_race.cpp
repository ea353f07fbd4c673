/*
 * Races two database clients against each other over temporary-worker piece wages, checking that
 * settlement marks, sums and books exactly the same entries. Each round builds a fresh account
 * set, books 1000 yuan of starting funds and enters one worker's entries. runClients then starts
 * two clients on their own Db connections, and they meet at a barrier before acting. Afterwards
 * the checks tie together the jjgz 已发否 flags, the zj funds rows and the returned WageSettlement.
 * Every test repeats three rounds to exercise different interleavings.
 */
#include "test_main.h"
#include <QMutex>

#include "clients.h"
#include "data/errors.h"
#include "finance/funds_ledger.h"
#include "personnel/temp_wage_service.h"
#include "personnel/temp_worker_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using arv::test::TestAccountSet;

namespace {

const QDateTime kNow(QDate(2024, 5, 20), QTime(9, 30, 0));

// Builds a session for one client's own connection, with all permissions and the given clock; db
// and clock are taken by address and must outlive the session.
Session clientSession(Db& db, const Clock& clock)
{
    Session s;
    s.db = &db;
    s.permissions = Permissions::all();
    s.clock = &clock;
    return s;
}

// `entries` piece-rate entries of 1 yuan each for one worker today; their row keys.
QList<qint64> enterWages(TestAccountSet& set, int entries)
{
    Session s = set.session();
    TempWorkerService(s).add({QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("30"), {}});
    // lg holds only the worker just added, so a bare SELECT reads that worker's number.
    const QString number = s.db->scalar(QStringLiteral("SELECT 编号 FROM lg")).toString();
    QList<qint64> keys;
    for (int i = 0; i < entries; ++i) {
        // The fields are number, work, amount 1, unit price 1, allowance 0, deduction 0 and the
        // no-land choice, so each entry is worth 1 yuan.
        WageInput in{number, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                     QStringLiteral("0"), TempWageService::notLandMessage(), {}, {}};
        keys << TempWageService(s).record(WageKind::Piece, in);
    }
    return keys;
}

}  // namespace

class TstTempWageRace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void twoSettlementsOfOneDayBookOnce();
    void deleteRacingSettlementNeverDeletesSettledEntry();
    void entriesDuringSettlementAreBookedOrLeftOpen();
};

void TstTempWageRace::twoSettlementsOfOneDayBookOnce()
{
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        // A 1000-yuan balance keeps the settlement from being refused for lack of funds.
        FundsLedger(set.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), kNow.date(), {});
        enterWages(set, 20);
        QMutex mutex;
        QStringList outcomes;
        const QStringList failures = arv::test::runClients(set.name(), 2, [&](int, Db& db, arv::test::ClientBarrier& barrier) {
            FixedClock clock(kNow);
            Session s = clientSession(db, clock);
            // Both clients wait here so that their settle calls start together.
            barrier.arriveAndWait();
            const QString r = arv::test::refusal([&] { TempWageService(s).settle(WageKind::Piece, kNow.date(), WagePeriod::Day); });
            // outcomes is shared between the client threads, so appending to it takes the mutex.
            QMutexLocker lock(&mutex);
            outcomes << r;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        outcomes.sort();
        // After sorting, the winner's null string comes first: exactly one settle succeeds and the
        // other finds nothing left to settle.
        QCOMPARE(outcomes, (QStringList{QString(), QStringLiteral("此日没有未结算的工资！")}));
        QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 类型 = '临工计件工资'")).toInt(), 1);
        // There is one zj row of −20, for 20 entries of 1 yuan, which leaves a balance of 1000 −
        // 20 = 980.
        QCOMPARE(set.db().scalar(QStringLiteral("SELECT 金额 FROM zj WHERE 类型 = '临工计件工资'")).toDouble(), -20.0);
        QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '已发'")).toInt(), 20);
        QCOMPARE(FundsLedger(set.db()).totals().balance(), 980.0);
    }
}

void TstTempWageRace::deleteRacingSettlementNeverDeletesSettledEntry()
{
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        FundsLedger(set.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), kNow.date(), {});
        const QList<qint64> keys = enterWages(set, 30);
        WageSettlement settled;
        QString settleOutcome;
        QStringList deleteOutcomes;
        const QStringList failures = arv::test::runClients(set.name(), 2, [&](int client, Db& db, arv::test::ClientBarrier& barrier) {
            FixedClock clock(kNow);
            Session s = clientSession(db, clock);
            barrier.arriveAndWait();
            // Client 0 settles the day while client 1 deletes every entry by key.
            if (client == 0) {
                // Refused only when the deletions took every entry first.
                settleOutcome = arv::test::refusal(
                    [&] { settled = TempWageService(s).settle(WageKind::Piece, kNow.date(), WagePeriod::Day); });
                return;
            }
            // The other client deletes the entries its grid still shows unpaid.
            for (qint64 rid : keys)
                deleteOutcomes << arv::test::refusal([&] { TempWageService(s).remove(WageKind::Piece, rid); });
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // Each deletion either succeeds, returning a null string, or is refused because the entry
        // is already paid; any other message fails the test.
        for (const QString& o : deleteOutcomes)
            QVERIFY2(o.isEmpty() || o == TempWageService::paidNotDeletableMessage(), qPrintable(o));
        const int deleted = int(deleteOutcomes.count(QString()));
        // Every settled entry is still there, paid; the settlement booked exactly them.
        Db& db = set.db();
        // Together with the next three checks: every entry ends up either deleted or settled and
        // paid, none stays unpaid, and deleted plus settled equals the 30 entered.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '已发'")).toInt(), settled.rows);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jjgz")).toInt(), 30 - deleted);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '未发'")).toInt(), 0);
        QCOMPARE(settled.rows + deleted, 30);
        // When the deletions took every entry first, the settlement is refused and zj holds only
        // the starting-funds row.
        if (settled.rows == 0) {
            QCOMPARE(settleOutcome, QStringLiteral("此日没有未结算的工资！"));
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 1);
        } else {
            QCOMPARE(settleOutcome, QString());
            // The funds row the settlement booked is minus one yuan per settled entry.
            QCOMPARE(db.scalar(QStringLiteral("SELECT 金额 FROM zj WHERE \"ID\" = ?"), {settled.fundsId}).toDouble(),
                     -double(settled.rows));
        }
        // Every refused deletion matches one settled entry, so no paid entry was removed.
        QCOMPARE(int(deleteOutcomes.count(TempWageService::paidNotDeletableMessage())), settled.rows);
    }
}

void TstTempWageRace::entriesDuringSettlementAreBookedOrLeftOpen()
{
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        FundsLedger(set.db()).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1000), kNow.date(), {});
        enterWages(set, 10);
        // The single worker's number, which client 1 uses for its extra entries.
        const QString number = set.db().scalar(QStringLiteral("SELECT 编号 FROM lg")).toString();
        WageSettlement settled;
        const QStringList failures = arv::test::runClients(set.name(), 2, [&](int client, Db& db, arv::test::ClientBarrier& barrier) {
            FixedClock clock(kNow);
            Session s = clientSession(db, clock);
            barrier.arriveAndWait();
            if (client == 0) {
                settled = TempWageService(s).settle(WageKind::Piece, kNow.date(), WagePeriod::Day);
                return;
            }
            // Entries of 2 yuan typed on the same day while the day is settled.
            for (int i = 0; i < 30; ++i)
                TempWageService(s).record(WageKind::Piece, {number, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("2"),
                                                            QStringLiteral("0"), QStringLiteral("0"), TempWageService::notLandMessage(), {}, {}});
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        Db& db = set.db();
        // What was marked paid is what was summed and booked; the rest stays open.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '已发'")).toInt(), settled.rows);
        // Whatever subset was marked paid, its 工资 sum equals settled.total() and the zj booking is
        // its negation, so no entry is marked without being booked, and none is booked without
        // being marked.
        QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(工资) FROM jjgz WHERE 已发否 = '已发'")).toDouble(), settled.total());
        QCOMPARE(db.scalar(QStringLiteral("SELECT 金额 FROM zj WHERE \"ID\" = ?"), {settled.fundsId}).toDouble(), -settled.total());
        // 10 initial entries plus 30 concurrent ones make 40 rows, none lost.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jjgz")).toInt(), 40);
        // The first 10 entries exist before the barrier, so the settlement always includes them;
        // the concurrent ones may or may not be included.
        QVERIFY(settled.rows >= 10);
    }
}

ARV_TEST_GUILESS_MAIN(TstTempWageRace)
#include "tst_temp_wage_race.moc"
