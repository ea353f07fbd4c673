#pragma once
#include <map>
#include <memory>

#include "data/paged_list.h"
#include "reports/row_source.h"

namespace arv::report {

// The rows of a paged list, read page by page as the engine asks for them
// in order: a print-out of any length holds one page of rows at a time.
// The position after each page read is kept (a few values per page), so
// reading an earlier or a far row starts from the nearest page before it.
class PagedListSource : public RowSource {
public:
    explicit PagedListSource(std::shared_ptr<const PagedList> list, int pageSize = 2000);
    int rowCount() const override { return m_count; }
    int columnIndex(const QString &name) const override { return m_columns.indexOf(name); }
    QVariant value(int row, int column) const override;

private:
    bool reach(int row) const;

    std::shared_ptr<const PagedList> m_list;
    int m_pageSize;
    int m_count = 0;
    QStringList m_columns;
    mutable RowSet m_page;
    mutable int m_first = 0;  // row number of m_page's first row
    // Row number of a page's first row → the last row before it (the keyset position).
    mutable std::map<int, QVariantList> m_starts;
};

}  // namespace arv::report
