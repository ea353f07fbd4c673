// The planting and work-record screens on large tables: the first page of
// each list, each screen shown and painted, and one planting and one work
// record with material at the full size; side by side with the raw engine
// (SQLite C API / libpq in this process) reading the same first pages.
// Usage: bench_planting [receipt lines=100000] [plantings=50000] [runs=5]
//        (ARV_BENCH_ENGINE=postgresql for the server)
#include <QApplication>
#include <QElapsedTimer>

#include "bench_fill.h"
#include "bench_support.h"
#include "data/db.h"
#include "data/paged_list.h"
#include "data/session.h"
#include "data_generator.h"
#include "production/planting_screen.h"
#include "production/planting_service.h"
#include "production/work_record_screen.h"
#include "production/work_record_service.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::bench;

// The per-table sizes come from the command line, and the generated rows are then timed three
// ways. First the first-page reads, against hand-written SQL. Then each screen shown and painted.
// Then one write through each service. Each project timing is printed beside its raw counterpart
// where one exists.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lines = argOr(args, 1, 100000);
    const int plantings = argOr(args, 2, 50000);
    const int runs = argOr(args, 3, 5);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    // The gzjd count printed is the planting count, because the gzjd fill below inserts exactly
    // that many rows.
    out << "engine: " << ScratchAccountSet::engineName(engine) << ", sprk lines: " << lines
        << ", cpzz plantings: " << plantings << ", gzjd rows: " << plantings << "\n";
    bench::ScratchAccountSet set(engine);
    Db& db = set.db();
    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    Session session = set.adminSession(clock);

    QElapsedTimer t;
    t.start();
    const QStringList types = {QStringLiteral("种子"), QStringLiteral("苗木"), QStringLiteral("化肥"), QStringLiteral("农药")};
    insertRows(db, QStringLiteral("INSERT INTO sprk (入库单号, 供应商名称, 商品类型, 商品名称, 商品规格, 商品数量, 商品单位, 商品单价, 金额, 入库时间, 经办人) VALUES "),
               lines, [&](int i) {
                   // q runs from 1 to 1000. For example, i = 30 gives 1 + 1110 % 1000 = 111. The
                   // amount is q * 2.5, so each row's 金额 equals its quantity times the 2.5 unit
                   // price written beside it.
                   const double q = 1 + (i * 37) % 1000;
                   return QStringLiteral("('SPRK20240101%1', '丰收农资', '%2', '商品%3', '一级', %4, '公斤', 2.5, %5, '2024-01-01 00:00:00', '李四')")
                       .arg(1 + i / 3).arg(types[i % 4]).arg(i % 500).arg(q).arg(q * 2.5);
               });
    // Ten more plots than plantings. The plots numbered from plantings upward have no cpzz row,
    // and the add timing below draws its land from them.
    insertRows(db, QStringLiteral("INSERT INTO td (土地编号, 面积, 土地类型, 所属单位, 备注) VALUES "), plantings + 10, [&](int i) {
        // The number is zero-padded to six digits, so i = 77 gives P000077, the plot the one-land
        // work list filters on.
        return QStringLiteral("('P%1', 5, '自营地', '一分场', '土地编号')").arg(i, 6, 10, QLatin1Char('0'));
    });
    insertRows(db, QStringLiteral("INSERT INTO cpzz (土地编号, 所属单位, 土地面积, 类型, 名称, 规格, 数量, 单位, 金额, 种植时间, 采收时间, 备注) VALUES "),
               plantings, [&](int i) {
                   // Each planting sits on the plot with its own index, so every plot below
                   // plantings carries exactly one. All rows get the 原始种植信息 remark that the raw
                   // plantings query selects.
                   return QStringLiteral("('P%1', '一分场', 5, '种子', '商品%2', '一级', 20, '公斤', 50, '2023-03-01 08:00:00', '2023-10-01 00:00:00', '原始种植信息')")
                       .arg(i, 6, 10, QLatin1Char('0')).arg(i % 500);
               });
    insertRows(db, QStringLiteral("INSERT INTO gzjd (土地, 时间, 工作, 参加人数, 责任人, 状态, 生产资料, 数量, 单位, 单价, 金额, 备注) VALUES "),
               plantings, [&](int i) {
                   // Land is i % 5000, so work rows spread over the first 5000 plots; at 50000
                   // rows each gets 10. The month is 1 + i % 12, padded, so i = 13 gives
                   // 2023-02-01.
                   return QStringLiteral("('P%1', '2023-%2-01 08:00:00', '施肥', 3, '张三', '已完成', '商品%3', 2, '公斤', 2.5, 5, '')")
                       .arg(i % 5000, 6, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(i % 500);
               });
    // Statistics are refreshed after the bulk load, so both the raw SQL and the project queries
    // are planned against the full tables.
    db.exec(QStringLiteral("ANALYZE"));
    out << "  generated in " << t.elapsed() << " ms\n";

    out << "first page of 200 rows:\n";
    // Each entry pairs a project ListQuery with a hand-written SQL statement meant to return the
    // same first 200 rows.
    const struct {
        const char* name;
        ListQuery query;
        QByteArray raw;
    } lists[] = {
        {"planting: seed and seedling lots", PlantingService::materialQuery(),
         "SELECT * FROM sprk WHERE 商品类型 = '种子' OR 商品类型 = '苗木' ORDER BY 商品数量 DESC, rid DESC LIMIT 200"},
        {"planting: plantings by number desc", PlantingService::plantingQuery(true),
         "SELECT * FROM cpzz WHERE 备注 = '原始种植信息' ORDER BY 土地编号 DESC, rid DESC LIMIT 200"},
        {"planting: land", PlantingService::landQuery(), "SELECT * FROM td WHERE COALESCE(土地类型, '') <> '租出地' ORDER BY rid LIMIT 200"},
        {"work: other material", WorkRecordService::materialQuery(),
         "SELECT * FROM sprk WHERE (商品类型 <> '种子' AND 商品类型 <> '苗木') OR 商品类型 IS NULL ORDER BY 商品数量 DESC, rid DESC LIMIT 200"},
        {"work: all work rows", WorkRecordService::workQuery(), "SELECT * FROM gzjd ORDER BY rid LIMIT 200"},
        {"work: one land's rows", WorkRecordService::workQuery(QStringLiteral("P000077")),
         "SELECT * FROM gzjd WHERE 土地 = 'P000077' ORDER BY 土地, 时间, rid LIMIT 200"},
    };
    Raw raw(db);
    for (const auto& l : lists) {
        const Stats r = timed([&] { raw.run(l.raw); }, runs);
        line(QStringLiteral("raw engine: %1").arg(QString::fromUtf8(l.name)), r);
        // The list is built outside the timed lambda, so only the page fetch itself is measured.
        const PagedList list(db, l.query);
        const Stats p = timed([&] { list.page(nullptr, 200); }, runs);
        // Passing the raw Stats lets line print the project time against the raw engine's.
        line(QStringLiteral("project: %1").arg(QString::fromUtf8(l.name)), p, &r);
    }

    out << "screens shown and painted:\n";
    QuietPrompter prompter;
    ScreenContext context{&session, &prompter};
    PlantingScreen planting(context);
    const Stats plantingShown = shownAndPainted(planting, runs);
    line(QStringLiteral("产品种植管理 (three lists)"), plantingShown);
    WorkRecordScreen works(context);
    const Stats worksShown = shownAndPainted(works, runs);
    line(QStringLiteral("工作情况记录 (three lists)"), worksShown);

    out << "one action at the full size:\n";
    // The newest seed line supplies the seed for each planting added. The newest 化肥 line supplies
    // the material for each work record.
    const qint64 seedLine = db.scalar(QStringLiteral("SELECT max(rid) FROM sprk WHERE 商品类型 = '种子'")).toLongLong();
    const qint64 otherLine = db.scalar(QStringLiteral("SELECT max(rid) FROM sprk WHERE 商品类型 = '化肥'")).toLongLong();
    // free starts at the first plot with no planting, and each run takes the next one. No run
    // plants on a plot twice, and with the default 50000 the first plot used is P050000.
    int free = plantings;
    const Stats add = timed([&] {
        const qint64 land = db.scalar(QStringLiteral("SELECT rid FROM td WHERE 土地编号 = ?"),
                                      {QStringLiteral("P%1").arg(free++, 6, 10, QLatin1Char('0'))}).toLongLong();
        PlantingService(session).add({land, seedLine, QStringLiteral("0.1"), QDate(2024, 10, 1)});
    }, runs);
    line(QStringLiteral("添加种植记录 (record, issue, stock)"), add);
    int n = 0;
    // n is bumped on each run, so every work record passes a different value in its third field.
    const Stats record = timed([&] {
        WorkRecordService(session).record({QStringLiteral("P000001"), QStringLiteral("施肥"), QString::number(++n), QStringLiteral("张三"),
                                           QStringLiteral("未完成"), {}, QStringLiteral("0.1"), otherLine});
    }, runs);
    line(QStringLiteral("记录工作 with material"), record);
    return 0;
}
