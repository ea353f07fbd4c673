#pragma once
#include <QString>
#include <QVariant>

namespace arv {

struct ColumnDef;
struct TableDef;

// The refusal input gives a text for the column (control characters, width);
// empty when the text may be stored. (The rule itself lives with Db's conversions.)
QString textInputProblem(const ColumnDef& column, const QString& text);

// Empty when `value`, as an SQLite file holds it, may stand in the column of
// the table, else the reason naming the field: the rules of input (no control
// characters, texts within the column's width, real numbers and dates, no
// negative pay or wage figure, a well-formed password hash).
QString storedValueProblem(const TableDef& table, const ColumnDef& column, const QVariant& value);

}  // namespace arv
