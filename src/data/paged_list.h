#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "data/engine.h"
#include "data/row_set.h"

namespace arv {

class Db;

// How a listed field compares: texts in Chinese order, numbers as numbers,
// dates as their canonical text.
enum class ListFieldKind { Text, Number, Date };

struct ListField {
    QString name;      // the result field
    QString select;    // SQL expression selected AS name
    QString sortExpr;  // SQL expression sorted on (defaults to select)
    ListFieldKind kind = ListFieldKind::Text;
    bool nullable = true;
};

struct ListOrderTerm {
    QString field;
    bool ascending = true;
};

// What a list shows: its fields (the row key among them), the rows (FROM and
// a filter with its parameters) and the order while unsorted.
struct ListQuery {
    QString from;
    QString where;  // without WHERE; empty for all rows
    QVariantList params;
    QList<ListField> fields;
    QString keyField;  // unique, never NULL
    QList<ListOrderTerm> order;  // the key is added as the last term when missing
};

// A list read page by page (keyset paging: each page starts after the last
// row of the one before), ordered by the engine. A title-click sort orders
// by one field, then by the key in the same direction; empty values (NULL)
// come first ascending and last descending on both engines, as in a fully
// fetched list. The list's own order keeps the engine's placement of empty
// values (SQLite: first ascending; PostgreSQL: last ascending) so that an
// index serves it on both.
class PagedList {
public:
    PagedList(const Db& db, ListQuery query);

    const ListQuery& query() const { return m_query; }
    QStringList fieldNames() const;
    int keyIndex() const { return m_keyIndex; }

    void sortBy(const QString& field, bool ascending);
    void unsort();
    QString sortedField() const { return m_sortField; }

    // The first rows (after == nullptr) or those after a row of this list.
    RowSet page(const QVariantList* after, int limit) const;
    // Every row in the current order, chunk by chunk: page by page in the
    // list's own order; sorted by a title click, one statement whose rows
    // arrive chunk by chunk (memory stays bounded either way).
    void forEach(const std::function<void(const RowSet&)>& chunk, int chunkSize = 2000) const;
    // The row with this key if the filter selects it (empty result otherwise).
    RowSet row(qint64 key) const;
    // How many rows the filter selects.
    int count() const;

    // Whether row a comes before row b in the current order (the engine's order).
    bool less(const QVariantList& a, const QVariantList& b) const;

private:
    struct Term {
        int field;
        bool ascending;
        bool ownOrder;  // a term of the list's own order (engine's NULL placement)
    };
    QList<Term> terms() const;
    QString selectList() const;
    QString orderBy() const;
    QString sortSql(int field) const;
    QString placeholder(int field) const;
    QString seek(const QList<Term>& terms, int from, const QVariantList& after, QVariantList& params) const;
    bool nullLargest(const Term& t) const;
    bool nullsAfter(const Term& t) const;
    QString filtered(const QString& extra) const;

    const Db& m_db;
    ListQuery m_query;
    int m_keyIndex = -1;
    QString m_sortField;
    bool m_sortAscending = true;
};

}  // namespace arv
