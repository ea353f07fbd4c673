// The temporary-worker wage screen on a large wage table: the first page of
// the list (all entries, unpaid entries, one worker's), the screen shown with
// it, a month's settlement over 5,000 entries, and one entry and one day's
// settlement at 100 entries and at the full size; side by side with the raw
// engine (SQLite C API / libpq in this process) doing the same reads and writes.
// Usage: bench_temp_wages [entries=100000] [runs=5]   (ARV_BENCH_ENGINE=postgresql for the server)
#include <QApplication>
#include <QElapsedTimer>

#include "bench_fill.h"
#include "bench_support.h"
#include "data/db.h"
#include "data/paged_list.h"
#include "data/session.h"
#include "data_generator.h"
#include "finance/funds_ledger.h"
#include "personnel/temp_wage_screen.h"
#include "personnel/temp_wage_service.h"
#include "personnel/temp_worker_service.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::bench;

namespace {

// `count` entries of 200 workers: the first ones settled long ago, the last
// `unpaid` ones open in May 2024. Written in batches of literal rows (bench data only).
void fillWages(Db& db, int count, int unpaid)
{
    // Open entries start at 1 May 2024 07:00; settled ones start two years earlier.
    const QDateTime mayStart(QDate(2024, 5, 1), QTime(7, 0));
    const QDateTime oldStart(QDate(2022, 5, 1), QTime(7, 0));
    insertRows(db, QStringLiteral("INSERT INTO jjgz (编号, 姓名, 性别, 年龄, 时间, 工作, 数量, 单价, 补贴, 扣款, 工资, 土地, 已发否, 备注) VALUES "),
               count, [&](int i) {
                   // The last `unpaid` indexes are open. With count 100,000 and unpaid 5,000 that
                   // is i from 95,000 to 99,999. Open entries are 2,592,000/5,000 = 518 s apart;
                   // the others are 63,072,000/95,000 = 663 s apart. qMax keeps the divisor at
                   // least 1 when unpaid is 0 or equals count.
                   const bool open = i >= count - unpaid;
                   // Open entries spread over May; the rest over the two years before.
                   const QDateTime at = open ? mayStart.addSecs(qint64(i - (count - unpaid)) * (30LL * 86400 / qMax(1, unpaid)))
                                             : oldStart.addSecs(qint64(i) * (730LL * 86400 / qMax(1, count - unpaid)));
                   // Worker numbers cycle 1 to 200.
                   const int worker = 1 + i % 200;
                   // Quantity cycles 1 to 17 at 2.5 each. For i = 20 the quantity is 4 and the
                   // wage 10.
                   const double qty = 1 + i % 17, price = 2.5;
                   // Work is 采摘 unless i is a multiple of 3, then 修剪. Settled rows carry a
                   // settlement note; open rows have an empty note.
                   return QStringLiteral("(%1, '临工%1', '男', 30, '%2', '%3', %4, %5, 0, 0, %6, '（与土地无关）', '%7', '%8')")
                       .arg(worker)
                       .arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                       .arg(i % 3 ? QStringLiteral("采摘") : QStringLiteral("修剪"))
                       .arg(qty)
                       .arg(price)
                       .arg(qty * price)
                       .arg(open ? QStringLiteral("未发") : QStringLiteral("已发"))
                       .arg(open ? QString() : QStringLiteral("(2024-04-30 18:00:00 结算)"));
               });
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Positional arguments: entries first, then runs, with defaults 100,000 and 5.
    const int entries = argOr(args, 1, 100000);
    const int runs = argOr(args, 2, 5);
    // At most 5,000 unpaid entries, and never more than the table holds.
    const int unpaid = qMin(5000, entries);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << ScratchAccountSet::engineName(engine) << ", jjgz entries: " << entries
        << " (" << unpaid << " unpaid in May 2024)\n";

    bench::ScratchAccountSet set(engine);
    Db& db = set.db();
    // A fixed clock at 31 May 2024 18:00 gives every settlement the same date and time, the same
    // stamp the raw UPDATE writes.
    FixedClock clock(QDateTime(QDate(2024, 5, 31), QTime(18, 0)));
    Session session = set.adminSession(clock);
    FundsLedger(db).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1e9), QDate(2022, 1, 1), {});
    TempWorkerService(session).add({QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("30"), {}});
    // The number of the one worker just added, read back from lg for the wage input.
    const QString worker = db.scalar(QStringLiteral("SELECT 编号 FROM lg")).toString();
    TempWageService wages(session);
    const WageInput input{worker, QStringLiteral("采摘"), QStringLiteral("12.5"), QStringLiteral("8"), QStringLiteral("10"),
                          QStringLiteral("5"), TempWageService::notLandMessage(), {}, {}};
    Raw raw(db);

    // One entry and one day's settlement while the table is small.
    fillWages(db, 100, 0);
    // Every run records another entry, so the small table grows by one per run.
    const Stats entrySmall = timed([&] { wages.record(WageKind::Piece, input); }, runs);
    // clock.today() is 31 May 2024, so the day settlement covers that day's new entries.
    const Stats daySmall = timed([&] {
        wages.record(WageKind::Piece, input);
        wages.settle(WageKind::Piece, clock.today(), WagePeriod::Day);
    }, runs);

    QElapsedTimer t;
    t.start();
    // Adds entries − 100 more rows on top of the first 100 and of those recorded above. Indexes i
    // restart at 0, so worker numbers and times repeat.
    fillWages(db, entries - 100, unpaid);
    // Statistics are refreshed after the bulk fill and before any timed read.
    db.exec(engine == Engine::Postgres ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE"));
    out << "  generated in " << t.elapsed() << " ms\n";

    out << "first page of 200 rows:\n";
    // varchar(19) holds exactly a 'yyyy-MM-dd HH:mm:ss' time.
    const QByteArray cols = "SELECT 编号, 姓名, 性别, 年龄, CAST(时间 AS varchar(19)), 工作, 数量, 单价, 补贴, 扣款, 工资, 土地, 已发否, 备注, rid FROM jjgz";
    // Each case pairs the project's filter with the WHERE clause the raw engine runs for the same
    // rows.
    const struct {
        const char* name;
        WageFilter filter;
        QByteArray where;
    } lists[] = {
        {"all entries", WageFilter::all(), ""},
        {"unpaid (全部未结算工资)", WageFilter::unpaid(), " WHERE 已发否 = '未发'"},
        {"one worker's (输入编号)", WageFilter::ofWorker(77), " WHERE 编号 = 77"},
        {"unpaid of a day", WageFilter::unpaidIn(QDate(2024, 5, 20), WagePeriod::Day),
         " WHERE 已发否 = '未发' AND 时间 >= '2024-05-20 00:00:00' AND 时间 < '2024-05-21 00:00:00'"},
    };
    for (const auto& l : lists) {
        const Stats r = timed([&] { raw.run(cols + l.where + " ORDER BY rid LIMIT 200"); }, runs);
        line(QStringLiteral("raw engine: %1").arg(QString::fromUtf8(l.name)), r);
        // The paged list is built outside the timing; each run fetches its first 200 rows.
        const PagedList list(db, wageListQuery(WageKind::Piece, l.filter));
        const Stats p = timed([&] { list.page(nullptr, 200); }, runs);
        line(QStringLiteral("project: %1").arg(QString::fromUtf8(l.name)), p, &r);
    }
    out << "totals (status lines, sums in whole fen):\n";
    const Stats rawSum = timed([&] {
        // Sums in whole fen: ROUND(工资*100) turns 10.0 yuan into 1000 before the bigint sum.
        // COALESCE gives 0 when nothing is unpaid.
        raw.run("SELECT CAST(COALESCE(SUM(CAST(ROUND(工资 * 100) AS bigint)), 0) AS bigint) FROM jjgz WHERE 已发否 = '未发'");
    }, runs);
    line(QStringLiteral("raw engine: sum of the unpaid"), rawSum);
    const Stats unpaidLine = timed([&] { wages.stateLine(WageKind::Piece, false); }, runs);
    line(QStringLiteral("project: 全部未结算工资 line"), unpaidLine, &rawSum);
    const Stats paidLine = timed([&] { wages.stateLine(WageKind::Piece, true); }, runs);
    // With the default 100,000 entries, 95,000 generated rows are marked paid.
    line(QStringLiteral("project: 全部已结算工资 line (95% of the rows)"), paidLine);

    out << "screen:\n";
    QuietPrompter prompter;
    ScreenContext context{&session, &prompter};
    TempWageScreen screen(context);
    const Stats shown = shownAndPainted(screen, runs);
    const Stats rawBoth = timed([&] {
        raw.run(cols + " ORDER BY rid LIMIT 200");
        // The second tab lists jsgz, so the raw side reads that table's first page too.
        raw.run("SELECT 编号, 姓名, 性别, 年龄, 天气, CAST(时间 AS varchar(19)), 小时, 单价, 补贴, 扣款, 工资, 土地, 工作, 已发否, 备注, rid FROM jsgz ORDER BY rid LIMIT 200");
    }, runs);
    line(QStringLiteral("raw engine: both first pages"), rawBoth);
    line(QStringLiteral("screen shown and painted (both tabs' lists)"), shown, &rawBoth);
    // Rows the piece tab's grid holds after showing.
    out << "  rows fetched: " << screen.findChild<ListGrid*>(QStringLiteral("piece.grid"))->rowModel()->rowCount() << "\n";

    out << "month settlement over " << unpaid << " entries:\n";
    // May 2024 as a half-open range: from 1 May inclusive to 1 June exclusive.
    const QByteArray period = " WHERE 已发否 = '未发' AND 时间 >= '2024-05-01 00:00:00' AND 时间 < '2024-06-01 00:00:00'";
    // The raw engine does the same reads and writes, then rolls back.
    const Stats rawSettle = timed([&] {
        // On SQLite BEGIN IMMEDIATE takes the write lock at the start.
        raw.run(engine == Engine::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
        raw.run("SELECT count(*), CAST(COALESCE(SUM(CAST(ROUND(工资 * 100) AS bigint)), 0) AS bigint), "
                "COALESCE(MAX(LENGTH(RTRIM(备注))), 0) FROM jjgz" + period);
        raw.run("SELECT 编号, 姓名, 性别, 年龄, 工作, SUM(补贴), SUM(扣款), SUM(工资) FROM jjgz" + period +
                " GROUP BY 编号, 姓名, 性别, 年龄, 工作 ORDER BY 编号, 工作");
        raw.run("UPDATE jjgz SET 已发否 = '已发', 备注 = COALESCE(RTRIM(备注), '') || '(2024-05-31 18:00:00 结算)'" + period);
        // One funds row is written the way the settlement books the wages.
        raw.run("INSERT INTO zj (类型, 金额, 时间, 备注) VALUES ('临工计件工资', -1, '2024-05-31 00:00:00', 'x')");
        // Rolling back leaves the same open entries for the next raw run.
        raw.run("ROLLBACK");
    }, 3);
    line(QStringLiteral("raw engine: sum, groups, mark, book (rolled back)"), rawSettle);
    WageSettlement s;
    // Timed once, because the settlement marks the entries paid and a second run would find none.
    const Stats monthSettle = timed([&] { s = wages.settle(WageKind::Piece, QDate(2024, 5, 31), WagePeriod::Month); }, 1);
    line(QStringLiteral("TempWageService::settle (month)"), monthSettle, &rawSettle);
    out << "  settled " << s.rows << " entries, " << s.groups.size() << " slip lines, total " << s.total() << "\n";

    out << "one action at 100 entries and at " << entries << ":\n";
    // Measured after the month settlement, on the full-size table.
    const Stats entryLarge = timed([&] { wages.record(WageKind::Piece, input); }, runs);
    line(QStringLiteral("记录 at 100 entries"), entrySmall);
    line(QStringLiteral("记录 at the full size"), entryLarge);
    const Stats dayLarge = timed([&] {
        wages.record(WageKind::Piece, input);
        wages.settle(WageKind::Piece, clock.today(), WagePeriod::Day);
    }, runs);
    line(QStringLiteral("记录 + day settlement at 100 entries"), daySmall);
    line(QStringLiteral("记录 + day settlement at the full size"), dayLarge);
    return 0;
}
