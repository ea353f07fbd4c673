#pragma once
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "row_source.h"

class QAbstractItemModel;

namespace arv::report {

// The rows a print-out prints: column names and rows of values. A plain value
// type; copies share storage until one side changes, so a report that holds a
// copy never sees later changes of the screen's data.
class DataTable : public RowSource {
public:
    DataTable() = default;
    explicit DataTable(const QStringList &columns);

    const QStringList &columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    int columnIndex(const QString &name) const override { return index_.value(name, -1); }

    int rowCount() const override { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }

    // A row shorter than the column list is padded with null values; extra values are dropped.
    void addRow(QVariantList values);
    void reserve(int rows) { rows_.reserve(rows); }

    QVariant value(int row, int column) const override;
    QVariant value(int row, const QString &column) const { return value(row, columnIndex(column)); }
    void setValue(int row, const QString &column, const QVariant &value);

    // Copies a query result; `columns` picks and orders the columns (all when empty).
    // A named column that the result lacks stays null.
    static DataTable fromRowSet(const arv::RowSet &rows, const QStringList &columns = {});
    // Copies the rows of a model as it shows them (its sort order and filter).
    // Column names default to the horizontal header texts.
    static DataTable fromModel(const QAbstractItemModel &model, const QStringList &columnNames = {},
                               int role = Qt::EditRole);

private:
    QStringList columns_;
    QHash<QString, int> index_;
    QList<QVariantList> rows_;
};

}  // namespace arv::report
