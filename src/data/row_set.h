#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>
#include <bit>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace arv {

// The rows of a result as one flat run of cells (row after row), texts as
// UTF-8 in shared buffers: reading a large list costs no allocation per row or
// per cell. Cells and texts are kept in fixed-size blocks that never move, so
// a growing list copies nothing. A row read through at()/iteration is a copy
// (QVariantList); a cell read through cell() is converted on demand.
class RowList {
public:
    RowList() = default;
    RowList(std::initializer_list<QVariantList> rows);

    int size() const { return m_width > 0 ? int(m_count / size_t(m_width)) : 0; }
    int count() const { return size(); }
    bool isEmpty() const { return m_count == 0; }
    int width() const { return m_width; }

    QVariant cell(int row, int column) const;
    // A row is a copy: const, so that `rows[r][c] = v` cannot compile and do
    // nothing (use setCell).
    const QVariantList at(int row) const;
    const QVariantList operator[](int row) const { return at(row); }
    const QVariantList first() const { return at(0); }
    const QVariantList last() const { return at(size() - 1); }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = QVariantList;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QVariantList;
        const_iterator() = default;
        const_iterator(const RowList* list, int row) : m_list(list), m_row(row) {}
        QVariantList operator*() const { return m_list->at(m_row); }
        const_iterator& operator++() { ++m_row; return *this; }
        const_iterator operator++(int) { auto t = *this; ++m_row; return t; }
        const_iterator& operator--() { --m_row; return *this; }
        const_iterator& operator+=(difference_type n) { m_row += int(n); return *this; }
        const_iterator operator+(difference_type n) const { return {m_list, m_row + int(n)}; }
        difference_type operator-(const const_iterator& o) const { return m_row - o.m_row; }
        bool operator==(const const_iterator& o) const { return m_row == o.m_row; }
        bool operator!=(const const_iterator& o) const { return m_row != o.m_row; }
        bool operator<(const const_iterator& o) const { return m_row < o.m_row; }
        int row() const { return m_row; }

    private:
        const RowList* m_list = nullptr;
        int m_row = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // A row of another width is cut or filled with NULLs to this list's width
    // (the first row fixes the width of a list that has none).
    void append(const QVariantList& row);
    void append(const RowList& rows);
    RowList& operator<<(const QVariantList& row) { append(row); return *this; }
    RowList& operator<<(const RowList& rows) { append(rows); return *this; }
    void insert(int at, const QVariantList& row);
    void removeAt(int row);
    RowList mid(int from, int n = -1) const;
    void setCell(int row, int column, const QVariant& value);
    // Row i becomes the former row order[i].
    void reorder(const std::vector<int>& order);
    void clear()
    {
        m_blocks.clear();
        m_count = 0;
        m_texts.clear();
        m_other.clear();
    }

    // Filling from an engine, cell after cell in row order.
    void start(int width) { clear(); m_width = width; }
    void addNull() { push(Cell{{0}, 0, Null}); }
    void addInteger(qint64 v) { Cell c{{0}, 0, Integer}; c.i = v; push(c); }
    void addReal(double v) { Cell c{{0}, 0, Real}; c.d = v; push(c); }
    void addBool(bool v) { push(Cell{{v ? 1 : 0}, 0, Bool}); }
    void addText(const char* utf8, qsizetype size) { push(stored(Text, utf8, size)); }
    void addBytes(const char* data, qsizetype size) { push(stored(Bytes, data, size)); }
    void addValue(const QVariant& v) { push(cellOf(v)); }

private:
    enum Kind : quint8 { Null, Integer, Real, Bool, Text, Bytes, Other };
    struct Cell {
        union {
            qint64 i;
            double d;
            quint64 at;  // text block << 32 | offset in it; index in m_other
        };
        quint32 size;
        Kind kind;
    };
    // Block k holds kFirstBlock << k cells: as few allocations as a growing
    // vector, without moving what is already read.
    static constexpr int kFirstShift = 12;
    static constexpr size_t kFirstBlock = size_t(1) << kFirstShift;
    static constexpr size_t kTextBlock = 64 * 1024;

    static size_t blockOf(size_t i) { return size_t(std::bit_width((i >> kFirstShift) + 1) - 1); }
    static size_t blockStart(size_t k) { return kFirstBlock * ((size_t(1) << k) - 1); }
    void push(const Cell& c)
    {
        const size_t k = blockOf(m_count);
        if (k == m_blocks.size()) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kFirstBlock << k);
        }
        m_blocks[k].push_back(c);
        ++m_count;
    }
    const Cell& at(size_t i) const
    {
        const size_t k = blockOf(i);
        return m_blocks[k][i - blockStart(k)];
    }
    Cell& at(size_t i)
    {
        const size_t k = blockOf(i);
        return m_blocks[k][i - blockStart(k)];
    }
    Cell stored(Kind kind, const char* data, qsizetype size)
    {
        if (m_texts.empty() || m_texts.back().capacity() - m_texts.back().size() < size_t(size)) {
            const size_t grown = m_texts.empty() ? kTextBlock : qMin(2 * m_texts.back().capacity(), size_t(1) << 30);
            m_texts.emplace_back();
            m_texts.back().reserve(qMax(grown, size_t(size)));
        }
        std::string& block = m_texts.back();
        Cell c{{0}, quint32(size), kind};
        c.at = (quint64(m_texts.size() - 1) << 32) | quint64(block.size());
        if (size > 0) block.append(data, size_t(size));
        return c;
    }
    const char* textOf(const Cell& c) const { return m_texts[size_t(c.at >> 32)].data() + (c.at & 0xffffffffu); }
    Cell cellOf(const QVariant& v);
    Cell copied(const Cell& c, const RowList& from);
    QVariant valueOf(const Cell& c) const;
    std::vector<Cell> cells() const;
    void setCells(const std::vector<Cell>& cells);
    void fit(const QVariantList& row, std::vector<Cell>& into);

    int m_width = 0;
    std::vector<std::vector<Cell>> m_blocks;
    size_t m_count = 0;                // cells
    std::vector<std::string> m_texts;  // text blocks
    std::vector<QVariant> m_other;     // values of any other type, as given
};

// A fully fetched query result. Dates come as "yyyy-MM-dd HH:mm:ss" text and
// whole numbers as qlonglong on both engines.
struct RowSet {
    QStringList columns;
    RowList rows;

    int size() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    int columnIndex(const QString& name) const { return int(columns.indexOf(name)); }
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const { return rows.cell(row, column); }
    QVariantList row(int row) const { return rows.at(row); }
};

// The texts of the first column, trimmed, without empties, each once, in order
// of first occurrence: what choice lists offer.
QStringList distinctTexts(const RowSet& rows);

}  // namespace arv
