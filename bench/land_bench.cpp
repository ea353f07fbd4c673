// The maintenance-reminder check over many reminders and the land overview
// over many plots, side by side with the raw engine (SQLite C API / libpq on
// the same connection) reading the same rows.
// Usage: bench_land [reminders=10000] [plots=1000] [runs=7]   (ARV_BENCH_ENGINE=postgresql for the server)
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QToolButton>

#include "bench_fill.h"
#include "bench_support.h"
#include "data/db.h"
#include "data/session.h"
#include "data_generator.h"
#include "production/land_overview_board.h"
#include "production/land_overview_screen.h"
#include "production/land_overview_service.h"
#include "production/reminder_service.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Each reminder becomes one VALUES tuple formatted straight into SQL text. This works because
// every piece is a number or a fixed string without quotes.
void fillReminders(Db& db, int count)
{
    QStringList values;
    for (int i = 0; i < count; ++i) {
        // Plot numbers repeat every 1000 reminders, so 10000 reminders spread over 地0 to 地999, ten
        // each.
        const QString number = QStringLiteral("地%1").arg(i % 1000);
        // Months cycle 01–12 and days 01–28, zero-padded, so every date exists in every month; 时
        // and 分 start empty.
        QString y = QStringLiteral("2026"), m = QStringLiteral("%1").arg(1 + i % 12, 2, 10, QChar(u'0')),
                d = QStringLiteral("%1").arg(1 + i % 28, 2, 10, QChar(u'0')), h, mi, kind = QStringLiteral("按日期"), rule;
        // i % 5 picks the repeat rule and clears the fields that rule leaves unused: monthly keeps
        // only the day, yearly keeps month and day, and daily keeps only 07:30 with the 按时间 kind.
        switch (i % 5) {
        case 0: rule = QStringLiteral("仅一次"); break;
        case 1: rule = QStringLiteral("每月一次"), y.clear(), m.clear(); break;
        case 2: rule = QStringLiteral("每年一次"), y.clear(); break;
        case 3: rule = QStringLiteral("每天"), y.clear(), m.clear(), d.clear(), h = QStringLiteral("07"),
                mi = QStringLiteral("30"), kind = QStringLiteral("按时间"); break;
        // The remaining case is an every-N-days rule with N from 1 to 30; e.g. i = 34 gives 34 % 5
        // = 4 and N = 1 + 34 % 30 = 5.
        default: rule = QStringLiteral("%1天提醒一次").arg(1 + i % 30); break;
        }
        values << QStringLiteral("('%1', '浇灌', '%2', '%3', '%4', '%5', '%6', '按时浇水，注意排涝', '%7', '%8')")
                      .arg(number, y, m, d, h, mi, kind, rule);
    }
    insertRows(db, QStringLiteral("INSERT INTO txsz (土地编号, 维护类型, 年, 月, 日, 时, 分, 内容, 提醒类型, 提醒方式) VALUES "),
               values);
}

