#pragma once
#include <QList>
#include <QString>

namespace arv {

// Column types as the account-set schema declares them.
enum class ColumnType { Char, Varchar, NVarchar, Float, Int, DateTime, Image, RowKey, BigInt };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Char;
    int length = 0;          // characters, for the three text types
    bool notNull = false;
    bool identity = false;   // numbered by the engine from 1
    bool primaryKey = false; // the key of an internal table

    bool isText() const;
    bool isNumber() const;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;  // in column order; a hidden `rid` last where the table has no identity
    // The system's own state (prefix arv_): never shown, never copied by the
    // base-data import, carried by backups.
    bool internal = false;

    const ColumnDef* column(const QString& name) const;
    // The row key: the identity column, or `rid`.
    QString keyColumn() const;
    // Columns shown to users, copied and printed: everything but the hidden `rid`.
    QList<ColumnDef> visibleColumns() const;
    // Comma-separated column list, identifiers quoted where they must be.
    QString columnList(bool withRowKey = false) const;
};

// The 33 tables in creation order.
const QList<TableDef>& schemaTables();
// The internal tables (arv_state), created with every account set after the 33.
const QList<TableDef>& internalTables();
// Any table of either list.
const TableDef* findTable(const QString& name);

// The system's own named values (running totals, high-water marks).
inline constexpr const char* kStateTable = "arv_state";

// Identifiers that fold differently on PostgreSQL are written quoted.
QString sqlName(const QString& column);

// Bumped whenever the schema of a new account set changes.
constexpr int kSchemaVersion = 5;

}  // namespace arv
