/*
 * Turns QVariant values into the compact cells of RowList and back, and edits the flat cell run.
 * Values enter through cellOf or the add* fillers and land in blocks through push, and each read
 * builds a fresh QVariant through valueOf. Edits that shift rows flatten all cells with cells(),
 * change that vector and refill the blocks with setCells. The text blocks and m_other stay in
 * place during these edits, so the stored offsets and indexes still hold.
 */
#include "data/row_set.h"

#include <QSet>

#include "data/errors.h"

namespace arv {

RowList::RowList(std::initializer_list<QVariantList> rows)
{
    for (const QVariantList& r : rows) append(r);
}

RowList::Cell RowList::cellOf(const QVariant& v)
{
    // An invalid QVariant becomes Null, and only LongLong, Double, Bool, QString and QByteArray
    // get compact cells, so an int or a date lands in m_other as given.
    if (!v.isValid()) return Cell{{0}, 0, Null};
    switch (v.typeId()) {
    case QMetaType::LongLong: {
        Cell c{{0}, 0, Integer};
        c.i = v.toLongLong();
        return c;
    }
    case QMetaType::Double: {
        Cell c{{0}, 0, Real};
        c.d = v.toDouble();
        return c;
    }
    case QMetaType::Bool:
        return Cell{{v.toBool() ? 1 : 0}, 0, Bool};
    case QMetaType::QString: {
        const QByteArray utf8 = static_cast<const QString*>(v.constData())->toUtf8();
        return stored(Text, utf8.constData(), utf8.size());
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        return stored(Bytes, b.constData(), b.size());
    }
    default: {
        Cell c{{0}, 0, Other};
        c.at = m_other.size();
        m_other.push_back(v);
        return c;
    }
    }
}

QVariant RowList::valueOf(const Cell& c) const
{
    switch (c.kind) {
    case Integer:
        return QVariant(c.i);
    case Real:
        return QVariant(c.d);
    case Bool:
        return QVariant(c.i != 0);
    case Text:
        // An empty text is an empty text, not a missing one.
        return c.size == 0 ? QVariant(QString(QLatin1String("")))
                           : QVariant(QString::fromUtf8(textOf(c), qsizetype(c.size)));
    case Bytes:
        return QVariant(QByteArray(textOf(c), qsizetype(c.size)));
    case Other:
        return m_other[size_t(c.at)];
    case Null:
        break;
    }
    return QVariant();
}

QVariant RowList::cell(int row, int column) const
{
    Q_ASSERT(row >= 0 && row < size() && column >= 0 && column < m_width);
    // Cells lie row after row: with width 3, row 2 column 1 is cell 2*3+1 = 7.
    return valueOf(at(size_t(row) * size_t(m_width) + size_t(column)));
}

const QVariantList RowList::at(int row) const
{
    Q_ASSERT(row >= 0 && row < size());
    QVariantList out;
    out.reserve(m_width);
    const size_t first = size_t(row) * size_t(m_width);
    for (int i = 0; i < m_width; ++i) out.append(valueOf(at(first + size_t(i))));
    return out;
}

// A text cell's at is an offset into the source list's text blocks, so its bytes are stored again
// in this list, and an Other value is added again to this list's m_other.
RowList::Cell RowList::copied(const Cell& c, const RowList& from)
{
    if (c.kind == Text || c.kind == Bytes) return stored(c.kind, from.textOf(c), qsizetype(c.size));
    if (c.kind == Other) return cellOf(from.m_other[size_t(c.at)]);
    return c;
}

std::vector<RowList::Cell> RowList::cells() const
{
    std::vector<Cell> out;
    out.reserve(m_count);
    for (const std::vector<Cell>& b : m_blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

void RowList::setCells(const std::vector<Cell>& cells)
{
    m_blocks.clear();
    m_count = 0;
    for (const Cell& c : cells) push(c);
}

void RowList::fit(const QVariantList& row, std::vector<Cell>& into)
{
    // A list given a width by start() keeps that width even while it is empty.
    if (m_count == 0 && m_width == 0) m_width = int(row.size());
    for (int i = 0; i < m_width; ++i) into.push_back(i < row.size() ? cellOf(row.at(i)) : Cell{{0}, 0, Null});
}

void RowList::append(const QVariantList& row)
{
    std::vector<Cell> cells;
    fit(row, cells);
    for (const Cell& c : cells) push(c);
}

void RowList::append(const RowList& rows)
{
    if (rows.isEmpty()) return;
    if (isEmpty() && m_width == 0) m_width = rows.m_width;
    // Lists of unequal width fall back to appending row by row, which fits each row, and equal
    // widths copy the cells directly.
    if (rows.m_width != m_width) {
        for (int r = 0; r < rows.size(); ++r) append(rows.at(r));
        return;
    }
    for (size_t i = 0; i < rows.m_count; ++i) push(copied(rows.at(i), rows));
}

void RowList::insert(int at, const QVariantList& row)
{
    Q_ASSERT(at >= 0 && at <= size());
    std::vector<Cell> added;
    fit(row, added);
    // Inserting or removing flattens every cell and rebuilds the blocks, so each call costs time
    // in proportion to the whole list.
    std::vector<Cell> all = cells();
    all.insert(all.begin() + qint64(at) * m_width, added.begin(), added.end());
    setCells(all);
}

void RowList::removeAt(int row)
{
    Q_ASSERT(row >= 0 && row < size());
    std::vector<Cell> all = cells();
    const auto from = all.begin() + qint64(row) * m_width;
    all.erase(from, from + m_width);  // its texts stay in their block until the list goes
    setCells(all);
}

RowList RowList::mid(int from, int n) const
{
    RowList out;
    out.m_width = m_width;
    const int rows = size();
    // from is clamped to 0..size and n < 0 means to the end: with 10 rows, mid(8, 5) gives rows 8
    // and 9.
    from = qBound(0, from, rows);
    const int to = n < 0 ? rows : qMin(rows, from + n);
    for (size_t i = size_t(from) * size_t(m_width); i < size_t(to) * size_t(m_width); ++i)
        out.push(out.copied(at(i), *this));
    return out;
}

void RowList::setCell(int row, int column, const QVariant& value)
{
    Q_ASSERT(row >= 0 && row < size() && column >= 0 && column < m_width);
    at(size_t(row) * size_t(m_width) + size_t(column)) = cellOf(value);
}

void RowList::reorder(const std::vector<int>& order)
{
    // Only the length of order is checked, and each entry must be a row index of the old list.
    Q_ASSERT(int(order.size()) == size());
    const std::vector<Cell> all = cells();
    m_blocks.clear();
    m_count = 0;
    for (int r : order)
        for (int i = 0; i < m_width; ++i) push(all[size_t(r) * size_t(m_width) + size_t(i)]);
}

QVariant RowSet::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    // columnIndex matches the name exactly and takes the first of equal names; an unknown name
    // throws DbError naming the column.
    if (c < 0) throw DbError(QStringLiteral("结果中没有列：") + column);
    return rows.cell(row, c);
}

QStringList distinctTexts(const RowSet& rows)
{
    QStringList out;
    QSet<QString> seen;
    for (int r = 0; r < rows.size(); ++r) {
        // Values are trimmed before the duplicate test, so " a" and "a" count once, and a NULL
        // reads as empty and is skipped.
        const QString text = rows.value(r, 0).toString().trimmed();
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            out << text;
        }
    }
    return out;
}

}  // namespace arv
