/*
 * Builds the pieces that the material screens share: a date field with a calendar popup in
 * kDateFormat, a sortable grid whose columns come from a schema table's visible columns, and the
 * material stock report. The report is built from MaterialReceiptService's stock rows and carries
 * the session user's name and the current time.
 */
#include "stock/material_screen_parts.h"

#include <QDateEdit>

#include "data/schema.h"
#include "data/session.h"
#include "data/values.h"
#include "stock/material_printouts.h"
#include "stock/material_receipt_service.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv::material_screen {

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QLatin1String(kDateFormat));
    return d;
}

ListGrid* tableGrid(QWidget* parent, const char* name, const QString& table)
{
    auto* g = named(new ListGrid(parent), name);
    QList<GridColumn> cols;
    // The schema column's name fills both parts of each GridColumn, so the grid follows the
    // table's visible columns in their schema order.
    for (const ColumnDef& c : findTable(table)->visibleColumns()) cols.append({c.name, c.name});
    g->setColumns(cols);
    g->setSortable(true);
    g->setToolTip(QStringLiteral("点击标题排序！"));
    return g;
}

report::Report stockReport(Session& session)
{
    const RowSet rows = MaterialReceiptService(session).stockReport();
    return report::materialStockReport(rows, session.user.name, session.now());
}

}  // namespace arv::material_screen
