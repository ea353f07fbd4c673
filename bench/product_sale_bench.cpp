// The product issue screen on large stock and sales tables: the first page of
// the stock and sales lists, the screen shown with them, and one sale (voucher
// number, stock decrease, funds entry, sale row) at 100 sales and at the full
// size; side by side with the raw engine (SQLite C API / libpq on the same
// connection) doing the same reads and writes.
// Usage: bench_product_sales [rows=100000] [runs=5]   (ARV_BENCH_ENGINE=postgresql for the server)
#include <QApplication>
#include <QElapsedTimer>

#include "bench_fill.h"
#include "bench_support.h"
#include "data/db.h"
#include "data/paged_list.h"
#include "data/session.h"
#include "data_generator.h"
#include "sales/product_sale_screen.h"
#include "sales/product_sale_service.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Each stock line holds 1000000 units, so repeated sales of one unit from the same line never
// exhaust it.
void fillStock(Db& db, int count)
{
    insertRows(db, QStringLiteral("INSERT INTO cprk (入库单号, 产品类型, 名称, 数量, 单位, 等级, 规格, 成本价, 种植单位, 产地, 土地, "
                                  "入库时间, 保质期至, 种植时间, 经办人) VALUES "),
               count, [](int i) {
                   // The voucher suffix is i + 1 and restarts at each call. The bulk fill
                   // therefore repeats the numbers of the first 100 lines.
                   return QStringLiteral("('CPRK20230101%1', '初级产品', '产品%2', 1000000, '公斤', '一级', '大果', 2.5, '一分场', "
                                         "'河北省沧州市', '%3', '2023-05-01 00:00:00', '2024-06-01 00:00:00', '2023-03-01 00:00:00', '张三')")
                       .arg(i + 1)
                       .arg(i % 50)
                       .arg(i % 30);
               });
}

