// The funds screen on a large ledger, as the user meets it: time until its
// first page is shown, the process's peak memory while showing it, a booking
// from the shown screen until the screen shows it, and the engine's own
// Chinese sort; side by side with the raw engine (SQLite C API / libpq in
// this process) reading the same first page.
// Usage: bench_funds_screen [rows=200000] [runs=5]   (ARV_BENCH_ENGINE=postgresql for the server)
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <QTextStream>
#include <algorithm>
#include <malloc.h>
#include <sqlite3.h>
#ifdef ARV_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

#include "bench_support.h"
#include "data/collation.h"
#include "data/db.h"
#include "data/session.h"
#include "data_generator.h"
#include "data/paged_list.h"
#include "finance/funds_ledger.h"
#include "finance/funds_list.h"
#include "finance/funds_screen.h"
#include "finance/funds_service.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::bench;

namespace {

const char* kFirstPage =
    "SELECT zj.\"ID\", zj.类型, zj.金额, CAST(zj.时间 AS varchar(19)), zj.备注 FROM zj ORDER BY zj.\"ID\" DESC LIMIT 200";

const char* kAllRows =
    "SELECT zj.\"ID\", zj.类型, zj.金额, CAST(zj.时间 AS varchar(19)), zj.备注 FROM zj ORDER BY zj.\"ID\" DESC";

// The raw engine reads the first page (or every row) and touches every value.
Stats rawRead(Db& db, int runs, const char* sql)
{
    const QVariant handle = db.database().driver()->handle();
    if (db.engine() == Engine::Sqlite) {
        sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
        return timed([&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            size_t bytes = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                bytes += sqlite3_column_int64(st, 0) + size_t(sqlite3_column_double(st, 2));
                for (int c : {1, 3, 4}) bytes += size_t(sqlite3_column_bytes(st, c)) + (sqlite3_column_text(st, c) ? 1 : 0);
            }
            sqlite3_finalize(st);
            if (bytes == 0) out << "  (raw read nothing)\n";
        }, runs);
    }
#ifdef ARV_HAVE_LIBPQ
    PGconn* conn = *static_cast<PGconn* const*>(handle.data());
    return timed([&] {
        PGresult* r = PQexec(conn, sql);
        size_t bytes = 0;
        for (int i = 0; i < PQntuples(r); ++i)
            for (int c = 0; c < 5; ++c) bytes += size_t(PQgetlength(r, i, c)) + std::strtod(PQgetvalue(r, i, 2), nullptr) * 0;
        PQclear(r);
        if (bytes == 0) out << "  (raw read nothing)\n";
    }, runs);
#else
    return {};
#endif
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = argOr(args, 1, 200000);
    const int runs = argOr(args, 2, 5);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << bench::ScratchAccountSet::engineName(engine) << ", zj rows: " << rows << "\n";

    bench::ScratchAccountSet set(engine);
    const QDate lastDay(2024, 5, 20);
    QElapsedTimer t;
    t.start();
    bench::DataGenerator(set.db()).fillFunds(rows, 6, lastDay);
    set.db().exec(engine == Engine::Postgres ? QStringLiteral("ANALYZE zj") : QStringLiteral("ANALYZE"));
    out << "  generated in " << t.elapsed() << " ms\n";

    FixedClock clock(QDateTime(lastDay, QTime(9, 30)));
    Session session = set.adminSession(clock);

    const Stats raw = rawRead(set.db(), runs, kFirstPage);
    line(QStringLiteral("raw engine: first page (200 rows)"), raw);
    const PagedList list(set.db(), fundsListQuery());
    const Stats page = timed([&] { list.page(nullptr, 200); }, runs);
    line(QStringLiteral("project: first page (PagedList, Db::select)"), page, &raw);

    resetPeak();
    const long baseKb = statusKb("VmRSS:");
    QuietPrompter prompter;
    ScreenContext context{&session, &prompter};
    FundsScreen screen(context);
    ListGrid* grid = screen.findChild<ListGrid*>(QStringLiteral("grid"));

    // Shown and painted: the list's first page, totals, balance.
    const Stats shown = timed([&] {
        screen.hide();
        screen.show();
        settleEvents();
        screen.grab();
    }, runs);
    line(QStringLiteral("screen shown with its first page"), shown, &raw);
    out << QStringLiteral("  rows fetched: %1; peak RSS %2 MiB (before the screen %3 MiB)\n")
               .arg(grid->rowModel()->rowCount())
               .arg(statusKb("VmHWM:") / 1024.0, 0, 'f', 1)
               .arg(baseKb / 1024.0, 0, 'f', 1);

    const Stats service = timed([&] { FundsService(session).refresh(); }, runs);
    line(QStringLiteral("  of which FundsService::refresh (totals)"), service);

