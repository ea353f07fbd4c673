// The account-set summary over five generated farms, beside the raw engine
// (SQLite C API / libpq) running the same statements and reading every cell,
// and the floor of the work: count(*) and the sums of each table read.
//   bench_summary [rows per set = 1000000]   ARV_BENCH_ENGINE=sqlite|postgresql
// The five sets are one generated set named five times (the same rows read
// five times over, as five sets of that size would be).
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>

#include "bench_support.h"
#include "data/account_set_store.h"
#include "data/db.h"
#include "data_generator.h"
#include "maintenance/summary_service.h"

using namespace arv;
using namespace arv::bench;

namespace {

// The statements run by hand; every cell of every row is touched.
class Raw {
public:
    // A virtual destructor lets std::unique_ptr<Raw> delete either engine's reader.
    virtual ~Raw() = default;
    // Runs one statement and returns a tally: each cell's byte length plus one for each non-NULL
    // cell. The tally forces every value to be fetched.
    virtual qint64 read(const QByteArray& sql) = 0;
};

// Opens the set's file read-only through the SQLite C API, beside the store's own connection.
class RawSqlite final : public Raw {
public:
    explicit RawSqlite(const QString& file) { sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr); }
    ~RawSqlite() override { sqlite3_close(m_db); }
    qint64 read(const QByteArray& sql) override
    {
        sqlite3_stmt* st = nullptr;
        // A statement that fails to prepare aborts the benchmark with the engine's message.
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(m_db));
        qint64 bytes = 0;
        // The column count is taken once from the prepared statement and used for every row.
        const int n = sqlite3_column_count(st);
        // Stepping stops at the first result that is not a row.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < n; ++c) bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_type(st, c) != SQLITE_NULL);
        // Finalize releases the statement before the tally is returned.
        sqlite3_finalize(st);
        return bytes;
    }

private:
    sqlite3* m_db = nullptr;
};

class RawPostgres final : public Raw {
public:
    explicit RawPostgres(const QString& database)
    {
        // Only the database name is given; libpq fills in host, port and user from its defaults.
        m_conn = PQconnectdb(QStringLiteral("dbname=%1").arg(database).toUtf8().constData());
        if (PQstatus(m_conn) != CONNECTION_OK) qFatal("%s", PQerrorMessage(m_conn));
    }
    ~RawPostgres() override { PQfinish(m_conn); }
    qint64 read(const QByteArray& sql) override
    {
        // PQexec fetches the whole result into memory before the cells are walked.
        PGresult* r = PQexec(m_conn, sql.constData());
        // Any result other than rows aborts with the connection's message.
        if (PQresultStatus(r) != PGRES_TUPLES_OK) qFatal("%s", PQerrorMessage(m_conn));
        qint64 bytes = 0;
        // Counts the same way as RawSqlite, so the two engines' tallies compare.
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c) bytes += PQgetlength(r, row, c) + !PQgetisnull(r, row, c);
        PQclear(r);
        return bytes;
    }

private:
    PGconn* m_conn = nullptr;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Rows per set come from the first argument, or 1,000,000 when none is given.
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int runs = 3;
    const Engine engine = ScratchAccountSet::engineFromEnvironment();
    ScratchAccountSet set(engine);
    fillFarm(set.db(), rows);
    // ANALYZE gives the PostgreSQL planner statistics for the freshly filled tables before
    // anything is timed.
    if (engine == Engine::Postgres) set.db().exec(QStringLiteral("ANALYZE"));
    out << (engine == Engine::Sqlite ? "sqlite" : "postgresql") << ", 5 sets of " << rows << " rows, best/median of " << runs
        << " runs, load " << QString::number(loadAverage(), 'f', 1) << "\n";

    // The same set name five times: summarize reads the one generated set five times over.
    const QStringList five(5, set.name());

    std::unique_ptr<Raw> raw;
    if (engine == Engine::Sqlite)
        raw = std::make_unique<RawSqlite>(set.db().scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString());
    else
        raw = std::make_unique<RawPostgres>(set.name());

    // The floor: how many rows and what they sum to, per table read.
    const QStringList tables{QStringLiteral("zgxx"), QStringLiteral("lg"),   QStringLiteral("td"),   QStringLiteral("sprk"),
                             QStringLiteral("cprk"), QStringLiteral("zj"),   QStringLiteral("cpzz"), QStringLiteral("spps"),
                             QStringLiteral("psdj")};
    // Each run issues 9 tables × 5 = 45 count(*) statements.
    const Stats floor = timed([&] {
        for (int s = 0; s < 5; ++s)
            for (const QString& t : tables) raw->read(QStringLiteral("SELECT count(*) FROM %1").arg(t).toUtf8());
    }, runs);
    line(QStringLiteral("raw engine: count(*) of the 9 tables ×5"), floor);

    // Each opened handle is dropped at once, so only opening is timed.
    const Stats opens = timed([&] { for (int s = 0; s < 5; ++s) set.store().open(set.name()); }, runs);
    line(QStringLiteral("AccountSetStore::open ×5 (file check)"), opens);
    const Stats readOpens = timed([&] { for (int s = 0; s < 5; ++s) set.store().openToRead(set.name()); }, runs);
    line(QStringLiteral("AccountSetStore::openToRead ×5"), readOpens);

    const QStringList queries = SummaryService::readQueries();
    // One reader serves every statement, keeping open costs out of the per-statement timings.
    const std::unique_ptr<Db> reader = set.store().openToRead(set.name());
    Stats rawAll{}, dbAll{};
    for (int q = 0; q < queries.size(); ++q) {
        const QByteArray sql = queries.at(q).toUtf8();
        const Stats r = timed([&] { for (int s = 0; s < 5; ++s) raw->read(sql); }, runs);
        const Stats p = timed([&] { for (int s = 0; s < 5; ++s) reader->select(queries.at(q)); }, runs);
        // The row count comes from an untimed select on the set's own handle and only labels the
        // line.
        const int n = set.db().select(queries.at(q)).size();
        line(QStringLiteral("statement %1 ×5 (%2 rows each): raw").arg(q + 1).arg(n), r);
        // Passing &r prints the Db::select timing against the raw timing of the same statement.
        line(QStringLiteral("statement %1 ×5: Db::select").arg(q + 1), p, &r);
        // The totals add the per-statement best and median times. The summed medians are not the
        // median of one whole pass.
        rawAll.best += r.best;
        rawAll.median += r.median;
        dbAll.best += p.best;
        dbAll.median += p.median;
    }
    line(QStringLiteral("raw engine: every statement ×5"), rawAll);
    line(QStringLiteral("Db::select: every statement ×5"), dbAll, &rawAll);
    // Reset just before the summary, so the peak printed below belongs to summarize rather than to
    // generating the data.
    resetPeak();
    // Each run builds a fresh SummaryService over the store.
    const Stats summary = timed([&] { SummaryService(set.store()).summarize(five); }, runs);
    line(QStringLiteral("SummaryService::summarize over 5 sets"), summary, &rawAll);
    // VmHWM is reported in kB; dividing by 1024 gives MiB with one decimal.
    out << QStringLiteral("  peak RSS %1 MiB\n").arg(statusKb("VmHWM:") / 1024.0, 0, 'f', 1);
    return 0;
}
