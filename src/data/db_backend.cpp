/*
 * Runs SQL straight on the SQLite or libpq handle that sits under an open QtSql connection, behind
 * the DbBackend interface. make checks that the connection is open, takes the native handle out of
 * the driver by its registered type name, and builds a SqliteBackend or a PgBackend. Each backend
 * caches prepared statements, keyed by SQL text (on PostgreSQL also by a parameter-type
 * signature), and drops the whole cache once it holds kCacheLimit entries. run fills a RowSet in
 * one pass, stream hands rows to a callback in chunks, and copyIn is PostgreSQL's bulk path.
 * Engine failures are thrown as DbError carrying the SQL text.
 */
#include "data/db_backend.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QHash>
#include <QSqlDriver>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/errors.h"

namespace arv {

namespace {

// The driver's handle (its type name as the driver registers it).
void* rawHandle(const QSqlDatabase& db, std::initializer_list<const char*> typeNames)
{
    // With no driver, h stays an invalid QVariant, so no name matches and the throw below reports
    // it.
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    bool known = false;
    // Any one of the given names is accepted; an invalid handle never matches.
    for (const char* n : typeNames) known = known || (h.isValid() && qstrcmp(h.typeName(), n) == 0);
    if (!known)
        throw DbError(QStringLiteral("数据库连接不可用（%1）").arg(QLatin1String(h.typeName())));
    // The variant holds the native pointer itself, so constData points at that pointer and one
    // dereference yields the handle.
    return *static_cast<void* const*>(h.constData());
}

// Prepared statements kept per connection; a runaway number of distinct
// texts (generated SQL) starts the cache afresh.
constexpr int kCacheLimit = 512;

// The destructor finalizes cached statements but never closes m_db; the connection stays with
// QtSql.
class SqliteBackend final : public DbBackend {
public:
    explicit SqliteBackend(sqlite3* db) : m_db(db) {}
    ~SqliteBackend() override
    {
        for (sqlite3_stmt* s : std::as_const(m_cache)) sqlite3_finalize(s);
    }

    bool broken() const override { return false; }

    // Uses the cached statement for this text; returns rows copied into out, or the change count
    // when the statement has no result columns.
    int run(const QString& sql, const QVariantList& params, RowSet* out, int maxRows) override
    {
        sqlite3_stmt* st = statement(sql);
        // The guard runs on every exit, including throws from bindAll or fail, so the cached
        // statement is always left rewound and unbound for its next use.
        struct Reset {
            sqlite3_stmt* s;
            ~Reset()
            {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        } reset{st};
        // Binding comes after the guard is in place, so a failed bind still resets the statement.
        bindAll(st, params, sql);

        const int n = sqlite3_column_count(st);
        if (out) {
            out->columns.clear();
            out->columns.reserve(n);
            for (int c = 0; c < n; ++c) out->columns << QString::fromUtf8(sqlite3_column_name(st, c));
            out->rows.start(n);
        }
        int rows = 0;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail(sql);
            // Without out the statement is stepped to SQLITE_DONE so its whole effect happens;
            // with out, reaching maxRows stops stepping and the guard's reset abandons the rest.
            // maxRows 0 fills the column names and no rows.
            if (!out || (maxRows >= 0 && rows >= maxRows)) {
                if (!out) continue;  // a statement run for its effect
                break;
            }
            for (int c = 0; c < n; ++c) column(st, c, out->rows);
            ++rows;
        }
        // For a statement without columns this is sqlite3_changes, the count of the most recent
        // INSERT, UPDATE or DELETE on the connection.
        return n == 0 ? sqlite3_changes(m_db) : rows;
    }

