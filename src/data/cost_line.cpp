/*
 * Sums the rows of a caller's union query per name, in fen: fenSql rounds each amount (NULL
 * counted as 0) before SUM, the total is cast to bigint, and a NULL name groups as ''.
 */
#include "data/cost_line.h"

#include "data/db.h"

namespace arv {

QList<CostLine> costLinesPerName(Db& db, const QString& unionSql, const QVariantList& params)
{
    const RowSet rs = db.select(
        QStringLiteral("SELECT COALESCE(n, ''), CAST(SUM(%1) AS bigint) FROM (%2) u GROUP BY COALESCE(n, '')")
            .arg(fenSql(QStringLiteral("COALESCE(a, 0)")), unionSql),
        params);
    QList<CostLine> out;
    for (int r = 0; r < rs.size(); ++r) out.append({rs.value(r, 0).toString(), rs.value(r, 1).toLongLong()});
    return out;
}

}  // namespace arv