void fillSales(Db& db, int count)
{
    insertRows(db, QStringLiteral("INSERT INTO xs (出库单号, 客户名称, 商品名称, 数量, 单位, 单价, 金额, 规格, 等级, 经办人, 日期, "
                                  "客户类型, 结款情况, 未结金额, 种植单位, 产地, 种植时间) VALUES "),
               count, [](int i) {
                   // Every generated sale is settled, with 0 left unpaid.
                   return QStringLiteral("('CPXS20230101%1', '王五', '产品%2', 10, '公斤', 4.5, 45, '大果', '一级', '李四', "
                                         "'2023-06-01 00:00:00', '批发商', '已结算，并入账', 0, '一分场', '河北省沧州市', "
                                         "'2023-03-01 00:00:00')")
                       .arg(i + 1)
                       .arg(i % 50);
               });
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = argOr(args, 1, 100000);
    const int runs = argOr(args, 2, 5);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << ScratchAccountSet::engineName(engine) << ", stock lines and sales: " << rows << "\n";

    bench::ScratchAccountSet set(engine);
    Db& db = set.db();
    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    Session session = set.adminSession(clock);
    Raw raw(db);
    ProductSaleService sales(session);
    SaleInput in{ProductSaleService::newVoucherItem(), QStringLiteral("公斤"), QStringLiteral("4.5"), QStringLiteral("1"),
                 QStringLiteral("2024-05-20"), QStringLiteral("李四"), QStringLiteral("王五"), Settlement::PaidNow, {}};

    fillStock(db, 100);
    fillSales(db, 100);
    // Every sale, at both sizes and in all variants, decreases the same first stock line.
    const qint64 lineKey = db.scalar(QStringLiteral("SELECT MIN(rid) FROM cprk")).toLongLong();
    // Timed before the bulk fill, so this is the sale against 100 stock lines and 100 sales.
    const Stats saleSmall = timed([&] { sales.sell(lineKey, in); }, runs);

    QElapsedTimer t;
    t.start();
    fillStock(db, rows - 100);
    fillSales(db, rows - 100);
    // Statistics are gathered once, after both bulk fills.
    db.exec(QStringLiteral("ANALYZE"));
    out << "  generated in " << t.elapsed() << " ms\n";

    out << "first page of 200 rows:\n";
    const Stats rawStock = timed([&] { raw.run("SELECT * FROM cprk ORDER BY rid LIMIT 200"); }, runs);
    line(QStringLiteral("raw engine: stock"), rawStock);
    const PagedList stock(db, ProductSaleService::stockQuery({}));
    line(QStringLiteral("project: stock"), timed([&] { stock.page(nullptr, 200); }, runs), &rawStock);
    const Stats rawSales = timed([&] { raw.run("SELECT * FROM xs ORDER BY rid LIMIT 200"); }, runs);
    line(QStringLiteral("raw engine: sales"), rawSales);
    const PagedList salesList(db, ProductSaleService::salesQuery({}));
    line(QStringLiteral("project: sales"), timed([&] { salesList.page(nullptr, 200); }, runs), &rawSales);
    // The sum is taken in fen: each amount is times 100, rounded, then cast to bigint, as the
    // summary line reports it.
    const Stats rawTotal = timed([&] { raw.run("SELECT count(*), SUM(CAST(ROUND(金额 * 100) AS bigint)) FROM xs"); }, runs);
    line(QStringLiteral("raw engine: sales count and sum"), rawTotal);
    const ListQuery all = ProductSaleService::salesQuery({});
    // This timing covers the count, the total and the building of the summary text.
    line(QStringLiteral("project: summary line (count, sum in fen)"),
         timed([&] { ProductSaleService::salesSummary(sales.count(all), sales.salesTotal(all)); }, runs), &rawTotal);

    out << "screen:\n";
    QuietPrompter prompter;
    ScreenContext context{&session, &prompter};
    ProductSaleScreen screen(context);
    const Stats shown = shownAndPainted(screen, runs);
    line(QStringLiteral("screen shown and painted (three lists, summary)"), shown);

    out << "one sale at 100 sales and at " << rows << ":\n";
    const Stats saleLarge = timed([&] { sales.sell(lineKey, in); }, runs);
    // On SQLite, BEGIN IMMEDIATE takes the write lock at the start, as a write transaction would.
    // PostgreSQL gets a plain BEGIN.
    const QByteArray begin = engine == Engine::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN";
    const Stats rawSale = timed([&] {
        raw.run(begin);
        // The raw sale mirrors the service's steps: read the last voucher, read the line, decrease
        // it, then insert the funds and sale rows.
        raw.run("SELECT 出库单号 FROM xs ORDER BY 出库单号 DESC LIMIT 1");
        raw.run(QByteArray("SELECT * FROM cprk WHERE rid = ") + QByteArray::number(lineKey));
        raw.run(QByteArray("UPDATE cprk SET 数量 = 数量 - 1 WHERE rid = ") + QByteArray::number(lineKey));
        raw.run("INSERT INTO zj (类型, 金额, 时间, 备注) VALUES ('产品销售额', 4.5, '2024-05-20 00:00:00', 'x')");
        raw.run("INSERT INTO xs (出库单号, 客户名称, 商品名称, 数量, 金额) VALUES ('CPXS202405209999', 'x', 'y', 1, 4.5)");
        // Rolling back leaves the tables unchanged, so each raw run repeats on the same data.
        raw.run("ROLLBACK");
    }, runs);
    line(QStringLiteral("raw engine: read line, update, two inserts (rolled back)"), rawSale);
    // Both service timings are compared with the same raw sale.
    line(QStringLiteral("销售 at 100 sales"), saleSmall, &rawSale);
    line(QStringLiteral("销售 at the full size"), saleLarge, &rawSale);
    // The same without drawing a new voucher number (onto the voucher just used).
    in.voucher = db.scalar(QStringLiteral("SELECT 出库单号 FROM xs ORDER BY rid DESC")).toString();
    line(QStringLiteral("销售 at the full size onto a chosen voucher"), timed([&] { sales.sell(lineKey, in); }, runs), &rawSale);
    return 0;
}
