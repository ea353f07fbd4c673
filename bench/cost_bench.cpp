// The planting cost on a large account set: all planted plots together and
// one plot, beside the raw engine (SQLite C API / libpq in this process)
// running the same statements.
// Usage: bench_cost [plots=1000] [wages=100000] [workRecords=100000] [runs=5]
//        (ARV_BENCH_ENGINE=postgresql for the server)
#include <QCoreApplication>
#include <QElapsedTimer>

#include "bench_fill.h"
#include "bench_support.h"
#include "data/db.h"
#include "data/session.h"
#include "data_generator.h"
#include "finance/cost_service.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Plot codes are T plus a number zero-padded to four digits; for example, 7 gives T0007.
QString plotName(int i) { return QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')); }

void generate(Db& db, int plots, int wages, int records)
{
    const QStringList works{QStringLiteral("采摘"), QStringLiteral("除草"), QStringLiteral("剪枝"), QStringLiteral("施肥"),
                            QStringLiteral("浇水"), QStringLiteral("打药")};
    const QStringList materials{QStringLiteral("复合肥"), QStringLiteral("尿素"), QStringLiteral("杀虫剂"),
                                QStringLiteral("地膜"), QStringLiteral("有机肥")};
    const QDateTime start(QDate(2023, 3, 1), QTime(8, 0));
    // Spreads n entries evenly over 600 days from 2023-03-01 08:00. For example, n = 50000 gives a
    // step of 51840000 / 50000 = 1036 s after integer division; qMax keeps n = 0 from dividing by
    // zero.
    auto when = [&](int i, int n) {
        return start.addSecs(qint64(i) * (600LL * 86400 / qMax(1, n))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    // Every 20th entry is tied to no plot; the others cycle through the plots by i % plots.
    auto land = [&](int i) { return i % 20 == 0 ? QStringLiteral("（与土地无关）") : plotName(i % plots); };
    db.transaction([&] {
        insertRows(db, QStringLiteral("INSERT INTO td (土地编号, 面积, 土壤性质, 土地类型, 每生产周期租金, 所属单位) VALUES "),
                   plots, [&](int i) {
                       // The area runs from 1.0 to 4.0 in steps of 0.5. Every third plot (i % 3 ==
                       // 0) is a rented plot (租入地), and the rent runs from 200 to 600 in steps of
                       // 50.
                       return QStringLiteral("('%1', %2, '沙壤土', '%3', %4, '一分场')")
                           .arg(plotName(i)).arg(1 + i % 7 * 0.5).arg(i % 3 ? QStringLiteral("自营地") : QStringLiteral("租入地"))
                           .arg(200 + i % 9 * 50);
                   });
        // Each plot gets two rows: i below plots is the original planting (300 株, amount 300), and
        // the second pass is the actual record (40 公斤, amount 0).
        insertRows(db, QStringLiteral("INSERT INTO cpzz (土地编号, 所属单位, 土地面积, 类型, 名称, 规格, 数量, 单位, 金额, 种植时间, 采收时间, 备注) VALUES "),
                   2 * plots, [&](int i) {
                       const int p = i % plots;
                       const bool actual = i >= plots;
                       return QStringLiteral("('%1', '一分场', %2, '水果', '苹果', '一年生', %3, '%4', %5, '2023-03-01 00:00:00', '2024-09-30 00:00:00', '%6')")
                           .arg(plotName(p)).arg(1 + p % 7 * 0.5).arg(actual ? 40 : 300)
                           .arg(actual ? QStringLiteral("公斤") : QStringLiteral("株")).arg(actual ? 0 : 300)
                           .arg(actual ? QStringLiteral("实际信息") : QStringLiteral("原始种植信息"));
                   });
        // The wage entries are split evenly between the two wage tables, with worker numbers
        // cycling from 1 to 200.
        for (const QString& table : {QStringLiteral("jjgz"), QStringLiteral("jsgz")})
            insertRows(db, QStringLiteral("INSERT INTO %1 (编号, 姓名, 时间, 工作, 工资, 土地, 已发否) VALUES ").arg(table),
                       wages / 2, [&](int i) {
                           return QStringLiteral("(%1, '临工%1', '%2', '%3', %4, '%5', '已发')")
                               .arg(1 + i % 200).arg(when(i, wages / 2)).arg(works[i % works.size()])
                               .arg(20 + i % 13 * 2.5).arg(land(i));
                       });
        insertRows(db, QStringLiteral("INSERT INTO gzjd (土地, 时间, 工作, 生产资料, 数量, 单位, 单价, 金额) VALUES "),
                   records, [&](int i) {
                       // Every fourth record (i % 4 == 0) has an empty material, which the
                       // material sums below leave out through the TRIM test.
                       return QStringLiteral("('%1', '%2', '施肥', '%3', 2, '袋', 35.5, 71)")
                           .arg(land(i)).arg(when(i, records)).arg(i % 4 ? materials[i % materials.size()] : QString());
                   });
        insertRows(db, QStringLiteral("INSERT INTO ys (土地编号, 人工预算, 物资预算) VALUES "), plots,
                   [&](int i) { return QStringLiteral("('%1', 3000, 2000.5)").arg(plotName(i)); });
    });
    // ANALYZE runs on both engines, so the planner knows the table sizes before any timing.
    db.exec(QStringLiteral("ANALYZE"));
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A missing or non-positive argument falls back to its default.
    const int plots = argOr(args, 1, 1000), wages = argOr(args, 2, 100000), records = argOr(args, 3, 100000), runs = argOr(args, 4, 5);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << ScratchAccountSet::engineName(engine) << ", plots: " << plots
        << ", wage entries: " << wages << ", work records: " << records << "\n";

    bench::ScratchAccountSet set(engine);
    Db& db = set.db();
    QElapsedTimer t;
    t.start();
    generate(db, plots, wages, records);
    out << "  generated in " << t.elapsed() << " ms\n";

    // The fixed clock sets now to 2024-09-30 18:00, so the cost periods do not depend on the day
    // the bench is run.
    FixedClock clock(QDateTime(QDate(2024, 9, 30), QTime(18, 0)));
    Session session = set.adminSession(clock);
    CostService service(session);
    // Raw works on the same connection handle as the service, so both read the same data through
    // one connection.
    Raw raw(db);

    // Rounds a yuan amount in column a to whole fen, with NULL counted as 0; the unions below name
    // their amount column a for it.
    const QByteArray fen = "CAST(ROUND(COALESCE(a, 0) * 100) AS bigint)";
    out << "all planted plots (汇总全部已种植土地数据):\n";
    const Stats rawAll = timed([&] {
        raw.run("SELECT DISTINCT 土地编号, 土地面积 FROM cpzz");
        // Rent is counted once per plot code, from the td row with the lowest rid, and only for
        // rented plots that appear in cpzz.
        raw.run("SELECT SUM(CAST(ROUND(每生产周期租金 * 100) AS bigint)) FROM td t WHERE 土地类型 = '租入地' "
                "AND rid = (SELECT MIN(rid) FROM td d WHERE d.土地编号 = t.土地编号) AND 土地编号 IN (SELECT 土地编号 FROM cpzz)");
        // Labour joins both wage tables, leaves out entries tied to no plot and sums per kind of
        // work.
        raw.run("SELECT COALESCE(n, ''), SUM(" + fen + ") FROM (SELECT 工作 AS n, 工资 AS a FROM jjgz WHERE COALESCE(土地, '') <> '（与土地无关）' "
                "UNION ALL SELECT 工作, 工资 FROM jsgz WHERE COALESCE(土地, '') <> '（与土地无关）') u GROUP BY COALESCE(n, '')");
        // Materials join the planting amounts by name with the work records by material, leaving
        // out records tied to no plot or with no material.
        raw.run("SELECT COALESCE(n, ''), SUM(" + fen + ") FROM (SELECT 名称 AS n, 金额 AS a FROM cpzz UNION ALL SELECT 生产资料, 金额 FROM gzjd "
                "WHERE COALESCE(土地, '') <> '（与土地无关）' AND COALESCE(TRIM(生产资料), '') <> '') u GROUP BY COALESCE(n, '')");
        raw.run("SELECT SUM(CAST(ROUND(人工预算 * 100) AS bigint)), SUM(CAST(ROUND(物资预算 * 100) AS bigint)) FROM ys");
    }, runs);
    // This figure is the base for the "× raw" ratio on the project's line that follows.
    line(QStringLiteral("raw engine: the same five statements"), rawAll);
    CostView all;
    // all is assigned inside the timed lambda, so the figures printed come from the last run.
    const Stats project = timed([&] { all = service.allPlots(); }, runs);
    line(QStringLiteral("CostService::allPlots"), project, &rawAll);
    out << "  cost per mu " << all.costPerMu << ", labour " << all.labourTotal << ", materials " << all.materialTotal
        << ", rent " << all.rent << "\n";

    out << "one plot (choosing it in the list):\n";
    // With 1000 plots this is T0501.
    const QString plot = plotName(plots / 2 + 1);  // a plot with wages (every 20th entry is tied to no plot)
    // The plot code goes into the statement text as a quoted literal.
    const QByteArray p = "'" + plot.toUtf8() + "'";
    const Stats rawOne = timed([&] {
        // Each of the seven statements is filtered by the plot code, and the sums only count times
        // from 2023-03-01, the planting date in cpzz.
        raw.run("SELECT 面积, 土地类型, 每生产周期租金, 土壤性质 FROM td WHERE 土地编号 = " + p + " ORDER BY rid LIMIT 1");
        raw.run("SELECT 类型, 名称, 规格, 数量, 单位, 种植时间, 采收时间 FROM cpzz WHERE 土地编号 = " + p + " AND 备注 = '原始种植信息' ORDER BY rid LIMIT 1");
        raw.run("SELECT 数量, 单位, 种植时间 FROM cpzz WHERE 土地编号 = " + p + " AND 备注 = '实际信息' ORDER BY rid");
        // generate writes no cprk rows, so this sum reads only what a fresh account set already
        // holds.
        raw.run("SELECT SUM(数量) FROM cprk WHERE 土地 = " + p + " AND 入库时间 >= '2023-03-01 00:00:00'");
        raw.run("SELECT COALESCE(n, ''), SUM(" + fen + ") FROM (SELECT 工作 AS n, 工资 AS a FROM jjgz WHERE 土地 = " + p +
                " AND 时间 >= '2023-03-01 00:00:00' UNION ALL SELECT 工作, 工资 FROM jsgz WHERE 土地 = " + p +
                " AND 时间 >= '2023-03-01 00:00:00') u GROUP BY COALESCE(n, '')");
        raw.run("SELECT COALESCE(n, ''), SUM(" + fen + ") FROM (SELECT 名称 AS n, 金额 AS a FROM cpzz WHERE 土地编号 = " + p +
                " AND 种植时间 >= '2023-03-01 00:00:00' UNION ALL SELECT 生产资料, 金额 FROM gzjd WHERE 土地 = " + p +
                " AND 时间 >= '2023-03-01 00:00:00' AND COALESCE(TRIM(生产资料), '') <> '') u GROUP BY COALESCE(n, '')");
        raw.run("SELECT 人工预算, 物资预算 FROM ys WHERE 土地编号 = " + p + " ORDER BY rid LIMIT 1");
    }, runs);
    line(QStringLiteral("raw engine: the same seven statements"), rawOne);
    CostView one;
    // one keeps the last run's result for the figures printed below.
    const Stats projectOne = timed([&] { one = service.plot(plot); }, runs);
    line(QStringLiteral("CostService::plot"), projectOne, &rawOne);
    out << "  " << plot << ": cost per mu " << one.costPerMu << ", labour " << one.labourTotal << ", materials "
        << one.materialTotal << "\n";
    return 0;
}
