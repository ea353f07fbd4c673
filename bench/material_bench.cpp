// Production material receipts and issues on a large receipt table: the
// screens' first lists (all receipt lines, the stock of one type), storing one
// receipt line (voucher number, insert, totals, funds) and one issue at 100
// lines and at the full size; side by side with the raw engine (SQLite C API /
// libpq on the same connection) doing the same reads.
// Usage: bench_material [lines=100000] [runs=5]   (ARV_BENCH_ENGINE=postgresql for the server)
#include <QCoreApplication>
#include <QElapsedTimer>

#include "bench_fill.h"
#include "bench_support.h"
#include "data/db.h"
#include "data/paged_list.h"
#include "data/session.h"
#include "data/voucher.h"
#include "data_generator.h"
#include "finance/funds_ledger.h"
#include "stock/material_issue_service.h"
#include "stock/material_receipt_service.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Rows pick a type by i % 6, so each type gets about a sixth of the lines; 肥料 is the type the
// filtered reads below use.
const char* const kTypes[] = {"种子", "苗木", "农药", "肥料", "工具", "耗材"};

// Receipt lines of 500 materials over two years (bench data only: literal rows).
void fillLines(Db& db, int count, int offset)
{
    // Receipt days cycle over 730 days from this date, so they repeat every 730 rows and stay
    // within two years.
    const QDate start(2022, 5, 1);
    insertRows(db, QStringLiteral("INSERT INTO sprk (入库单号, 供应商名称, 商品类型, 商品名称, 商品规格, 商品数量, 商品单位, "
                                  "商品单价, 金额, 入库时间, 经办人, 保质期至, 备注) VALUES "),
               count, [&](int k) {
                   // offset carries the numbering across calls, so the second fill continues at i
                   // = 100 instead of repeating the first 100 rows.
                   const int i = k + offset;
                   const QDate day = start.addDays(i % 730);
                   // Three consecutive rows share a receipt number (1 + i / 3): i = 0..2 give 1
                   // and i = 3 gives 2. The amount is quantity × 2.5, e.g. i = 5 gives 15 × 2.5 =
                   // 37.5, and 保质期至 is one year after the receipt day.
                   return QStringLiteral("('SPRK20220501%1', '供应商%2', '%3', '材料%4', '规格%5', %6, '袋', 2.5, %7, '%8', '张三', '%9', '')")
                       .arg(1 + i / 3)
                       .arg(i % 40)
                       .arg(QString::fromUtf8(kTypes[i % 6]))
                       .arg(i % 500)
                       .arg(i % 7)
                       .arg(10 + i % 90)
                       .arg((10 + i % 90) * 2.5)
                       .arg(day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                       .arg(day.addYears(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
               });
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lines = argOr(args, 1, 100000);
    const int runs = argOr(args, 2, 5);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << ScratchAccountSet::engineName(engine) << ", receipt lines: " << lines << "\n";

    bench::ScratchAccountSet set(engine);
    Db& db = set.db();
    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    Session session = set.adminSession(clock);
    // A 1e9-yuan income dated 2022-01-01 is booked before any timing, so the ledger already holds
    // funds when the timed stores and issues run.
    FundsLedger(db).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(1e9), QDate(2022, 1, 1), {});
    MaterialReceiptService receipts(session);
    MaterialIssueService issues(session);
    // This one fixed receipt is stored in every timed run, first at 100 lines and again at full
    // size.
    NewMaterialReceipt in{MaterialReceiptService::newVoucherItem(), QStringLiteral("供应商1"), QStringLiteral("肥料"),
                          QStringLiteral("复合肥"), QStringLiteral("50kg"), QStringLiteral("袋"), QStringLiteral("张三"), {},
                          QStringLiteral("85.5"), QStringLiteral("20"), QStringLiteral("2024-05-20"), QDate(2025, 5, 20)};
    // The highest rid is looked up on every call, so each issue follows the rows added by earlier
    // stores; each issue takes 0.5.
    auto issueOne = [&] {
        const qint64 rid = db.scalar(QStringLiteral("SELECT max(rid) FROM sprk")).toLongLong();
        issues.issue({rid, {}, QStringLiteral("0.5"), QStringLiteral("2024-05-20"), QStringLiteral("李四"), {}});
    };

    // The small-table actions are timed here, after the first 100 rows and before the bulk fill,
    // and printed later with the full-size ones.
    fillLines(db, 100, 0);
    const Stats storeSmall = timed([&] { receipts.store(in); }, runs);
    const Stats issueSmall = timed(issueOne, runs);

    QElapsedTimer t;
    t.start();
    // lines - 100 more rows, starting at offset 100, bring the table to lines rows plus the
    // receipts stored by the timed runs.
    fillLines(db, lines - 100, 100);
    // Statistics are refreshed before the reads so plans reflect the full table.
    db.exec(QStringLiteral("ANALYZE"));
    out << "  generated in " << t.elapsed() << " ms\n";

    out << "screen lists (the whole result, as the grids load it):\n";
    Raw raw(db);
    const QByteArray all = "SELECT 入库单号, 供应商名称, 商品类型, 商品名称, 商品规格, 商品数量, 商品单位, 商品单价, 金额, "
                           "入库时间, 经办人, 保质期至, 备注, rid FROM sprk";
    // Each raw read is the reference passed by pointer to the line() call that follows it.
    const Stats rawAll = timed([&] { raw.run(all + " ORDER BY rid"); }, runs);
    line(QStringLiteral("raw engine: all receipt lines"), rawAll);
    const Stats allLines = timed([&] { receipts.allLines(); }, runs);
    line(QStringLiteral("project: all receipt lines (入库 / 库存 grid)"), allLines, &rawAll);
    const Stats rawType = timed([&] { raw.run(all + " WHERE 商品类型 = '肥料' ORDER BY rid"); }, runs);
    line(QStringLiteral("raw engine: lines of one type"), rawType);
    const Stats typeLines = timed([&] { issues.stockLines(QStringLiteral("肥料")); }, runs);
    line(QStringLiteral("project: lines of one type"), typeLines, &rawType);
    // Orders by rid and takes 200 rows, the same shape as page(nullptr, 200) below.
    const Stats rawPage = timed([&] { raw.run(all + " ORDER BY rid LIMIT 200"); }, runs);
    line(QStringLiteral("raw engine: first 200 lines"), rawPage);
    const Stats firstPage = timed([&] { receipts.lineList({})->page(nullptr, 200); }, runs);
    line(QStringLiteral("project: first 200 lines (grid's first page)"), firstPage, &rawPage);
    // Amounts are summed as integer cents, ROUND(金额 * 100) cast to bigint, so 37.5 counts as 3750
    // and the total carries no floating-point drift.
    const Stats rawSum = timed([&] { raw.run("SELECT count(*), sum(CAST(ROUND(金额 * 100) AS bigint)) FROM sprk"); }, runs);
    line(QStringLiteral("raw engine: count and sum"), rawSum);
    const Stats summary = timed([&] { receipts.lineSummary({}); }, runs);
    line(QStringLiteral("project: summary line"), summary, &rawSum);
    const Stats stockFirst = timed([&] { issues.stockList(QStringLiteral("肥料"), {})->page(nullptr, 200); }, runs);
    // The stock page is compared with the unfiltered first-200 read, since no filtered page read
    // is timed.
    line(QStringLiteral("project: first 200 stock lines of one type"), stockFirst, &rawPage);

    out << "actions (one transaction each):\n";
    line(QStringLiteral("store one receipt line at 100 lines"), storeSmall);
    // Up to 50 numbers with the given 12-character prefix are read longest first, so
    // SPRK2022050110 ranks above SPRK202205019 even though it sorts lower as text.
    const Stats rawVoucher = timed([&] {
        raw.run("SELECT max(substr(入库单号, 1, 12)) FROM sprk WHERE 入库单号 IS NOT NULL");
        raw.run("SELECT 入库单号 FROM sprk WHERE substr(入库单号, 1, 12) = 'SPRK20220501' "
                   "ORDER BY length(入库单号) DESC, 入库单号 DESC LIMIT 50");
    }, runs);
    line(QStringLiteral("raw engine: the two voucher-number reads"), rawVoucher);
    line(QStringLiteral("voucher number alone at full size"), timed([&] {
        // The voucher number runs inside db.transaction, as it would within a store, so it can be
        // timed on its own.
        db.transaction([&] { nextVoucherNumber(db, QStringLiteral("sprk"), QStringLiteral("入库单号"), QStringLiteral("SPRK"), clock.today()); });
    }, runs));
    line(QStringLiteral("store one receipt line at full size"), timed([&] { receipts.store(in); }, runs));
    line(QStringLiteral("issue from one line at 100 lines"), issueSmall);
    line(QStringLiteral("issue from one line at full size"), timed(issueOne, runs));
    return 0;
}
