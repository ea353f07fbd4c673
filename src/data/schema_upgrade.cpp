#include "data/schema_upgrade.h"

#include "data/collation.h"
#include "data/db.h"
#include "data/ddl.h"
#include "data/row_set.h"
#include "data/schema.h"
#include "data/state_store.h"

#include <QSet>

namespace arv {

namespace {

// SQLite keeps a column's width in the table's CHECK constraints, so a table
// whose stored definition differs from today's is rebuilt with its rows and its
// identity high-water mark.
void rebuildSqliteTable(Db& db, const TableDef& t)
{
    const QString fresh = createTableSql(t, Engine::Sqlite);
    const QVariant stored =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {t.name});
    if (!stored.isValid() || stored.toString() == fresh) return;
    QStringList cols, names;
    for (const ColumnDef& c : t.columns) {
        cols << sqlName(c.name);
        names << c.name;
    }
    // Rows are carried column by column, so only a table with today's columns is rebuilt.
    const RowSet info = db.select(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {t.name});
    QStringList storedNames;
    for (int r = 0; r < info.size(); ++r) storedNames << info.value(r, 0).toString();
    if (storedNames != names) return;
    const QVariant seq = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {t.name});
    const RowSet indexes = db.select(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"), {t.name});
    const QString list = cols.join(QStringLiteral(", "));
    // The old table steps aside so the new one is made from today's exact text.
    const QString old = t.name + QStringLiteral("_arv_old");
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(t.name, old));
    db.exec(fresh);
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(t.name, list, old));
    db.exec(QStringLiteral("DROP TABLE %1").arg(old));
    for (int r = 0; r < indexes.size(); ++r) db.exec(indexes.value(r, 0).toString());
    if (seq.isValid()) {
        // The old mark is at least every old key, so it is the new mark too.
        db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {t.name});
        db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {t.name, seq});
    }
}

void widenPostgresColumns(Db& db)
{
    const RowSet rs = db.select(QStringLiteral(
        "SELECT table_name, column_name, character_maximum_length FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND character_maximum_length IS NOT NULL"));
    for (int r = 0; r < rs.size(); ++r) {
        const TableDef* t = findTable(rs.value(r, 0).toString());
        if (!t) continue;
        const ColumnDef* c = t->column(rs.value(r, 1).toString());
        if (!c || !c->isText() || rs.value(r, 2).toInt() >= c->length) continue;
        db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE varchar(%3)")
                    .arg(t->name, sqlName(c->name))
                    .arg(c->length));
    }
}

// Indexes added since the account set was made.
void addMissingIndexes(Db& db)
{
    const RowSet have = db.select(db.engine() == Engine::Sqlite
                                      ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                                      : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    QSet<QString> names;
    for (int r = 0; r < have.size(); ++r) names.insert(have.value(r, 0).toString());
    for (const QString& sql : createIndexSql(db.engine())) {
        const QString name = sql.section(QLatin1Char(' '), 2, 2);
        if (!names.contains(name)) db.exec(sql);
    }
}

// SQLite keeps Chinese-order indexes in the order of the collator that wrote
// them; under another collator they would miss rows, so they are rebuilt.
void keepChineseOrderIndexes(Db& db)
{
    const QString key = QStringLiteral("collation.zh");
    const qint64 now = chineseOrderFingerprint();
    if (StateStore(db).get(key) == now) return;
    db.transaction([&] {
        StateStore state(db);
        if (state.get(key) == now) return;
        db.exec(QStringLiteral("REINDEX zh"));
        state.set(key, now);
    });
}

}  // namespace

void upgradeSchema(Db& db)
{
    StateStore::ensureTable(db);
    if (db.engine() == Engine::Sqlite) {
        if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() < kSchemaVersion) {
            db.transaction([&] {
                // BEGIN IMMEDIATE: a second client waits here, then finds the work done.
                if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= kSchemaVersion) return;
                for (const TableDef& t : schemaTables()) rebuildSqliteTable(db, t);
                addMissingIndexes(db);
                db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
            });
        }
        keepChineseOrderIndexes(db);
        return;
    }
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::SchemaUpgrade);
        widenPostgresColumns(db);
        addMissingIndexes(db);
    });
}

}  // namespace arv