    int stream(const QString& sql, const QVariantList& params, int chunkRows,
               const std::function<void(const RowSet&)>& chunk) override
    {
        // A statement of its own: the cached one could be reset by a nested read.
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        // Prepared without SQLITE_PREPARE_PERSISTENT and never cached, since it lives only for
        // this call.
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), 0, &st, nullptr) != SQLITE_OK) fail(sql);
        // Empty or comment-only text prepares with SQLITE_OK but yields no statement.
        if (!st) throw DbError(QStringLiteral("空的语句"), sql);
        // Finalizes the statement on every exit, including an exception thrown by the callback.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(st, sqlite3_finalize);
        bindAll(st, params, sql);
        const int n = sqlite3_column_count(st);
        QStringList columns;
        for (int c = 0; c < n; ++c) columns << QString::fromUtf8(sqlite3_column_name(st, c));
        RowSet part;
        part.columns = columns;
        part.rows.start(n);
        int rows = 0;
        int inPart = 0;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail(sql);
            for (int c = 0; c < n; ++c) column(st, c, part.rows);
            ++rows;
            // With chunkRows 1000, the callback fires after rows 1000, 2000 and so on; a chunkRows
            // of 0 or less fires it after every row.
            if (++inPart >= chunkRows) {
                chunk(part);
                // part is reused, so the callback sees its rows only during the call; afterwards
                // the row list starts again.
                part.rows.start(n);
                inPart = 0;
            }
        }
        // The remainder: 2500 rows in chunks of 1000 give calls of 1000, 1000 and 500; an empty
        // result makes no call at all.
        if (inPart > 0) chunk(part);
        return rows;
    }

private:
    sqlite3_stmt* statement(const QString& sql)
    {
        if (sqlite3_stmt* s = m_cache.value(sql)) return s;
        // At the limit every cached statement is finalized and the cache starts empty, rather than
        // evicting single entries.
        if (m_cache.size() >= kCacheLimit) {
            for (sqlite3_stmt* s : std::as_const(m_cache)) sqlite3_finalize(s);
            m_cache.clear();
        }
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused.
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                               &tail) != SQLITE_OK)
            fail(sql);
        if (!st) throw DbError(QStringLiteral("空的语句"), sql);
        // Non-blank text after the first statement means a second one; it is refused rather than
        // silently ignored.
        if (tail && !QByteArray(tail).trimmed().isEmpty()) {
            sqlite3_finalize(st);
            throw DbError(QStringLiteral("一次只能执行一条语句"), sql);
        }
        m_cache.insert(sql, st);
        return st;
    }

    void bindAll(sqlite3_stmt* st, const QVariantList& params, const QString& sql)
    {
        // The count must match exactly: "a = ? AND b = ?" with three values throws before anything
        // is bound.
        if (sqlite3_bind_parameter_count(st) != params.size())
            throw DbError(QStringLiteral("参数个数不符：需要 %1 个，给了 %2 个")
                              .arg(sqlite3_bind_parameter_count(st))
                              .arg(params.size()),
                          sql);
        // SQLite numbers parameters from 1.
        for (int i = 0; i < params.size(); ++i) bind(st, i + 1, params.at(i), sql);
    }

    void bind(sqlite3_stmt* st, int i, const QVariant& v, const QString& sql)
    {
        int rc = SQLITE_OK;
        // isNull is true for an invalid variant and for a null value of any type, both bound as
        // NULL.
        if (v.isNull()) {
            rc = sqlite3_bind_null(st, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::QString: {
                // The list of parameters outlives the statement's run.
                const QString& s = *static_cast<const QString*>(v.constData());
                // The length is in bytes, two per UTF-16 unit; SQLITE_STATIC means SQLite reads
                // the string in place without copying it.
                rc = sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_STATIC);
                break;
            }
            case QMetaType::LongLong:
            case QMetaType::Int:
            // Bools are stored as the integers 0 and 1.
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(st, i, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(st, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
                rc = sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_STATIC);
                break;
            }
            // Any other type is bound through its string form; SQLITE_TRANSIENT makes SQLite copy
            // it because t is local.
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) fail(sql);
    }

    // One engine call per cell: the value is read through the column's value
    // object, which skips the connection mutex. That is sound because a
    // connection is only ever used from the thread that opened it.
    static void column(sqlite3_stmt* st, int c, RowList& into)
    {
        // The type is read per cell, so under SQLite's dynamic typing one column can yield
        // integers in some rows and text in others.
        sqlite3_value* v = sqlite3_column_value(st, c);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            into.addInteger(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            into.addReal(sqlite3_value_double(v));
            break;
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            // The byte count is read after the text call, so it is the length of the UTF-8 form.
            into.addText(text, sqlite3_value_bytes(v));
            break;
        }
        case SQLITE_BLOB: {
            const char* blob = static_cast<const char*>(sqlite3_value_blob(v));
            into.addBytes(blob, sqlite3_value_bytes(v));
            break;
        }
        // SQLITE_NULL.
        default:
            into.addNull();
        }
    }

    [[noreturn]] void fail(const QString& sql)
    {
        // sqlite3_errmsg gives the message of the connection's most recent failed call.
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
    }

    sqlite3* m_db;
    // Keyed by the exact text, so the same statement with different spacing takes a second entry.
    QHash<QString, sqlite3_stmt*> m_cache;
};

