/*
 * Reads temporary workers' wage rows from jjgz and jsgz for plot cost figures, either as single
 * rows of one plot or summed per work over all plots through costLinesPerName.
 */
#include "personnel/plot_wages.h"

#include "data/db.h"

namespace arv::staff {

QList<CostRow> plotWageRows(Db& db, const QString& plot, const std::optional<QVariant>& since)
{
    QList<CostRow> out;
    for (const QString& table : {QStringLiteral("jjgz"), QStringLiteral("jsgz")}) {
        QString sql = QStringLiteral("SELECT 工作, 工资 FROM %1 WHERE 土地 = ?").arg(table);
        QVariantList params{plot};
        if (since) {
            sql += QStringLiteral(" AND 时间 >= ?");
            params << *since;
        }
        const RowSet rs = db.select(sql + QStringLiteral(" ORDER BY rid"), params);
        for (int r = 0; r < rs.size(); ++r)
            if (!rs.value(r, 1).isNull()) out.append({rs.value(r, 0).toString(), rs.value(r, 1).toDouble()});
    }
    return out;
}

QList<CostLine> wageTotalsOnLand(Db& db, const QString& notLand)
{
    // COALESCE makes a NULL 土地 compare as empty, so such rows are kept unless notLand is empty.
    return costLinesPerName(db,
                            QStringLiteral("SELECT 工作 AS n, 工资 AS a FROM jjgz WHERE COALESCE(土地, '') <> ? "
                                           "UNION ALL SELECT 工作, 工资 FROM jsgz WHERE COALESCE(土地, '') <> ?"),
                            {notLand, notLand});
}

}  // namespace arv::staff
