/*
 * Fills the DataTable value type. The constructor builds a name-to-index hash, addRow fits each
 * row to the column count, and two factories copy rows out of a RowSet or an item model. Lookups
 * outside the table return an invalid QVariant, and writes outside it are ignored.
 */
#include "data_table.h"

#include "data/row_set.h"

#include <QAbstractItemModel>

namespace arv::report {

DataTable::DataTable(const QStringList &columns) : columns_(columns)
{
    // With duplicate column names the later index replaces the earlier one, so columnIndex finds
    // the last column of that name.
    for (int i = 0; i < columns_.size(); ++i)
        index_.insert(columns_.at(i), i);
}

void DataTable::addRow(QVariantList values)
{
    values.resize(columns_.size());
    rows_.append(std::move(values));
}

QVariant DataTable::value(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        return {};
    return rows_.at(row).at(column);
}

void DataTable::setValue(int row, const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    // An unknown column name or an out-of-range row leaves the table unchanged.
    if (row < 0 || row >= rows_.size() || c < 0)
        return;
    rows_[row][c] = value;
}

DataTable DataTable::fromRowSet(const arv::RowSet &rows, const QStringList &columns)
{
    DataTable table(columns.isEmpty() ? rows.columns : columns);
    // For each table column this holds its index in the RowSet. A column the rows lack, or an
    // index beyond the row width, gives a null cell.
    QList<int> source;
    for (const QString &c : table.columns())
        source.append(rows.columnIndex(c));
    table.reserve(rows.size());
    const int width = rows.rows.width();
    for (int r = 0; r < rows.size(); ++r) {
        QVariantList values;
        values.reserve(source.size());
        for (int i : source)
            values.append(i >= 0 && i < width ? rows.value(r, i) : QVariant());
        table.addRow(std::move(values));
    }
    return table;
}

DataTable DataTable::fromModel(const QAbstractItemModel &model, const QStringList &columnNames, int role)
{
    QStringList names = columnNames;
    if (names.isEmpty()) {
        for (int c = 0; c < model.columnCount(); ++c)
            names.append(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    DataTable table(names);
    // When there are fewer names than model columns, the extra model columns are not copied. When
    // there are more names, addRow pads the rows with nulls.
    const int columns = std::min<int>(int(names.size()), model.columnCount());
    table.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList row;
        row.reserve(names.size());
        for (int c = 0; c < columns; ++c)
            row.append(model.data(model.index(r, c), role));
        table.addRow(std::move(row));
    }
    return table;
}

}  // namespace arv::report
