/*
 * Builds the SQL pieces of the funds list. fundsWhere turns a filter into a WHERE clause with
 * bound parameters. The two fundsListQuery overloads start from one shared column set: the first
 * orders the whole ledger by ID, and the second adds the filter's condition and orders by 时间, then
 * ID.
 */
#include "finance/funds_list.h"

#include <QStringList>

namespace arv {

FundsWhere fundsWhere(const FundsFilter& f, FundsKind kind)
{
    QStringList parts;
    FundsWhere w;
    if (f.range == FundsRange::Period) {
        parts << QStringLiteral("zj.时间 >= ? AND zj.时间 < ?");
        // The end bound is the day after "to", used with a strict less-than, so every time on the
        // "to" day is included; for example, to = 3 May gives 时间 < 4 May.
        w.params << f.from << f.to.addDays(1);
    }
    // Kind All adds no sign condition. A zero amount matches neither Income nor Expense.
    if (kind == FundsKind::Income) parts << QStringLiteral("zj.金额 > 0");
    if (kind == FundsKind::Expense) parts << QStringLiteral("zj.金额 < 0");
    // With no conditions sql stays empty, so callers can always append it.
    if (!parts.isEmpty()) w.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return w;
}

namespace {

ListQuery baseQuery()
{
    ListQuery q;
    q.from = QStringLiteral("zj");
    // 时间 is listed as text (the PostgreSQL driver's timestamp parsing is
    // slow) and sorted on the column itself, which the index covers.
    q.fields = {{QStringLiteral("ID"), QStringLiteral("zj.\"ID\""), {}, ListFieldKind::Number, false},
                {QStringLiteral("类型"), QStringLiteral("zj.类型"), {}, ListFieldKind::Text, true},
                {QStringLiteral("金额"), QStringLiteral("zj.金额"), {}, ListFieldKind::Number, true},
                {QStringLiteral("时间"), QStringLiteral("CAST(zj.时间 AS varchar(19))"), QStringLiteral("zj.时间"),
                 ListFieldKind::Date, true},
                {QStringLiteral("备注"), QStringLiteral("zj.备注"), {}, ListFieldKind::Text, true}};
    q.keyField = QStringLiteral("ID");
    return q;
}

}  // namespace

ListQuery fundsListQuery()
{
    ListQuery q = baseQuery();
    q.order = {{QStringLiteral("ID"), false}};
    return q;
}

ListQuery fundsListQuery(const FundsFilter& filter)
{
    ListQuery q = baseQuery();
    const FundsWhere w = fundsWhere(filter, filter.kind);
    // ListQuery takes the bare condition, so the leading " WHERE " is cut off. When sql is empty,
    // mid past its end gives an empty condition.
    q.where = w.sql.mid(QStringLiteral(" WHERE ").size());
    q.params = w.params;
    q.order = {{QStringLiteral("时间"), false}, {QStringLiteral("ID"), false}};
    return q;
}

}  // namespace arv