// Every plot gets one td row and ten gzjd rows, and every third plot also gets two cpzz rows; 1000
// plots give 1000 td, 668 cpzz and 10000 gzjd rows.
void fillPlots(Db& db, int plots)
{
    QStringList land, crops, work, reminders;
    for (int i = 0; i < plots; ++i) {
        const QString n = (i % 2 ? QStringLiteral("东园") : QStringLiteral("西坡")) + QString::number(i);
        land << QStringLiteral("('%1', 2.5, '沙壤土', '自营地', '一分场', '土地编号')").arg(n);
        if (i % 3 == 0) {
            crops << QStringLiteral("('%1', '苗木', '红叶石楠', 100, '株', '2026-03-01 00:00:00', '原始种植信息')").arg(n);
            crops << QStringLiteral("('%1', '苗木', '红叶石楠', 90, '株', '2026-06-01 00:00:00', '实际信息')").arg(n);
        }
        for (int w = 0; w < 10; ++w)
            work << QStringLiteral("('%1', '2026-%2-10 08:00:00', '施肥', '尿素', 2.5, 'kg')").arg(n).arg(3 + w % 9, 2, 10, QChar(u'0'));
    }
    insertRows(db, QStringLiteral("INSERT INTO td (土地编号, 面积, 土壤性质, 土地类型, 所属单位, 备注) VALUES "), land);
    insertRows(db, QStringLiteral("INSERT INTO cpzz (土地编号, 类型, 名称, 数量, 单位, 种植时间, 备注) VALUES "), crops);
    insertRows(db, QStringLiteral("INSERT INTO gzjd (土地, 时间, 工作, 生产资料, 数量, 单位) VALUES "), work);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int reminders = argOr(args, 1, 10000);
    const int plots = argOr(args, 2, 1000);
    const int runs = argOr(args, 3, 7);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << ScratchAccountSet::engineName(engine) << ", reminders: " << reminders
        << ", plots: " << plots << "\n";

    bench::ScratchAccountSet set(engine);
    Db& db = set.db();
    // A fixed clock makes the due rule compare against the same moment on every run.
    FixedClock clock(QDateTime(QDate(2026, 12, 7), QTime(8, 0)));
    Session session = set.adminSession(clock);
    fillReminders(db, reminders);
    fillPlots(db, plots);
    // Statistics are refreshed after the bulk inserts so the planner sees the filled tables before
    // any timing.
    db.exec(QStringLiteral("ANALYZE"));

    out << "reminder check (" << reminders << " reminders):\n";
    ReminderService service(session);
    int due = 0;
    Raw raw(db);
    // The raw read is the baseline handed by pointer to the later line() calls for the reminder
    // path.
    const Stats rawCheck = timed([&] {
        raw.run("SELECT 土地编号, 维护类型, 年, 月, 日, 时, 分, 内容, 提醒类型, 提醒方式 FROM txsz ORDER BY rid");
    }, runs);
    QList<ReminderRow> rows;
    // The rows read here feed the in-memory rule timing, so the rule is measured without any
    // database access.
    const Stats read = timed([&] { rows = service.reminders(); }, runs);
    const Stats rule = timed([&] { reminderReport(rows, clock.today()); }, runs);
    // The due count printed is the number of 【 characters in the text the check returns.
    const Stats check = timed([&] { due = int(service.check().count(u'【')); }, runs);
    line(QStringLiteral("raw read of every reminder"), rawCheck);
    line(QStringLiteral("read through Db into reminder rows"), read, &rawCheck);
    line(QStringLiteral("due rule + text (in memory)"), rule);
    line(QStringLiteral("check (read + due rule + text), %1 due").arg(due), check, &rawCheck);

    out << "land overview (" << plots << " plots):\n";
    LandOverviewService overview(session);
    const Stats rawBoard = timed([&] {
        // On PostgreSQL the order uses the zh-x-icu collation, while SQLite sorts in binary order;
        // LIMIT 1050 matches the button count in the label below.
        raw.run(engine == Engine::Postgres
                    ? "SELECT 土地编号 FROM td GROUP BY 土地编号 ORDER BY 土地编号 COLLATE \"zh-x-icu\" LIMIT 1050"
                    : "SELECT 土地编号 FROM td GROUP BY 土地编号 ORDER BY 土地编号 LIMIT 1050");
        raw.run("SELECT DISTINCT 土地编号 FROM cpzz");
    }, runs);
    const Stats board = timed([&] { overview.board(kBoardButtons); }, runs);
    line(QStringLiteral("raw: numbers (SQLite: binary order) + planted"), rawBoard);
    line(QStringLiteral("board: numbers in Chinese order + planted"), board, &rawBoard);
    // 西坡600 exists only when plots > 600; being even and divisible by 3, it also has cpzz rows.
    const QString plot = QStringLiteral("西坡600");
    const Stats summary = timed([&] { overview.summary(plot); }, runs);
    line(QStringLiteral("summary of one plot (6 reads)"), summary);

    QuietPrompter prompter;
    ScreenContext context{&session, &prompter};
    LandOverviewScreen screen(context);
    // The first showing is measured once outside timed(), so both Stats fields get the same single
    // measurement.
    QElapsedTimer t;
    t.start();
    screen.show();
    settleEvents();
    line(QStringLiteral("first showing (1,050 buttons made + filled)"), Stats{t.nsecsElapsed() / 1e6, t.nsecsElapsed() / 1e6});
    const Stats again = timed([&] {
        screen.hide();
        screen.show();
        settleEvents();
    }, runs);
    line(QStringLiteral("showing again (board re-read and filled)"), again);
    int page = 0;
    const Stats paging = timed([&] {
        // Each run moves to the next page and wraps at kBoardPages, so every run shows a different
        // page than the one before.
        page = (page + 1) % kBoardPages;
        screen.pages()->setCurrentIndex(page);
        settleEvents();
    }, runs * 2);
    line(QStringLiteral("switch to another page (painted)"), paging);
    const Stats click = timed([&] {
        // The same button is clicked every run; settleEvents inside the lambda counts the display
        // of the summary in the timing.
        screen.button(601)->click();
        settleEvents();
    }, runs);
    line(QStringLiteral("click a button: summary shown"), click);
    return 0;
}
