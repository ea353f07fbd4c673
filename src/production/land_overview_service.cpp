/*
 * Read-only queries for the land overview. board lists the land numbers of td in Chinese collation
 * order, each with a flag for whether cpzz has any row for it. facts gathers one number's land
 * row, person, planting row, surveys, reminders and material sums from td, tdfp, cpzz, txsz and
 * gzjd into a PlotFacts. Shown values are trimmed display texts.
 */
#include "production/land_overview_service.h"

#include <QSet>

#include "data/collation.h"
#include "data/db.h"
#include "data/money.h"
#include "data/values.h"

namespace arv {

namespace {

// Formats a cell with displayText and trims it.
QString text(const RowSet& rs, int row, int column) { return displayText(rs.value(row, column)).trimmed(); }

}  // namespace

QList<BoardPlot> LandOverviewService::board(int limit) const
{
    const Db& db = *m_session.db;
    const QString collate = chineseCollate(db.engine());
    const RowSet numbers = db.select(
        QStringLiteral("SELECT 土地编号 FROM td GROUP BY 土地编号 ORDER BY 土地编号%1 LIMIT ?").arg(collate),
        {limit});
    // One read of the planted numbers instead of one per button.
    const RowSet planted = db.select(QStringLiteral("SELECT DISTINCT 土地编号 FROM cpzz"));
    QSet<QString> plantedSet;
    // A number counts as planted when cpzz has any row for it, whatever its 备注. Both sides are
    // compared after trimming.
    for (int r = 0; r < planted.size(); ++r) plantedSet.insert(planted.value(r, 0).toString().trimmed());
    QList<BoardPlot> out;
    out.reserve(numbers.size());
    for (int r = 0; r < numbers.size(); ++r) {
        const QString n = numbers.value(r, 0).toString().trimmed();
        out.append({n, plantedSet.contains(n)});
    }
    return out;
}

PlotFacts LandOverviewService::facts(const QString& numberText) const
{
    const Db& db = *m_session.db;
    // The number is trimmed and cut to 20 characters before every query. For example, a
    // 25-character input is matched on its first 20.
    const QString number = numberText.trimmed().left(20);
    PlotFacts f;

    const RowSet land = db.select(QStringLiteral("SELECT 土地编号, 面积, 土壤性质, 土地类型, 每生产周期租金 FROM td "
                                                 "WHERE 土地编号 = ? ORDER BY rid LIMIT 1"),
                                  {number});
    // With no td row, f.land is left as it was default-constructed. Rent goes through
    // moneyValueText rather than displayText.
    if (!land.isEmpty())
        f.land = PlotFacts::Land{text(land, 0, 0), text(land, 0, 1), text(land, 0, 2), text(land, 0, 3), moneyValueText(land.value(0, 4)).trimmed()};
    f.responsible = db.scalar(QStringLiteral("SELECT 姓名 FROM tdfp WHERE 土地编号 = ? ORDER BY rid LIMIT 1"), {number})
                        .toString()
                        .trimmed();

    const RowSet planting = db.select(
        QStringLiteral("SELECT 类型, 名称, 规格, 数量, 单位, 种植时间 FROM cpzz WHERE 土地编号 = ? AND 备注 = ? "
                       "ORDER BY rid LIMIT 1"),
        {number, QStringLiteral("原始种植信息")});
    QString plantedAt;  // the stored time stamp, for the material sums
    if (!planting.isEmpty()) {
        // The quantity is kept both as trimmed text and as a double. For a value that does not
        // convert, the double is 0.
        f.planting = PlotFacts::Planting{text(planting, 0, 0), text(planting, 0, 1), text(planting, 0, 2),
                                         text(planting, 0, 3), text(planting, 0, 4), text(planting, 0, 5),
                                         planting.value(0, 3).toDouble()};
        plantedAt = planting.value(0, 5).toString();
    }

    // Every actual row of the number is read, in rid order.
    const RowSet surveys = db.select(
        QStringLiteral("SELECT 名称, 规格, 数量, 单位, 调查时间 FROM cpzz WHERE 土地编号 = ? AND 备注 = ? ORDER BY rid"),
        {number, QStringLiteral("实际信息")});
    for (int r = 0; r < surveys.size(); ++r)
        f.surveys.append({text(surveys, r, 0), text(surveys, r, 1), text(surveys, r, 2), text(surveys, r, 3),
                          text(surveys, r, 4), surveys.value(r, 2).toDouble()});

    const RowSet reminders = db.select(
        QStringLiteral("SELECT 年, 月, 日, 时, 分, 维护类型, 内容, 提醒类型, 提醒方式 FROM txsz WHERE 土地编号 = ? "
                       "ORDER BY rid"),
        {number});
    for (int r = 0; r < reminders.size(); ++r) {
        const auto t = [&](int c) { return text(reminders, r, c); };
        f.reminders.append({t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8)});
    }

    // Materials used since planting (every work row without a planting record).
    QString sql = QStringLiteral("SELECT 生产资料, SUM(数量), 单位 FROM gzjd WHERE 土地 = ?");
    QVariantList params{number};
    if (!planting.isEmpty() && !planting.value(0, 5).isNull()) {
        sql += QStringLiteral(" AND 时间 >= ?");
        params << parseDateTime(plantedAt).value_or(QDateTime());
    }
    // Both sort keys use the engine's Chinese collation.
    sql += QStringLiteral(" GROUP BY 生产资料, 单位 ORDER BY 生产资料%1, 单位%1").arg(chineseCollate(db.engine()));
    const RowSet materials = db.select(sql, params);
    for (int r = 0; r < materials.size(); ++r)
        f.materials.append({text(materials, r, 0), text(materials, r, 1), text(materials, r, 2)});
    return f;
}

}  // namespace arv
