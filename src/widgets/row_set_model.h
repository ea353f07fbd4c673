#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <functional>

#include "data/row_set.h"

namespace arv {

// One shown column of a list grid: the result field and its title.
struct GridColumn {
    QString field;
    QString title;
};

// The rows of one query, fully fetched, sorted on the client. Row numbers are
// those of the current order; the row key stays in the row set, never shown.
class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowSetModel(QObject* parent = nullptr);

    // Columns shown; without any, every field of the result but `rid`.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    // A new result: starts unsorted (title fonts stay until the next click).
    void setRows(const RowSet& rows);
    void clear();
    bool isOpen() const { return m_open; }
    const RowSet& rowSet() const { return m_rows; }

    // The value of a field in a shown row, by field name.
    QVariant value(int row, const QString& field) const;
    // The row key of a shown row (rid, ID or 编号, whichever the result holds).
    qint64 key(int row, const QString& keyField = QStringLiteral("rid")) const;

    // Title click: ASC, then DESC, then ASC; another column starts ASC.
    void clickTitle(int column);
    // "field ASC" / "field DESC", or empty when unsorted.
    QString sortText() const { return m_sortText; }
    int sortedColumn() const { return m_titleColumn; }
    bool sortedAscending() const { return m_titleAscending; }

    // Extra per-cell colouring a screen asks for (e.g. red amounts); return an
    // invalid QVariant to keep the standard colour.
    using ForegroundRule = std::function<QVariant(const RowSetModel&, int row, int column)>;
    void setForegroundRule(ForegroundRule rule) { m_foreground = std::move(rule); }

    static QColor evenRowColor() { return QColor(192, 220, 192); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void sortRows(int fieldIndex, bool ascending);

    RowSet m_rows;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndex;  // column → field index in the row set
    bool m_open = false;
    QString m_sortText;
    int m_titleColumn = -1;  // column whose title is marked
    bool m_titleAscending = true;
    ForegroundRule m_foreground;
};

}  // namespace arv
