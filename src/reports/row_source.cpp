#include "row_source.h"

namespace arv::report {

QVariant RowSetSource::value(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0)
        return {};
    const QVariantList &values = rows_.rows.at(row);
    return column < values.size() ? values.at(column) : QVariant();
}

}  // namespace arv::report
