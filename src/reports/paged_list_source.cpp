/*
 * Serves the rows of a PagedList one page at a time. The constructor reads the count, the field
 * names and the first page. value() calls reach() to move the held page until it contains the row.
 * Each time it steps forward, it records the keyset position of the new page in m_starts.
 */
#include "reports/paged_list_source.h"

namespace arv::report {

PagedListSource::PagedListSource(std::shared_ptr<const PagedList> list, int pageSize)
    : m_list(std::move(list)), m_pageSize(std::max(pageSize, 1))
{
    m_count = m_list->count();
    m_columns = m_list->fieldNames();
    m_page = m_list->page(nullptr, m_pageSize);
}

bool PagedListSource::reach(int row) const
{
    if (row < m_first || row >= m_first + 2 * m_pageSize) {
        // The nearest page start at or before the row, when it is not the page held.
        auto it = m_starts.upper_bound(row);
        if (it != m_starts.begin()) {
            --it;
            // Jumps only when the recorded start lies nearer than the held page. For example, for
            // row 5000 with pages of 2000 held at 0, a recorded start at 4000 is used.
            if (it->first != m_first && (row < m_first || it->first > m_first)) {
                m_page = m_list->page(&it->second, m_pageSize);
                m_first = it->first;
            }
        } else if (row < m_first) {
            m_page = m_list->page(nullptr, m_pageSize);
            m_first = 0;
        }
    }
    while (row >= m_first + m_page.size()) {
        if (m_page.size() < m_pageSize) return false;  // past the last row
        QVariantList last = m_page.row(m_page.size() - 1);
        m_first += m_page.size();
        m_page = m_list->page(&last, m_pageSize);
        m_starts.emplace(m_first, std::move(last));
    }
    return true;
}

QVariant PagedListSource::value(int row, int column) const
{
    if (row < 0 || column < 0 || !reach(row)) return {};
    // Column numbers index the field names read at construction; the page's own column is then
    // looked up by name.
    const int at = m_page.columnIndex(m_columns.value(column));
    return at < 0 ? QVariant() : m_page.value(row - m_first, at);
}

}  // namespace arv::report
