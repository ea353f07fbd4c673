// The product receipt screen on large product tables: the first page of the
// receipt lines beside the raw engine, the screen shown with its three lists,
// and one harvest receipt (voucher number, cost, line, crop, totals) with 100
// and with the full number of receipt lines, standing crops and wage rows.
// Usage: bench_product_receipts [lines=100000] [runs=5]   (ARV_BENCH_ENGINE=postgresql for the server)
#include <QApplication>
#include <QElapsedTimer>

#include "bench_fill.h"
#include "bench_support.h"
#include "data/db.h"
#include "data/paged_list.h"
#include "data/session.h"
#include "data/voucher.h"
#include "data_generator.h"
#include "sales/product_receipt_screen.h"
#include "sales/product_receipt_service.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Receipt lines, standing crops on 1,000 plots and wage rows (bench data only).
void fill(Db& db, int count, int from)
{
    // Plots are P0 to P999 without padding. Rows 0, 1000, 2000 and so on all fall on P0.
    const auto plot = [](int i) { return QStringLiteral("P%1").arg(i % 1000); };
    // All three tables are filled in one transaction, then analysed.
    db.transaction([&] {
        insertRows(db, QStringLiteral("INSERT INTO cprk (入库单号, 产品类型, 名称, 数量, 单位, 等级, 规格, 成本价, 种植单位, 产地, 土地, "
                                      "入库时间, 保质期至, 种植时间, 经办人) VALUES "),
                   count, [&](int k) {
                       // from carries the numbering on, so fill(db, 100, 0) followed by fill(db,
                       // count - 100, 100) writes the same rows as one fill of count.
                       const int i = from + k;
                       return QStringLiteral("('CPRK20230101%1', '初级产品', '产品%2', %3, '吨', '一级', '大果', 12.5, '一分场', '山东', '%4', "
                                             "'2023-06-01 00:00:00', '2024-06-01 00:00:00', '2023-03-01 00:00:00', '李四')")
                           .arg(i / 10 + 1).arg(i % 50).arg(1 + i % 9).arg(plot(i));
                   });
        insertRows(db, QStringLiteral("INSERT INTO cpzz (土地编号, 所属单位, 类型, 名称, 规格, 数量, 单位, 金额, 种植时间, 备注) VALUES "),
                   count, [&](int k) {
                       const int i = from + k;
                       return QStringLiteral("('%1', '一分场', '蔬菜', '产品%2', '大果', %3, '吨', 10, '2024-03-01 00:00:00', '实际信息')")
                           .arg(plot(i)).arg(i % 50).arg(1 + i % 9);
                   });
        // Wage rows go to 200 worker numbers, 1 + i % 200, on the same plots as the crops.
        insertRows(db, QStringLiteral("INSERT INTO jjgz (编号, 姓名, 时间, 工作, 工资, 土地, 已发否) VALUES "), count, [&](int k) {
            const int i = from + k;
            return QStringLiteral("(%1, '临工', '2024-04-01 00:00:00', '采摘', 20, '%2', '未发')").arg(1 + i % 200).arg(plot(i));
        });
    });
    // ANALYZE sits inside fill, so the 100-row timing also runs with fresh statistics.
    db.exec(QStringLiteral("ANALYZE"));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = argOr(args, 1, 100000);
    const int runs = argOr(args, 2, 5);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << ScratchAccountSet::engineName(engine) << ", receipt lines, crops and wage rows: "
        << count << "\n";
    bench::ScratchAccountSet set(engine);
    Db& db = set.db();
    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    Session session = set.adminSession(clock);
    ProductReceiptService service(session);
    // One input is reused for every harvest receipt. Its voucher comes from newVoucher() once,
    // before any timing.
    ProductReceiptInput in{ProductReceiptService::newVoucher(), {}, QDate(2024, 6, 30), QStringLiteral("大果"),
                           QStringLiteral("一级"), QStringLiteral("吨"), QStringLiteral("2024-05-20"),
                           QStringLiteral("李四"), {}};
    const auto receiveOne = [&] {
        // The crop is looked up on each call as the highest cpzz rid. After the full fill, this is
        // a row from the large load rather than the first hundred.
        const qint64 crop = db.scalar(QStringLiteral("SELECT max(rid) FROM cpzz")).toLongLong();
        service.receiveHarvest(crop, in);
    };

    // The small timing runs before the bulk load, so it sees only the first 100 rows of each
    // table.
    fill(db, 100, 0);
    const Stats small = timed(receiveOne, runs);
    QElapsedTimer t;
    t.start();
    fill(db, count - 100, 100);
    out << "  generated in " << t.elapsed() << " ms\n";

    out << "first page of 200 receipt lines:\n";
    Raw rawEngine(db);
    const Stats raw = timed([&] {
        // The timestamps are cast to varchar(19), the length of a "yyyy-MM-dd hh:mm:ss" text.
        rawEngine.run("SELECT 入库单号, 产品类型, 名称, 加工后名称, 数量, 单位, 等级, 规格, 成本价, 种植单位, 产地, 土地, "
                   "CAST(入库时间 AS varchar(19)), CAST(保质期至 AS varchar(19)), CAST(种植时间 AS varchar(19)), 经办人, 备注, rid "
                   "FROM cprk ORDER BY rid LIMIT 200");
    }, runs);
    line(QStringLiteral("raw engine"), raw);
    const PagedList list(db, ProductReceiptService::receiptListQuery({}));
    const Stats page = timed([&] { list.page(nullptr, 200); }, runs);
    line(QStringLiteral("project: PagedList first page"), page, &raw);

    QuietPrompter prompter;
    ScreenContext context{&session, &prompter};
    ProductReceiptScreen screen(context);
    // presetHarvest runs as part of each shown-and-painted round, so its list loads count in the
    // screen time.
    const Stats shown = shownAndPainted(screen, runs, [&] { screen.presetHarvest(); });
    line(QStringLiteral("screen shown and painted (three lists, count)"), shown);

    out << "one harvest receipt:\n";
    // The full-size receipt is timed after the screen rounds, on the tables as they stand then.
    const Stats large = timed(receiveOne, runs);
    line(QStringLiteral("入库 at 100 lines"), small);
    line(QStringLiteral("入库 at the full size"), large);
    const Stats number = timed([&] {
        // The voucher number is drawn in its own transaction, isolating this part of the receipt
        // for timing.
        db.transaction([&] { nextVoucherNumber(db, QStringLiteral("cprk"), QStringLiteral("入库单号"), QStringLiteral("CPRK"), clock.today()); });
    }, runs);
    line(QStringLiteral("of which the next voucher number alone"), number);
    return 0;
}
