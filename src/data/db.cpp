/*
 * Db owns one named Qt SQL connection and a DbBackend it creates lazily; every statement goes
 * through run(). Inside an open transaction, run() records the first failure in m_failure, so
 * later statements rethrow it and the outermost transaction() rolls back. bindValues trims text
 * and renders dates, and insert()/update() also use convertValue to coerce each value to its
 * column's type and to check characters and length. runAction reopens a lost connection and
 * repeats an action once, but only while m_mayHaveKept shows nothing could have reached the
 * server. lock() keeps the Lock order and, on PostgreSQL, takes a transaction-scoped advisory lock
 * keyed by a hash of the lock's name.
 */
#include "data/db.h"

#include <QSqlError>
#include <algorithm>

#include "data/db_backend.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/stored_values.h"
#include "data/values.h"

namespace arv {

namespace {

// Hashes the UTF-8 bytes of the name. lock() casts the 64-bit result to qint64 for the SQL text,
// so the key may print as a negative number.
quint64 lockKey(const QString& name)
{
    // FNV-1a: the same key in every client process.
    quint64 h = 1469598103934665603ULL;
    for (char c : name.toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return h;
}

QString fieldTooLong(const ColumnDef& c)
{
    // The limit is checked against QString::size(), which counts UTF-16 code units, so a character
    // above U+FFFF counts as two.
    return QStringLiteral("“%1”的内容太长，最多 %2 个字符！").arg(c.name).arg(c.length);
}

// Free-text columns may hold line breaks and tabs; no text holds any other
// control character, and NUL never.
bool allowsLineBreaks(const QString& column)
{
    // Matched as a substring of the column name: any column whose name contains one of these words
    // counts as free text.
    return column.contains(u"备注") || column.contains(u"内容") ||
           column.contains(u"说明");
}

// Invisible characters that change how the text around them reads: zero
// widths, the byte-order mark, and the direction marks and overrides.
bool invisibleFormat(char16_t u)
{
    return (u >= 0x200b && u <= 0x200f) || (u >= 0x202a && u <= 0x202e) || (u >= 0x2060 && u <= 0x2069) ||
           u == 0x061c || u == 0x180e || u == 0xfeff;
}

void checkControlCharacters(const ColumnDef& c, const QString& s)
{
    const bool lines = allowsLineBreaks(c.name);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        // A half of a surrogate pair alone is no character (an engine may drop its neighbour with it).
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
            // Skips the low half of a valid pair, so the pair passes as one character.
            ++i;
            continue;
        }
        // A surrogate reaching this point has no partner.
        if (QChar::isSurrogate(u)) throw Refused(QStringLiteral("“%1”中含有无效的字符（不成对的代理项）！").arg(c.name));
        if (invisibleFormat(u))
            throw Refused(QStringLiteral("“%1”中含有不允许的不可见字符（如零宽字符或文字方向控制符）！").arg(c.name));
        // Accepts everything from U+0020 upward except DEL and the C1 controls U+0080–U+009F; for
        // example, U+00A0 passes.
        if (u >= 0x20 && u != 0x7f && !(u >= 0x80 && u < 0xa0)) continue;
        // Only tab, LF and CR, and only in free-text columns; any other code below U+0020, NUL
        // included, is refused.
        if (lines && (u == u'\t' || u == u'\n' || u == u'\r')) continue;
        throw Refused(lines ? QStringLiteral("“%1”中含有不允许的控制字符（只允许换行和制表符）！").arg(c.name)
                            : QStringLiteral("“%1”中含有不允许的控制字符（如换行、制表符或空字符）！").arg(c.name));
    }
}

QString checkedDateTimeText(const QDateTime& dt, const QString& field)
{
    // An empty field name (from bindValues) still gets the date check.
    checkDateParameter(dt.date(), field);
    return dateTimeText(dt);
}

QVariant convertValue(const ColumnDef& c, const QVariant& v)
{
    // An invalid QVariant stays NULL for every column type and is never converted.
    if (!v.isValid()) return QVariant();  // explicit NULL
    const bool isText = v.typeId() == QMetaType::QString;
    switch (c.type) {
    case ColumnType::Char:
    case ColumnType::Varchar:
    case ColumnType::NVarchar: {
        // Text is trimmed, a double is formatted by formatGeneral, and any other type goes through
        // displayText.
        QString s = isText ? v.toString().trimmed()
                           : (v.typeId() == QMetaType::Double ? formatGeneral(v.toDouble())
                                                              : displayText(v));
        // A null text becomes '', so a text column gets an empty string rather than NULL.
        if (s.isNull()) s = QLatin1String("");
        checkControlCharacters(c, s);
        // A length of 0 or less means no limit.
        if (c.length > 0 && s.size() > c.length) throw Refused(fieldTooLong(c));
        return s;
    }
    case ColumnType::Float: {
        if (!isText) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok) throw DbError(QStringLiteral("“%1”不是有效的数字").arg(c.name));
            return d;
        }
        const QString s = v.toString().trimmed();
        // A blank number saves as 0.0, unlike a blank date, which saves as NULL.
        if (s.isEmpty()) return 0.0;  // an empty number counts as 0
        const auto d = parseNumber(s);
        if (!d) throw DbError(QStringLiteral("“%1”不是有效的数字：%2").arg(c.name, s));
        return *d;
    }
    case ColumnType::Int:
    case ColumnType::BigInt:
    case ColumnType::RowKey: {
        if (!isText) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok) throw DbError(QStringLiteral("“%1”不是有效的整数").arg(c.name));
            // The cast truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
            return qint64(d);  // float to int truncates, as the server did
        }
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return qint64(0);
        const auto i = parseInteger(s);
        if (!i) throw DbError(QStringLiteral("“%1”不是有效的整数：%2").arg(c.name, s));
        return *i;
    }
    case ColumnType::DateTime: {
        // A QDate is stored as midnight of that day.
        if (v.typeId() == QMetaType::QDate) return checkedDateTimeText(QDateTime(v.toDate(), QTime(0, 0)), c.name);
        if (v.typeId() == QMetaType::QDateTime) return checkedDateTimeText(v.toDateTime(), c.name);
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        const auto dt = parseDateTime(s);
        if (!dt) throw DbError(QStringLiteral("“%1”不是有效的日期：%2").arg(c.name, s));
        return checkedDateTimeText(*dt, c.name);
    }
    case ColumnType::Image:
        // Image columns take the value's bytes whatever its type.
        return v.toByteArray();
    }
    // Reached only by a column type outside the cases above; the value passes through unchanged.
    return v;
}

}  // namespace

