/*
 * Reads one fetched cell, giving null for any row or column outside the result.
 */
#include "row_source.h"

namespace arv::report {

QVariant RowSetSource::value(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0)
        return {};
    return column < rows_.rows.width() ? rows_.value(row, column) : QVariant();
}

}  // namespace arv::report
