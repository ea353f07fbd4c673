/*
 * Builds and runs the SQL for a list that is read in keyset pages. A ListQuery supplies the FROM
 * clause, the filter, the fields and the default order. A column sort set by sortBy replaces that
 * default order until unsort is called. terms() turns the current order into sort terms that
 * always end with the row key, and orderBy, seek and page all build their SQL from those terms, so
 * the ORDER BY and the "after this row" condition agree. less compares two fetched rows by the
 * same terms and NULL placement.
 */
#include "data/paged_list.h"

#include "data/collation.h"
#include "data/db.h"
#include "data/errors.h"

namespace arv {

namespace {

// Doubles any embedded quote so the name is a valid quoted SQL identifier: a"b becomes "a""b".
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

}  // namespace

PagedList::PagedList(const Db& db, ListQuery query) : m_db(db), m_query(std::move(query))
{
    // If names repeat, the last match wins. A missing key leaves m_keyIndex at -1 and the
    // constructor throws, so every other method may index fields by m_keyIndex.
    for (int i = 0; i < m_query.fields.size(); ++i)
        if (m_query.fields[i].name == m_query.keyField) m_keyIndex = i;
    if (m_keyIndex < 0) throw DbError(QStringLiteral("列表缺少行键：") + m_query.keyField);
}

QStringList PagedList::fieldNames() const
{
    QStringList names;
    for (const ListField& f : m_query.fields) names << f.name;
    return names;
}

void PagedList::sortBy(const QString& field, bool ascending)
{
    // The field must be listed, so the indexOf in terms() always finds it.
    if (!fieldNames().contains(field)) throw DbError(QStringLiteral("列表没有此列：") + field);
    m_sortField = field;
    m_sortAscending = ascending;
}

void PagedList::unsort() { m_sortField.clear(); }

QList<PagedList::Term> PagedList::terms() const
{
    const QStringList names = fieldNames();
    QList<Term> t;
    if (!m_sortField.isEmpty()) {
        // A column sort replaces the list's own order entirely; ownOrder false makes nullsAfter,
        // not the engine, decide NULL placement.
        t << Term{int(names.indexOf(m_sortField)), m_sortAscending, false};
    } else {
        for (const ListOrderTerm& o : m_query.order) t << Term{int(names.indexOf(o.field)), o.ascending, true};
    }
    // The key closes every term list, so the order is total and seek has a unique tiebreak. It
    // takes the previous term's direction, or ascending when there is none: a sort on a date
    // descending gives [date DESC, key DESC]. If the key is already the last term, nothing is
    // added.
    if (t.isEmpty() || t.last().field != m_keyIndex) t << Term{m_keyIndex, t.isEmpty() || t.last().ascending, true};
    return t;
}

QString PagedList::sortSql(int field) const
{
    const ListField& f = m_query.fields[field];
    const QString expr = f.sortExpr.isEmpty() ? f.select : f.sortExpr;
    // Text fields get the engine's Chinese collation, so the SQL order agrees with compareChinese
    // in less.
    return f.kind == ListFieldKind::Text ? expr + chineseCollate(m_db.engine()) : expr;
}

QString PagedList::placeholder(int field) const
{
    // On PostgreSQL a bound date parameter is cast, so it is compared as a timestamp.
    if (m_query.fields[field].kind == ListFieldKind::Date && m_db.engine() == Engine::Postgres)
        return QStringLiteral("CAST(? AS timestamp)");
    return QStringLiteral("?");
}

bool PagedList::nullLargest(const Term& t) const
{
    // The engine's own placement: PostgreSQL takes NULL as the largest value.
    return t.ownOrder && m_db.engine() == Engine::Postgres;
}

// Ascending, NULLs follow the values exactly when NULL counts as largest; descending reverses
// that. A column sort on SQLite puts NULLs first ascending and last descending.
bool PagedList::nullsAfter(const Term& t) const { return t.ascending ? nullLargest(t) : !nullLargest(t); }

QString PagedList::selectList() const
{
    QStringList parts;
    for (const ListField& f : m_query.fields) parts << f.select + QStringLiteral(" AS ") + quoted(f.name);
    return parts.join(QStringLiteral(", "));
}

QString PagedList::orderBy() const
{
    QStringList parts;
    for (const Term& t : terms()) {
        QString part = sortSql(t.field) + (t.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        // PostgreSQL's default differs from the placement wanted here.
        if (m_db.engine() == Engine::Postgres && !t.ownOrder && m_query.fields[t.field].nullable)
            part += nullsAfter(t) ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        parts << part;
    }
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString PagedList::filtered(const QString& extra) const
{
    QStringList conditions;
    // The filter is parenthesized so an OR inside it cannot bind with the extra condition.
    if (!m_query.where.isEmpty()) conditions << QLatin1Char('(') + m_query.where + QLatin1Char(')');
    if (!extra.isEmpty()) conditions << extra;
    return QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_query.from +
           (conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")));
}

// Rows strictly after `after` in the order of terms[from..]: after on this
// term, or equal on it and after on the rest.
QString PagedList::seek(const QList<Term>& t, int from, const QVariantList& after, QVariantList& params) const
{
    const Term& term = t[from];
    const ListField& f = m_query.fields[term.field];
    const QString expr = sortSql(term.field);
    // `after` is indexed by field position, so it must be a whole row in the order of fields, as
    // page returns them.
    const QVariant& v = after.at(term.field);
    const bool last = from == t.size() - 1;
    QString later;
    QString equal;
    QVariantList laterParams;
    QVariantList equalParams;
    // After a NULL: if NULLs come after the values, no value is later and `later` stays empty;
    // otherwise every non-null value is later.
    if (v.isNull()) {
        if (!nullsAfter(term)) later = expr + QStringLiteral(" IS NOT NULL");
        equal = expr + QStringLiteral(" IS NULL");
    } else {
        later = expr + (term.ascending ? QStringLiteral(" > ") : QStringLiteral(" < ")) + placeholder(term.field);
        laterParams << v;
        // When NULLs follow the values, a NULL row is also later than any value.
        if (f.nullable && nullsAfter(term)) later = QLatin1Char('(') + later + QStringLiteral(" OR ") + expr + QStringLiteral(" IS NULL)");
        equal = expr + QStringLiteral(" = ") + placeholder(term.field);
        equalParams << v;
    }
    if (last) {
        params << laterParams;
        // On the final term only strictly later rows qualify; with no such rows the condition
        // matches nothing.
        return later.isEmpty() ? QStringLiteral("1 = 0") : later;
    }
    QVariantList restParams;
    const QString rest = seek(t, from + 1, after, restParams);
    // Parameters go in the order their placeholders appear in the returned text: later, equal,
    // then the rest.
    params << laterParams << equalParams << restParams;
    const QString tie = QLatin1Char('(') + equal + QStringLiteral(" AND ") + rest + QLatin1Char(')');
    if (later.isEmpty()) return tie;
    // Sorting ascending by name on SQLite after the row ('x', key 7) gives (name > ? OR (name = ?
    // AND key > ?)) with parameters x, x, 7.
    return QLatin1Char('(') + later + QStringLiteral(" OR ") + tie + QLatin1Char(')');
}

RowSet PagedList::page(const QVariantList* after, int limit) const
{
    limit = std::max(limit, 1);
    const auto read = [&](const QString& condition, const QVariantList& params, int n) {
        return m_db.select(filtered(condition) + orderBy() + QStringLiteral(" LIMIT ") + QString::number(n), params);
    };
    // The first page needs no seek and uses only the filter's parameters.
    if (!after) return read({}, m_query.params, limit);

    const QList<Term> t = terms();
    const Term& first = t.first();
    const QString firstSql = sortSql(first.field);
    const QVariant& v = after->at(first.field);
    const QString bound = QStringLiteral(" AND ") + firstSql + (first.ascending ? QStringLiteral(" >= ") : QStringLiteral(" <= ")) +
                          placeholder(first.field);
    QVariantList params = m_query.params;
    // This single-statement path is taken when the previous value is NULL, or when NULLs do not
    // follow values on a nullable first term. The added >= or <= bound repeats what seek already
    // implies, so it never changes the rows returned.
    if (v.isNull() || !(m_query.fields[first.field].nullable && nullsAfter(first))) {
        QString condition = seek(t, 0, *after, params);
        // A plain bound on the first term lets an index range serve the seek.
        if (!v.isNull()) {
            condition += bound;
            params << v;
        }
        return read(condition, params, limit);
    }
    // Empty values follow the last value: "a later value or empty" is no range
    // an index can serve (a deep page would scan the list up to it), so the
    // later values and then the empty ones are read by two ranged statements.
    QString condition = firstSql + QStringLiteral(" IS NOT NULL AND ") + seek(t, 0, *after, params) + bound;
    params << v;
    RowSet rows = read(condition, params, limit);
    if (rows.size() < limit) {
        // Every NULL row of the first term follows every value, and none of them has been read
        // yet, so the NULL group is read from its start for the remaining count: with a limit of
        // 50 and 30 rows read, up to 20 more.
        const RowSet empties = read(firstSql + QStringLiteral(" IS NULL"), m_query.params, limit - rows.size());
        if (rows.isEmpty()) return empties;
        rows.rows.append(empties.rows);
    }
    return rows;
}

void PagedList::forEach(const std::function<void(const RowSet&)>& chunk, int chunkSize) const
{
    if (!m_sortField.isEmpty()) {
        // No index serves a title-click order: each page would sort the whole
        // list again, so one statement reads it, streamed chunk by chunk.
        m_db.stream(filtered({}) + orderBy(), m_query.params, chunkSize, chunk);
        return;
    }
    RowSet rows = page(nullptr, chunkSize);
    while (!rows.isEmpty()) {
        chunk(rows);
        // A short page means the end of the list was reached, which saves one more query.
        if (rows.size() < chunkSize) break;
        // The page's last row seeds the next seek.
        const QVariantList last = rows.row(rows.size() - 1);
        rows = page(&last, chunkSize);
    }
}

int PagedList::count() const
{
    QString sql = QStringLiteral("SELECT count(*) FROM ") + m_query.from;
    // The count uses only FROM and the filter, with no select list or order.
    if (!m_query.where.isEmpty()) sql += QStringLiteral(" WHERE (") + m_query.where + QLatin1Char(')');
    return int(m_db.scalar(sql, m_query.params).toLongLong());
}

RowSet PagedList::row(qint64 key) const
{
    QVariantList params = m_query.params;
    params << key;
    const ListField& k = m_query.fields[m_keyIndex];
    // The key condition follows the filter in the SQL, so the key parameter goes after the
    // filter's parameters.
    return m_db.select(filtered((k.sortExpr.isEmpty() ? k.select : k.sortExpr) + QStringLiteral(" = ?")), params);
}

bool PagedList::less(const QVariantList& a, const QVariantList& b) const
{
    for (const Term& t : terms()) {
        const QVariant& x = a.at(t.field);
        const QVariant& y = b.at(t.field);
        int c = 0;
        if (x.isNull() || y.isNull()) {
            // When only one side is NULL, x counts as larger if x is NULL and NULL is largest, or
            // if y is NULL and NULL is smallest. Column-sort terms treat NULL as smallest,
            // matching the placement orderBy gives them.
            c = x.isNull() == y.isNull() ? 0 : ((x.isNull() == nullLargest(t)) ? 1 : -1);
        } else {
            switch (m_query.fields[t.field].kind) {
            case ListFieldKind::Number: {
                const double dx = x.toDouble(), dy = y.toDouble();
                c = dx < dy ? -1 : (dy < dx ? 1 : 0);
                break;
            }
            case ListFieldKind::Date:
                // Dates compare as text, so their text form must sort in date order.
                c = QString::compare(x.toString(), y.toString());
                break;
            case ListFieldKind::Text:
                c = compareChinese(x.toString(), y.toString());
                break;
            }
        }
        // A descending term reverses the comparison. Rows equal on every term (the same key) give
        // false.
        if (c != 0) return t.ascending ? c < 0 : c > 0;
    }
    return false;
}

}  // namespace arv