// Lets a screen check text with convertValue's rules before saving. The text is not trimmed first,
// and the message comes back instead of being thrown.
QString textInputProblem(const ColumnDef& column, const QString& text)
{
    try {
        checkControlCharacters(column, text);
    } catch (const Refused& r) {
        return r.message();
    }
    if (column.length > 0 && text.size() > column.length) return fieldTooLong(column);
    return {};
}

Db::Db(const QString& connectionName, Engine engine, const QString& accountSet)
    : m_connectionName(connectionName), m_engine(engine), m_accountSet(accountSet)
{
}

// The inner block lets the QSqlDatabase copy go out of scope before removeDatabase, which Qt
// expects no live handles to hold. An open transaction is rolled back, and any error from the
// rollback is ignored.
Db::~Db()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            if (m_depth > 0 && m_backend) {
                try {
                    m_backend->run(QStringLiteral("ROLLBACK"), {}, nullptr, 0);
                } catch (const std::exception&) {
                }
            }
            m_backend.reset();  // prepared statements go before the connection
            db.close();
        }
    }
    // Also drops a backend made for a connection that was already closed.
    m_backend.reset();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Db::database() const { return QSqlDatabase::database(m_connectionName, false); }

DbBackend& Db::backend() const
{
    // Created on first use and again after reopen() resets it; the member is mutable so const
    // readers can create it.
    if (!m_backend) m_backend = DbBackend::make(m_engine, database());
    return *m_backend;
}

