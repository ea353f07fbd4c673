/*
 * Computes a plot's production cost per unit from gathered inputs, and sums a plot's quantity
 * received into cprk. The receipt service gathers the plot's wages, materials, rent, quantity and
 * any earlier cost into PlotCostInputs, calls plotUnitCost and stores the result. The two message
 * helpers supply the refusal texts that plotUnitCost throws.
 */
#include "sales/product_receipt_cost.h"

#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/values.h"

namespace arv {

double harvestedQuantity(Db& db, const QString& plot, const QString& since)
{
    QString sql = QStringLiteral("SELECT SUM(数量) FROM cprk WHERE 土地 = ?");
    QVariantList params{plot};
    if (!since.isEmpty()) {
        sql += QStringLiteral(" AND 入库时间 >= ?");
        params << since;
    }
    return db.scalar(sql, params).toDouble();
}

QString zeroQuantityMessage(const QString& land)
{
    return QStringLiteral("土地“%1”的产品数量合计为0，无法计算单位成本！").arg(land);
}

QString costNotANumberMessage(const QString& land)
{
    return QStringLiteral("土地“%1”的单位成本无法计算，请检查工资、生产资料金额和产品数量！").arg(land);
}

double plotUnitCost(const PlotCostInputs& in, const QString& land)
{
    const float quantity = single(in.quantity);
    // Tested as a number: "0.0" and "00" are 0 too.
    if (!(quantity > 0.0f)) throw Refused(zeroQuantityMessage(land));
    // A NaN quantity already fails the `quantity > 0` test above, so only an infinite quantity is
    // refused here.
    if (!std::isfinite(quantity)) throw Refused(costNotANumberMessage(land));
    float wages = 0;
    for (double w : in.wages) wages += single(w);
    float materials = 0;
    for (double m : in.materials) materials += single(m);
    double cost = 0;
    // Example: wages 100, materials 50, rent 30 and quantity 60 give 180 / 60 = 3.00 at a first
    // harvest. With an earlier cost of 2.5, rent is left out and the new share is added: 2.5 + 150
    // / 60 = 5.00.
    if (in.earlierCost)
        cost = *in.earlierCost + (double(wages) + double(materials)) / double(quantity);
    else
        cost = (double(wages) + double(materials) + double(single(in.rent))) / double(quantity);
    if (!std::isfinite(cost) || std::fabs(cost) >= 1e15) throw Refused(costNotANumberMessage(land));
    // Rounds through the shared two-decimal text, so 10 / 3 is returned as 3.33.
    return formatFixed2(cost).toDouble();
}

}  // namespace arv
