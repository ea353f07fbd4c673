/*
 * Exports one schema table of an account set to a spreadsheet file. The table is looked up by name
 * among schemaTables. Its visible columns, less those whose name contains 密码, become both the list
 * query's fields and the sheet's columns. Rows are read in chunks through PagedList and written
 * one by one through SheetWriter.
 */
#include "tools/admin/table_export.h"

#include "data/errors.h"
#include "data/money.h"
#include "data/paged_list.h"
#include "data/schema.h"
#include "sheet/sheet_writer.h"

namespace arv {

namespace {

bool holdsPassword(const ColumnDef& c) { return c.name.contains(QStringLiteral("密码")); }

SheetKind kindOf(const ColumnDef& c)
{
    if (c.type == ColumnType::DateTime) return SheetKind::Date;
    // Numbers whose name isMoneyField accepts are written as money and other numbers as plain
    // numbers; DateTime columns become dates, and everything else text.
    if (c.isNumber()) return isMoneyField(c.name) ? SheetKind::Money : SheetKind::Number;
    return SheetKind::Text;
}

ListFieldKind listKindOf(const ColumnDef& c)
{
    if (c.type == ColumnType::DateTime) return ListFieldKind::Date;
    return c.isNumber() ? ListFieldKind::Number : ListFieldKind::Text;
}

const TableDef& exportableTable(const QString& name)
{
    for (const TableDef& t : schemaTables())
        if (t.name == name) return t;
    QStringList names;
    for (const TableDef& t : schemaTables()) names << t.name;
    // An unknown name is refused with every schema table name listed, so the user can pick a valid
    // one.
    throw Refused(QStringLiteral("帐套中没有表“%1”！可以导出的表：%2").arg(name, names.join(QLatin1Char(' '))));
}

}  // namespace

QStringList exportedColumns(const TableDef& table)
{
    QStringList out;
    for (const ColumnDef& c : table.visibleColumns())
        if (!holdsPassword(c)) out << c.name;
    return out;
}

qint64 exportTable(const Db& db, const QString& tableName, const QString& path,
                   const std::function<void(qint64, qint64)>& progress)
{
    const TableDef& table = exportableTable(tableName);
    ListQuery query;
    query.from = table.name;
    QList<SheetColumn> columns;
    for (const QString& name : exportedColumns(table)) {
        const ColumnDef& c = *table.column(name);
        query.fields << ListField{c.name, sqlName(c.name), {}, listKindOf(c), !c.notNull};
        columns << SheetColumn{c.name, kindOf(c)};
    }
    // Read in the order of the row key, which is written only where it is shown.
    query.keyField = table.keyColumn();
    // No key field is added when there is no exported column; a key added here gets no sheet
    // column.
    if (!query.fields.isEmpty() && !exportedColumns(table).contains(query.keyField))
        query.fields << ListField{query.keyField, sqlName(query.keyField), {}, ListFieldKind::Number, false};
    query.order = {{query.keyField, true}};
    const PagedList list(db, query);
    // The count query runs only when there is a progress callback; without one, total stays 0.
    const qint64 total = progress ? list.count() : 0;

    SheetWriter writer(path, table.name, columns);
    qint64 done = 0;
    QVariantList cells;
    list.forEach([&](const RowSet& chunk) {
        QList<int> at;
        // Positions are looked up by title in each chunk, so every row's cells follow the sheet's
        // column order whatever order the chunk holds.
        for (const SheetColumn& c : columns) at << chunk.columnIndex(c.title);
        for (int r = 0; r < chunk.size(); ++r) {
            cells.clear();
            for (int c : at) cells << chunk.value(r, c);
            writer.addRow(cells);
        }
        done += chunk.size();
        if (progress) progress(done, total);
    });
    // finish runs after the last chunk, and the result is the number of rows written, summed from
    // the chunk sizes.
    writer.finish();
    return done;
}

}  // namespace arv