// All transaction state is cleared, since a transaction on the old connection cannot continue on a
// new one.
bool Db::reopen()
{
    m_backend.reset();
    m_depth = 0;
    m_lockRank = -1;
    m_failure = nullptr;
    QSqlDatabase db = database();
    db.close();
    if (db.open()) {
        m_openFailure.clear();
        return true;
    }
    // The reason is built from the database and driver texts; m_openCause keeps the raw error text
    // for the DbError's detail.
    m_openFailure = serverConnectionReason(db.lastError().databaseText() + QLatin1Char(' ') + db.lastError().driverText());
    m_openCause = db.lastError().text();
    return false;
}

QString Db::serverName() const
{
    const QSqlDatabase db = database();
    // On the embedded engine this is the file path. For a server, an empty host reads as
    // localhost, and the port is added only when it is positive.
    if (m_engine == Engine::Sqlite) return db.databaseName();
    const QString host = db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName();
    return db.port() > 0 ? QStringLiteral("%1:%2").arg(host).arg(db.port()) : host;
}

bool Db::connectionUsable() const
{
    // A closed connection counts as unusable without a probe, and so does one whose probe throws a
    // DbError.
    if (!database().isOpen()) return false;
    try {
        return backend().probe();
    } catch (const DbError&) {
        return false;
    }
}

void Db::runAction(const std::function<void()>& action)
{
    // A nested action, or one run inside a transaction, gets no reconnect or retry here; its
    // errors go straight to the caller.
    if (m_actionDepth > 0 || m_depth > 0) {
        action();
        return;
    }
    // Counts the action depth so that m_actionDepth drops again even when the action throws.
    struct Depth {
        int& d;
        explicit Depth(int& v) : d(v) { ++d; }
        ~Depth() { --d; }
    } depth(m_actionDepth);
    // A connection the server ended while idle is opened again before anything is sent.
    if (!connectionUsable() && !reopen())
        throw DbError(serverDownMessage(serverName(), m_openFailure), {}, DbError::Kind::ConnectionLost, {}, m_openCause);
    // At most two passes: `again` is false on the first pass and true on the retry.
    for (bool again = false;; again = true) {
        // Reset for each attempt; run(), appendRows() and transaction() set it when a write or a
        // commit is sent.
        m_mayHaveKept = false;
        try {
            action();
            return;
        } catch (const DbError& e) {
            // Only a lost connection is handled; any other error propagates unchanged.
            if (!e.connectionLost()) throw;
            const bool kept = m_mayHaveKept;
            const QString cause = e.message();
            if (!reopen())
                throw DbError(serverDownMessage(serverName(), m_openFailure, kept), e.statement(),
                              DbError::Kind::ConnectionLost, e.sqlState(), cause + QLatin1Char(' ') + m_openCause);
            // A write or commit may have reached the server, so the action is not repeated and the
            // user is told its outcome is unknown.
            if (kept)
                throw DbError(outcomeUnknownText(), e.statement(), DbError::Kind::ConnectionLost, e.sqlState(),
                              cause + QStringLiteral("（已重新连接）"));
            // Nothing of it can have been kept: once more on the new connection.
            if (!again) continue;
            // The connection was lost on the retry as well: the action is reported as not kept.
            throw DbError(connectionLostText(), e.statement(), DbError::Kind::ConnectionLost, e.sqlState(),
                          cause + QStringLiteral("（已重新连接）"));
        }
    }
}

