// Several clients booking at once through FundsLedger, each on its own
// connection: checked expenses of 1 yuan and now and then an income of 8, so
// the balance runs down to 0 and bookings start being refused. Prints
// bookings per second and checks that no write was lost (kept totals equal
// the ledger's sums, every booking reported is a row) and that the running
// balance never went below 0.
// Usage: bench_booking_clients [rows=200000] [seconds=3] [clients=1,2,5,10,20] [scan]
// "scan" adds the former cost for comparison under the same load: the ledger
// summed under the lock before each checked expense.
//        (ARV_BENCH_ENGINE=postgresql with the PG* variables for the server)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <barrier>

#include "data/db.h"
#include "data/money.h"
#include "data_generator.h"
#include "finance/funds_ledger.h"

using namespace arv;
using namespace arv::bench;

namespace {
QTextStream out(stdout);

void bulkFill(Db& db, int rows)
{
    db.transaction([&] {
        if (db.engine() == Engine::Sqlite)
            db.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                                   "INSERT INTO zj (类型, 金额, 时间, 备注) SELECT '购买工具', CASE WHEN x % 2 = 0 THEN 1000.1 ELSE -1000.1 END, "
                                   "'2023-01-01 00:00:00', '' FROM n")
                        .arg(rows));
        else
            db.exec(QStringLiteral("INSERT INTO zj (类型, 金额, 时间, 备注) SELECT '购买工具', CASE WHEN x % 2 = 0 THEN 1000.1 ELSE -1000.1 END, "
                                   "timestamp '2023-01-01', '' FROM generate_series(1, %1) AS g(x)")
                        .arg(rows));
    });
    FundsLedger(db).recomputeTotals();
    if (db.engine() == Engine::Postgres) db.exec(QStringLiteral("ANALYZE zj"));
}
}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 200000;
    const double seconds = args.size() > 2 ? args.at(2).toDouble() : 3.0;
    QList<int> counts{1, 2, 5, 10, 20};
    if (args.size() > 3) {
        counts.clear();
        for (const QString& s : args.at(3).split(QLatin1Char(','))) counts << s.toInt();
    }
    const bool scan = args.size() > 4 && args.at(4) == u"scan";
    const Engine engine = ScratchAccountSet::engineFromEnvironment();
    const QString engineName = engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
    out << "bench_booking_clients (" << engineName << ", " << rows << " ledger rows, " << seconds << " s per run"
        << (scan ? ", former way: the ledger summed for each check" : "") << ")\n";
    out << "| engine | clients | bookings/s | attempts/s | booked | refused | lost updates | lowest running balance (fen) |\n";
    out << "|---|---|---|---|---|---|---|---|\n";
    out.flush();

    for (int clients : counts) {
        ScratchAccountSet set(engine);
        bulkFill(set.db(), rows);
        FundsLedger main(set.db());
        const QDate day(2024, 5, 20);
        main.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(20), day, {});
        const qint64 firstId = set.db().scalar(QStringLiteral("SELECT MAX(\"ID\") FROM zj")).toLongLong();
        const FundsTotals start = main.totals();

        std::atomic<qint64> booked{0}, refused{0}, failures{0};
        std::atomic<qint64> expenseFen{0}, incomeFen{0};
        std::barrier sync(clients + 1);
        std::atomic<bool> stop{false};
        QList<QThread*> threads;
        for (int c = 0; c < clients; ++c) {
            threads << QThread::create([&, c] {
                std::unique_ptr<Db> db = set.open();
                FundsLedger ledger(*db);
                sync.arrive_and_wait();
                for (int i = c; !stop.load(); ++i) {
                    try {
                        if (i % 10 == 9) {
                            ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(8), day, {});
                            incomeFen += 800;
                            ++booked;
                        } else if ([&] {
                                       bool ok = false;
                                       db->transaction([&] {
                                           if (scan) {
                                               db->lock(Lock::Funds);
                                               ledger.ledgerTotals();
                                           }
                                           ok = ledger.bookCheckedExpense(QStringLiteral("购买工具"), Money::fromYuan(1), day, {}).booked;
                                       });
                                       return ok;
                                   }()) {
                            expenseFen += 100;
                            ++booked;
                        } else {
                            ++refused;
                        }
                    } catch (const std::exception& e) {
                        qWarning("client %d: %s", c, e.what());
                        ++failures;
                    }
                }
            });
            threads.last()->start();
        }
        sync.arrive_and_wait();
        QElapsedTimer t;
        t.start();
        QThread::msleep(qint64(seconds * 1000));
        stop = true;
        for (QThread* th : threads) {
            th->wait();
            delete th;
        }
        const double elapsed = t.nsecsElapsed() / 1e9;

        // No lost update: what the clients booked is in the rows and in the kept totals.
        const FundsTotals kept = main.totals();
        const FundsTotals sums = main.ledgerTotals();
        const qint64 newRows =
            set.db().scalar(QStringLiteral("SELECT count(*) FROM zj WHERE \"ID\" > ?"), {firstId}).toLongLong();
        qint64 lost = std::llabs(newRows - booked.load());
        if (!(kept == sums)) ++lost;
        if (kept.incomeFen - start.incomeFen != incomeFen.load() || kept.expenseFen - start.expenseFen != expenseFen.load()) ++lost;
        // The running balance in booking order (rows are numbered under the lock).
        const RowSet rs = set.db().select(QStringLiteral("SELECT 金额 FROM zj WHERE \"ID\" > ? ORDER BY \"ID\""), {firstId});
        Fen running = start.balanceFen(), lowest = running;
        for (int i = 0; i < rs.size(); ++i) {
            running += storedFen(rs.value(i, 0).toDouble());
            lowest = std::min(lowest, running);
        }
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |\n")
                   .arg(engineName)
                   .arg(clients)
                   .arg(booked.load() / elapsed, 0, 'f', 0)
                   .arg((booked.load() + refused.load()) / elapsed, 0, 'f', 0)
                   .arg(booked.load())
                   .arg(refused.load())
                   .arg(lost + failures.load())
                   .arg(lowest);
        out.flush();
    }
    return 0;
}
