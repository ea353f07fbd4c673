#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>

namespace arv {

// A fully fetched query result. Dates come as "yyyy-MM-dd HH:mm:ss" text and
// whole numbers as qlonglong on both engines.
struct RowSet {
    QStringList columns;
    QList<QVariantList> rows;

    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    int columnIndex(const QString& name) const { return int(columns.indexOf(name)); }
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const { return rows.at(row).at(column); }
};

}  // namespace arv
