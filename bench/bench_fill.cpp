/*
 * Runs SQL straight on the engine's native handle (the SQLite C API or libpq), counting the rows
 * and adding up the byte length of every value so the reads really happen. It also sends generated
 * literal rows in batches of 500 inside one transaction. Raw takes the engine and handle from a Db
 * once, when it is constructed, so that connection must stay open while Raw is used.
 */
#include "bench_fill.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "bench_support.h"
#include "data/db.h"

namespace arv::bench {

Raw::Raw(Db& db) : m_engine(db.engine()), m_handle(db.database().driver()->handle()) {}

int Raw::run(const QByteArray& sql)
{
    int rows = 0;
    if (m_engine == Engine::Sqlite) {
        // The QVariant from the driver holds a pointer to the sqlite3 handle, so it is read
        // through one more indirection; the PGconn below is read the same way.
        sqlite3* h = *static_cast<sqlite3* const*>(m_handle.data());
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            out << "  raw error: " << sqlite3_errmsg(h) << "\n";
            return -1;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c) m_bytes += size_t(sqlite3_column_bytes(st, c));
        }
        sqlite3_finalize(st);
        return rows;
    }
    PGconn* conn = *static_cast<PGconn* const*>(m_handle.data());
    PGresult* r = PQexec(conn, sql.constData());
    // On PostgreSQL an error is written out but not returned; the count then comes from PQntuples
    // of that result.
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
        out << "  raw error: " << PQresultErrorMessage(r) << "\n";
    rows = PQntuples(r);
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < PQnfields(r); ++c) m_bytes += size_t(PQgetlength(r, i, c));
    PQclear(r);
    return rows;
}

void insertRows(Db& db, const QString& head, int count, const std::function<QString(int)>& row)
{
    db.transaction([&] {
        QStringList values;
        for (int i = 0; i < count; ++i) {
            values << row(i);
            // A statement goes out at 500 values or at the last row. For example, count 1200 gives
            // statements of 500, 500 and 200 rows, and count 0 sends none.
            if (values.size() == 500 || i == count - 1) {
                db.exec(head + values.join(QLatin1Char(',')));
                values.clear();
            }
        }
    });
}

void insertRows(Db& db, const QString& head, const QStringList& values)
{
    insertRows(db, head, int(values.size()), [&](int i) { return values.at(i); });
}

}  // namespace arv::bench
