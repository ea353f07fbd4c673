/*
 * Reads per-plot facts from the planting table cpzz, the land table td and the work record table
 * gzjd for cost reporting; each function queries the db on its own. plantingUnit decides a plot's
 * unit, landRow picks the plot's land row by that unit, and plotCostSources gathers wages,
 * planting amounts, work material amounts and rent for one plot, optionally from a start value on.
 * rentedInRentOfPlantedPlots applies the plantingUnit and landRow choices to every planted plot at
 * once from two full reads.
 */
#include "production/plot_cost_facts.h"

#include <QHash>
#include <QSet>

#include "data/collation.h"
#include "data/db.h"
#include "personnel/plot_wages.h"
#include "production/planting_rules.h"

namespace arv::production {

namespace {

// A work record uses material only when it names one.
const QString kNamesMaterial = QStringLiteral("COALESCE(TRIM(生产资料), '') <> ''");

// Null and invalid values become nullopt, so a missing area or rent stays apart from a stored 0.
std::optional<double> optionalNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toDouble();
}

// Rows with a null amount are dropped rather than counted as 0.
QList<CostRow> rows(const RowSet& rs)
{
    QList<CostRow> out;
    for (int r = 0; r < rs.size(); ++r)
        if (!rs.value(r, 1).isNull()) out.append({rs.value(r, 0).toString(), rs.value(r, 1).toDouble()});
    return out;
}

QStringList firstColumn(const RowSet& rs)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString();
    return out;
}

}  // namespace

// Grouping gives each plot once, ordered by its earliest row, so plots appear in the order first
// entered.
QStringList plantedPlots(Db& db)
{
    return firstColumn(db.select(QStringLiteral(
        "SELECT 土地编号 FROM cpzz WHERE 土地编号 IS NOT NULL GROUP BY 土地编号 ORDER BY MIN(rid)")));
}

// The same plots sorted by number with the collation chineseCollate gives for the engine.
QStringList plantedPlotsSorted(Db& db)
{
    return firstColumn(db.select(QStringLiteral("SELECT 土地编号 FROM cpzz WHERE 土地编号 IS NOT NULL "
                                                "GROUP BY 土地编号 ORDER BY 土地编号%1")
                                     .arg(chineseCollate(db.engine()))));
}

// A planting record's unit wins; without one, the plot's earliest row supplies it.
QString plantingUnit(Db& db, const QString& plot)
{
    return db.scalar(QStringLiteral("SELECT 所属单位 FROM cpzz WHERE 土地编号 = ? "
                                    "ORDER BY CASE WHEN 备注 = ? THEN 0 ELSE 1 END, rid LIMIT 1"),
                     {plot, planting::originalMarker()})
        .toString();
}

// Among land rows with the number, one of the given unit wins, else the earliest; found stays
// false and the optionals empty when none exists.
LandRow landRow(Db& db, const QString& plot, const QString& unit)
{
    const RowSet rs = db.select(
        QStringLiteral("SELECT 面积, 土地类型, 每生产周期租金, 土壤性质 FROM td WHERE 土地编号 = ? "
                       "ORDER BY CASE WHEN 所属单位 = ? THEN 0 ELSE 1 END, rid LIMIT 1"),
        {plot, unit});
    LandRow row;
    if (rs.isEmpty()) return row;
    row.found = true;
    row.area = optionalNumber(rs.value(0, 0));
    row.type = rs.value(0, 1).toString();
    row.rent = optionalNumber(rs.value(0, 2));
    row.soil = rs.value(0, 3).toString();
    return row;
}

// Only the earliest planting record of the plot is read; found stays false when the plot has none.
PlantingRecord plantingRecord(Db& db, const QString& plot)
{
    const RowSet rs = db.select(QStringLiteral("SELECT 类型, 名称, 规格, 数量, 单位, 种植时间, 采收时间 FROM cpzz "
                                               "WHERE 土地编号 = ? AND 备注 = ? ORDER BY rid LIMIT 1"),
                                {plot, planting::originalMarker()});
    PlantingRecord p;
    if (rs.isEmpty()) return p;
    p.found = true;
    p.type = rs.value(0, 0).toString();
    p.name = rs.value(0, 1).toString();
    p.spec = rs.value(0, 2).toString();
    p.quantity = optionalNumber(rs.value(0, 3));
    p.quantityUnit = rs.value(0, 4).toString();
    p.plantedAt = rs.value(0, 5).toString();
    p.harvestAt = rs.value(0, 6).toString();
    return p;
}

// Sums the quantities of the actual-marker rows; the unit comes from the last of them and
// firstPlanted from the earliest, both unset when there are none.
StandingTotals standingTotals(Db& db, const QString& plot)
{
    const RowSet rs = db.select(QStringLiteral("SELECT 数量, 单位, 种植时间 FROM cpzz "
                                               "WHERE 土地编号 = ? AND 备注 = ? ORDER BY rid"),
                                {plot, planting::actualMarker()});
    StandingTotals t;
    t.rows = rs.size();
    for (int r = 0; r < rs.size(); ++r) t.quantity += rs.value(r, 0).toDouble();
    if (!rs.isEmpty()) {
        t.unit = rs.value(rs.size() - 1, 1).toString();
        t.firstPlanted = rs.value(0, 2);
    }
    return t;
}