// Only caller parameters pass through here; execExact() and appendRows() bind values exactly as
// given.
QVariantList Db::bindValues(const QVariantList& params)
{
    QVariantList out;
    out.reserve(params.size());
    for (const QVariant& v : params) {
        if (!v.isValid()) {
            out.append(QVariant());
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::QString: {
            const QString s = v.toString().trimmed();
            // A null text binds as '', never as NULL.
            out.append(s.isNull() ? QString(QLatin1String("")) : s);
            break;
        }
        case QMetaType::QDate:
            // Dates are checked and bound as text, a QDate as midnight.
            out.append(checkedDateTimeText(QDateTime(v.toDate(), QTime(0, 0)), {}));
            break;
        case QMetaType::QDateTime:
            out.append(checkedDateTimeText(v.toDateTime(), {}));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
            // Smaller integer types are widened to qint64, and a float to a double; every other
            // type, qint64, double and QByteArray included, passes through as it is.
            out.append(v.toLongLong());
            break;
        case QMetaType::Float:
            out.append(v.toDouble());
            break;
        default:
            out.append(v);
        }
    }
    return out;
}

int Db::run(const QString& sql, const QVariantList& params, RowSet* out, int maxRows, Use use) const
{
    // Once a transaction is doomed, every statement rethrows the first failure. Control statements
    // (BEGIN, ROLLBACK) are exempt so the rollback can still run.
    if (m_depth > 0 && m_failure && use != Use::Control) std::rethrow_exception(m_failure);
    // A write outside a transaction may be kept as soon as it is sent. Inside one, only the COMMIT
    // marks that, and transaction() sets it itself.
    if (use == Use::Write && m_depth == 0) m_mayHaveKept = true;
    try {
        return backend().run(sql, params, out, maxRows);
    } catch (...) {
        // The engine may have undone part of the transaction (PostgreSQL
        // refuses anything further): nothing of it may be committed.
        if (m_depth > 0 && use != Use::Control) m_failure = std::current_exception();
        throw;
    }
}

RowSet Db::select(const QString& sql, const QVariantList& params) const
{
    RowSet rs;
    // The backend is asked with -1 here and with 1 in scalar().
    run(sql, bindValues(params), &rs, -1, Use::Read);
    return rs;
}

void Db::stream(const QString& sql, const QVariantList& params, int chunkRows,
                const std::function<void(const RowSet&)>& chunk) const
{
    // stream() takes no Use: any failure while a transaction is open dooms it.
    if (m_depth > 0 && m_failure) std::rethrow_exception(m_failure);
    try {
        // A chunk size below 1 becomes 1.
        backend().stream(sql, bindValues(params), std::max(chunkRows, 1), chunk);
    } catch (...) {
        if (m_depth > 0) m_failure = std::current_exception();
        throw;
    }
}

QVariant Db::scalar(const QString& sql, const QVariantList& params) const
{
    RowSet rs;
    run(sql, bindValues(params), &rs, 1, Use::Read);
    // An invalid QVariant when the result has no row or no column.
    return rs.isEmpty() || rs.columns.isEmpty() ? QVariant() : rs.value(0, 0);
}

int Db::exec(const QString& sql, const QVariantList& params)
{
    return run(sql, bindValues(params), nullptr, 0, Use::Write);
}

int Db::execExact(const QString& sql, const QVariantList& values)
{
    // Skips bindValues: text keeps its spaces, and values are not normalized.
    return run(sql, values, nullptr, 0, Use::Write);
}

