#pragma once
#include <QStringList>

#include "data/engine.h"

namespace arv {

struct TableDef;

// CREATE TABLE statement of one table for an engine.
QString createTableSql(const TableDef& table, Engine engine);
// All 33 tables in creation order, then their indexes.
QStringList createSchemaSql(Engine engine);

}  // namespace arv
