#pragma once
#include <QString>
#include <QVariant>

#include "data/row_set.h"

namespace arv::report {

// The rows one section of a print-out prints, read by row number. The engine
// reads them in order, from the first row again for each pass (a counting pass
// and the painting pass), so a source may fetch its rows as they are asked for.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnIndex(const QString &name) const = 0;  // -1 when missing
    virtual QVariant value(int row, int column) const = 0;    // null outside the rows
};

// A fetched query result (its own copy, or moved in by its owner).
class RowSetSource : public RowSource {
public:
    explicit RowSetSource(RowSet rows) : rows_(std::move(rows)) {}
    int rowCount() const override { return rows_.size(); }
    int columnIndex(const QString &name) const override { return rows_.columnIndex(name); }
    QVariant value(int row, int column) const override;

private:
    RowSet rows_;
};

}  // namespace arv::report
