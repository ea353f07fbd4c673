// Times one funds booking on ledgers of growing size: an income and a checked
// expense through FundsLedger, beside the raw engine (SQLite C API / libpq)
// doing the same locked step: read the kept totals, insert the row, update the
// totals. The old way (summing the ledger for every check) is shown once per
// size for reference.
// Usage: bench_booking [rows,rows,...=10000,200000,1000000] [bookings=200]
//        (ARV_BENCH_ENGINE=postgresql with the PG* variables for the server)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "bench_support.h"
#include "data/db.h"
#include "data_generator.h"
#include "finance/funds_ledger.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Fills zj with `rows` rows in one statement (incomes big enough to keep the balance positive).
void bulkFill(Db& db, int rows)
{
    // All rows go in with one statement, so filling costs far less than booking. Every third row
    // is an income of 3000.25 and the other two are expenses of 1000.1, so each group of three
    // nets +800.05 and the balance stays positive. The dates cycle over 1800 days from 2020-01-01.
    db.transaction([&] {
        if (db.engine() == Engine::Sqlite)
            db.exec(QStringLiteral(
                        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                        "INSERT INTO zj (类型, 金额, 时间, 备注) SELECT CASE WHEN x % 3 = 0 THEN '产品销售额' ELSE '购买工具' END, "
                        "CASE WHEN x % 3 = 0 THEN 3000.25 ELSE -1000.1 END, "
                        "strftime('%Y-%m-%d 00:00:00', '2020-01-01', '+' || (x % 1800) || ' days'), '' FROM n")
                        .arg(rows));
        else
            db.exec(QStringLiteral(
                        "INSERT INTO zj (类型, 金额, 时间, 备注) SELECT CASE WHEN x % 3 = 0 THEN '产品销售额' ELSE '购买工具' END, "
                        "CASE WHEN x % 3 = 0 THEN 3000.25 ELSE -1000.1 END, "
                        "timestamp '2020-01-01' + (x % 1800) * interval '1 day', '' FROM generate_series(1, %1) AS g(x)")
                        .arg(rows));
    });
    // The rows went in past FundsLedger, so its totals are recomputed from them before any booking
    // reads the kept figures in arv_state.
    FundsLedger(db).recomputeTotals();
    // ANALYZE gives the PostgreSQL planner statistics for the freshly filled table, so the timed
    // statements are planned for its real size.
    if (db.engine() == Engine::Postgres) db.exec(QStringLiteral("ANALYZE zj"));
}

// The raw engine doing one booking: lock, read the kept totals, check, insert, update.
class RawBooking {
public:
    // book does one booking in its own transaction and takes the lock first; scanCheck only reads
    // under the lock and writes nothing.
    virtual ~RawBooking() = default;
    virtual void book(bool checkedExpense) = 0;
    virtual void scanCheck() = 0;  // the old way: sum the ledger under the lock
};

