// Db against the raw engine doing the same work in the same process: a full
// list read (every row of a funds ledger into memory) and a booking-shaped
// write (one transaction: lock, one insert, commit).
// Usage: bench_db [rows=200000] [bookings=300]   (ARV_BENCH_ENGINE=postgresql for the server)
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <string>
#include <vector>

#include "data/account_set_store.h"
#include "bench_support.h"
#include "data/db.h"
#include "data/settings.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Each measurement repeats its work this many times, and Stats holds the best and the median.
constexpr int kRuns = 7;

// Prints one table row, with negative widths left-aligning the text columns. The ratio is the Db
// median over the raw median, so 30 ms against 20 ms prints 1.50.
void report(const char* engine, const QString& task, Stats project, Stats raw)
{
    out << QStringLiteral("%1 | %2 | %3 / %4 | %5 / %6 | %7\n")
               .arg(QLatin1String(engine), -10)
               .arg(task, -28)
               .arg(project.best, 9, 'f', 2)
               .arg(project.median, 9, 'f', 2)
               .arg(raw.best, 9, 'f', 2)
               .arg(raw.median, 9, 'f', 2)
               .arg(project.median / raw.median, 5, 'f', 2);
    // Flushed so each row appears as soon as its task finishes.
    out.flush();
}

// What a list read keeps of each row when done by hand.
struct RawRow {
    long long id;
    std::string type;
    double amount;
    std::string time;
    std::string remark;
};

// Both sides run exactly this query, so the row counts match.
const char* kList = "SELECT \"ID\", 类型, 金额, 时间, 备注 FROM zj ORDER BY \"ID\"";

// ---- SQLite C API ------------------------------------------------------------
struct RawSqlite {
    sqlite3* db = nullptr;
    explicit RawSqlite(const QString& file)
    {
        // Opens read-write without a create flag, so the account set's file must already exist;
        // the busy timeout makes this connection wait up to 10 s while Db's connection holds a
        // lock.
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 10000);
    }
    ~RawSqlite() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        // A statement that fails to prepare aborts the benchmark.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
        return st;
    }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    std::vector<RawRow> list()
    {
        // Prepared on the first call and reused afterwards, with a reset after each full read.
        static sqlite3_stmt* st = prepare(kList);
        std::vector<RawRow> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto text = [&](int c) {
                // Copies exactly sqlite3_column_bytes bytes of the text.
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            };
            rows.push_back({sqlite3_column_int64(st, 0), text(1), sqlite3_column_double(st, 2), text(3), text(4)});
        }
        sqlite3_reset(st);
        return rows;
    }
    void book(int i)
    {
        static sqlite3_stmt* st = prepare("INSERT INTO zj (类型,金额,时间,备注) VALUES (?,?,?,?) RETURNING \"ID\"");
        // BEGIN IMMEDIATE takes the write lock at the start, which matches the lock step of the Db
        // booking.
        exec("BEGIN IMMEDIATE");
        const std::string type = "职工工资", time = "2024-05-20 00:00:00", remark = "第" + std::to_string(i) + "笔";
        // SQLITE_STATIC is enough because the bound strings are locals that outlive the step and
        // the reset.
        sqlite3_bind_text(st, 1, type.data(), int(type.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 2, -12.5);
        sqlite3_bind_text(st, 3, time.data(), int(time.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 4, remark.data(), int(remark.size()), SQLITE_STATIC);
        // RETURNING yields one row; any other result aborts.
        if (sqlite3_step(st) != SQLITE_ROW) qFatal("%s", sqlite3_errmsg(db));
        sqlite3_reset(st);
        exec("COMMIT");
    }
};

// ---- libpq --------------------------------------------------------------------
struct RawPg {
    PGconn* conn;
    explicit RawPg(const QString& database)
    {
        // Only the database name is given, so libpq takes host, port, user and password from its
        // PG* environment variables and defaults.
        const QByteArray info = "dbname='" + database.toUtf8() + "'";
        conn = PQconnectdb(info.constData());
        if (PQstatus(conn) != CONNECTION_OK) qFatal("%s", PQerrorMessage(conn));
        // Prepared once per connection under the name "book", and the prepare result is freed at
        // once.
        PQclear(PQprepare(conn, "book", "INSERT INTO zj (类型,金额,时间,备注) VALUES ($1,$2,CAST($3 AS timestamp),$4) RETURNING \"ID\"", 4, nullptr));
    }
    ~RawPg() { PQfinish(conn); }
    void exec(const char* sql) { PQclear(PQexec(conn, sql)); }
    std::vector<RawRow> list()
    {
        // libpq loads the whole result into memory before any row is copied.
        PGresult* r = PQexec(conn, kList);
        std::vector<RawRow> rows;
        const int n = PQntuples(r);
        rows.reserve(n);
        for (int i = 0; i < n; ++i)
            rows.push_back({std::atoll(PQgetvalue(r, i, 0)), std::string(PQgetvalue(r, i, 1), PQgetlength(r, i, 1)),
                            std::atof(PQgetvalue(r, i, 2)), std::string(PQgetvalue(r, i, 3), PQgetlength(r, i, 3)),
                            std::string(PQgetvalue(r, i, 4), PQgetlength(r, i, 4))});
        PQclear(r);
        return rows;
    }
    void book(int i)
    {
        exec("BEGIN");
        // A transaction-scoped advisory lock stands in for Db's funds lock and is released by
        // COMMIT.
        exec("SELECT pg_advisory_xact_lock(42)");
        const std::string remark = "第" + std::to_string(i) + "笔";
        // All four parameters are sent as text, and the server casts the time.
        const char* values[4] = {"职工工资", "-12.5", "2024-05-20 00:00:00", remark.c_str()};
        PQclear(PQexecPrepared(conn, "book", 4, values, nullptr, nullptr, 0));
        exec("COMMIT");
    }
};

// The same booking through Db: one transaction that takes the funds lock and inserts one zj row.
void dbBook(Db& db, int i)
{
    db.transaction([&] {
        db.lock(Lock::Funds);
        db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), QStringLiteral("职工工资")},
                                         {QStringLiteral("金额"), -12.5},
                                         {QStringLiteral("时间"), QDate(2024, 5, 20)},
                                         {QStringLiteral("备注"), QStringLiteral("第%1笔").arg(i)}});
    });
}

