#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace arv {

class Db;
struct TableDef;

// Rows copied so far and rows to copy in all; called now and then during long copies.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;
// Runs inside the copy's transaction after the rows are in (recomputing kept totals).
using CopyFinish = std::function<void(Db& target)>;

// Every table an account set holds: the 33 and the internal ones.
QList<const TableDef*> accountSetTables();

// Runs `fill` (which replaces the rows of every table) with the indexes
// dropped, then builds them again: one sorted build each instead of keeping
// them up to date row by row. Inside the caller's transaction.
void refillWithoutIndexes(Db& to, const std::function<void()>& fill);

// Rows of the tables in `from`, for the progress total.
qint64 countRows(const Db& from, const QList<const TableDef*>& tables);

// Appends every row of `table` in `from` to the same table in `to`, every
// column including the row key, values exactly as stored. Returns the rows copied.
qint64 copyTableRows(const Db& from, Db& to, const TableDef& table, const std::function<void(qint64 rows)>& copied = {});

// New rows of `table` are numbered after its highest key (also after keys
// were written explicitly or rows removed).
void continueNumbering(Db& db, const TableDef& table);

// Replaces the contents of every table of `to` with those of `from`, in one
// transaction on `to`: on any failure `to` keeps what it had.
void replaceAllTables(const Db& from, Db& to, const CopyProgress& progress = {}, const CopyFinish& finish = {});

}  // namespace arv