// PostgreSQL type numbers of the result columns we convert.
enum PgType : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
    kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700,
};

// '?' placeholders become $1, $2, … outside quoted text and identifiers.
QByteArray numbered(const QString& sql)
{
    // Example: "a = ? AND b = '?'" becomes "a = $1 AND b = '?'", and a later '?' outside quotes
    // becomes $2.
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (QChar ch : sql) {
        if (!quote.isNull()) {
            // A doubled quote closes and at once reopens, so 'it''s ?' stays quoted throughout.
            if (ch == quote) quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += ch;
    }
    return out.toUtf8();
}

class PgBackend final : public DbBackend {
public:
    explicit PgBackend(PGconn* conn) : m_conn(conn) {}

    // Only libpq's recorded status is read here; nothing is sent to the server.
    bool broken() const override { return PQstatus(m_conn) == CONNECTION_BAD; }

    bool probe() override
    {
        // Reads what an idle connection has received (the server's goodbye), without waiting.
        // The goodbye message comes first; the closed socket shows on the next read.
        for (int read = 0; read < 3 && !broken() && PQtransactionStatus(m_conn) == PQTRANS_IDLE; ++read)
            if (!PQconsumeInput(m_conn)) break;
        return !broken();
    }

    // Parameters as libpq takes them.
    struct Params {
        // Every array holds one slot per parameter, so index i in each describes parameter i.
        explicit Params(int n) : texts(n), values(n), lengths(n), formats(n), types(n) {}
        QVarLengthArray<QByteArray, 16> texts;
        QVarLengthArray<const char*, 16> values;
        QVarLengthArray<int, 16> lengths, formats;
        QVarLengthArray<Oid, 16> types;
        // One letter per parameter type, such as "td" for a text then a double; part of the
        // prepared-statement key.
        QByteArray signature;
    };

    int run(const QString& sql, const QVariantList& params, RowSet* out, int maxRows) override
    {
        PGresult* res = nullptr;
        // PQexec takes the text as it stands, with no placeholder numbering.
        if (params.isEmpty()) {
            // Transaction control and DDL cannot be prepared; one round trip either way.
            res = PQexec(m_conn, sql.toUtf8().constData());
        } else {
            const int n = int(params.size());
            // p must outlive PQexecPrepared, because p.values points into p.texts.
            const Params p = converted(params);
            const QByteArray name = prepared(sql, p.signature, p.types.constData(), n);
            // The final 0 asks for results in text format, which value() parses.
            res = PQexecPrepared(m_conn, name.constData(), n, p.values.constData(), p.lengths.constData(),
                                 p.formats.constData(), 0);
        }
        return result(res, sql, out, maxRows);
    }

    int stream(const QString& sql, const QVariantList& params, int chunkRows,
               const std::function<void(const RowSet&)>& chunk) override
    {
        const int n = int(params.size());
        const Params p = converted(params);
        const QByteArray name = prepared(sql, p.signature, p.types.constData(), n);
        // fail gets no result here, so it reports the connection's own error message.
        if (!PQsendQueryPrepared(m_conn, name.constData(), n, p.values.constData(), p.lengths.constData(),
                                 p.formats.constData(), 0))
            fail(nullptr, sql);
        // Row by row from the server instead of the whole result in client memory.
        PQsetSingleRowMode(m_conn);
        struct Drain {
            PGconn* conn;
            bool done = false;
            ~Drain()
            {
                // Set only after the loop has read every result, so a normal finish skips the
                // cancel.
                if (done) return;
                // Stopped early (an error, a refusing chunk): the connection must be usable again.
                if (PGcancel* c = PQgetCancel(conn)) {
                    char err[256];
                    PQcancel(c, err, sizeof err);
                    PQfreeCancel(c);
                }
                while (PGresult* r = PQgetResult(conn)) PQclear(r);
            }
        } drain{m_conn};
        RowSet part;
        QVarLengthArray<Oid, 32> oids;
        int rows = 0;
        int inPart = 0;
        PGresult* failed = nullptr;
        while (PGresult* res = PQgetResult(m_conn)) {
            std::unique_ptr<PGresult, void (*)(PGresult*)> guard(res, PQclear);
            const ExecStatusType status = PQresultStatus(res);
            if (status == PGRES_SINGLE_TUPLE) {
                // Columns and their types are taken from the first row; a result with no rows
                // never gets here, so no chunk is handed over.
                if (part.columns.isEmpty()) {
                    const int cols = PQnfields(res);
                    oids.resize(cols);
                    for (int c = 0; c < cols; ++c) {
                        part.columns << QString::fromUtf8(PQfname(res, c));
                        oids[c] = PQftype(res, c);
                    }
                    part.rows.start(cols);
                }
                for (int c = 0; c < int(oids.size()); ++c) {
                    if (PQgetisnull(res, 0, c)) part.rows.addNull();
                    else value(oids[c], PQgetvalue(res, 0, c), PQgetlength(res, 0, c), part.rows);
                }
                ++rows;
                if (++inPart >= chunkRows) {
                    chunk(part);
                    part.rows.start(int(oids.size()));
                    inPart = 0;
                }
            } else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failed) {
                // Released so the guard does not free the result that fail still needs.
                failed = guard.release();
            }
        }
        // The loop ended on a null result, so the connection is already idle.
        drain.done = true;
        if (failed) {
            // Frees the kept result once fail has thrown.
            std::unique_ptr<PGresult, void (*)(PGresult*)> guard(failed, PQclear);
            fail(failed, sql);
        }
        // A failure throws before this, so rows of a partial chunk are never handed over then.
        if (inPart > 0) chunk(part);
        return rows;
    }

    static Params converted(const QVariantList& params)
    {
        const int n = int(params.size());
        Params p(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = params.at(i);
            // Text format for every value except bytea, set below.
            p.formats[i] = 0;
            // Numbers and text take the type the statement gives them, as literals would.
            p.types[i] = 0;
            if (v.isNull()) {
                p.signature += 'n';
            } else {
                switch (v.typeId()) {
                case QMetaType::LongLong:
                case QMetaType::Int:
                    // Integers go as decimal text, e.g. 42 as "42".
                    p.texts[i] = QByteArray::number(v.toLongLong());
                    p.signature += 'i';
                    break;
                case QMetaType::Double:
                    p.texts[i] = doubleText(v.toDouble());
                    p.signature += 'd';
                    break;
                case QMetaType::Bool:
                    p.texts[i] = v.toBool() ? "true" : "false";
                    // Bool gets an explicit type, so the server does not have to infer it from
                    // "true" or "false".
                    p.types[i] = kBool;
                    p.signature += 'b';
                    break;
                case QMetaType::QByteArray:
                    p.texts[i] = v.toByteArray();
                    // Binary format: the server takes the raw bytes with the length given in
                    // lengths.
                    p.formats[i] = 1;
                    p.types[i] = kBytea;
                    p.signature += 'x';
                    break;
                default:
                    p.texts[i] = v.toString().toUtf8();
                    // Text-format values are read as NUL-terminated strings, so an embedded NUL
                    // would cut the value short.
                    if (p.texts[i].contains('\0'))
                        throw Refused(QStringLiteral("文本中不能含有空字符！"));
                    p.signature += 't';
                }
            }
            // A null pointer in values is how libpq marks a parameter as SQL NULL.
            p.values[i] = v.isNull() ? nullptr : p.texts[i].constData();
            p.lengths[i] = int(p.texts[i].size());
        }
        return p;
    }

    int result(PGresult* res, const QString& sql, RowSet* out, int maxRows)
    {
        std::unique_ptr<PGresult, void (*)(PGresult*)> guard(res, PQclear);
        // A missing result is treated as a fatal error, and fail falls back to the connection's
        // message.
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK) {
            if (out) {
                out->columns.clear();
                out->rows.start(0);
            }
            // PQcmdTuples gives "3" for "UPDATE 3" and an empty string for commands without a
            // count, which atoi turns into 0.
            return std::atoi(PQcmdTuples(res));
        }
        if (status != PGRES_TUPLES_OK) fail(res, sql);
        const int cols = PQnfields(res);
        int rows = PQntuples(res);
        // The cap only limits what is copied; the whole result is already in client memory. 1000
        // rows with maxRows 50 return 50.
        if (maxRows >= 0 && rows > maxRows) rows = maxRows;
        if (!out) return rows;
        out->columns.clear();
        out->columns.reserve(cols);
        QVarLengthArray<Oid, 32> oids(cols);
        for (int c = 0; c < cols; ++c) {
            out->columns << QString::fromUtf8(PQfname(res, c));
            oids[c] = PQftype(res, c);
        }
        out->rows.start(cols);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(res, r, c)) out->rows.addNull();
                else value(oids[c], PQgetvalue(res, r, c), PQgetlength(res, r, c), out->rows);
            }
        }
        return rows;
    }

    bool copyIn(const QString& target, const QList<QVariantList>& rows) override
    {
        // target goes into the statement verbatim, with no quoting.
        const QString sql = QStringLiteral("COPY %1 FROM STDIN").arg(target);
        {
            PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
            std::unique_ptr<PGresult, void (*)(PGresult*)> guard(res, PQclear);
            // The server must answer with COPY_IN; a bad table or column list fails here, before
            // any data is sent.
            if (!res || PQresultStatus(res) != PGRES_COPY_IN) fail(res, sql);
        }
        QByteArray buf;
        bool sent = true;
        try {
            for (const QVariantList& row : rows) {
                for (qsizetype c = 0; c < row.size(); ++c) {
                    // COPY text format: tab between columns, newline after each row.
                    if (c) buf += '\t';
                    appendCopyValue(buf, row.at(c));
                }
                buf += '\n';
                // Flushing at 1 MiB keeps the buffer bounded, however many rows there are.
                if (buf.size() >= (1 << 20)) {
                    // After one failed send, sent stays false and later sends are skipped.
                    sent = sent && PQputCopyData(m_conn, buf.constData(), int(buf.size())) == 1;
                    buf.clear();
                }
            }
        } catch (...) {
            // Leave the connection out of the copy state before reporting.
            PQputCopyEnd(m_conn, "value refused");
            while (PGresult* res = PQgetResult(m_conn)) PQclear(res);
            throw;
        }
        if (!buf.isEmpty()) sent = sent && PQputCopyData(m_conn, buf.constData(), int(buf.size())) == 1;
        // An error message here makes the server reject the whole COPY rather than keep part of
        // it.
        PQputCopyEnd(m_conn, sent ? nullptr : "client failed to send");
        PGresult* last = nullptr;
        bool ok = true;
        // Keeps the last failing result for its error message and frees the rest.
        while (PGresult* res = PQgetResult(m_conn)) {
            if (PQresultStatus(res) != PGRES_COMMAND_OK) {
                ok = false;
                if (last) PQclear(last);
                last = res;
            } else {
                PQclear(res);
            }
        }
        if (!ok || !sent) {
            std::unique_ptr<PGresult, void (*)(PGresult*)> guard(last, PQclear);
            fail(last, sql);
        }
        return true;
    }

