#include "widgets/row_set_model.h"

#include <QCollator>
#include <QColor>
#include <QLocale>
#include <algorithm>

#include "data/values.h"

namespace arv {

RowSetModel::RowSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowSetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns) m_fieldIndex << m_rows.columnIndex(c.field);
    endResetModel();
}

void RowSetModel::setRows(const RowSet& rows)
{
    beginResetModel();
    m_rows = rows;
    m_open = true;
    m_sortText.clear();
    if (m_columns.isEmpty()) {
        for (const QString& f : rows.columns)
            if (f != QLatin1String("rid")) m_columns << GridColumn{f, f};
    }
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns) m_fieldIndex << m_rows.columnIndex(c.field);
    endResetModel();
}

void RowSetModel::clear()
{
    beginResetModel();
    m_rows = RowSet();
    m_open = false;
    m_sortText.clear();
    m_fieldIndex.fill(-1, m_columns.size());
    endResetModel();
}

QVariant RowSetModel::value(int row, const QString& field) const
{
    const int c = m_rows.columnIndex(field);
    if (row < 0 || row >= m_rows.size() || c < 0) return {};
    return m_rows.rows.at(row).at(c);
}

qint64 RowSetModel::key(int row, const QString& keyField) const
{
    const QVariant v = value(row, keyField);
    return v.isValid() ? v.toLongLong() : -1;
}

void RowSetModel::clickTitle(int column)
{
    if (column < 0 || column >= m_columns.size()) return;
    const QString field = m_columns[column].field;
    const bool ascending = m_sortText != field + QStringLiteral(" ASC");
    m_sortText = field + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    m_titleColumn = column;
    m_titleAscending = ascending;
    beginResetModel();
    if (m_fieldIndex.value(column, -1) >= 0) sortRows(m_fieldIndex[column], ascending);
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void RowSetModel::sortRows(int fieldIndex, bool ascending)
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    auto less = [&](const QVariantList& a, const QVariantList& b) {
        const QVariant& x = a.at(fieldIndex);
        const QVariant& y = b.at(fieldIndex);
        // NULLs come first ascending, as the original result sets sorted them.
        if (x.isNull() || y.isNull()) return x.isNull() && !y.isNull();
        const int tx = x.typeId(), ty = y.typeId();
        const bool numbers = (tx == QMetaType::Double || tx == QMetaType::LongLong) &&
                             (ty == QMetaType::Double || ty == QMetaType::LongLong);
        if (numbers) return x.toDouble() < y.toDouble();
        return collator.compare(x.toString(), y.toString()) < 0;
    };
    if (ascending)
        std::stable_sort(m_rows.rows.begin(), m_rows.rows.end(), less);
    else
        std::stable_sort(m_rows.rows.begin(), m_rows.rows.end(),
                         [&](const QVariantList& a, const QVariantList& b) { return less(b, a); });
}

int RowSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int RowSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int f = m_fieldIndex.value(index.column(), -1);
    switch (role) {
    case Qt::DisplayRole:
        return f < 0 ? QVariant() : QVariant(displayText(m_rows.rows.at(index.row()).at(f)));
    case Qt::BackgroundRole:
        // Record numbers count from 1 in the current order: even ones are green.
        return (index.row() + 1) % 2 == 0 ? QVariant(evenRowColor()) : QVariant(QColor(Qt::white));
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
        if (marked) return QColor(m_titleAscending ? Qt::red : Qt::blue);
        return {};
    default:
        return {};
    }
}

}  // namespace arv
