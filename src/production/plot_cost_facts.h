#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "data/cost_line.h"

namespace arv {

class Db;

// The one reader of what a plot's production cost is made of, used by the
// unit cost of a harvest (product receipts) and by the cost screens. No right
// is checked here: the calling action has checked its own.
namespace production {

// The planted plots (each 土地编号 of the planting table once): in the order
// they were first recorded, or sorted in Chinese order.
QStringList plantedPlots(Db& db);
QStringList plantedPlotsSorted(Db& db);

// The unit a plot's plantings belong to: that of its planting record, else
// of its first row; empty when the plot has no planting rows.
QString plantingUnit(Db& db, const QString& plot);

// A plot's land row. A number may be given to several units: the row of
// `unit` counts, else the number's first row.
struct LandRow {
    bool found = false;
    std::optional<double> area;  // 亩
    QString type;                // 自营地 / 租入地 / 租出地
    std::optional<double> rent;  // per production cycle, yuan
    QString soil;
};
LandRow landRow(Db& db, const QString& plot, const QString& unit);

// A plot's planting record (原始种植信息), its first one.
struct PlantingRecord {
    bool found = false;
    QString type, name, spec, quantityUnit, plantedAt, harvestAt;
    std::optional<double> quantity;
};
PlantingRecord plantingRecord(Db& db, const QString& plot);

// What stands on a plot (its 实际信息 rows).
struct StandingTotals {
    int rows = 0;
    double quantity = 0;
    QString unit;           // that of the latest row
    QVariant firstPlanted;  // 种植时间 of the first row (invalid without rows)
};
StandingTotals standingTotals(Db& db, const QString& plot);

// The rows a plot's cost is made of since a time: with `since`, rows at or
// after it (a NULL bound matches nothing); without, every row.
// - wages: the temporary workers' wage rows of the plot, paid or not;
// - plantings: 金额 of the plot's planting rows, by 名称;
// - workMaterials: 金额 of the plot's work records that name a material
//   (a blank material name is no material), by 生产资料;
// - rent: that of the plot's land row for `unit` (landRow).
// Rows without an amount are left out.
struct PlotCostSources {
    QList<CostRow> wages;
    QList<CostRow> plantings;
    QList<CostRow> workMaterials;
    std::optional<double> rent;
};
PlotCostSources plotCostSources(Db& db, const QString& plot, const std::optional<QVariant>& since,
                                const QString& unit);

// All planted plots together: the sum of the distinct (number, area) pairs of
// the planting rows; the rent of the planted plots whose land row (as above,
// for the plot's planting unit) is rented in, in fen; every planting row and
// every material-naming work record tied to a plot (土地 other than
// `notLand`), summed per name in fen.
double plantedArea(Db& db);
Fen rentedInRentOfPlantedPlots(Db& db);
QList<CostLine> materialTotalsOnLand(Db& db, const QString& notLand);

}  // namespace production
}  // namespace arv
