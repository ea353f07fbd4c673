#pragma once
#include <QStringList>

#include "data/engine.h"

namespace arv {

struct TableDef;

// CREATE TABLE statement of one table for an engine.
QString createTableSql(const TableDef& table, Engine engine);
// The indexes of the account set ("CREATE INDEX name ON …"), the same on both engines.
QStringList createIndexSql();
// All 33 tables in creation order, then their indexes.
QStringList createSchemaSql(Engine engine);

}  // namespace arv
