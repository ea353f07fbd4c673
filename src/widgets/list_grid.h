#pragma once
#include <QHash>
#include <QTableView>

#include "widgets/row_set_model.h"

namespace arv {

// The read-only list grid of every screen: alternating row colours by record
// number, title-click sorting (where the screen allows it) and column widths
// fitted to the titles and the widest text painted so far.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    RowSetModel* rowModel() const { return m_model; }
    void setColumns(const QList<GridColumn>& columns);
    // Loads a new result (unsorted) and fits the columns.
    void setRows(const RowSet& rows);
    void clearRows();

    void setSortable(bool on) { m_sortable = on; }
    bool isSortable() const { return m_sortable; }

    // Fit every column to margin + max(title, widest painted text); false
    // (nothing changed) when no result is open.
    bool fitColumns(int margin = 5);
    // The widest text recorded for a field since the result was loaded.
    int recordedWidth(const QString& field) const { return m_recorded.value(field, 0); }

    int currentRowIndex() const;
    QVariant currentValue(const QString& field) const;
    // Row key of the current row, -1 without one.
    qint64 currentKey(const QString& keyField = QStringLiteral("rid")) const;

    // Called by the delegate after a cell is painted.
    void recordWidth(int column, int width);

signals:
    // The current row changed, by mouse or keyboard (-1: none).
    void currentRowChanged(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    RowSetModel* m_model;
    QHash<QString, int> m_recorded;
    bool m_sortable = false;
    bool m_fitAfterPaint = false;
};

}  // namespace arv
