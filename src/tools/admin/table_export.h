#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace arv {

class Db;
struct TableDef;

// arvctl export: one table of an account set as a spreadsheet.

// The columns written: every visible column but those holding a password
// (密码), which never leave the account set.
QStringList exportedColumns(const TableDef& table);

// Writes every row of `table` (in the order of its key) to `path` through the
// sheet writer (.xlsx, or CSV for .csv); the sheet is named after the table.
// Refuses (Refused) a table the account set does not have and a file that
// cannot be written. Returns the rows written.
qint64 exportTable(const Db& db, const QString& table, const QString& path,
                   const std::function<void(qint64 done, qint64 total)>& progress = {});

}  // namespace arv