    auto* amount = screen.findChild<QLineEdit*>(QStringLiteral("incomeAmount"));
    auto* income = screen.findChild<QPushButton*>(QStringLiteral("income"));
    const Stats booking = timed([&] {
        amount->setText(QStringLiteral("12.5"));
        income->click();
        settleEvents();
        screen.grab();
    }, runs);
    line(QStringLiteral("入账 from the shown screen, until shown"), booking);
    auto* expenseAmount = screen.findChild<QLineEdit*>(QStringLiteral("expenseAmount"));
    auto* expense = screen.findChild<QPushButton*>(QStringLiteral("expense"));
    const Stats checked = timed([&] {
        expenseAmount->setText(QStringLiteral("1.5"));
        expense->click();
        settleEvents();
        screen.grab();
    }, runs);
    line(QStringLiteral("出账 (checked) from the shown screen"), checked);
    // The list's own part of an update: the booked row read and placed, the grid repainted.
    {
        QList<double> ms;
        for (int i = 0; i < runs; ++i) {
            Booking b;
            set.db().transaction([&] { b = FundsLedger(set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(1), lastDay, {}); });
            QElapsedTimer u;
            u.start();
            grid->rowModel()->updateKey(b.id);
            settleEvents();
            screen.grab();
            ms << u.nsecsElapsed() / 1e6;
        }
        std::sort(ms.begin(), ms.end());
        line(QStringLiteral("  of which the list: booked row placed, painted"), {ms.first(), ms.at(ms.size() / 2)});
    }
    const Stats ledger = timed([&] {
        set.db().transaction([&] { FundsLedger(set.db()).bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(1), lastDay, {}); });
    }, runs);
    line(QStringLiteral("  FundsLedger::bookCheckedExpense alone"), ledger);

    // Scrolling 50 pages down, then the engine's Chinese sort by 类型.
    const Stats scroll = timed([&] {
        grid->scrollToTop();
        for (int i = 0; i < 50 && grid->rowModel()->canFetchMore({}); ++i) grid->rowModel()->fetchMore({});
    }, 1);
    line(QStringLiteral("fetch 50 more pages (10,000 rows)"), scroll);
    const Stats sorted = timed([&] {
        grid->rowModel()->clickTitle(0);
        settleEvents();
    }, 2);
    line(QStringLiteral("title click 类型 (Chinese sort by the engine)"), sorted);
    // A full-list read (the export, the detail report) in pages of 2000.
    const Stats rawAll = rawRead(set.db(), 3, kAllRows);
    line(QStringLiteral("raw engine: every row in one statement"), rawAll);
    const Stats all = timed([&] {
        qint64 n = 0;
        list.forEach([&](const RowSet& chunk) { n += chunk.size(); });
    }, 3);
    line(QStringLiteral("project: every row, 2000-row pages"), all, &rawAll);
    // The export of the list sorted by 类型 (two clicks: descending): the raw engine reading the same
    // sorted rows in one statement, then the export streaming them to the file;
    // the peak memory of each on its own.
    const QByteArray sortedSql = (QStringLiteral("SELECT zj.\"ID\", zj.类型, zj.金额, CAST(zj.时间 AS varchar(19)), zj.备注 "
                                                 "FROM zj ORDER BY zj.类型") +
                                  chineseCollate(engine) + QStringLiteral(" DESC") +
                                  (engine == Engine::Postgres ? QStringLiteral(" NULLS LAST") : QString()) +
                                  QStringLiteral(", zj.\"ID\" DESC")).toUtf8();
    resetPeak();
    const long baseRss = statusKb("VmRSS:");
    const Stats rawSorted = rawRead(set.db(), 1, sortedSql.constData());
    const long rawPeak = statusKb("VmHWM:");
    line(QStringLiteral("raw engine: every row sorted by 类型"), rawSorted);
    out << QStringLiteral("    peak RSS %1 MiB (%2 MiB before)\n").arg(rawPeak / 1024.0, 0, 'f', 1).arg(baseRss / 1024.0, 0, 'f', 1);
    const QString csv = QDir::tempPath() + QStringLiteral("/arv_bench_export.csv");
    resetPeak();
    const Stats exported = timed([&] { grid->exportCsv(csv); }, 1);
    const long exportPeak = statusKb("VmHWM:");
    line(QStringLiteral("export to CSV (sorted by 类型, streamed)"), exported, &rawSorted);
    out << QStringLiteral("    peak RSS %1 MiB (%2 MiB before), file %3 MiB\n")
               .arg(exportPeak / 1024.0, 0, 'f', 1)
               .arg(baseRss / 1024.0, 0, 'f', 1)
               .arg(QFileInfo(csv).size() / 1048576.0, 0, 'f', 1);
    QFile::remove(csv);
    out << QStringLiteral("  peak RSS at the end %1 MiB\n").arg(statusKb("VmHWM:") / 1024.0, 0, 'f', 1);
    return 0;
}
