#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace arv {

class Db;

// What the production cost per unit of a plot is computed from: the values
// of the rows read for the plot, one entry per row.
struct PlotCostInputs {
    // The plot's stored cost per unit from an earlier harvest; none at the
    // first harvest since planting.
    std::optional<double> earlierCost;
    QList<double> wages;      // 工资 of the piece-rate and time-based wage rows
    QList<double> materials;  // 金额 of the planting and material-using work rows
    double rent = 0;          // the plot's rent per production cycle (first harvest only)
    double quantity = 0;      // the summed expected quantity of the plot's standing crops
};

// The production cost per unit, rounded to 2 decimals ("0.00"). Wages and
// materials are accumulated, and rent and quantity taken, in single precision;
// the division and the addition to an earlier cost in double precision.
// Refuses (Refused) a quantity of 0 or less before dividing, and a cost that
// cannot be a number.
double plotUnitCost(const PlotCostInputs& in, const QString& land);

// The quantity of a plot received into product stock (cprk), at or after
// `since` (a stored time text; empty: every receipt). For the cost screens.
double harvestedQuantity(Db& db, const QString& plot, const QString& since);

// "土地 L 的产品数量合计为0，无法计算单位成本！"
QString zeroQuantityMessage(const QString& land);
QString costNotANumberMessage(const QString& land);

}  // namespace arv
