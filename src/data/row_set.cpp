#include "data/row_set.h"

#include "data/errors.h"

namespace arv {

QVariant RowSet::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (c < 0) throw DbError(QStringLiteral("结果中没有列：") + column);
    return rows.at(row).at(c);
}

}  // namespace arv