void Db::appendRows(const QString& tableName, const QStringList& columns, const QList<QVariantList>& rows)
{
    // With no rows nothing is sent, and m_mayHaveKept is left as it was.
    if (rows.isEmpty()) return;
    const QString target = QStringLiteral("%1 (%2)").arg(tableName, columns.join(QLatin1Char(',')));
    if (m_depth > 0 && m_failure) std::rethrow_exception(m_failure);
    // Outside a transaction an append counts as a possibly kept write, whether it goes in bulk or
    // row by row.
    if (m_depth == 0) m_mayHaveKept = true;
    try {
        // true means the engine took the rows in bulk; false falls back to one prepared INSERT per
        // row, and run() records the failures there.
        if (backend().copyIn(target, rows)) return;
    } catch (...) {
        if (m_depth > 0) m_failure = std::current_exception();
        throw;
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(target, marks.join(QLatin1Char(',')));
    for (const QVariantList& row : rows) run(sql, row, nullptr, 0, Use::Write);
}

void Db::appendRows(const QString& tableName, const QStringList& columns, const RowList& rows)
{
    QList<QVariantList> list;
    list.reserve(rows.size());
    // Copies each row into a QList<QVariantList> for the overload above.
    for (const QVariantList& row : rows) list << row;
    appendRows(tableName, columns, list);
}

const TableDef& Db::table(const QString& name) const
{
    const TableDef* t = findTable(name);
    // Any name the schema does not know is a DbError.
    if (!t) throw DbError(QStringLiteral("未知的表：") + name);
    return *t;
}

QVariantList Db::convert(const QString& tableName, const ColumnValues& values) const
{
    const TableDef& t = table(tableName);
    QVariantList out;
    out.reserve(values.size());
    // The output keeps the order of `values`, one converted value per pair; each name must be a
    // column of the table.
    for (const auto& [name, value] : values) {
        const ColumnDef* c = t.column(name);
        if (!c) throw DbError(QStringLiteral("表 %1 没有列 %2").arg(tableName, name));
        out << convertValue(*c, value);
    }
    return out;
}

qint64 Db::insert(const QString& tableName, const ColumnValues& values)
{
    const TableDef& t = table(tableName);
    // Values are converted and checked before any SQL is built, so a refused value sends nothing.
    const QVariantList converted = convert(tableName, values);
    QStringList cols, marks;
    for (const auto& cv : values) {
        cols << sqlName(cv.first);
        marks << QStringLiteral("?");
    }
    const QString key = sqlName(t.keyColumn());
    // With no values the row takes every column default; RETURNING hands back the new row key
    // either way.
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(t.name, key)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
              .arg(t.name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')), key);
    RowSet rs;
    run(sql, converted, &rs, 1, Use::Write);
    // No returned row is a DbError that carries the statement.
    if (rs.rows.isEmpty()) throw DbError(QStringLiteral("插入 %1 后没有得到行号").arg(t.name), sql);
    return rs.value(0, 0).toLongLong();
}

int Db::update(const QString& tableName, const ColumnValues& values, const QString& where,
               const QVariantList& whereParams)
{
    const TableDef& t = table(tableName);
    QVariantList params = convert(tableName, values);
    QStringList sets;
    for (const auto& cv : values) sets << sqlName(cv.first) + QStringLiteral("=?");
    // The where parameters come after the SET values, matching the order of the '?' marks.
    params << bindValues(whereParams);
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(t.name, sets.join(QLatin1Char(',')));
    // An empty `where` updates every row of the table.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return run(sql, params, nullptr, 0, Use::Write);
}

void Db::updateRow(const QString& tableName, qint64 key, const ColumnValues& values)
{
    const TableDef& t = table(tableName);
    const int n = update(tableName, values, sqlName(t.keyColumn()) + QStringLiteral("=?"), {key});
    // Exactly one row must change: 0 (the row is gone) is refused with rowGoneMessage().
    if (n != 1) throw Refused(rowGoneMessage());
}

void Db::deleteRow(const QString& tableName, qint64 key)
{
    const TableDef& t = table(tableName);
    const int n = exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t.name, sqlName(t.keyColumn())),
                       {key});
    // Same rule as updateRow(): a key that matches no row is refused.
    if (n != 1) throw Refused(rowGoneMessage());
}

