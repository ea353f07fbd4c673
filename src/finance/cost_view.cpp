#include "finance/cost_view.h"

#include <cmath>

#include "data/values.h"

namespace arv {

QString singlePlotRemark() { return QStringLiteral("汇总的是当前选择土地成本！"); }
QString allPlotsRemark() { return QStringLiteral("汇总的是全部土地成本！"); }
QString allPlotsLabel() { return QStringLiteral("全部土地"); }

namespace {

Fen sum(const QList<CostLine>& lines)
{
    Fen total = 0;
    for (const CostLine& l : lines) total += l.fen;
    return total;
}

QList<QStringList> rows(const QList<CostLine>& lines)
{
    QList<QStringList> out;
    for (const CostLine& l : lines) out.append({l.name, moneyFixedText(l.fen)});
    return out;
}

QString optionalMoney(const std::optional<Fen>& fen) { return fen ? moneyFixedText(*fen) : QString(); }

// A divisor the figures may be divided by: present, finite and above zero
// (an area or yield of zero, or a nonsensical negative one, leaves the figure empty).
bool usableDivisor(const std::optional<double>& d) { return d && std::isfinite(*d) && *d > 0; }

// A figure per mu or per unit, "0.00".
QString perUnit(Fen fen, double divisor) { return formatFixed2(toYuan(fen) / divisor); }

// The fen of a "0.00" text as shown.
Fen shownFen(const QString& fixed2) { return Fen(std::llround(fixed2.toDouble() * 100.0)); }

// The costs, budgets and the two balances both modes share.
void fillTotals(const CostFacts& f, CostView& v)
{
    v.labour = rows(f.labour);
    v.materials = rows(f.materials);
    const Fen labour = sum(f.labour);
    const Fen materials = sum(f.materials);
    v.labourTotal = moneyFixedText(labour);
    v.materialTotal = moneyFixedText(materials);
    v.labourBudget = optionalMoney(f.labourBudget);
    v.materialBudget = optionalMoney(f.materialBudget);
    v.labourBalance = costBalance(f.labourBudget.value_or(0), labour);
    v.materialBalance = costBalance(f.materialBudget.value_or(0), materials);
}

Fen totalCost(const CostFacts& f) { return sum(f.labour) + sum(f.materials) + f.rent.value_or(0); }

// Budget per mu: the two budgets over the area when there is a budget and an
// area (rent is no part of the budget).
std::optional<QString> budgetPerMu(const CostFacts& f)
{
    if ((f.labourBudget || f.materialBudget) && usableDivisor(f.area))
        return perUnit(f.labourBudget.value_or(0) + f.materialBudget.value_or(0), *f.area);
    return std::nullopt;
}

}  // namespace

CostBalance costBalance(Fen budget, Fen cost)
{
    if (cost > budget) return {QStringLiteral("超支") + moneyFixedText(cost - budget) + QStringLiteral("元"), true};
    return {QStringLiteral("还余") + moneyFixedText(budget - cost) + QStringLiteral("元"), false};
}

CostView plotCostView(const CostFacts& f)
{
    CostView v;
    v.plot = f.plot;
    v.remark = singlePlotRemark();
    v.area = f.area ? formatGeneral(*f.area) : QString();
    v.areaNumber = v.area;
    v.landType = f.landType;
    v.rent = optionalMoney(f.rent);
    v.soil = f.soil;
    if (f.hasPlanting) {
        v.productType = f.productType;
        v.productName = f.productName;
        v.specification = f.specification;
        v.plantedQuantity = (f.plantedQuantity ? formatGeneral(*f.plantedQuantity) : QString()) + f.plantedUnit;
        v.plantedDate = displayText(f.plantedAt);
        v.harvestDate = displayText(f.harvestAt);
        const auto from = parseDate(f.plantedAt);
        const auto to = parseDate(f.harvestAt);
        if (from && to) v.growthDays = QString::number(from->daysTo(*to) + 1) + QStringLiteral("天");
    }
    const double yield = roundGeneral(f.harvested + f.standing);
    v.yieldNumber = formatGeneral(yield);
    v.yieldUnit = f.yieldUnit;
    v.yield = v.yieldNumber + v.yieldUnit;

    fillTotals(f, v);
    const Fen cost = totalCost(f);
    if (usableDivisor(f.area)) v.costPerMu = perUnit(cost, *f.area);
    if (usableDivisor(yield)) v.costPerUnit = perUnit(cost, yield) + QStringLiteral("元/") + f.yieldUnit;

    const std::optional<QString> budget = budgetPerMu(f);
    v.budgetPerMu = budget.value_or(moneyFixedText(0));
    if (budget && !v.costPerMu.isEmpty())
        v.perMuBalance = costBalance(shownFen(v.budgetPerMu), shownFen(v.costPerMu));
    return v;
}

CostView allPlotsCostView(const CostFacts& f)
{
    CostView v;
    v.allPlots = true;
    v.plot = allPlotsLabel();
    v.remark = allPlotsRemark();
    v.areaNumber = formatGeneral(f.area.value_or(0));
    v.area = QStringLiteral("土地总面积：") + v.areaNumber;
    v.rent = moneyFixedText(f.rent.value_or(0));
    fillTotals(f, v);
    if (!usableDivisor(f.area)) return v;
    v.costPerMu = perUnit(totalCost(f), *f.area);
    v.budgetPerMu = budgetPerMu(f).value_or(moneyFixedText(0));
    // Always shown: without any budget it is the whole cost per mu, over.
    v.perMuBalance = costBalance(shownFen(v.budgetPerMu), shownFen(v.costPerMu));
    return v;
}

}  // namespace arv
