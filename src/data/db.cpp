#include "data/db.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/errors.h"
#include "data/schema.h"
#include "data/values.h"

namespace arv {

namespace {

QVariant normalise(const QVariant& v)
{
    if (v.isNull()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        // QPSQL labels timestamps UTC; the wall-clock fields are what was stored.
        return dateTimeText(v.toDateTime());
    case QMetaType::QDate:
        return dateTimeText(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::Float:
        return v.toDouble();
    default:
        return v;
    }
}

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
    return QStringLiteral("“%1”的内容太长，最多 %2 个字符！").arg(c.name).arg(c.length);
}

QVariant convertValue(const ColumnDef& c, const QVariant& v)
{
    if (!v.isValid()) return QVariant();  // explicit NULL
    const bool isText = v.typeId() == QMetaType::QString;
    switch (c.type) {
    case ColumnType::Char:
    case ColumnType::Varchar:
    case ColumnType::NVarchar: {
        QString s = isText ? v.toString().trimmed()
                           : (v.typeId() == QMetaType::Double ? formatGeneral(v.toDouble())
                                                              : displayText(v));
        if (s.isNull()) s = QLatin1String("");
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
        if (s.isEmpty()) return 0.0;  // the original server stored '' as 0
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
            return qint64(d);  // float to int truncates, as the server did
        }
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return qint64(0);
        const auto i = parseInteger(s);
        if (!i) throw DbError(QStringLiteral("“%1”不是有效的整数：%2").arg(c.name, s));
        return *i;
    }
    case ColumnType::DateTime: {
        if (v.typeId() == QMetaType::QDate) return dateTimeText(QDateTime(v.toDate(), QTime(0, 0)));
        if (v.typeId() == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        const auto dt = parseDateTime(s);
        if (!dt) throw DbError(QStringLiteral("“%1”不是有效的日期：%2").arg(c.name, s));
        return dateTimeText(*dt);
    }
    case ColumnType::Image:
        return v.toByteArray();
    }
    return v;
}

}  // namespace

Db::Db(const QString& connectionName, Engine engine, const QString& accountSet)
    : m_connectionName(connectionName), m_engine(engine), m_accountSet(accountSet)
{
}

Db::~Db()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            if (m_depth > 0) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Db::database() const { return QSqlDatabase::database(m_connectionName, false); }

QVariant Db::bindValue(const QVariant& v)
{
    if (!v.isValid()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    case QMetaType::QDate:
        return dateTimeText(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return dateTimeText(v.toDateTime());
    default:
        return v;
    }
}

static QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // PostgreSQL cannot prepare DDL or transaction control: run those directly.
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw DbError(q.lastError().text());
        return q;
    }
    if (!q.prepare(sql)) throw DbError(q.lastError().text());
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) throw DbError(q.lastError().text());
    return q;
}

RowSet Db::select(const QString& sql, const QVariantList& params) const
{
    QVariantList bound;
    for (const QVariant& p : params) bound << bindValue(p);
    QSqlQuery q = run(database(), sql, bound);
    RowSet rs;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) rs.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) row << normalise(q.value(i));
        rs.rows << row;
    }
    return rs;
}

QVariant Db::scalar(const QString& sql, const QVariantList& params) const
{
    QVariantList bound;
    for (const QVariant& p : params) bound << bindValue(p);
    QSqlQuery q = run(database(), sql, bound);
    if (!q.next()) return QVariant();
    return normalise(q.value(0));
}

int Db::exec(const QString& sql, const QVariantList& params)
{
    QVariantList bound;
    for (const QVariant& p : params) bound << bindValue(p);
    QSqlQuery q = run(database(), sql, bound);
    return q.numRowsAffected();
}

const TableDef& Db::table(const QString& name) const
{
    const TableDef* t = findTable(name);
    if (!t) throw DbError(QStringLiteral("未知的表：") + name);
    return *t;
}

QVariantList Db::convert(const QString& tableName, const ColumnValues& values) const
{
    const TableDef& t = table(tableName);
    QVariantList out;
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
    const QVariantList converted = convert(tableName, values);
    QStringList cols, marks;
    for (const auto& cv : values) {
        cols << sqlName(cv.first);
        marks << QStringLiteral("?");
    }
    const QString key = sqlName(t.keyColumn());
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(t.name, key)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
              .arg(t.name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')), key);
    QSqlQuery q = run(database(), sql, converted);
    if (!q.next()) throw DbError(QStringLiteral("插入 %1 后没有得到行号").arg(t.name));
    return q.value(0).toLongLong();
}

int Db::update(const QString& tableName, const ColumnValues& values, const QString& where,
               const QVariantList& whereParams)
{
    const TableDef& t = table(tableName);
    QVariantList params = convert(tableName, values);
    QStringList sets;
    for (const auto& cv : values) sets << sqlName(cv.first) + QStringLiteral("=?");
    for (const QVariant& p : whereParams) params << bindValue(p);
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(t.name, sets.join(QLatin1Char(',')));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return run(database(), sql, params).numRowsAffected();
}

void Db::updateRow(const QString& tableName, qint64 key, const ColumnValues& values)
{
    const TableDef& t = table(tableName);
    const int n = update(tableName, values, sqlName(t.keyColumn()) + QStringLiteral("=?"), {key});
    if (n != 1) throw DbError(QStringLiteral("要修改的记录已不存在，请刷新后重试！"));
}

void Db::deleteRow(const QString& tableName, qint64 key)
{
    const TableDef& t = table(tableName);
    const int n = exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t.name, sqlName(t.keyColumn())),
                       {key});
    if (n != 1) throw DbError(QStringLiteral("要删除的记录已不存在，请刷新后重试！"));
}

void Db::transaction(const std::function<void()>& fn)
{
    if (m_depth > 0) {
        ++m_depth;
        try {
            fn();
        } catch (...) {
            --m_depth;
            throw;
        }
        --m_depth;
        return;
    }
    // SQLite: take the write lock up front so two clients never deadlock on upgrade.
    exec(m_engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_depth = 1;
    try {
        fn();
        exec(QStringLiteral("COMMIT"));
        m_depth = 0;
    } catch (...) {
        m_depth = 0;
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
        throw;
    }
}

void Db::lock(const QString& name)
{
    if (m_depth == 0) throw DbError(QStringLiteral("lock() needs a transaction"));
    if (m_engine == Engine::Postgres)
        scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {qint64(lockKey(name))});
    // SQLite: BEGIN IMMEDIATE already holds the database's write lock.
}

QString Db::likeEscape(const QString& text)
{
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
    return QLatin1Char('%') + likeEscape(text.trimmed()) + QLatin1Char('%');
}

}  // namespace arv
