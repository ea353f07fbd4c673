// Times the funds screen on a large ledger: listing and totalling all rows
// (showing the screen) and the "查看明细" filter changes, in the service and
// on the screen with its grid and pie.
// Usage: bench_funds [rows=200000] [--index]   (ARV_BENCH_ENGINE=postgresql for the server)
// --index adds an index on zj(时间, "ID") first, to see whether one helps.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "data/db.h"
#include "data/session.h"
#include "data_generator.h"
#include "finance/funds_screen.h"
#include "finance/funds_service.h"
#include "bench_support.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Runs pending events so that model updates and repaints fall inside the timed block.
void settle() { QCoreApplication::processEvents(); }

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int rows = 200000;
    // Any positive integer argument sets the row count, and the last one wins; "--index" reads as
    // 0 and is skipped.
    for (const QString& a : args.mid(1))
        if (a.toInt() > 0) rows = a.toInt();
    const bool withIndex = args.contains(QStringLiteral("--index"));
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << bench::ScratchAccountSet::engineName(engine) << ", zj rows: " << rows
        << (withIndex ? ", with index on zj(时间, ID)" : "") << "\n";

    bench::ScratchAccountSet set(engine);
    const QDate lastDay(2024, 5, 20);
    QElapsedTimer t;
    t.start();
    bench::DataGenerator(set.db()).fillFunds(rows, 6, lastDay);
    out << "  generate " << rows << " rows over 6 years: " << t.elapsed() << " ms\n";
    // The index is built after the data, before ANALYZE.
    if (withIndex) set.db().exec(QStringLiteral("CREATE INDEX zj_time ON zj (时间, \"ID\")"));
    // Refreshes planner statistics, for zj alone on PostgreSQL.
    set.db().exec(engine == Engine::Postgres ? QStringLiteral("ANALYZE zj") : QStringLiteral("ANALYZE"));

    // A fixed clock at 09:30 on lastDay makes results that depend on the time repeatable.
    FixedClock clock(QDateTime(lastDay, QTime(9, 30)));
    Session session = set.adminSession(clock);

    out << "parts:\n";
    // The orderings are appended below, so each variant reads the same columns.
    const QString list = QStringLiteral("SELECT \"ID\", 类型, 金额, 时间, 备注 FROM zj");
    timed(QStringLiteral("select all rows by ID DESC (Db::select)"),
          [&] { set.db().select(list + QStringLiteral(" ORDER BY \"ID\" DESC")); });
    timed(QStringLiteral("select all rows by 时间 DESC, ID DESC"),
          [&] { set.db().select(list + QStringLiteral(" ORDER BY 时间 DESC, \"ID\" DESC")); });
    // Plain forward-only QSqlQuery reading the same values, which separates the driver's cost from
    // Db::select's.
    timed(QStringLiteral("the same, QSqlQuery values only"), [&] {
        QSqlQuery q(set.db().database());
        q.setForwardOnly(true);
        q.exec(list + QStringLiteral(" ORDER BY 时间 DESC, \"ID\" DESC"));
        while (q.next())
            for (int i = 0; i < 5; ++i) q.value(i);
    });
    // Reads 时间 as 19-character text instead of a date-time value.
    timed(QStringLiteral("the same, 时间 cast to text in SQL"), [&] {
        set.db().select(QStringLiteral("SELECT \"ID\", 类型, 金额, CAST(时间 AS varchar(19)) AS 时间, 备注 FROM zj "
                                       "ORDER BY zj.时间 DESC, \"ID\" DESC"));
    });
    timed(QStringLiteral("income and expense sums"),
          [&] { set.db().select(QStringLiteral("SELECT SUM(CASE WHEN 金额 > 0 THEN 金额 END), SUM(CASE WHEN 金额 < 0 THEN 金额 END) FROM zj")); });
    timed(QStringLiteral("sums per type"), [&] { set.db().select(QStringLiteral("SELECT 类型, SUM(金额) FROM zj GROUP BY 类型")); });
    {
        // Read once outside the timing, so only setRows and the paint are measured.
        const RowSet all = set.db().select(list + QStringLiteral(" ORDER BY \"ID\" DESC"));
        ListGrid grid;
        grid.setColumns({{QStringLiteral("类型"), QStringLiteral("资金来源/用途")}, {QStringLiteral("金额"), QStringLiteral("金额")},
                         {QStringLiteral("时间"), QStringLiteral("时间")}, {QStringLiteral("备注"), QStringLiteral("备注")}});
        grid.resize(600, 450);
        grid.show();
        timed(QStringLiteral("ListGrid::setRows and paint"), [&] {
            grid.setRows(all);
            settle();
        });
    }

    out << "service:\n";
    FundsService funds(session);
    timed(QStringLiteral("refresh (totals, balance; the list pages)"), [&] { funds.refresh(); });
    // One year back: 2023-05-20.
    const QDate from = lastDay.addYears(-1);
    const struct {
        const char* name;
        FundsRange range;
        FundsKind kind;
    } cases[] = {
        {"全部/全部", FundsRange::All, FundsKind::All},       {"全部/收入", FundsRange::All, FundsKind::Income},
        {"全部/支出", FundsRange::All, FundsKind::Expense},   {"时间段/全部 (1 year)", FundsRange::Period, FundsKind::All},
        {"时间段/收入 (1 year)", FundsRange::Period, FundsKind::Income},
        {"时间段/支出 (1 year)", FundsRange::Period, FundsKind::Expense},
    };
    for (const auto& c : cases) {
        timed(QStringLiteral("查看明细 %1").arg(QString::fromUtf8(c.name)), [&] { funds.view({c.range, c.kind, from, lastDay}); });
    }
    timed(QStringLiteral("汇总报表 data (all)"), [&] { funds.summary({FundsRange::All, FundsKind::All, from, lastDay}); });

    out << "screen (grid and pie painted):\n";
    QuietPrompter prompter;
    ScreenContext context{&session, &prompter};
    FundsScreen screen(context);
    // Widgets are found by object name, and the steps below dereference them without a check.
    auto* kind = screen.findChild<QComboBox*>(QStringLiteral("kind"));
    auto* range = screen.findChild<QComboBox*>(QStringLiteral("range"));
    auto* fromEdit = screen.findChild<QDateEdit*>(QStringLiteral("from"));
    // Hiding before showing lets every run show the screen afresh.
    timed(QStringLiteral("show (refresh: list and totals)"), [&] {
        screen.hide();
        screen.show();
        settle();
    });
    // Starts from index 0 so that index 1 is a real change; both steps are inside the single timed
    // run.
    timed(QStringLiteral("查看类型 → 收入"), [&] {
        kind->setCurrentIndex(0);
        settle();
        kind->setCurrentIndex(1);
        settle();
    }, 1);
    timed(QStringLiteral("查看类型 → 支出"), [&] { kind->setCurrentIndex(2); settle(); }, 1);
    timed(QStringLiteral("查看类型 → 全部"), [&] { kind->setCurrentIndex(0); settle(); }, 1);
    timed(QStringLiteral("查看范围 → 时间段 (one week)"), [&] { range->setCurrentIndex(1); settle(); }, 1);
    // Moves the period's start to `from`, one year before lastDay.
    timed(QStringLiteral("从 → one year back"), [&] { fromEdit->setDate(from); settle(); }, 1);
    timed(QStringLiteral("查看类型 → 支出 (one year)"), [&] { kind->setCurrentIndex(2); settle(); }, 1);
    timed(QStringLiteral("查看范围 → 全部 (支出)"), [&] { range->setCurrentIndex(0); settle(); }, 1);
    return 0;
}
