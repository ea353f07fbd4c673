/*
 * Fills account-set tables with awkward but admissible values and reads them back as sorted text
 * lines, so tests can compare whole tables before and after a copy, a backup or an engine change.
 * valueFor makes a raw value that depends only on row, seed and column type. admissible bends that
 * value until the stored-value rules accept it, and fillTable appends all rows and then continues
 * the numbering within one transaction. contents renders every cell with a type prefix, so values
 * that print alike but differ in type still compare as different. rawSqlite and backupPath let
 * tests change a database file directly and give them fresh backup names.
 */
#include "table_contents.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include "data/account_set_copy.h"
#include "data/db.h"
#include "data/password.h"
#include "data/schema.h"
#include "data/stored_values.h"
#include "test_env.h"

namespace arv::test {

namespace {

QVariant valueFor(const ColumnDef& c, int row, int seed)
{
    // k mixes row and seed, so each seed gives a different but repeatable set. For example, row 0
    // with seed 3 gives k = 3, which makes a nullable ordinary column NULL.
    const int k = row * 31 + seed;
    // Every fifth value of an ordinary column is NULL.
    if (!c.notNull && !c.primaryKey && c.type != ColumnType::RowKey && !c.identity && k % 5 == 3) return {};
    switch (c.type) {
    case ColumnType::Char:
    case ColumnType::Varchar:
    case ColumnType::NVarchar: {
        static const QStringList pieces{QStringLiteral("甲"), QStringLiteral("\t"), QStringLiteral("\\N"),
                                        QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("\r\n"),
                                        QStringLiteral("x "), QStringLiteral("种植业"), QStringLiteral("%_")};
        QString s;
        // Pieces are taken in turn, starting at k, until the text reaches the column length. They
        // include quotes, tabs, line breaks, a backslash sequence and LIKE wildcards.
        for (int i = 0; s.size() < c.length; ++i) s += pieces.at((k + i) % pieces.size());
        // Full length on odd rows, short on even ones; a leading blank kept as stored.
        s = s.left(row % 2 ? c.length : qMin(c.length, 3 + row % 4));
        // The column 键 gets a value unique to the seed and row, so rows never collide on it.
        if (c.name == QLatin1String("键")) s = QStringLiteral("key.%1.%2").arg(seed).arg(row);
        return s;
    }
    case ColumnType::Float: {
        // The values include a sum that is not exactly 0.3, zero, a tiny negative number, a huge
        // value with a fraction, and the largest finite double.
        static const double values[] = {0.1 + 0.2, 0.3, -1234.5678, 0.0, 1e15 + 0.5, -1e-300, 123456789.123456789, 1.7976931348623157e308};
        return values[k % 8];
    }
    case ColumnType::Int: return qlonglong(k % 3 == 0 ? -k : k * 1000);
    // k % 62 keeps the shift at 61 or below, so each value is a positive power of two that fits in
    // 64 bits.
    case ColumnType::BigInt: return qlonglong(1) << (k % 62);
    case ColumnType::DateTime:
        // The date and time come out as text in a fixed format, with the day, hour, minute and
        // second all derived from k.
        return QDateTime(QDate(2020, 1, 1).addDays(k % 2000), QTime(k % 24, k % 60, (k * 7) % 60))
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ColumnType::Image: {
        QByteArray b;
        // Between 40 and 89 bytes long. The first byte is forced to zero, so a blob cut short at a
        // zero byte would show.
        for (int i = 0; i < 40 + k % 50; ++i) b += char((i * k) & 0xff);
        b[0] = '\0';
        return b;
    }
    // Row keys are spaced 3 apart and seeds 1000 apart, so they stay distinct as long as a table
    // has fewer than about 330 rows.
    case ColumnType::RowKey: return qlonglong(10 + row * 3 + seed * 1000);
    }
    return {};
}

// The hostile value as far as the rules of input let it in: line breaks and
// tabs only where a column takes them, no negative pay, a real password hash.
QVariant admissible(const TableDef& t, const ColumnDef& c, const QVariant& v)
{
    // A value the rules accept is kept as it is. Otherwise it is changed in only the way the
    // column needs.
    if (storedValueProblem(t, c, v).isEmpty()) return v;
    if (c.name == QStringLiteral("密码")) {
        // The password column gets one real hash of "1", computed once and used for every row.
        static const QString hash = hashPassword(QStringLiteral("1"));
        return hash;
    }
    if (c.isText()) {
        QString s = v.toString();
        // Tab, CR and LF become characters the rules accept, and the rest of the hostile text is
        // kept.
        s.replace(QLatin1Char('\t'), QLatin1Char('x')).replace(QLatin1Char('\r'), QLatin1Char('\\')).replace(QLatin1Char('\n'), QLatin1Char('N'));
        return s;
    }
    // A float is refused here only for being negative, so negating it makes it acceptable.
    if (c.type == ColumnType::Float) return -v.toDouble();
    return v;
}

QString text(const QVariant& v)
{
    // Invalid and null values both print as ∅. The prefixes d, b, i and t keep 1 as an integer, a
    // double and a text apart.
    if (!v.isValid() || v.isNull()) return QStringLiteral("∅");
    switch (v.typeId()) {
    // Seventeen significant digits are enough to tell any two different doubles apart.
    case QMetaType::Double: return QStringLiteral("d:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return QStringLiteral("b:") + QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::LongLong:
    case QMetaType::Int: return QStringLiteral("i:") + QString::number(v.toLongLong());
    default: return QStringLiteral("t:") + v.toString();
    }
}

}  // namespace

void fillTable(Db& db, const TableDef& table, int rows, int seed)
{
    QStringList cols;
    for (const ColumnDef& c : table.columns) cols << sqlName(c.name);
    QList<QVariantList> values;
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (const ColumnDef& c : table.columns)
            row << (c.identity ? QVariant(qlonglong(100 + r * 7 + seed * 1000)) : admissible(table, c, valueFor(c, r, seed)));
        values << row;
    }
    db.transaction([&] {
        db.appendRows(table.name, cols, values);
        // The numbering is continued in the same transaction as the insert, so a later insert with
        // no explicit value does not reuse one of the keys written above.
        continueNumbering(db, table);
    });
}

void fillEveryTable(Db& db, int rows, int seed)
{
    for (const TableDef* t : accountSetTables()) fillTable(db, *t, rows, seed);
}

QStringList contents(const Db& db, const TableDef& table)
{
    QStringList cols;
    for (const ColumnDef& c : table.columns) cols << sqlName(c.name);
    // Tables with no key column are ordered by their first column.
    const QString key = table.keyColumn().isEmpty() ? table.columns.first().name : table.keyColumn();
    const RowSet rs = db.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(cols.join(QLatin1Char(',')), table.name, sqlName(key)));
    QStringList out;
    for (const QVariantList& row : rs.rows) {
        QStringList cells;
        for (const QVariant& v : row) cells << text(v);
        out << cells.join(QLatin1Char('|'));
    }
    // Engines order texts differently; the comparison is of the rows alone.
    out.sort();
    return out;
}

QStringList contentsOfEveryTable(const Db& db)
{
    QStringList out;
    for (const TableDef* t : accountSetTables())
        for (const QString& line : contents(db, *t)) out << t->name + QLatin1Char(':') + line;
    return out;
}

void rawSqlite(const QString& path, const QStringList& statements)
{
    // The connection name is made from the path, so each file has its own named connection.
    const QString name = QStringLiteral("raw-%1").arg(qHash(path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            // Stops at the first statement that fails and puts that statement's text in the test
            // failure.
            QVERIFY2(q.exec(s), qPrintable(s));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

QString backupPath(const QString& stem)
{
    // The counter grows with each call during the run, so no two backups asked for share a name,
    // even with the same stem.
    static int n = 0;
    return scratchDir() + QStringLiteral("/%1-%2.bak").arg(stem).arg(++n);
}

}  // namespace arv::test
