#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "data/cost_line.h"
#include "data/money.h"

namespace arv {

// What the account set holds for the planting cost of one planted plot, or of
// all planted plots together. Amounts are whole fen; a missing value is nullopt.
struct CostFacts {
    bool allPlots = false;
    QString plot;                   // 土地编号; empty in all-plots mode
    // The plot (td), or in all-plots mode the total area and the rent of rented-in plots.
    std::optional<double> area;     // 亩
    std::optional<Fen> rent;
    QString landType;
    QString soil;
    // The planting record (cpzz, 原始种植信息); hasPlanting false when the plot has none.
    bool hasPlanting = false;
    QString productType;
    QString productName;
    QString specification;
    std::optional<double> plantedQuantity;
    QString plantedUnit;
    QString plantedAt;              // stored time stamp text
    QString harvestAt;
    // Harvested since planting (cprk) and standing on the plot (actual information).
    double harvested = 0;
    double standing = 0;
    QString yieldUnit;
    // Costs since the cost period started, per work and per material.
    QList<CostLine> labour;
    QList<CostLine> materials;
    std::optional<Fen> labourBudget;
    std::optional<Fen> materialBudget;
};

// How a balance line reads: "还余…元" in black, or "超支…元" in red.
struct CostBalance {
    QString text;
    bool over = false;
};

// The texts the planting cost screen and its report show.
struct CostView {
    bool allPlots = false;
    QString plot;      // "全部土地" in all-plots mode
    QString remark;
    QString area, landType, rent, soil;
    QString areaNumber;              // the area alone (all plots: the total area)
    QString productType, productName, specification, plantedQuantity;
    QString plantedDate, harvestDate, growthDays, yield;
    QString yieldNumber, yieldUnit;  // the yield field in its two parts
    QList<QStringList> labour;       // 工作, 工资
    QList<QStringList> materials;    // 物资名称, 价值
    QString labourTotal, materialTotal, costPerMu, costPerUnit;  // costPerUnit with "元/" and unit
    QString labourBudget, materialBudget, budgetPerMu;
    CostBalance labourBalance, materialBalance, perMuBalance;
};

// The displayed texts of the planting cost, from the facts alone.
CostView plotCostView(const CostFacts& facts);
CostView allPlotsCostView(const CostFacts& facts);

// "还余12.50元" when the budget covers the cost, else "超支…元" with what is over.
CostBalance costBalance(Fen budget, Fen cost);

QString singlePlotRemark();  // 汇总的是当前选择土地成本！
QString allPlotsRemark();    // 汇总的是全部土地成本！
QString allPlotsLabel();     // 全部土地

}  // namespace arv