class RawSqlite : public RawBooking {
public:
    // Opens the account set's own database file on a second connection, beside the project's
    // connection.
    explicit RawSqlite(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // The busy timeout makes BEGIN IMMEDIATE wait up to 5 s while another connection holds the
        // write lock, instead of failing at once.
        sqlite3_busy_timeout(m_db, 5000);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // ORDER BY 键 returns 'funds.expense' before 'funds.income', which decides which slot holds
        // which total in book.
        prepare(&m_totals, "SELECT 值 FROM arv_state WHERE 键 IN ('funds.income','funds.expense') ORDER BY 键");
        prepare(&m_insert, "INSERT INTO zj (类型, 金额, 时间, 备注) VALUES (?, ?, ?, ?)");
        // One UPDATE adds the amount in fen to the income or expense key and adds 1 to
        // 'funds.writes', so a booking changes all three kept values in one statement.
        prepare(&m_update, "UPDATE arv_state SET 值 = 值 + CASE 键 WHEN 'funds.income' THEN ? WHEN 'funds.expense' THEN ? ELSE 1 END "
                           "WHERE 键 IN ('funds.income', 'funds.expense', 'funds.writes')");
        prepare(&m_scan, "SELECT SUM(CASE WHEN 金额 > 0 THEN 金额 ELSE 0 END), SUM(CASE WHEN 金额 < 0 THEN 金额 ELSE 0 END) FROM zj");
    }
    ~RawSqlite() override
    {
        for (sqlite3_stmt* s : {m_totals, m_insert, m_update, m_scan}) sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    void book(bool checked) override
    {
        // BEGIN IMMEDIATE takes the write lock before the totals are read, so no other writer can
        // book between the check and the insert.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (checked) {
            qint64 v[2] = {0, 0};
            int i = 0;
            while (sqlite3_step(m_totals) == SQLITE_ROW && i < 2) v[i++] = sqlite3_column_int64(m_totals, 0);
            sqlite3_reset(m_totals);
            // The check refuses when income minus expense minus 100 fen is below 0, that is, when
            // less than 1 yuan is left. For example, income 500 and expense 450 give -50, so the
            // rollback leaves nothing written.
            if (v[1] - v[0] - 100 < 0) {  // expense, income (ordered by key)
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return;
            }
        }
        // The amounts and types match the project's calls: an income of +1 yuan as 其它 and a
        // checked expense of -1 yuan as 购买工具.
        const QByteArray type = checked ? QByteArray("购买工具") : QByteArray("其它");
        // SQLITE_TRANSIENT makes SQLite copy the text, because type is a local that ends with
        // book; the fixed literals can stay SQLITE_STATIC.
        sqlite3_bind_text(m_insert, 1, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(m_insert, 2, checked ? -1.0 : 1.0);
        sqlite3_bind_text(m_insert, 3, "2024-05-20 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 4, "", -1, SQLITE_STATIC);
        sqlite3_step(m_insert);
        // Each prepared statement is reset after its step, so it can be bound again on the next
        // booking.
        sqlite3_reset(m_insert);
        // The kept totals are in fen and the expense total grows as a positive number: an income
        // adds 100 to 'funds.income', and a checked expense adds 100 to 'funds.expense'.
        sqlite3_bind_int64(m_update, 1, checked ? 0 : 100);
        sqlite3_bind_int64(m_update, 2, checked ? 100 : 0);
        sqlite3_step(m_update);
        sqlite3_reset(m_update);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The whole ledger is summed under the write lock and the transaction is rolled back; this
    // cost grows with the table and fills the "old scan check" column.
    void scanCheck() override
    {
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_step(m_scan);
        sqlite3_reset(m_scan);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    // Each statement is prepared once, in the constructor, and reused for every booking.
    void prepare(sqlite3_stmt** s, const char* sql) { sqlite3_prepare_v2(m_db, sql, -1, s, nullptr); }
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_totals = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_scan = nullptr;
};

class RawPostgres : public RawBooking {
public:
    explicit RawPostgres(const QString& dbName)
    {
        const QByteArray name = dbName.toUtf8();
        const char* keys[] = {"dbname", nullptr};
        const char* values[] = {name.constData(), nullptr};
        m_conn = PQconnectdbParams(keys, values, 0);  // host, port, user from PG*
        // A failed connection or prepare ends the program with qFatal, because every later call
        // would use it.
        if (PQstatus(m_conn) != CONNECTION_OK) qFatal("libpq: %s", PQerrorMessage(m_conn));
        prepare("totals", "SELECT 值 FROM arv_state WHERE 键 IN ('funds.income','funds.expense') ORDER BY 键");
        prepare("insert", "INSERT INTO zj (类型, 金额, 时间, 备注) VALUES ($1, $2::float8, $3::timestamp, $4)");
        prepare("update", "UPDATE arv_state SET 值 = 值 + CASE 键 WHEN 'funds.income' THEN $1::bigint WHEN 'funds.expense' "
                          "THEN $2::bigint ELSE 1 END WHERE 键 IN ('funds.income', 'funds.expense', 'funds.writes')");
        prepare("scan", "SELECT SUM(CASE WHEN 金额 > 0 THEN 金额 ELSE 0 END), SUM(CASE WHEN 金额 < 0 THEN 金额 ELSE 0 END) FROM zj");
    }
    ~RawPostgres() override { PQfinish(m_conn); }
    void book(bool checked) override
    {
        run("BEGIN");
        // The transaction-scoped advisory lock puts bookings on all connections in a single order,
        // and COMMIT or ROLLBACK releases it.
        run("SELECT pg_advisory_xact_lock(4711)");
        if (checked) {
            PGresult* r = PQexecPrepared(m_conn, "totals", 0, nullptr, nullptr, nullptr, 0);
            // Row 0 is 'funds.expense' and row 1 is 'funds.income' because of ORDER BY 键; libpq
            // returns the values as text, which is parsed to whole fen.
            const qint64 expense = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
            const qint64 income = QByteArray(PQgetvalue(r, 1, 0)).toLongLong();
            PQclear(r);
            if (income - expense - 100 < 0) {
                run("ROLLBACK");
                return;
            }
        }
        // All parameters are sent as text; the prepared statement casts the amount to float8 and
        // the time to timestamp.
        const char* insert[] = {checked ? "购买工具" : "其它", checked ? "-1" : "1", "2024-05-20 00:00:00", ""};
        PQclear(PQexecPrepared(m_conn, "insert", 4, insert, nullptr, nullptr, 0));
        const char* update[] = {checked ? "0" : "100", checked ? "100" : "0"};
        PQclear(PQexecPrepared(m_conn, "update", 2, update, nullptr, nullptr, 0));
        run("COMMIT");
    }
    void scanCheck() override
    {
        run("BEGIN");
        run("SELECT pg_advisory_xact_lock(4711)");
        PQclear(PQexecPrepared(m_conn, "scan", 0, nullptr, nullptr, nullptr, 0));
        run("COMMIT");
    }

private:
    void run(const char* sql) { PQclear(PQexec(m_conn, sql)); }
    void prepare(const char* name, const char* sql)
    {
        PGresult* r = PQprepare(m_conn, name, sql, 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("libpq prepare %s: %s", name, PQerrorMessage(m_conn));
        PQclear(r);
    }
    PGconn* m_conn = nullptr;
};

QString fmt(double ms) { return QString::number(ms, 'f', 3); }

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The default sizes apply unless a first argument gives a comma-separated list; a second
    // argument sets the total number of bookings per kind.
    QList<int> sizes{10000, 200000, 1000000};
    int bookings = 200;
    if (args.size() > 1) {
        sizes.clear();
        for (const QString& s : args.at(1).split(QLatin1Char(','))) sizes << s.toInt();
    }
    if (args.size() > 2) bookings = args.at(2).toInt();
    const Engine engine = ScratchAccountSet::engineFromEnvironment();
    const QString engineName = engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
    constexpr int runs = 5;
    // The bookings are split over five runs; for example, 200 gives 40 per run, and any total
    // below 10 still gives at least 1.
    const int perRun = std::max(1, bookings / runs);

    out << "bench_booking (" << engineName << "): ms per booking, best / median of " << runs << " runs of " << perRun
        << " bookings\n";
    out << "| engine | ledger rows | income | checked expense | checked/income | raw income | raw checked | project/raw (checked) | old scan check |\n";
    out << "|---|---|---|---|---|---|---|---|---|\n";
    out.flush();
    for (int rows : sizes) {
        // Each size gets a fresh scratch account set, so no size sees the rows booked for the one
        // before it.
        ScratchAccountSet set(engine);
        bulkFill(set.db(), rows);
        FundsLedger ledger(set.db());
        const QDate day(2024, 5, 20);
        // The project's bookings are timed first and the raw ones after them on the same ledger,
        // so the raw side works on a ledger a few hundred rows longer.
        const Stats income = perCall(runs, perRun, [&] { ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(1), day, {}); });
        const Stats checked =
            perCall(runs, perRun, [&] { ledger.bookCheckedExpense(QStringLiteral("购买工具"), Money::fromYuan(1), day, {}); });
        std::unique_ptr<RawBooking> raw;
        if (engine == Engine::Sqlite)
            raw = std::make_unique<RawSqlite>(set.db().scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString());
        else
            raw = std::make_unique<RawPostgres>(set.name());
        const Stats rawIncome = perCall(runs, perRun, [&] { raw->book(false); });
        const Stats rawChecked = perCall(runs, perRun, [&] { raw->book(true); });
        // The scan is timed as three single calls, since one call already reads the whole ledger.
        const Stats scan = perCall(3, 1, [&] { raw->scanCheck(); });
        // The raw connection is closed before the check, so only the project's connection is open
        // while the ledger is checked.
        raw.reset();
        // The check covers the project's and the raw bookings together. The raw side updates
        // arv_state as the ledger does, so a repair means the kept totals and the rows had drifted
        // apart.
        const FundsCheck c = ledger.check();
        if (c.repaired) out << "  (kept totals did not match the ledger!)\n";
        // checked/income divides the two project medians, and project/raw divides the project's
        // checked median by the raw checked median.
        out << QStringLiteral("| %1 | %2 | %3 / %4 | %5 / %6 | %7 | %8 / %9 | %10 / %11 | %12 | %13 |\n")
                   .arg(engineName)
                   .arg(rows)
                   .arg(fmt(income.best), fmt(income.median), fmt(checked.best), fmt(checked.median))
                   .arg(checked.median / income.median, 0, 'f', 2)
                   .arg(fmt(rawIncome.best), fmt(rawIncome.median), fmt(rawChecked.best), fmt(rawChecked.median))
                   .arg(checked.median / rawChecked.median, 0, 'f', 2)
                   .arg(fmt(scan.median));
        out.flush();
    }
    return 0;
}