void Db::transaction(const std::function<void()>& fn)
{
    // A nested call only raises the depth. If it fails, it records the failure unless an earlier
    // one is already recorded, so the first cause is the one rethrown.
    if (m_depth > 0) {
        ++m_depth;
        try {
            fn();
        } catch (...) {
            --m_depth;
            // Caught by a caller or not, the action as a whole has failed.
            if (!m_failure) m_failure = std::current_exception();
            throw;
        }
        --m_depth;
        return;
    }
    // SQLite: take the write lock up front so two clients never deadlock on upgrade.
    run(m_engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {}, nullptr, 0,
        Use::Control);
    // The state is set only after BEGIN succeeded, so a failed BEGIN leaves the depth at 0.
    m_depth = 1;
    m_lockRank = -1;
    m_failure = nullptr;
    try {
        // The write check runs once after BEGIN and once more just before COMMIT.
        if (m_writeCheck) m_writeCheck();
        fn();
        // A failure that a caller inside fn caught still stops the commit.
        if (m_failure) std::rethrow_exception(m_failure);
        if (m_writeCheck) m_writeCheck();
        m_mayHaveKept = true;  // a lost answer to COMMIT leaves its outcome unknown
        run(QStringLiteral("COMMIT"), {}, nullptr, 0, Use::Write);
        m_depth = 0;
    } catch (...) {
        // The depth and failure are cleared first, so the ROLLBACK neither rethrows the old
        // failure nor records a new one; its own errors are ignored and the original exception
        // propagates.
        m_depth = 0;
        m_failure = nullptr;
        try {
            run(QStringLiteral("ROLLBACK"), {}, nullptr, 0, Use::Control);
        } catch (const std::exception&) {
        }
        throw;
    }
}

LockOn::LockOn(Job job)
{
    switch (job) {
    // Whole has an empty key, so the lock name is the kind alone.
    case Whole: break;
    case Personnel: m_key = QStringLiteral("personnel"); break;
    case SchemaUpgrade: m_key = QStringLiteral("schema upgrade"); break;
    }
}

LockOn LockOn::table(const QString& table)
{
    const TableDef* def = findTable(table);
    if (!def) throw DbError(QStringLiteral("no lock on an unknown table: ") + table);
    // Uses the schema's name for the table, not the caller's text, so every client builds the same
    // key.
    return LockOn(def->name);
}

void Db::lock(Lock which, const LockOn& on)
{
    if (m_depth == 0) throw DbError(QStringLiteral("lock() needs a transaction"));
    // A real error in every build: two actions taking kinds in opposite orders
    // could wait on each other across clients.
    if (m_lockRank >= 0 && !lockOrderAllows(Lock(m_lockRank), which))
        throw DbError(QStringLiteral("locks taken out of order (base data → voucher → stock → salary payment → "
                                     "funds)"));
    // The rank is the highest kind taken so far. For example, holding Stock (2) and then asking
    // for Voucher (1) is refused, while Stock after Stock is allowed.
    m_lockRank = qMax(m_lockRank, int(which));
    if (m_engine != Engine::Postgres) return;  // BEGIN IMMEDIATE already holds the write lock
    // Indexed by the enum's value, so this list must follow the order of Lock.
    static const char* const kinds[] = {"base data", "voucher", "stock", "salary payment", "funds"};
    QString name = QLatin1String(kinds[int(which)]);
    // A narrowed lock is named by kind and key, for example "voucher:" followed by the table name.
    if (!on.key().isEmpty()) name += QLatin1Char(':') + on.key();
    // A constant in the text: one statement per lock, nothing to bind.
    run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(qint64(lockKey(name))), {}, nullptr, 0, Use::Read);
}

QString Db::likeEscape(const QString& text)
{
    // Puts a backslash before %, _ and backslash: "5%_a" becomes "5\%\_a".
    QString out;
    for (QChar ch : text) {
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QString Db::likeContains(const QString& text)
{
    // The text is trimmed, escaped and wrapped: " ab " becomes "%ab%".
    return QLatin1Char('%') + likeEscape(text.trimmed()) + QLatin1Char('%');
}

}  // namespace arv
