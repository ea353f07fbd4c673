/*
 * Holds the rows a list grid shows, in one of two modes: a fully fetched RowSet set by setRows and
 * sorted here, or a PagedList set by setList whose pages fetchMore appends and which sorts itself.
 * m_columns picks the shown fields, and m_fieldIndex maps each shown column to its index in
 * m_rows; the map is rebuilt whenever the columns or the rows' fields change. The key column,
 * found by index, serves key, rowOfKey, fetchUntilKey and updateKey. clickTitle records the sort
 * text and marks one header title.
 */
#include "widgets/row_set_model.h"

#include <QColor>
#include <algorithm>
#include <numeric>

#include "data/collation.h"
#include "data/money.h"
#include "data/paged_list.h"
#include "data/values.h"

namespace arv {

RowSetModel::RowSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// With no columns set, every result field but the key is shown, titled by its field name; each
// shown column then maps to its field index, or -1 when the rows lack that field.
void RowSetModel::mapColumns()
{
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_rows.columns.size(); ++i)
            if (i != m_keyIndex) m_columns << GridColumn{m_rows.columns[i], m_rows.columns[i]};
    }
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns) m_fieldIndex << m_rows.columnIndex(c.field);
}

QString RowSetModel::keyField() const { return m_keyIndex < 0 ? QString() : m_rows.columns.value(m_keyIndex); }

void RowSetModel::setColumns(const QList<GridColumn>& columns)
{
    // A full reset, since the column count and every cell's field may change; a field missing from
    // the current rows maps to -1 and its cells show empty.
    beginResetModel();
    m_columns = columns;
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns) m_fieldIndex << m_rows.columnIndex(c.field);
    endResetModel();
}

void RowSetModel::setRows(const RowSet& rows)
{
    beginResetModel();
    m_list.reset();
    m_more = false;
    m_rows = rows;
    // A result with neither field leaves m_keyIndex at -1, so key() gives -1 for every row and
    // rowOfKey finds nothing.
    m_keyIndex = m_rows.columnIndex(QStringLiteral("rid"));
    if (m_keyIndex < 0) m_keyIndex = m_rows.columnIndex(QStringLiteral("ID"));
    m_open = true;
    m_sortText.clear();
    mapColumns();
    endResetModel();
}

void RowSetModel::setList(std::shared_ptr<PagedList> list, int pageSize)
{
    beginResetModel();
    m_list = std::move(list);
    m_list->unsort();
    // A page size of 0 or less becomes 1, which keeps the full-page test for further pages
    // meaningful.
    m_pageSize = std::max(pageSize, 1);
    m_rows = RowSet();
    m_rows.columns = m_list->fieldNames();
    m_keyIndex = m_list->keyIndex();
    m_open = true;
    m_sortText.clear();
    mapColumns();
    loadFirstPage();
    endResetModel();
}

void RowSetModel::loadFirstPage()
{
    const RowSet first = m_list->page(nullptr, m_pageSize);
    m_rows.rows = first.rows;
    // Only a full page suggests more: with 200 per page, a first page of 200 rows sets m_more and
    // one of 150 clears it. When exactly 200 exist, the next fetch comes back empty and clears it
    // then.
    m_more = first.size() == m_pageSize;
}

void RowSetModel::clear()
{
    beginResetModel();
    m_list.reset();
    m_more = false;
    m_rows = RowSet();
    m_keyIndex = -1;
    m_open = false;
    m_sortText.clear();
    // Columns stay, but all of them map to -1, so data() shows no text until new rows arrive.
    m_fieldIndex.fill(-1, m_columns.size());
    endResetModel();
}

QVariant RowSetModel::value(int row, const QString& field) const
{
    const int c = m_rows.columnIndex(field);
    if (row < 0 || row >= m_rows.size() || c < 0) return {};
    return m_rows.value(row, c);
}

qint64 RowSetModel::key(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_keyIndex < 0) return -1;
    const QVariant v = m_rows.value(row, m_keyIndex);
    return v.isNull() ? -1 : v.toLongLong();
}

int RowSetModel::rowOfKey(qint64 k) const
{
    if (k < 0) return -1;
    for (int r = 0; r < m_rows.size(); ++r)
        if (key(r) == k) return r;
    return -1;
}

int RowSetModel::fetchUntilKey(qint64 k, int maxRows)
{
    int row = rowOfKey(k);
    // Each pass fetches one page and searches only the rows it added. It stops when the row is
    // found, when the list has no more, or at maxRows. For example, maxRows 500 with pages of 200
    // stops at 600 rows, because the limit is tested before each fetch.
    while (row < 0 && k >= 0 && m_more && m_rows.size() < maxRows) {
        const int before = m_rows.size();
        fetchMore({});
        for (int r = before; r < m_rows.size() && row < 0; ++r)
            if (key(r) == k) row = r;
    }
    return row;
}