private:
    // The key is the SQL, a NUL, then the signature, so "SELECT ?" with an integer and with text
    // gets two prepared statements.
    QByteArray prepared(const QString& sql, const QByteArray& signature, const Oid* types, int n)
    {
        QString key = sql;
        key += QChar(0);
        key += QLatin1String(signature);
        const auto it = m_names.constFind(key);
        if (it != m_names.constEnd()) return *it;
        if (m_names.size() >= kCacheLimit) {
            // DEALLOCATE ALL drops every prepared statement of the session, matching the cleared
            // map; its result is discarded.
            PQclear(PQexec(m_conn, "DEALLOCATE ALL"));
            m_names.clear();
        }
        // The counter is never reset, so names stay unique after a flush: arv1, arv2, and so on.
        const QByteArray name = "arv" + QByteArray::number(++m_counter);
        // The server infers the type of any parameter whose entry in types is 0.
        PGresult* res = PQprepare(m_conn, name.constData(), numbered(sql).constData(), n, types);
        std::unique_ptr<PGresult, void (*)(PGresult*)> guard(res, PQclear);
        if (!res || PQresultStatus(res) != PGRES_COMMAND_OK) fail(res, sql);
        m_names.insert(key, name);
        return name;
    }

    // One value in COPY's text format: \N for NULL, backslash escapes in text.
    static void appendCopyValue(QByteArray& buf, const QVariant& v)
    {
        if (v.isNull()) {
            buf += "\\N";
            return;
        }
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            buf += QByteArray::number(v.toLongLong());
            return;
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (std::isnan(d)) buf += "NaN";
            else if (std::isinf(d)) buf += d > 0 ? "Infinity" : "-Infinity";
            else buf += doubleText(d);
            return;
        }
        case QMetaType::Bool:
            buf += v.toBool() ? "t" : "f";
            return;
        case QMetaType::QByteArray:
            // The literal is two backslashes then x; COPY text turns them into one, so the server
            // reads bytea hex input. Bytes 01 FF are written as \\x01ff.
            buf += "\\\\x";
            buf += v.toByteArray().toHex();
            return;
        default:
            break;
        }
        // Any other type goes through its string form, escaped below.
        const QByteArray text = v.toString().toUtf8();
        if (text.contains('\0')) throw Refused(QStringLiteral("文本中不能含有空字符！"));
        for (char ch : text) {
            switch (ch) {
            // The escapes keep a tab or newline inside a value from splitting a column or a row.
            case '\\': buf += "\\\\"; break;
            case '\n': buf += "\\n"; break;
            case '\r': buf += "\\r"; break;
            case '\t': buf += "\\t"; break;
            default: buf += ch;
            }
        }
    }

    static QByteArray doubleText(double d)
    {
        if (std::isnan(d)) return "NaN";
        if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
        char buf[32];
        // to_chars without a format gives the shortest text that reads back to the same double,
        // e.g. 0.1 as "0.1".
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        return QByteArray(buf, int(r.ptr - buf));
    }

    static void value(Oid type, const char* v, int len, RowList& into)
    {
        switch (type) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: {
            qint64 i = 0;
            // When parsing fails, from_chars leaves i unchanged, so the cell reads as 0.
            std::from_chars(v, v + len, i);
            into.addInteger(i);
            break;
        }
        case kFloat4:
        case kFloat8:
        case kNumeric: {
            double d = 0;
            const auto r = std::from_chars(v, v + len, d);
            // When parsing fails, the first characters decide: "nan" in any case gives NaN, a
            // leading minus gives negative infinity, anything else positive infinity.
            if (r.ec != std::errc()) {
                // NaN and the infinities are spelt out by the server.
                if (qstrnicmp(v, "nan", 3) == 0) d = qQNaN();
                else if (v[0] == '-') d = -qInf();
                else d = qInf();
            }
            into.addReal(d);
            break;
        }
        case kBool:
            // The server's text form of a bool is "t" or "f".
            into.addBool(v[0] == 't');
            break;
        case kTimestamp:
        case kTimestampTz:
            // Stored to the second: the wall-clock text as it stands.
            into.addText(v, qMin(len, 19));
            break;
        case kDate: {
            char text[19];
            // The 10-character date plus " 00:00:00" gives the same 19-character form as a
            // timestamp, exactly filling text.
            const int n = qMin(len, 10);
            std::memcpy(text, v, size_t(n));
            std::memcpy(text + n, " 00:00:00", 9);
            into.addText(text, n + 9);
            break;
        }
        case kBytea: {
            // Hex output: "\x" followed by two hex digits per byte.
            if (len >= 2 && v[0] == '\\' && v[1] == 'x') {
                const QByteArray b = QByteArray::fromHex(QByteArray::fromRawData(v + 2, len - 2));
                into.addBytes(b.constData(), b.size());
            } else {
                // QPSQL sets bytea_output to escape on every connection it opens.
                const QByteArray b = unescapedBytea(v);
                into.addBytes(b.constData(), b.size());
            }
            break;
        }
        default:
            into.addText(v, len);
        }
    }

    static QByteArray unescapedBytea(const char* v)
    {
        size_t n = 0;
        // PQunescapeBytea reads the NUL-terminated escape text and allocates the result, which is
        // freed with PQfreemem once copied.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        if (!raw) throw DbError(QStringLiteral("无法读取二进制数据"));
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return out;
    }

    [[noreturn]] void fail(PGresult* res, const QString& sql)
    {
        // Prefers the result's message and falls back to the connection's when that is missing or
        // blank.
        QString text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn)).trimmed();
        if (text.isEmpty()) text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        const QString state = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
        // SQLSTATE class 08 is a connection exception, and 57P01 and 57P02 are admin and crash
        // shutdowns; these, like a bad status, mark the connection as lost.
        const bool lost = broken() || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
                          state == QLatin1String("57P02");
        throw DbError(text, sql, lost ? DbError::Kind::ConnectionLost : DbError::Kind::Failed, state);
    }

    PGconn* m_conn;
    // Maps SQL plus signature to the server-side statement name.
    QHash<QString, QByteArray> m_names;
    int m_counter = 0;
};

}  // namespace

std::unique_ptr<DbBackend> DbBackend::make(Engine engine, const QSqlDatabase& db)
{
    // Closed after a failed reopen: the action runner opens it again.
    if (!db.isOpen())
        throw DbError(QStringLiteral("与数据库服务器的连接没有打开"), {}, DbError::Kind::ConnectionLost);
    // The SQLite driver registers its handle as "sqlite3*"; the PostgreSQL handle is accepted
    // under either name.
    if (engine == Engine::Sqlite) return std::make_unique<SqliteBackend>(static_cast<sqlite3*>(rawHandle(db, {"sqlite3*"})));
    return std::make_unique<PgBackend>(static_cast<PGconn*>(rawHandle(db, {"PGconn*", "pg_conn*"})));
}

}  // namespace arv
