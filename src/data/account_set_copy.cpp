/*
 * Copies an account set's rows from one database handle into another. replaceAllTables opens one
 * transaction on the target and empties every table: TRUNCATE on PostgreSQL, DELETE on SQLite. It
 * then drops the indexes, copies each table in pages ordered by its row key, moves each table's
 * numbering past its highest key, rebuilds the indexes and finally runs the caller's finish step.
 * Progress totals come from countRows before any row moves. Anything that throws inside the
 * transaction leaves the target as it was.
 */
#include "data/account_set_copy.h"

#include "data/db.h"
#include "data/ddl.h"
#include "data/errors.h"
#include "data/schema.h"

namespace arv {

namespace {

// Rows read and written per step: bounded memory for any table size.
constexpr int kPageRows = 20000;

// Names are quoted with sqlName and kept in the schema's column order, so the SELECT list and the
// appended rows line up column for column.
QStringList columnNames(const TableDef& t)
{
    QStringList names;
    for (const ColumnDef& c : t.columns) names << sqlName(c.name);
    return names;
}

}  // namespace

QList<const TableDef*> accountSetTables()
{
    QList<const TableDef*> out;
    // Schema tables come first, then the internal ones; replaceAllTables empties and copies them
    // in this order.
    for (const TableDef& t : schemaTables()) out << &t;
    for (const TableDef& t : internalTables()) out << &t;
    return out;
}

qint64 countRows(const Db& from, const QList<const TableDef*>& tables)
{
    qint64 n = 0;
    // Runs one count(*) per table and adds the results.
    for (const TableDef* t : tables) n += from.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t->name)).toLongLong();
    return n;
}

qint64 copyTableRows(const Db& from, Db& to, const TableDef& table, const std::function<void(qint64)>& copied)
{
    const QStringList cols = columnNames(table);
    const QString key = table.keyColumn();
    // Without a key there is no column to page on, so the whole table is read with one select.
    if (key.isEmpty()) {
        // Internal tables without a row key are small.
        const RowSet rs = from.select(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), table.name));
        to.appendRows(table.name, cols, rs.rows);
        if (copied) copied(rs.size());
        return rs.size();
    }
    // Finds the key's position in the column list so the last row's key can be picked out of each
    // page. The loop relies on keyColumn() naming one of the table's columns.
    int keyIndex = 0;
    while (table.columns.at(keyIndex).name != key) ++keyIndex;
    const QString first = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT %4")
                              .arg(cols.join(QLatin1Char(',')), table.name, sqlName(key))
                              .arg(kPageRows);
    // Keyset paging: each page starts after the previous page's last key. For 45,000 rows this
    // reads 20,000, 20,000 and then 5,000; the short page ends the loop. For exactly 40,000 rows a
    // third select returns nothing and the while condition ends it.
    const QString next = QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                             .arg(cols.join(QLatin1Char(',')), table.name, sqlName(key))
                             .arg(kPageRows);
    qint64 total = 0;
    RowSet page = from.select(first);
    while (!page.isEmpty()) {
        to.appendRows(table.name, cols, page.rows);
        total += page.size();
        if (copied) copied(page.size());
        // A page shorter than kPageRows must be the last one, which saves one empty query.
        if (page.size() < kPageRows) break;
        const QVariant last = page.rows.last().at(keyIndex);
        page = from.select(next, {last});
    }
    return total;
}

void continueNumbering(Db& db, const TableDef& table)
{
    const QString key = table.keyColumn();
    if (key.isEmpty()) return;
    const ColumnDef* k = table.column(key);
    // SQLite keeps the next number in sqlite_sequence. PostgreSQL keeps it in the identity column.
    if (db.engine() == Engine::Sqlite) {
        // Only AUTOINCREMENT keys keep a high-water mark; a plain row key follows max()+1 anyway.
        if (!k->identity) return;
        // Deleting and re-inserting the table's sequence row sets seq to the highest key, or to 0
        // when the table is empty.
        db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table.name});
        db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, coalesce(max(%1), 0) FROM %2")
                    .arg(sqlName(key), table.name),
                {table.name});
        return;
    }
    // RESTART, unlike setval(), is undone with the transaction.
    const qint64 next = db.scalar(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(sqlName(key), table.name)).toLongLong();
    db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3").arg(table.name, sqlName(key)).arg(next));
}

void refillWithoutIndexes(Db& to, const std::function<void()>& fill)
{
    // Refuses to run outside a transaction. Both engines undo DDL on rollback, so a failure
    // between the drop and the rebuild leaves the indexes in place.
    if (!to.inTransaction()) throw DbError(QStringLiteral("refilling tables needs a transaction"));
    for (const QString& sql : dropIndexSql(to.engine())) to.exec(sql);
    fill();
    for (const QString& sql : createIndexSql(to.engine())) to.exec(sql);
}

void replaceAllTables(const Db& from, Db& to, const CopyProgress& progress, const CopyFinish& finish)
{
    const QList<const TableDef*> tables = accountSetTables();
    // Rows are counted only when someone asks for progress. Without a callback the total stays 0.
    const qint64 total = progress ? countRows(from, tables) : 0;
    qint64 done = 0;
    if (progress) progress(0, total);
    to.transaction([&] {
        if (to.engine() == Engine::Postgres) {
            // Another client's open transaction must not keep the restore waiting for long.
            to.exec(QStringLiteral("SET LOCAL lock_timeout = '5s'"));
            QStringList names;
            for (const TableDef* t : tables) names << t->name;
            // One TRUNCATE names every table at once.
            to.exec(QStringLiteral("TRUNCATE ") + names.join(QLatin1Char(',')));
        } else {
            for (const TableDef* t : tables) to.exec(QStringLiteral("DELETE FROM ") + t->name);
        }
        refillWithoutIndexes(to, [&] {
            for (const TableDef* t : tables) {
                copyTableRows(from, to, *t, [&](qint64 n) {
                    done += n;
                    if (progress) progress(done, total);
                });
                // Numbering is reset once the table's rows are all in, so it follows the copied
                // keys.
                continueNumbering(to, *t);
            }
        });
        // finish runs before the commit, so a failure in it also undoes the copy.
        if (finish) finish(to);
    });
}

}  // namespace arv