// Bulk data in one statement on the engine.
void fill(Db& db, int rows)
{
    const QString n = QString::number(rows);
    // Two rows in three are expenses. i = 5 gives -(5) - 0.25 = -5.25, and i = 6 gives income 6 +
    // 0.5 = 6.5.
    const QString values = QStringLiteral(
        "CASE WHEN i % 3 <> 0 THEN '购买生产资料' ELSE '销售收入' END, "
        "CASE WHEN i % 3 <> 0 THEN -(i % 977) - 0.25 ELSE (i % 1931) + 0.5 END, ");
    // SQLite counts 1..rows with a recursive CTE, and PostgreSQL uses generate_series. Days stay
    // within 1–28, so every date is valid; i = 5 gives 2024-06-06.
    if (db.engine() == Engine::Sqlite)
        db.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ") + n +
                QStringLiteral(") INSERT INTO zj (类型, 金额, 时间, 备注) SELECT ") + values +
                QStringLiteral("printf('2024-%02d-%02d 00:00:00', 1 + i % 12, 1 + i % 28), '第' || i || '行' FROM s"));
    else
        db.exec(QStringLiteral("INSERT INTO zj (类型, 金额, 时间, 备注) SELECT ") + values +
                QStringLiteral("make_timestamp(2024, 1 + i % 12, 1 + i % 28, 0, 0, 0), '第' || i || '行' "
                               "FROM generate_series(1, ") + n + QStringLiteral(") AS i"));
}

template <class Raw> void compare(const char* engine, Db& db, Raw& raw, int rows, int bookings)
{
    // Filled once, so both list reads see the same rows; the bookings run only after both list
    // timings.
    fill(db, rows);
    // Sizes are summed into sink and checked at the end so that the reads count as used.
    size_t sink = 0;
    const Stats listDb = timed([&] { sink += db.select(QString::fromUtf8(kList)).size(); }, kRuns);
    const Stats listRaw = timed([&] { sink += raw.list().size(); }, kRuns);
    report(engine, QStringLiteral("full list, %1 rows (ms)").arg(rows), listDb, listRaw);
    // One counter across both booking loops keeps the remark numbers rising. Each side adds kRuns
    // × bookings rows, for example 2100 with 300 bookings.
    int n = 0;
    const Stats bookDb = timed([&] { for (int i = 0; i < bookings; ++i) dbBook(db, ++n); }, kRuns);
    const Stats bookRaw = timed([&] { for (int i = 0; i < bookings; ++i) raw.book(++n); }, kRuns);
    // Converts loop totals to per-booking times, so 600 ms for 300 bookings becomes 2 ms.
    const auto per = [&](Stats s) { return Stats{s.best / bookings, s.median / bookings}; };
    report(engine, QStringLiteral("booking (ms each)"), per(bookDb), per(bookRaw));
    if (sink == 0) out << "";
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // An argument that is not a number gives 0 through toInt.
    const int rows = args.size() > 1 ? args.at(1).toInt() : 200000;
    const int bookings = args.size() > 2 ? args.at(2).toInt() : 300;
    // The same test as ScratchAccountSet::engineFromEnvironment.
    const bool pg = qEnvironmentVariable("ARV_BENCH_ENGINE") == QLatin1String("postgresql");
    DeploySettings deploy;
    deploy.loginName = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    deploy.loginPassword = qEnvironmentVariable("PGPASSWORD");
    deploy.initialPassword = QStringLiteral("1");
    // The SQLite files live under this directory, which is deleted when `dir` goes out of scope.
    QTemporaryDir dir;
    std::unique_ptr<AccountSetStore> store =
        pg ? makePostgresStore(qEnvironmentVariable("PGHOST", QStringLiteral("localhost")),
                               qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt(), deploy)
           : makeSqliteStore(dir.path(), deploy);
    const QString name = QStringLiteral("种植业_bench_%1").arg(QCoreApplication::applicationPid());
    store->create(name);
    out << "engine     | task                         | Db min / median (ms) | raw min / median (ms) | ratio (median)\n";
    {
        // This scope closes both connections before the drop below.
        auto db = store->open(name);
        if (pg) {
            RawPg raw(name);
            compare("postgresql", *db, raw, rows, bookings);
        } else {
            // The raw client opens the file at <dir>/<name>.db.
            RawSqlite raw(dir.path() + QLatin1Char('/') + name + QStringLiteral(".db"));
            compare("sqlite", *db, raw, rows, bookings);
        }
    }
    store->drop(name);
    return 0;
}
