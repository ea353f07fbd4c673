#include "finance/cost_service.h"

#include <algorithm>

#include "data/collation.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/values.h"

namespace arv {

namespace {

const QString kPlantingRecord = QStringLiteral("原始种植信息");
const QString kActualInformation = QStringLiteral("实际信息");
const QString kRentedIn = QStringLiteral("租入地");
// Budget saves of all clients take this lock, so check-then-insert cannot run twice.
const QString kBudgetLock = QStringLiteral("ys");

std::optional<double> optionalNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toDouble();
}

std::optional<Fen> optionalFen(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// Name and fen per line, as the grouped queries return them, in Chinese order of the names.
QList<CostLine> lines(const RowSet& rs)
{
    QList<CostLine> out;
    for (int r = 0; r < rs.size(); ++r) out.append({rs.value(r, 0).toString(), rs.value(r, 1).toLongLong()});
    std::stable_sort(out.begin(), out.end(),
                     [](const CostLine& a, const CostLine& b) { return compareChinese(a.name, b.name) < 0; });
    return out;
}

// Sums the fen of the union's rows (name n, amount a) per name; every row
// counts, equal rows too.
QString grouped(const QString& unionSql)
{
    return QStringLiteral("SELECT COALESCE(n, ''), CAST(SUM(%1) AS bigint) FROM (%2) u GROUP BY COALESCE(n, '')")
        .arg(fenSql(QStringLiteral("COALESCE(a, 0)")), unionSql);
}

Fen budgetFen(const QString& text, const QString& field)
{
    return text.trimmed().isEmpty() ? 0 : parseFen(text, field);
}

}  // namespace

QString CostService::notLandValue() { return QStringLiteral("（与土地无关）"); }
QString CostService::noPlotMessage() { return QStringLiteral("请先选择土地/单株编号！"); }

QStringList CostService::plantedPlotsSorted() const
{
    const Db& db = *m_session.db;
    const RowSet rs = db.select(QStringLiteral("SELECT 土地编号 FROM cpzz WHERE 土地编号 IS NOT NULL "
                                               "GROUP BY 土地编号 ORDER BY 土地编号%1")
                                    .arg(chineseCollate(db.engine())));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString();
    return out;
}

QStringList CostService::plantedPlots() const
{
    const RowSet rs = m_session.db->select(QStringLiteral(
        "SELECT 土地编号 FROM cpzz WHERE 土地编号 IS NOT NULL GROUP BY 土地编号 ORDER BY MIN(rid)"));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString();
    return out;
}

CostBudgetTexts CostService::budget(const QString& plot) const
{
    const RowSet rs = m_session.db->select(
        QStringLiteral("SELECT 人工预算, 物资预算 FROM ys WHERE 土地编号 = ? ORDER BY rid LIMIT 1"), {plot});
    if (rs.isEmpty()) return {};
    return {displayText(rs.value(0, 0)), displayText(rs.value(0, 1))};
}

void CostService::saveBudget(const QString& plot, const QString& labour, const QString& material)
{
    requireRight(m_session, Right::Funds);
    if (plot.trimmed().isEmpty()) throw Refused(noPlotMessage());
    const Fen labourFen = budgetFen(labour, QStringLiteral("人工成本预算"));
    const Fen materialFen = budgetFen(material, QStringLiteral("物资成本预算"));
    const ColumnValues values{{QStringLiteral("人工预算"), toYuan(labourFen)},
                              {QStringLiteral("物资预算"), toYuan(materialFen)}};
    Db& db = *m_session.db;
    db.transaction([&] {
        db.lock(Lock::BaseData, kBudgetLock);
        const RowSet rows = db.select(QStringLiteral("SELECT rid FROM ys WHERE 土地编号 = ? ORDER BY rid"), {plot});
        if (rows.isEmpty()) {
            ColumnValues row{{QStringLiteral("土地编号"), plot}};
            row << values;
            db.insert(QStringLiteral("ys"), row);
            return;
        }
        const qint64 key = rows.value(0, 0).toLongLong();
        db.updateRow(QStringLiteral("ys"), key, values);
        // Rows a plot got twice earlier are folded into the one kept.
        db.exec(QStringLiteral("DELETE FROM ys WHERE 土地编号 = ? AND rid <> ?"), {plot, key});
    });
}

CostFacts CostService::plotFacts(const QString& plot) const
{
    const Db& db = *m_session.db;
    CostFacts f;
    f.plot = plot;

    const RowSet land = db.select(QStringLiteral("SELECT 面积, 土地类型, %1, 土壤性质 FROM td WHERE 土地编号 = ? "
                                                 "ORDER BY rid LIMIT 1")
                                      .arg(fenSql(QStringLiteral("每生产周期租金"))),
                                  {plot});
    if (!land.isEmpty()) {
        f.area = optionalNumber(land.value(0, 0));
        f.landType = land.value(0, 1).toString();
        f.rent = optionalFen(land.value(0, 2));
        f.soil = land.value(0, 3).toString();
    }

    const RowSet planting = db.select(QStringLiteral("SELECT 类型, 名称, 规格, 数量, 单位, 种植时间, 采收时间 FROM cpzz "
                                                     "WHERE 土地编号 = ? AND 备注 = ? ORDER BY rid LIMIT 1"),
                                      {plot, kPlantingRecord});
    if (!planting.isEmpty()) {
        f.hasPlanting = true;
        f.productType = planting.value(0, 0).toString();
        f.productName = planting.value(0, 1).toString();
        f.specification = planting.value(0, 2).toString();
        f.plantedQuantity = optionalNumber(planting.value(0, 3));
        f.plantedUnit = planting.value(0, 4).toString();
        f.plantedAt = planting.value(0, 5).toString();
        f.harvestAt = planting.value(0, 6).toString();
    }

    // Standing quantity, its unit (the latest observation's) and the start of the cost period.
    const RowSet actual = db.select(QStringLiteral("SELECT 数量, 单位, 种植时间 FROM cpzz "
                                                   "WHERE 土地编号 = ? AND 备注 = ? ORDER BY rid"),
                                    {plot, kActualInformation});
    QVariant costStart;
    for (int r = 0; r < actual.size(); ++r) f.standing += actual.value(r, 0).toDouble();
    if (!actual.isEmpty()) {
        f.yieldUnit = actual.value(actual.size() - 1, 1).toString();
        costStart = actual.value(0, 2);
    }

    // Harvested into stock since planting.
    QString harvestSql = QStringLiteral("SELECT SUM(数量) FROM cprk WHERE 土地 = ?");
    QVariantList harvestParams{plot};
    if (!f.plantedAt.isEmpty()) {
        harvestSql += QStringLiteral(" AND 入库时间 >= ?");
        harvestParams << f.plantedAt;
    }
    f.harvested = db.scalar(harvestSql, harvestParams).toDouble();

    // Costs since the cost period started (every row when it has no start).
    const bool bounded = !costStart.isNull() && costStart.isValid();
    auto since = [&](const QString& column) {
        return bounded ? QStringLiteral(" AND %1 >= ?").arg(column) : QString();
    };
    auto params = [&](int parts) {
        QVariantList p;
        for (int i = 0; i < parts; ++i) {
            p << plot;
            if (bounded) p << costStart;
        }
        return p;
    };
    f.labour = lines(db.select(
        grouped(QStringLiteral("SELECT 工作 AS n, 工资 AS a FROM jjgz WHERE 土地 = ?%1 "
                                   "UNION ALL SELECT 工作, 工资 FROM jsgz WHERE 土地 = ?%1")
                        .arg(since(QStringLiteral("时间")))),
        params(2)));
    f.materials = lines(db.select(
        grouped(QStringLiteral("SELECT 名称 AS n, 金额 AS a FROM cpzz WHERE 土地编号 = ?%1 "
                                   "UNION ALL SELECT 生产资料, 金额 FROM gzjd WHERE 土地 = ?%2 "
                                   "AND COALESCE(TRIM(生产资料), '') <> ''")
                        .arg(since(QStringLiteral("种植时间")), since(QStringLiteral("时间")))),
        params(2)));

    const RowSet budget = db.select(QStringLiteral("SELECT %1, %2 FROM ys WHERE 土地编号 = ? ORDER BY rid LIMIT 1")
                                        .arg(fenSql(QStringLiteral("人工预算")), fenSql(QStringLiteral("物资预算"))),
                                    {plot});
    if (!budget.isEmpty()) {
        f.labourBudget = optionalFen(budget.value(0, 0));
        f.materialBudget = optionalFen(budget.value(0, 1));
    }
    return f;
}

CostFacts CostService::allPlotsFacts() const
{
    const Db& db = *m_session.db;
    CostFacts f;
    f.allPlots = true;

    double area = 0;
    const RowSet areas = db.select(QStringLiteral("SELECT DISTINCT 土地编号, 土地面积 FROM cpzz"));
    for (int r = 0; r < areas.size(); ++r) area += areas.value(r, 1).toDouble();
    f.area = roundGeneral(area);

    // Rent of the planted plots that are rented in; a plot counts once.
    f.rent = db.scalar(QStringLiteral("SELECT CAST(COALESCE(SUM(%1), 0) AS bigint) FROM td t WHERE 土地类型 = ? "
                                      "AND rid = (SELECT MIN(rid) FROM td d WHERE d.土地编号 = t.土地编号) "
                                      "AND 土地编号 IN (SELECT 土地编号 FROM cpzz)")
                           .arg(fenSql(QStringLiteral("每生产周期租金"))),
                       {kRentedIn})
                 .toLongLong();

    const QString notLand = notLandValue();
    f.labour = lines(db.select(
        grouped(QStringLiteral("SELECT 工作 AS n, 工资 AS a FROM jjgz WHERE COALESCE(土地, '') <> ? "
                                   "UNION ALL SELECT 工作, 工资 FROM jsgz WHERE COALESCE(土地, '') <> ?")),
        {notLand, notLand}));
    f.materials = lines(db.select(
        grouped(QStringLiteral("SELECT 名称 AS n, 金额 AS a FROM cpzz "
                                   "UNION ALL SELECT 生产资料, 金额 FROM gzjd WHERE COALESCE(土地, '') <> ? "
                                   "AND COALESCE(TRIM(生产资料), '') <> ''")),
        {notLand}));

    const RowSet budget = db.select(QStringLiteral("SELECT CAST(SUM(%1) AS bigint), CAST(SUM(%2) AS bigint) FROM ys")
                                        .arg(fenSql(QStringLiteral("人工预算")), fenSql(QStringLiteral("物资预算"))));
    if (!budget.isEmpty()) {
        f.labourBudget = optionalFen(budget.value(0, 0));
        f.materialBudget = optionalFen(budget.value(0, 1));
    }
    return f;
}

}  // namespace arv
