#pragma once
#include <QStringList>

#include "data/engine.h"

namespace arv {

struct TableDef;

// CREATE TABLE statement of one table for an engine.
QString createTableSql(const TableDef& table, Engine engine);
// The indexes of the account set ("CREATE INDEX name ON …").
QStringList createIndexSql(Engine engine);
// The indexes kept in Chinese order (they need the collation on SQLite and
// follow the collator's version). Backup files are written without them.
QStringList chineseOrderIndexNames();
// Drops every index of createIndexSql (those present).
QStringList dropIndexSql(Engine engine);
// All 33 tables in creation order, then the internal ones; no index.
QStringList createTablesSql(Engine engine);
// The tables, then their indexes.
QStringList createSchemaSql(Engine engine);

}  // namespace arv
