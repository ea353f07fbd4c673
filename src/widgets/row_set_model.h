#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <functional>
#include <memory>

#include "data/row_set.h"

namespace arv {

class PagedList;

// One shown column of a list grid: the result field, its title and how its
// cells are aligned.
struct GridColumn {
    QString field;
    QString title;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// The rows of a list grid. Either a fully fetched result (sorted on the
// client) or a paged list: the first page at once, the next ones as the view
// scrolls, sorted by the engine. Row numbers are those of the current order;
// the row key is carried with the rows and never shown.
class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowSetModel(QObject* parent = nullptr);

    // Columns shown; without any, every field of the result but its key.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    // A new result: starts unsorted (title fonts stay until the next click).
    // The key is its field "rid", or "ID" for the tables keyed by identity.
    void setRows(const RowSet& rows);
    // A new paged list: its first page now, the rest on demand.
    void setList(std::shared_ptr<PagedList> list, int pageSize = 200);
    // The paged list shown (null for a fetched result).
    std::shared_ptr<const PagedList> list() const { return m_list; }
    void clear();
    bool isOpen() const { return m_open; }
    bool isPaged() const { return bool(m_list); }
    const RowSet& rowSet() const { return m_rows; }
    QString keyField() const;

    // The value of a field in a shown row, by field name.
    QVariant value(int row, const QString& field) const;
    // The row key of a shown row, -1 without one.
    qint64 key(int row) const;
    // The shown row with this key, -1 when it is not (yet) fetched.
    int rowOfKey(qint64 key) const;
    // Fetches further pages until the row with this key is shown or maxRows
    // are; returns its row or -1.
    int fetchUntilKey(qint64 key, int maxRows);

    // After an action changed the row with this key: re-reads that one row
    // and puts it at its place in the current order, or drops it when the
    // list no longer selects it. Only a paged list re-reads; returns false
    // for a fully fetched result (the screen re-queries it).
    bool updateKey(qint64 key);

    // Every row of the list in the shown order, the unfetched ones included.
    void forEachRow(const std::function<void(const QVariantList& row)>& fn) const;
    int fieldIndex(const QString& field) const { return m_rows.columnIndex(field); }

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
    // The colour of the odd rows (white unless a screen says otherwise).
    void setOddRowColor(const QColor& color) { m_oddRowColor = color; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void sortRows(int fieldIndex, bool ascending);
    void mapColumns();
    void loadFirstPage();

    RowSet m_rows;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndex;  // column → field index in the row set
    int m_keyIndex = -1;
    QColor m_oddRowColor = Qt::white;
    bool m_open = false;
    std::shared_ptr<PagedList> m_list;
    int m_pageSize = 200;
    bool m_more = false;
    QString m_sortText;
    int m_titleColumn = -1;  // column whose title is marked
    bool m_titleAscending = true;
    ForegroundRule m_foreground;
};

}  // namespace arv
