/*
 * Keeps named 64-bit integer values in the arv_state table through the Db it is given. ensureTable
 * is static and creates the table only when it is missing. The instance methods read, upsert and
 * delete rows by key, and the multi-key read answers with one query whose rows are mapped back to
 * the order asked.
 */
#include "data/state_store.h"

#include "data/db.h"
#include "data/ddl.h"
#include "data/schema.h"

namespace arv {

void StateStore::ensureTable(Db& db)
{
    // Existence is checked per engine: SQLite through sqlite_master, otherwise
    // pg_catalog.pg_tables limited to the current schema, so a same-named table in another schema
    // does not count.
    const bool exists =
        db.engine() == Engine::Sqlite
            ? db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                        {QString::fromLatin1(kStateTable)})
                      .toLongLong() > 0
            : db.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema() "
                                       "AND tablename = ?"),
                        {QString::fromLatin1(kStateTable)})
                      .toLongLong() > 0;
    if (exists) return;
    db.transaction([&] { db.exec(createTableSql(*findTable(QString::fromLatin1(kStateTable)), db.engine())); });
}

std::optional<qint64> StateStore::get(const QString& key) const { return get(QStringList{key}).first(); }

QList<std::optional<qint64>> StateStore::get(const QStringList& keys) const
{
    QStringList marks;
    QVariantList params;
    for (const QString& k : keys) {
        marks << QStringLiteral("?");
        params << k;
    }
    const RowSet rs = m_db.select(QStringLiteral("SELECT 键, 值 FROM arv_state WHERE 键 IN (%1)").arg(marks.join(QLatin1Char(','))),
                                  params);
    QList<std::optional<qint64>> out(keys.size());
    for (int r = 0; r < rs.size(); ++r) {
        // Rows come back in no set order, so each is placed by its key's position; a key asked
        // twice fills only its first position, and the other stays nullopt.
        const int i = int(keys.indexOf(rs.value(r, 0).toString()));
        if (i >= 0) out[i] = rs.value(r, 1).toLongLong();
    }
    return out;
}

void StateStore::set(const QString& key, qint64 value)
{
    m_db.exec(QStringLiteral("INSERT INTO arv_state (键, 值) VALUES (?, ?) ON CONFLICT (键) DO UPDATE SET 值 = excluded.值"),
              {key, value});
}

void StateStore::remove(const QString& key) { m_db.exec(QStringLiteral("DELETE FROM arv_state WHERE 键 = ?"), {key}); }

}  // namespace arv
