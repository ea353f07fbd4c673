/*
 * Checks the stock and sales queries of ProductReportService against a test database. The tests
 * fill tables through small insert helpers and ask the service for a RowSet. They then compare a
 * column's values in row order, so both the filtering and the sort order are checked. The last
 * test checks which right each query needs.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "refusal.h"
#include "test_db.h"
#include "sales/product_report_service.h"

using namespace arv;
using namespace arv::test;

namespace {

// Inserts one stock line into cprk with a fixed voucher number, type and unit. Expiry is passed as
// a QVariant so a test can leave it null, as the 黄瓜 line does.
void addLine(Db& db, const QString& name, double quantity, const QVariant& expiry, double cost)
{
    db.insert(QStringLiteral("cprk"), {{QStringLiteral("入库单号"), QStringLiteral("CPRK202405201")},
                                       {QStringLiteral("产品类型"), QStringLiteral("初级产品")},
                                       {QStringLiteral("名称"), name},
                                       {QStringLiteral("数量"), quantity},
                                       {QStringLiteral("单位"), QStringLiteral("吨")},
                                       {QStringLiteral("成本价"), cost},
                                       {QStringLiteral("保质期至"), expiry}});
}

// Inserts one settled sale into xs. Quantity is fixed at 2 and 单价 is half the amount, so price ×
// quantity matches 金额; for example, an amount of 30 gives a 单价 of 15.
void addSale(Db& db, const QString& number, const QDate& day, double amount)
{
    db.insert(QStringLiteral("xs"), {{QStringLiteral("出库单号"), number},
                                     {QStringLiteral("客户名称"), QStringLiteral("王五")},
                                     {QStringLiteral("商品名称"), QStringLiteral("西红柿")},
                                     {QStringLiteral("数量"), 2},
                                     {QStringLiteral("单价"), amount / 2},
                                     {QStringLiteral("金额"), amount},
                                     {QStringLiteral("日期"), QDateTime(day, QTime(0, 0))},
                                     {QStringLiteral("结款情况"), QStringLiteral("已结算，并入账")},
                                     {QStringLiteral("未结金额"), 0.0}});
}

// Collects one column as strings in row order, so comparing it with a list checks both which rows
// came back and their order.
QStringList column(const RowSet& rs, const QString& name)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, name).toString();
    return out;
}

}  // namespace

class TstProductReportService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void stockRowsDistinctLatestExpiryFirst();
    void salesRowsInRangeDistinctNewestFirst();
    void rights();
};

// Four lines go in, two of them identical, and three come out. The duplicate is dropped, the later
// expiry sorts first and the line with no expiry comes last. Row 0 is the 葡萄 line, so its cost is
// 20. Without cost, the column stays in the result but holds null in every row.
void TstProductReportService::stockRowsDistinctLatestExpiryFirst()
{
    TestAccountSet set;
    Session s = set.session();
    addLine(set.db(), QStringLiteral("黄瓜"), 1, QVariant(), 5);
    addLine(set.db(), QStringLiteral("西红柿"), 2, QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 10);
    addLine(set.db(), QStringLiteral("西红柿"), 2, QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 10);  // printed once
    addLine(set.db(), QStringLiteral("葡萄"), 3, QDateTime(QDate(2024, 7, 1), QTime(0, 0)), 20);
    const RowSet rs = ProductReportService(s).stockRows(true);
    QCOMPARE(column(rs, QStringLiteral("名称")), (QStringList{"葡萄", "西红柿", "黄瓜"}));
    QCOMPARE(rs.value(0, QStringLiteral("成本价")).toDouble(), 20.0);
    const RowSet noCost = ProductReportService(s).stockRows(false);
    QCOMPARE(noCost.size(), 3);
    QVERIFY(noCost.columns.contains(QStringLiteral("成本价")));
    for (int r = 0; r < noCost.size(); ++r) QVERIFY(noCost.value(r, QStringLiteral("成本价")).isNull());
}

// Sales on both ends of the range are kept and the days just outside it are dropped. The two
// identical lines become one, leaving two voucher numbers with the later day first. rangeText
// joins the two ISO dates around 至, and a range with no sales gives an empty RowSet.
void TstProductReportService::salesRowsInRangeDistinctNewestFirst()
{
    TestAccountSet set;
    Session s = set.session();
    addSale(set.db(), QStringLiteral("CPXS202405011"), QDate(2024, 4, 30), 10);  // before the range
    addSale(set.db(), QStringLiteral("CPXS202405012"), QDate(2024, 5, 1), 20);
    addSale(set.db(), QStringLiteral("CPXS202405013"), QDate(2024, 5, 20), 30);
    addSale(set.db(), QStringLiteral("CPXS202405013"), QDate(2024, 5, 20), 30);  // identical: printed once
    addSale(set.db(), QStringLiteral("CPXS202405014"), QDate(2024, 5, 21), 40);  // after the range
    const RowSet rs = ProductReportService(s).salesRows(QDate(2024, 5, 1), QDate(2024, 5, 20));
    QCOMPARE(column(rs, QStringLiteral("出库单号")), (QStringList{"CPXS202405013", "CPXS202405012"}));
    QCOMPARE(ProductReportService::rangeText(QDate(2024, 5, 1), QDate(2024, 5, 20)),
             QStringLiteral("2024-05-01至2024-05-20"));
    QVERIFY(ProductReportService(s).salesRows(QDate(2023, 1, 1), QDate(2023, 12, 31)).isEmpty());
}

// With no rights at all, the stock query is refused for lacking production management and the
// sales query for lacking funds. Funds alone allows the stock query without cost, which is empty
// because nothing was inserted, but not the one with cost.
void TstProductReportService::rights()
{
    TestAccountSet set;
    Session none = set.session();
    none.permissions = Permissions{};
    ARV_COMPARE_REFUSED(ProductReportService(none).stockRows(true), rightRefusal(Right::ProductionManagement));
    ARV_COMPARE_REFUSED(ProductReportService(none).salesRows(QDate(2024, 5, 1), QDate(2024, 5, 2)),
                        rightRefusal(Right::Funds));
    Session funds = none;
    funds.permissions.funds = true;
    QVERIFY(ProductReportService(funds).stockRows(false).isEmpty());
    // Cost prices only with production management.
    ARV_COMPARE_REFUSED(ProductReportService(funds).stockRows(true), rightRefusal(Right::ProductionManagement));
}

ARV_TEST_GUILESS_MAIN(TstProductReportService)
#include "tst_product_report_service.moc"
