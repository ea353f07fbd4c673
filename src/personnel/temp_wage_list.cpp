/*
 * Builds the queries behind the temporary-wage lists. Each wage kind maps to its own table and
 * amount column. A WageFilter becomes an SQL condition with bound parameters. wageListQuery
 * combines the table's visible schema columns with that condition into a paged ListQuery that is
 * keyed and ordered by rid.
 */
#include "personnel/temp_wage_list.h"

#include "data/schema.h"

namespace arv {

QString wageTable(WageKind kind) { return kind == WageKind::Piece ? QStringLiteral("jjgz") : QStringLiteral("jsgz"); }

QString wageAmountColumn(WageKind kind)
{
    return kind == WageKind::Piece ? QStringLiteral("数量") : QStringLiteral("小时");
}

QStringList wageColumns(WageKind kind)
{
    QStringList out;
    // A table missing from the schema gives an empty column list rather than an error.
    if (const TableDef* t = findTable(wageTable(kind)))
        for (const ColumnDef& c : t->visibleColumns()) out << c.name;
    return out;
}

QDate periodStart(const QDate& day, WagePeriod period)
{
    return period == WagePeriod::Day ? day : QDate(day.year(), day.month(), 1);
}

QDate periodEnd(const QDate& day, WagePeriod period)
{
    // For a month, the end is day 1 of the following month. Any day of a month therefore gives the
    // range from day 1 up to, but not including, the first day of the next month; addMonths rolls
    // December over into January of the next year.
    return period == WagePeriod::Day ? day.addDays(1) : periodStart(day, period).addMonths(1);
}

WageWhere wageWhere(const WageFilter& f)
{
    switch (f.rows) {
    case WageFilter::Rows::All:
        return {};
    case WageFilter::Rows::Worker:
        return {QStringLiteral("编号 = ?"), {f.worker}};
    case WageFilter::Rows::Paid:
        return {QStringLiteral("已发否 = '已发'"), {}};
    case WageFilter::Rows::Unpaid:
        return {QStringLiteral("已发否 = '未发'"), {}};
    case WageFilter::Rows::UnpaidInPeriod:
        // A day or a month is the half-open range [start, end).
        return {QStringLiteral("已发否 = '未发' AND 时间 >= ? AND 时间 < ?"),
                {periodStart(f.day, f.period), periodEnd(f.day, f.period)}};
    }
    // Reached only for a value outside the enum; it lists every row.
    return {};
}

ListQuery wageListQuery(WageKind kind, const WageFilter& filter)
{
    const TableDef* t = findTable(wageTable(kind));
    ListQuery q;
    q.from = wageTable(kind);
    const WageWhere w = wageWhere(filter);
    q.where = w.sql;
    q.params = w.params;
    for (const ColumnDef& c : t->visibleColumns()) {
        ListField f;
        f.name = c.name;
        f.select = c.name;
        if (c.type == ColumnType::DateTime) {
            // Listed as text (the PostgreSQL driver's timestamp parsing is
            // slow), sorted on the column itself.
            f.select = QStringLiteral("CAST(%1 AS varchar(19))").arg(c.name);
            f.sortExpr = c.name;
            f.kind = ListFieldKind::Date;
        } else if (c.isNumber()) {
            f.kind = ListFieldKind::Number;
        }
        q.fields << f;
    }
    // rid is appended after the visible columns, which leave it out; the list needs it as its row
    // key.
    q.fields << ListField{QStringLiteral("rid"), QStringLiteral("rid"), {}, ListFieldKind::Number, false};
    q.keyField = QStringLiteral("rid");
    q.order = {{QStringLiteral("rid"), true}};
    return q;
}

}  // namespace arv