PlotCostSources plotCostSources(Db& db, const QString& plot, const std::optional<QVariant>& since,
                                const QString& unit)
{
    // Both queries get the same bound and params: one placeholder for the plot and, only with
    // since, one for the start.
    auto bound = [&](const QString& column) {
        return since ? QStringLiteral(" AND %1 >= ?").arg(column) : QString();
    };
    QVariantList params{plot};
    if (since) params << *since;

    PlotCostSources s;
    s.wages = staff::plotWageRows(db, plot, since);
    // Planting amounts include every cpzz row on the plot, not only the planting record.
    s.plantings = rows(db.select(
        QStringLiteral("SELECT 名称, 金额 FROM cpzz WHERE 土地编号 = ?%1 ORDER BY rid").arg(bound(QStringLiteral("种植时间"))),
        params));
    s.workMaterials = rows(db.select(QStringLiteral("SELECT 生产资料, 金额 FROM gzjd WHERE 土地 = ?%1 AND %2 ORDER BY rid")
                                         .arg(bound(QStringLiteral("时间")), kNamesMaterial),
                                     params));
    s.rent = landRow(db, plot, unit).rent;
    return s;
}

double plantedArea(Db& db)
{
    double area = 0;
    // DISTINCT counts a plot once while its rows agree on the area: two rows (A, 10) add 10, but
    // rows (A, 10) and (A, 12) add 22.
    const RowSet rs = db.select(QStringLiteral("SELECT DISTINCT 土地编号, 土地面积 FROM cpzz"));
    for (int r = 0; r < rs.size(); ++r) area += rs.value(r, 1).toDouble();
    return area;
}

Fen rentedInRentOfPlantedPlots(Db& db)
{
    // The planting unit of each planted plot: its planting record's, else its first row's.
    QHash<QString, QString> unitOf;
    QSet<QString> withRecord;
    const RowSet plantings =
        db.select(QStringLiteral("SELECT 土地编号, 所属单位, 备注 FROM cpzz WHERE 土地编号 IS NOT NULL ORDER BY rid"));
    for (int r = 0; r < plantings.size(); ++r) {
        const QString plot = plantings.value(r, 0).toString();
        const bool record = plantings.value(r, 2).toString() == planting::originalMarker();
        // The first row sets a plot's unit and a later planting record replaces it once: rows (P,
        // X, other) then (P, Y, record) give Y, as plantingUnit would.
        if (unitOf.contains(plot) && (!record || withRecord.contains(plot))) continue;
        unitOf.insert(plot, plantings.value(r, 1).toString());
        if (record) withRecord.insert(plot);
    }
    // Each planted plot's land row (as landRow chooses it), in one pass over the land numbers.
    struct Chosen {
        int first = -1;
        int ofUnit = -1;
    };
    QHash<QString, Chosen> rowOf;
    const RowSet land = db.select(QStringLiteral("SELECT 土地编号, 所属单位, 土地类型, %1 FROM td ORDER BY rid")
                                      .arg(fenSql(QStringLiteral("每生产周期租金"))));
    // Records each planted plot's first land row and first row of its unit, the two rows landRow
    // chooses between.
    for (int r = 0; r < land.size(); ++r) {
        const QString plot = land.value(r, 0).toString();
        const auto unit = unitOf.constFind(plot);
        if (unit == unitOf.constEnd()) continue;
        Chosen& c = rowOf[plot];
        if (c.first < 0) c.first = r;
        if (c.ofUnit < 0 && land.value(r, 1).toString() == *unit) c.ofUnit = r;
    }
    Fen rent = 0;
    for (const Chosen& c : std::as_const(rowOf)) {
        // The unit's row wins, else the first; only land of the rented-in type adds its rent.
        const int r = c.ofUnit >= 0 ? c.ofUnit : c.first;
        if (land.value(r, 2).toString() == planting::rentedInType()) rent += land.value(r, 3).toLongLong();
    }
    return rent;
}

QList<CostLine> materialTotalsOnLand(Db& db, const QString& notLand)
{
    // UNION ALL keeps repeated amounts; every cpzz row is included, and work rows only when they
    // name material and their land differs from notLand, COALESCE keeping rows with a null land.
    return costLinesPerName(db,
                            QStringLiteral("SELECT 名称 AS n, 金额 AS a FROM cpzz "
                                           "UNION ALL SELECT 生产资料, 金额 FROM gzjd WHERE COALESCE(土地, '') <> ? AND %1")
                                .arg(kNamesMaterial),
                            {notLand});
}

}  // namespace arv::production
