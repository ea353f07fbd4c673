#pragma once
#include <QStringList>

namespace arv {
class Db;
struct TableDef;
}

namespace arv::test {

// Writes `rows` rows into `table`, a value in every column (keys included,
// with gaps), drawn from hostile values the rules of input let in: line breaks
// and tabs where a column takes them, quotes and backslashes in texts as long
// as the column allows, inexact and extreme numbers, NULLs, binary pictures
// with zero bytes.
void fillTable(Db& db, const TableDef& table, int rows, int seed);
// The same for every table of an account set.
void fillEveryTable(Db& db, int rows, int seed);
// Runs raw statements on an SQLite file outside the system's code (a file
// someone else made or changed).
void rawSqlite(const QString& path, const QStringList& statements);
// A new backup file name in the test's scratch folder.
QString backupPath(const QString& stem);
// Every row of the table, every column, as comparable text, in key order.
QStringList contents(const Db& db, const TableDef& table);
// contents() of every table, each line prefixed with its table.
QStringList contentsOfEveryTable(const Db& db);

}  // namespace arv::test