bool RowSetModel::updateKey(qint64 k)
{
    // A fetched result cannot re-read a single row; the caller re-queries it instead.
    if (!m_list) return false;
    // The old copy goes first, so the search below places the fresh row among the other rows only.
    const int old = rowOfKey(k);
    if (old >= 0) {
        beginRemoveRows({}, old, old);
        m_rows.rows.removeAt(old);
        endRemoveRows();
    }
    const RowSet fresh = m_list->row(k);
    // An empty read means the list no longer selects this key, and the row stays removed.
    if (fresh.isEmpty()) return true;
    const QVariantList row = fresh.row(0);
    // The first fetched row not before the booked one.
    int at = 0, n = m_rows.size();
    // A lower-bound binary search in the list's own order finds the first row not less than the
    // fresh one. For example, with rows 10, 20, 30 and a fresh 25: half 1 compares 20, which is
    // less, so at becomes 2 and n becomes 1; half 0 compares 30, which is not less, so n becomes 0
    // and the row goes in at 2.
    while (n > 0) {
        const int half = n / 2;
        if (m_list->less(m_rows.row(at + half), row)) {
            at += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    // A row after the last fetched one comes with a later page.
    if (at == m_rows.size() && m_more) return true;
    beginInsertRows({}, at, at);
    m_rows.rows.insert(at, row);
    endInsertRows();
    return true;
}

void RowSetModel::forEachRow(const std::function<void(const QVariantList& row)>& fn) const
{
    // A fetched result holds all its rows here. A paged list walks itself chunk by chunk, which
    // covers rows not yet fetched and leaves m_rows unchanged.
    if (!m_list) {
        for (int r = 0; r < m_rows.size(); ++r) fn(m_rows.row(r));
        return;
    }
    m_list->forEach([&](const RowSet& chunk) {
        for (int r = 0; r < chunk.size(); ++r) fn(chunk.row(r));
    });
}

bool RowSetModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_list && m_more; }

void RowSetModel::fetchMore(const QModelIndex& parent)
{
    // The next page is asked for after the last fetched row, so with no rows there is no place to
    // continue from.
    if (!canFetchMore(parent) || m_rows.isEmpty()) return;
    const QVariantList last = m_rows.row(m_rows.size() - 1);
    const RowSet next = m_list->page(&last, m_pageSize);
    // Set before the empty check, so an empty page also ends fetching.
    m_more = next.size() == m_pageSize;
    if (next.isEmpty()) return;
    beginInsertRows({}, m_rows.size(), m_rows.size() + next.size() - 1);
    m_rows.rows.append(next.rows);
    endInsertRows();
}

void RowSetModel::clickTitle(int column)
{
    if (column < 0 || column >= m_columns.size()) return;
    const QString field = m_columns[column].field;
    // Ascending unless this very field is currently ascending: clicking A gives A ASC, clicking
    // again gives A DESC, then A ASC; clicking B after A DESC gives B ASC.
    const bool ascending = m_sortText != field + QStringLiteral(" ASC");
    m_sortText = field + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    m_titleColumn = column;
    m_titleAscending = ascending;
    beginResetModel();
    // When the rows lack the clicked field, its title is still marked but nothing is reordered.
    if (m_fieldIndex.value(column, -1) >= 0) {
        if (m_list) {
            // The engine sorts; the list starts again at its first page.
            m_list->sortBy(field, ascending);
            loadFirstPage();
        } else {
            sortRows(m_fieldIndex[column], ascending);
        }
    }
    endResetModel();
    // The reset does not cover the header, whose bold font and colour follow the marked column.
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void RowSetModel::sortRows(int fieldIndex, bool ascending)
{
    // One conversion per row, not one per comparison.
    QVariantList keys;
    keys.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) keys << m_rows.value(r, fieldIndex);
    auto less = [&](int a, int b) {
        const QVariant& x = keys.at(a);
        const QVariant& y = keys.at(b);
        // Empty values come first ascending.
        if (x.isNull() || y.isNull()) return x.isNull() && !y.isNull();
        // Only double and long long values on both sides compare as numbers; any other pair,
        // including a number against text, compares as text through compareChinese.
        const int tx = x.typeId(), ty = y.typeId();
        const bool numbers = (tx == QMetaType::Double || tx == QMetaType::LongLong) &&
                             (ty == QMetaType::Double || ty == QMetaType::LongLong);
        if (numbers) return x.toDouble() < y.toDouble();
        return compareChinese(x.toString(), y.toString()) < 0;
    };
    std::vector<int> order(size_t(m_rows.size()));
    std::iota(order.begin(), order.end(), 0);
    // Descending swaps the arguments instead of reversing the result, so stable_sort still keeps
    // equal values in their current order and puts empty values last.
    if (ascending)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    // Rows are moved only once, after sorting, since the comparisons work on row indices.
    m_rows.rows.reorder(order);
}

int RowSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int RowSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int f = m_fieldIndex.value(index.column(), -1);
    switch (role) {
    case Qt::DisplayRole: {
        if (f < 0) return {};
        const QVariant value = m_rows.value(index.row(), f);
        if (isMoneyField(m_columns[index.column()].field)) return moneyValueText(value);
        return displayText(value);
    }
    case Qt::TextAlignmentRole:
        return QVariant(int(m_columns[index.column()].align));
    // Row 0 is record 1 and takes the odd colour; row 1 is record 2 and takes evenRowColor.
    case Qt::BackgroundRole:
        // Record numbers count from 1 in the current order: even ones are green.
        return (index.row() + 1) % 2 == 0 ? QVariant(evenRowColor()) : QVariant(m_oddRowColor);
    case Qt::ForegroundRole:
        return m_foreground ? m_foreground(*this, index.row(), index.column()) : QVariant();
    default:
        return {};
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
    const bool marked = section == m_titleColumn;
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].title;
    case Qt::FontRole: {
        QFont font;
        font.setBold(marked);
        return font;
    }
    case Qt::ForegroundRole:
        // Red marks an ascending sort, blue a descending one.
        if (marked) return QColor(m_titleAscending ? Qt::red : Qt::blue);
        return {};
    default:
        return {};
    }
}

}  // namespace arv
