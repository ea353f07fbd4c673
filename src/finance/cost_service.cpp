/*
 * Reads and saves per-plot cost budgets in table ys, and gathers the cost facts of one planted
 * plot or of all planted plots, which plot() and allPlots() turn into display texts. plotFacts
 * pulls land, planting, standing and harvested figures from the production helpers, merges wage
 * and material rows per name through lines(), then reads the budget in fen. saveBudget runs in one
 * transaction under a table lock, so reading the existing rows and then inserting or updating
 * cannot interleave with another client's save. Budgets are read from the first row by rid, and
 * the next save removes any other rows the plot has.
 */
#include "finance/cost_service.h"

#include <QHash>
#include <algorithm>

#include "data/collation.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/values.h"
#include "personnel/plot_wages.h"
#include "production/plot_cost_facts.h"
#include "sales/product_receipt_cost.h"

namespace arv {

namespace {

// Budget saves of all clients take this lock, so check-then-insert cannot run twice.
const QString kBudgetLock = QStringLiteral("ys");

// An invalid or SQL NULL value gives nullopt, so the view can tell a missing budget from a budget
// of 0. Anything else is read with toLongLong.
std::optional<Fen> optionalFen(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// Lines in Chinese order of the names.
QList<CostLine> sorted(QList<CostLine> out)
{
    // The sort is stable, so lines whose names compare equal keep the order they came in.
    std::stable_sort(out.begin(), out.end(),
                     [](const CostLine& a, const CostLine& b) { return compareChinese(a.name, b.name) < 0; });
    return out;
}

// The rows summed per name in fen (each row rounded to the fen first; every
// row counts, equal rows too), in Chinese order of the names.
QList<CostLine> lines(const QList<CostRow>& rows)
{
    QList<CostLine> out;
    // `at` maps a name to its index in `out`, so each name gets one line at its first position and
    // later rows add to it. For example, 除草 rows of 1.004 and 2.006 become 100 + 201 = 301 fen,
    // not the 3.01 of their unrounded sum.
    QHash<QString, qsizetype> at;
    for (const CostRow& r : rows) {
        const auto found = at.constFind(r.name);
        if (found == at.constEnd()) {
            at.insert(r.name, out.size());
            out.append({r.name, storedFen(r.amount)});
        } else {
            out[*found].fen += storedFen(r.amount);
        }
    }
    return sorted(out);
}

Fen budgetFen(const QString& text, const QString& field)
{
    // A blank or whitespace-only text stores 0 instead of failing. Any other text goes to parseFen
    // together with the field's label.
    return text.trimmed().isEmpty() ? 0 : parseFen(text, field);
}

}  // namespace

QString CostService::notLandValue() { return QStringLiteral("（与土地无关）"); }
QString CostService::noPlotMessage() { return QStringLiteral("请先选择土地/单株编号！"); }

QStringList CostService::plantedPlotsSorted() const { return production::plantedPlotsSorted(*m_session.db); }

QStringList CostService::plantedPlots() const { return production::plantedPlots(*m_session.db); }

CostBudgetTexts CostService::budget(const QString& plot) const
{
    // Only the first row by rid is read, the same row saveBudget keeps. No row gives two empty
    // texts.
    const RowSet rs = m_session.db->select(
        QStringLiteral("SELECT 人工预算, 物资预算 FROM ys WHERE 土地编号 = ? ORDER BY rid LIMIT 1"), {plot});
    if (rs.isEmpty()) return {};
    return {displayText(rs.value(0, 0)), displayText(rs.value(0, 1))};
}

void CostService::saveBudget(const QString& plot, const QString& labour, const QString& material)
{
    // The right is checked, and a blank plot refused, before anything is parsed or written.
    requireRight(m_session, Right::Funds);
    if (plot.trimmed().isEmpty()) throw Refused(noPlotMessage());
    // Both texts are parsed before the transaction starts, so bad input fails without touching the
    // database. The parsed fen are stored as yuan.
    const Fen labourFen = budgetFen(labour, QStringLiteral("人工成本预算"));
    const Fen materialFen = budgetFen(material, QStringLiteral("物资成本预算"));
    const ColumnValues values{{QStringLiteral("人工预算"), toYuan(labourFen)},
                              {QStringLiteral("物资预算"), toYuan(materialFen)}};
    Db& db = *m_session.db;
    db.transaction([&] {
        // The lock is taken before the select, so two clients saving the same plot cannot both
        // find no row and both insert.
        db.lock(Lock::BaseData, LockOn::table(kBudgetLock));
        const RowSet rows = db.select(QStringLiteral("SELECT rid FROM ys WHERE 土地编号 = ? ORDER BY rid"), {plot});
        // The plot has no row yet, so one row is inserted with the plot and both budgets.
        if (rows.isEmpty()) {
            ColumnValues row{{QStringLiteral("土地编号"), plot}};
            row << values;
            db.insert(QStringLiteral("ys"), row);
            return;
        }
        // The lowest rid is the row that is kept and updated. budget() and plotFacts read the same
        // row.
        const qint64 key = rows.value(0, 0).toLongLong();
        db.updateRow(QStringLiteral("ys"), key, values);
        // Rows a plot got twice earlier are folded into the one kept.
        db.exec(QStringLiteral("DELETE FROM ys WHERE 土地编号 = ? AND rid <> ?"), {plot, key});
    });
}

CostFacts CostService::plotFacts(const QString& plot) const
{
    Db& db = *m_session.db;
    CostFacts f;
    f.plot = plot;

    // The planting unit is looked up first because both the land row and the cost sources are read
    // with it.
    const QString unit = production::plantingUnit(db, plot);
    const production::LandRow land = production::landRow(db, plot, unit);
    if (land.found) {
        f.area = land.area;
        f.landType = land.type;
        // The rent is copied only when the land row has one, rounded to stored fen.
        if (land.rent) f.rent = storedFen(*land.rent);
        f.soil = land.soil;
    }

    const production::PlantingRecord planting = production::plantingRecord(db, plot);
    if (planting.found) {
        f.hasPlanting = true;
        f.productType = planting.type;
        f.productName = planting.name;
        f.specification = planting.spec;
        f.plantedQuantity = planting.quantity;
        f.plantedUnit = planting.quantityUnit;
        f.plantedAt = planting.plantedAt;
        f.harvestAt = planting.harvestAt;
    }

    // Standing quantity, its unit (the latest observation's) and the start of the cost period.
    const production::StandingTotals standing = production::standingTotals(db, plot);
    f.standing = standing.quantity;
    // The unit is taken only when there are standing rows; otherwise yieldUnit stays empty.
    if (standing.rows > 0) f.yieldUnit = standing.unit;
    // The harvested quantity counts from plantedAt, which is empty when the plot has no planting
    // record.
    f.harvested = harvestedQuantity(db, plot, f.plantedAt);

    // Costs since the cost period started (every row when it has no start).
    std::optional<QVariant> since;
    // `since` stays unset when firstPlanted is invalid or NULL, and plotCostSources then gets no
    // start.
    if (standing.firstPlanted.isValid() && !standing.firstPlanted.isNull()) since = standing.firstPlanted;
    const production::PlotCostSources sources = production::plotCostSources(db, plot, since, unit);
    f.labour = lines(sources.wages);
    // Planting materials and work-record materials are joined before they are summed, so a
    // material named in both adds into one line.
    f.materials = lines(sources.plantings + sources.workMaterials);

    // The budget columns are read through fenSql. optionalFen keeps a NULL column as nullopt.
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
    Db& db = *m_session.db;
    CostFacts f;
    f.allPlots = true;
    // The planted area is rounded with roundGeneral before it is stored.
    f.area = roundGeneral(production::plantedArea(db));
    // Rent of the planted plots that are rented in; a plot counts once.
    f.rent = production::rentedInRentOfPlantedPlots(db);
    // These totals come already grouped from the helpers and are only put in Chinese order here.
    // notLandValue is passed to both helpers.
    f.labour = sorted(staff::wageTotalsOnLand(db, notLandValue()));
    f.materials = sorted(production::materialTotalsOnLand(db, notLandValue()));

    // The sums cover every row of ys. A SUM over no rows, or over only NULLs, is NULL, which
    // optionalFen turns into nullopt. The bigint cast makes the result read as a whole number.
    const RowSet budget = db.select(QStringLiteral("SELECT CAST(SUM(%1) AS bigint), CAST(SUM(%2) AS bigint) FROM ys")
                                        .arg(fenSql(QStringLiteral("人工预算")), fenSql(QStringLiteral("物资预算"))));
    if (!budget.isEmpty()) {
        f.labourBudget = optionalFen(budget.value(0, 0));
        f.materialBudget = optionalFen(budget.value(0, 1));
    }
    return f;
}

}  // namespace arv
