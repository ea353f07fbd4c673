/*
 * Tests for ProductSaleService. Each test builds a test account set (a database and a session),
 * adds stock lines to cprk through addLine, and drives sell, registerDamage, removeSale and the
 * list queries. It then reads the sale (xs), funds (zj), stock (cprk) and damage (psdj) tables
 * directly to check exactly what was written. Refusals are checked with ARV_COMPARE_REFUSED
 * against the service's own message functions. A Snapshot taken beforehand must compare equal
 * afterwards, so a refused call may change no row count and no stock quantity. The last test runs
 * two database clients at once against one line to show that its stock cannot be sold twice.
 */
#include "test_main.h"
#include <atomic>

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/rights.h"
#include "finance/funds_ledger.h"
#include "refusal.h"
#include "test_db.h"
#include "sales/product_sale_service.h"

using namespace arv;
using arv::test::TestAccountSet;

namespace {

// A product stock line as a receipt leaves it.
qint64 addLine(Db& db, const QString& name, double qty, const QString& processed = {},
               const QString& type = QStringLiteral("初级产品"), double cost = 2.5)
{
    // Returns the key db.insert gives the new row. The fixed planting unit and land "12" reappear
    // in the funds remark that sellBySettlement expects, and the default cost of 2.5 is raised to
    // 3 by the damage test, so its ten units cost 30 in all.
    return db.insert(QStringLiteral("cprk"), {{QStringLiteral("入库单号"), QStringLiteral("CPRK202405011")},
                                              {QStringLiteral("产品类型"), type},
                                              {QStringLiteral("名称"), name},
                                              {QStringLiteral("加工后名称"), processed},
                                              {QStringLiteral("数量"), qty},
                                              {QStringLiteral("单位"), QStringLiteral("公斤")},
                                              {QStringLiteral("等级"), QStringLiteral("一级")},
                                              {QStringLiteral("规格"), QStringLiteral("大果")},
                                              {QStringLiteral("成本价"), cost},
                                              {QStringLiteral("种植单位"), QStringLiteral("一分场")},
                                              {QStringLiteral("产地"), QStringLiteral("河北省沧州市")},
                                              {QStringLiteral("土地"), QStringLiteral("12")},
                                              {QStringLiteral("入库时间"), QDate(2024, 5, 1)},
                                              {QStringLiteral("保质期至"), QDate(2024, 6, 1)},
                                              {QStringLiteral("种植时间"), QDateTime(QDate(2024, 3, 2), QTime(8, 0))},
                                              {QStringLiteral("经办人"), QStringLiteral("张三")}});
}

// Starts every sale on the new-voucher item, so the service numbers the voucher itself. With the
// fixed date 2024-05-20, the first new voucher of that day comes back as CPXS202405201 and the
// next as CPXS202405202. Quantity, price and paid stay strings, exactly as a user would type them.
SaleInput sale(const QString& qty, const QString& price, Settlement how = Settlement::PaidNow,
               const QString& paid = {})
{
    SaleInput in;
    in.voucher = ProductSaleService::newVoucherItem();
    in.unit = QStringLiteral("公斤");
    in.price = price;
    in.quantity = qty;
    in.date = QStringLiteral("2024-05-20");
    in.handler = QStringLiteral("李四");
    in.buyer = QStringLiteral("王五");
    in.settlement = how;
    in.paid = paid;
    return in;
}

// The table name is concatenated into the SQL, so callers pass only fixed table names.
qint64 count(Db& db, const QString& table) { return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(); }
double stock(Db& db, qint64 key) { return db.scalar(QStringLiteral("SELECT 数量 FROM cprk WHERE rid = ?"), {key}).toDouble(); }

// Tables a refused action must leave as they were.
struct Snapshot {
    // Row counts of sales, funds and stock, plus the line's quantity. The defaulted == compares
    // all four exactly, so even a tiny change to the stock fails the check.
    qint64 sales, funds, lines;
    double qty;
    bool operator==(const Snapshot&) const = default;
};
Snapshot snap(Db& db, qint64 key) { return {count(db, "xs"), count(db, "zj"), count(db, "cprk"), stock(db, key)}; }

}  // namespace

class TstProductSaleService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void sellBySettlement_data();
    void sellBySettlement();
    void sellingAllRemovesLine();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void longNamesStoreCompletelyOrRefuseBeforeWriting();
    void chosenVoucherGathersLinesAndCustomerType();
    void removeSaleKeepsStockAndFunds();
    void lineGoneMeanwhileIsRefused();
    void needsFundsRight();
    void damage();
    void deepProcessingRefusesProcessedProduct();
    void queriesAndTotals();
    void twoClientsCannotOversell();
};

// "how" is the integer value of Settlement, with 0 paid now, 1 unpaid and 2 partly. It is also
// used as an index into settlementChoices() when checking the remark.
void TstProductSaleService::sellBySettlement_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("state");
    QTest::addColumn<double>("rest");
    QTest::addColumn<double>("booked");  // -1: no funds entry
    // 4 × 25 = 100, all of it booked as income, with nothing left unsettled.
    QTest::newRow("paid now") << 0 << "25" << "" << 100.0 << "已结算，并入账" << 0.0 << 100.0;
    QTest::newRow("unpaid") << 1 << "25" << "" << 100.0 << "未结算，未入账" << 100.0 << -1.0;
    // Paying 40 of 100 leaves 60 unsettled and books only the 40 that was paid.
    QTest::newRow("partly") << 2 << "25" << "40" << 100.0 << "部分结算，部分入账" << 60.0 << 40.0;
    // 0.1 × 4 and 0.3 − 0.1 are inexact in binary; the stored figures are not.
    QTest::newRow("inexact partly") << 2 << "0.1" << "0.1" << 0.4 << "部分结算，部分入账" << 0.3 << 0.1;
    // Paying the whole 0.4 under partial settlement still records the partial state, but with 0
    // left unsettled.
    QTest::newRow("partly all of it") << 2 << "0.1" << "0.4" << 0.4 << "部分结算，部分入账" << 0.0 << 0.4;
}

void TstProductSaleService::sellBySettlement()
{
    QFETCH(int, how);
    QFETCH(QString, price);
    QFETCH(QString, paid);
    QFETCH(double, amount);
    QFETCH(QString, state);
    QFETCH(double, rest);
    QFETCH(double, booked);
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    // 10.5 − 4 = 6.5 is exact in binary, so the stock can be compared exactly below.
    const qint64 line = addLine(db, QStringLiteral("苹果"), 10.5);
    const SaleOutcome out = ProductSaleService(s).sell(line, sale(QStringLiteral("4"), price, Settlement(how), paid));
    QCOMPARE(out.voucher, QStringLiteral("CPXS202405201"));
    QCOMPARE(stock(db, line), 6.5);
    QVERIFY(!out.lineRemoved);
    const RowSet xs = db.select(QStringLiteral("SELECT 出库单号, 商品名称, 数量, 金额, 结款情况, 未结金额, 种植单位, 产地, "
                                               "种植时间, 规格, 等级, 日期 FROM xs"));
    QCOMPARE(xs.size(), 1);
    QCOMPARE(xs.value(0, 0).toString(), out.voucher);
    QCOMPARE(xs.value(0, 1).toString(), QStringLiteral("苹果"));
    QCOMPARE(xs.value(0, 2).toInt(), 4);
    QCOMPARE(xs.value(0, 3).toDouble(), amount);
    QCOMPARE(xs.value(0, 4).toString(), state);
    QCOMPARE(xs.value(0, 5).toDouble(), rest);
    QCOMPARE(xs.value(0, 6).toString(), QStringLiteral("一分场"));
    QCOMPARE(xs.value(0, 7).toString(), QStringLiteral("河北省沧州市"));
    // The line was planted at 08:00, but the sale row keeps only the day, at midnight.
    QCOMPARE(xs.value(0, 8).toString(), QStringLiteral("2024-03-02 00:00:00"));  // the planting day
    QCOMPARE(xs.value(0, 9).toString(), QStringLiteral("大果"));
    QCOMPARE(xs.value(0, 11).toString(), QStringLiteral("2024-05-20 00:00:00"));
    const RowSet zj = db.select(QStringLiteral("SELECT 类型, 金额, 时间, 备注 FROM zj"));
    // An unpaid sale writes no funds row, and its outcome reports fundsId −1.
    if (booked < 0) {
        QCOMPARE(zj.size(), 0);
        QCOMPARE(out.fundsId, -1);
        return;
    }
    QCOMPARE(zj.size(), 1);
    QCOMPARE(zj.value(0, 0).toString(), QStringLiteral("产品销售额"));
    QCOMPARE(zj.value(0, 1).toDouble(), booked);
    QCOMPARE(zj.value(0, 2).toString(), QStringLiteral("2024-05-20 00:00:00"));
    // The remark combines the line's planting unit, land and product name with the text of the
    // chosen settlement.
    QCOMPARE(zj.value(0, 3).toString(),
             QStringLiteral("一分场12地的产品：苹果；") + ProductSaleService::settlementChoices().at(how));
    // The ledger's income in fen must equal the booked amount after conversion by storedFen.
    QCOMPARE(FundsLedger(db).totals().incomeFen, storedFen(booked));
}

void TstProductSaleService::sellingAllRemovesLine()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    // Selling all 3 of 3 leaves exactly zero, so the stock line is deleted and only the sale row
    // remains.
    const qint64 line = addLine(db, QStringLiteral("梨"), 3);
    const SaleOutcome out = ProductSaleService(s).sell(line, sale(QStringLiteral("3"), QStringLiteral("2")));
    QVERIFY(out.lineRemoved);
    QCOMPARE(count(db, "cprk"), 0);
    QCOMPARE(count(db, "xs"), 1);
}

void TstProductSaleService::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("buyer");
    QTest::addColumn<QString>("message");
    const QString ok = QStringLiteral("2024-05-20");
    const QString b = QStringLiteral("王五");
    QTest::newRow("no quantity") << "" << "2" << 0 << "" << ok << b << ProductSaleService::missingInputMessage();
    QTest::newRow("no price") << "1" << " " << 0 << "" << ok << b << ProductSaleService::missingInputMessage();
    QTest::newRow("over stock") << "11" << "2" << 0 << "" << ok << b << ProductSaleService::overStockMessage();
    QTest::newRow("fraction") << "1.5" << "2" << 0 << "" << ok << b << ProductSaleService::quantityNotWholeMessage();
    QTest::newRow("text quantity") << "abc" << "2" << 0 << "" << ok << b << ProductSaleService::quantityNotWholeMessage();
    // Twenty digits cannot be read as a whole count, so this is refused as not whole rather than
    // as over stock.
    QTest::newRow("huge quantity") << "99999999999999999999" << "2" << 0 << "" << ok << b
                                   << ProductSaleService::quantityNotWholeMessage();
    QTest::newRow("zero quantity") << "0" << "2" << 0 << "" << ok << b << ProductSaleService::quantityNotPositiveMessage();
    QTest::newRow("negative quantity") << "-3" << "2" << 0 << "" << ok << b
                                       << ProductSaleService::quantityNotPositiveMessage();
    QTest::newRow("text price") << "1" << "两元" << 0 << "" << ok << b << ProductSaleService::priceNotANumberMessage();
    QTest::newRow("nan price") << "1" << "nan" << 0 << "" << ok << b << ProductSaleService::priceNotANumberMessage();
    QTest::newRow("negative price") << "1" << "-2" << 0 << "" << ok << b << ProductSaleService::badPriceMessage();
    // The price alone is above the price ceiling.
    QTest::newRow("huge price") << "1" << "1000000000001" << 0 << "" << ok << b << ProductSaleService::badPriceMessage();
    // 999999999999 passes the price check, but 10 of them exceed the amount ceiling. The money
    // message is prefixed with the field's label.
    QTest::newRow("amount over ceiling") << "10" << "999999999999" << 0 << "" << ok << b
                                         << QStringLiteral("金额：") + amountTooLargeMessage();
    // 1 × 0.333 keeps three decimals, finer than a fen, so it is refused rather than rounded.
    QTest::newRow("amount below a fen") << "1" << "0.333" << 0 << "" << ok << b
                                        << QStringLiteral("金额：") + tooManyDecimalsMessage();
    // A well-formed date that does not exist on the calendar is refused like free text.
    QTest::newRow("bad date") << "1" << "2" << 0 << "" << "2024-02-30" << b << ProductSaleService::badDateMessage();
    QTest::newRow("text date") << "1" << "2" << 0 << "" << "昨天" << b << ProductSaleService::badDateMessage();
    // 2 × 50 = 100, and paying 100.01 is more than the amount due.
    QTest::newRow("paid above amount") << "2" << "50" << 2 << "100.01" << ok << b << ProductSaleService::overAmountMessage();
    QTest::newRow("paid zero") << "2" << "50" << 2 << "0" << ok << b << ProductSaleService::zeroPaymentMessage();
    QTest::newRow("paid negative") << "2" << "50" << 2 << "-5" << ok << b
                                   << QStringLiteral("结款金额：") + negativeAmountMessage();
    QTest::newRow("paid text") << "2" << "50" << 2 << "五十" << ok << b
                               << QStringLiteral("结款金额：") + notAMoneyAmountMessage();
    QTest::newRow("buyer control char") << "1" << "2" << 0 << "" << ok << QStringLiteral("王\x01五")
                                        << QStringLiteral("“客户名称”中含有不允许的控制字符（如换行、制表符或空字符）！");
    // Thirty-one characters, one more than the thirty a customer name may hold.
    QTest::newRow("buyer too long") << "1" << "2" << 0 << "" << ok << QString(31, QChar(u'客'))
                                    << QStringLiteral("“客户名称”的内容太长，最多 30 个字符！");
}

void TstProductSaleService::refusalsWriteNothing()
{
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(int, how);
    QFETCH(QString, paid);
    QFETCH(QString, date);
    QFETCH(QString, buyer);
    QFETCH(QString, message);
    // The database and the line are created once and shared by every data row. This works only
    // because every row is refused; each row's snapshot is taken from whatever the earlier rows
    // left behind.
    static arv::test::SharedAccountSet shared;
    TestAccountSet& set = shared.get();
    Session s = set.session();
    Db& db = set.db();
    // −1 means the shared line has not been added yet.
    static qint64 line = -1;
    if (line < 0) line = addLine(db, QStringLiteral("苹果"), 10);
    const Snapshot before = snap(db, line);
    SaleInput in = sale(qty, price, Settlement(how), paid);
    in.date = date;
    in.buyer = buyer;
    ARV_COMPARE_REFUSED(ProductSaleService(s).sell(line, in), message);
    QVERIFY(snap(db, line) == before);
    // No row may book income, so the total stays zero across all rows.
    QCOMPARE(FundsLedger(db).totals().incomeFen, Fen(0));
}

void TstProductSaleService::longNamesStoreCompletelyOrRefuseBeforeWriting()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    // A 40-character name is wider than the old 20 of the sale row: it stores whole.
    const QString longName(40, QChar(u'果'));
    const qint64 line = addLine(db, longName, 10);
    // The sale copies the full 40-character name into the sale row.
    ProductSaleService(s).sell(line, sale(QStringLiteral("1"), QStringLiteral("3")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 商品名称 FROM xs")).toString(), longName);
    // A processed product with long names makes a funds remark over 100
    // characters: refused before the stock, the money or the sale is written.
    const qint64 processed = addLine(db, longName, 10, QString(40, QChar(u'汁')), QStringLiteral("深加工产品"));
    const Snapshot before = snap(db, processed);
    const Fen income = FundsLedger(db).totals().incomeFen;
    ARV_COMPARE_REFUSED(ProductSaleService(s).sell(processed, sale(QStringLiteral("1"), QStringLiteral("3"))),
                        QStringLiteral("“备注”的内容太长，最多 100 个字符！"));
    QVERIFY(snap(db, processed) == before);
    QCOMPARE(FundsLedger(db).totals().incomeFen, income);
    // Unpaid, nothing goes to the funds ledger, so the sale goes through.
    ProductSaleService(s).sell(processed, sale(QStringLiteral("1"), QStringLiteral("3"), Settlement::Unpaid));
    // For a processed product, the sale row stores the processed name. ORDER BY rid DESC picks the
    // newest sale.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 商品名称 FROM xs ORDER BY rid DESC")).toString(), QString(40, QChar(u'汁')));
}

void TstProductSaleService::chosenVoucherGathersLinesAndCustomerType()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    // A known customer with a type. Sales to this buyer copy the type into the sale row, and a
    // buyer missing from kh gets an empty type.
    db.insert(QStringLiteral("kh"), {{QStringLiteral("姓名"), QStringLiteral("王五")}, {QStringLiteral("客户类型"), QStringLiteral("批发商")}});
    const qint64 a = addLine(db, QStringLiteral("苹果"), 10);
    const qint64 b = addLine(db, QStringLiteral("梨"), 10);
    ProductSaleService svc(s);
    // The first sale opens a new voucher, and the second sale passes that number back to join it.
    const QString v = svc.sell(a, sale(QStringLiteral("2"), QStringLiteral("1.5"))).voucher;
    SaleInput second = sale(QStringLiteral("3"), QStringLiteral("2"), Settlement::Unpaid);
    second.voucher = v;
    QCOMPARE(svc.sell(b, second).voucher, v);
    SaleInput stranger = sale(QStringLiteral("1"), QStringLiteral("2"));
    stranger.buyer = QStringLiteral("路人");
    // Each new-voucher sale takes the next number of the day, here 202.
    QCOMPARE(svc.sell(b, stranger).voucher, QStringLiteral("CPXS202405202"));
    const RowSet rows = svc.voucherRows(v);
    QCOMPARE(rows.size(), 2);
    // 2 × 1.5 + 3 × 2 = 9 across the two rows of the shared voucher.
    QCOMPARE(rows.value(0, QStringLiteral("金额")).toDouble() + rows.value(1, QStringLiteral("金额")).toDouble(), 9.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM xs WHERE 客户类型 = ?"), {QStringLiteral("批发商")}).toInt(), 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 客户类型 FROM xs WHERE 客户名称 = ?"), {QStringLiteral("路人")}).toString(), QString());
    // The choice list starts with the new-voucher item, followed by the existing vouchers in
    // order.
    QCOMPARE(svc.saleVouchers(), (QStringList{QStringLiteral("新的出库单"), v, QStringLiteral("CPXS202405202")}));
    // The new-voucher item is not a real voucher, so asking for its rows is refused.
    ARV_COMPARE_REFUSED(svc.voucherRows(ProductSaleService::newVoucherItem()), ProductSaleService::noVoucherMessage());
}

void TstProductSaleService::removeSaleKeepsStockAndFunds()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const qint64 line = addLine(db, QStringLiteral("苹果"), 10);
    ProductSaleService svc(s);
    const SaleOutcome out = svc.sell(line, sale(QStringLiteral("2"), QStringLiteral("5")));
    // Removing a sale deletes only its sale row. The 2 sold are not returned to stock, and the
    // funds entry stays.
    svc.removeSale(out.saleKey);
    QCOMPARE(count(db, "xs"), 0);
    QCOMPARE(stock(db, line), 8.0);
    QCOMPARE(count(db, "zj"), 1);
    // A second removal finds the row gone, and a negative key is refused as no row chosen.
    ARV_COMPARE_REFUSED(svc.removeSale(out.saleKey), rowGoneMessage());
    ARV_COMPARE_REFUSED(svc.removeSale(-1), ProductSaleService::noRowMessage());
}

void TstProductSaleService::lineGoneMeanwhileIsRefused()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const qint64 line = addLine(db, QStringLiteral("苹果"), 10);
    // Deleting the line first mimics another client removing it between choosing and selling.
    db.deleteRow(QStringLiteral("cprk"), line);
    ARV_COMPARE_REFUSED(ProductSaleService(s).sell(line, sale(QStringLiteral("1"), QStringLiteral("1"))), rowGoneMessage());
    QCOMPARE(count(db, "zj"), 0);
    QCOMPARE(count(db, "xs"), 0);
}

void TstProductSaleService::needsFundsRight()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 line = addLine(set.db(), QStringLiteral("苹果"), 10);
    // Without the funds right, every call is refused with the same message, including the
    // read-only lists and drop-downs.
    s.permissions.funds = false;
    ProductSaleService svc(s);
    const QString refusal = rightRefusal(Right::Funds);
    ARV_COMPARE_REFUSED(svc.sell(line, sale(QStringLiteral("1"), QStringLiteral("1"))), refusal);
    ARV_COMPARE_REFUSED(svc.registerDamage(line, QStringLiteral("1"), QStringLiteral("碰伤"), false), refusal);
    ARV_COMPARE_REFUSED(svc.removeSale(1), refusal);
    ARV_COMPARE_REFUSED(svc.deepProcessingSource(line), refusal);
    // The lists too: stock, sales (with the buyers' names), damage, the drop-downs.
    ARV_COMPARE_REFUSED(svc.stock({}), refusal);
    ARV_COMPARE_REFUSED(svc.expiring(s.now()), refusal);
    ARV_COMPARE_REFUSED(svc.sales({}), refusal);
    ARV_COMPARE_REFUSED(svc.damages(), refusal);
    ARV_COMPARE_REFUSED(svc.count(ProductSaleService::salesQuery({})), refusal);
    ARV_COMPARE_REFUSED(svc.salesTotal(ProductSaleService::salesQuery({})), refusal);
    ARV_COMPARE_REFUSED(svc.customerNames(), refusal);
    ARV_COMPARE_REFUSED(svc.saleNames(), refusal);
    ARV_COMPARE_REFUSED(svc.saleVouchers(), refusal);
    ARV_COMPARE_REFUSED(svc.stockNames(), refusal);
    ARV_COMPARE_REFUSED(svc.stockLands(), refusal);
    ARV_COMPARE_REFUSED(svc.line(line), refusal);
    // The refused sale wrote nothing.
    QCOMPARE(count(set.db(), "xs"), 0);
}

void TstProductSaleService::damage()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    ProductSaleService svc(s);
    // Ten units at a cost of 3 give a total line cost of 30.
    const qint64 line = addLine(db, QStringLiteral("苹果"), 10, {}, QStringLiteral("初级产品"), 3);
    // 11 is more than the 10 in stock, the reason is blank, and zero is refused. None of these
    // writes a damage row.
    ARV_COMPARE_REFUSED(svc.registerDamage(line, QStringLiteral("11"), QStringLiteral("碰伤"), true),
                        ProductSaleService::damageOverMessage());
    ARV_COMPARE_REFUSED(svc.registerDamage(line, QStringLiteral("2"), QStringLiteral(" "), false),
                        ProductSaleService::damageMissingMessage());
    ARV_COMPARE_REFUSED(svc.registerDamage(line, QStringLiteral("0"), QStringLiteral("碰伤"), false),
                        ProductSaleService::damageZeroMessage());
    QCOMPARE(count(db, "psdj"), 0);
    // Part of the line: the line's total cost stays 30.
    QCOMPARE(svc.registerDamage(line, QStringLiteral("4"), QStringLiteral("碰伤"), false), DamageResult::Registered);
    const RowSet l = db.select(QStringLiteral("SELECT 数量, 成本价, 备注 FROM cprk WHERE rid = ?"), {line});
    // 10 − 4 leaves 6, and the cost price rises to 30 / 6 = 5 so the total cost stays 30.
    QCOMPARE(l.value(0, 0).toDouble(), 6.0);
    QCOMPARE(l.value(0, 1).toDouble(), 5.0);
    QCOMPARE(l.value(0, 2).toString(), QStringLiteral("最近有4公斤被破损出库"));
    // The whole rest asks first; without the answer nothing happens.
    QCOMPARE(svc.registerDamage(line, QStringLiteral("6"), QStringLiteral("霉变"), false), DamageResult::NeedsConfirmation);
    // Still only the first damage row, so the unconfirmed request wrote nothing.
    QCOMPARE(count(db, "psdj"), 1);
    // With confirmation the line is removed, and the note records the loss as 6 × 5 = 30.00.
    QCOMPARE(svc.registerDamage(line, QStringLiteral("6"), QStringLiteral("霉变"), true), DamageResult::Registered);
    QCOMPARE(count(db, "cprk"), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 情况说明 FROM psdj ORDER BY rid DESC")).toString(),
             QStringLiteral("霉变<全部破损,损失30.00>"));
}

void TstProductSaleService::deepProcessingRefusesProcessedProduct()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    ProductSaleService svc(s);
    const qint64 raw = addLine(db, QStringLiteral("苹果"), 10);
    const qint64 juice = addLine(db, QStringLiteral("苹果"), 10, QStringLiteral("苹果汁"), QStringLiteral("深加工产品"));
    // A primary product can be chosen as the source, and its own key comes back.
    QCOMPARE(svc.deepProcessingSource(raw).key, raw);
    ARV_COMPARE_REFUSED(svc.deepProcessingSource(juice), ProductSaleService::alreadyProcessedMessage());
    QCOMPARE(count(db, "cprk"), 2);  // choosing hands nothing over yet
}

void TstProductSaleService::queriesAndTotals()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    ProductSaleService svc(s);
    const qint64 a = addLine(db, QStringLiteral("苹果"), 10);
    addLine(db, QStringLiteral("梨"), 5);
    // Two sales on 2024-05-20 and one dated with slashes on 1 April, which is accepted too.
    svc.sell(a, sale(QStringLiteral("1"), QStringLiteral("0.1")));
    svc.sell(a, sale(QStringLiteral("1"), QStringLiteral("0.2")));
    SaleInput old = sale(QStringLiteral("1"), QStringLiteral("100"));
    old.date = QStringLiteral("2024/4/1");
    svc.sell(a, old);
    // The name filter finds only one line; filtering by land finds both lines on land "12".
    QCOMPARE(svc.count(svc.stockQuery({QStringLiteral("梨"), {}})), 1);
    QCOMPARE(svc.count(svc.stockQuery({{}, QStringLiteral("12")})), 2);
    QCOMPARE(svc.stockNames(), (QStringList{QStringLiteral("苹果"), QStringLiteral("梨")}));
    // A sales query limited to 13–20 May leaves out the April sale.
    const ListQuery recent = svc.salesQuery({false, {}, true, QDate(2024, 5, 13), QDate(2024, 5, 20)});
    QCOMPARE(svc.count(recent), 2);
    // 0.1 + 0.2 sums to exactly 0.3.
    QCOMPARE(ProductSaleService::salesSummary(svc.count(recent), svc.salesTotal(recent)),
             QStringLiteral("共2条记录  金额合计：0.30元"));
    // 0.1 + 0.2 + 100 = 100.30, which is 10030 fen.
    QCOMPARE(svc.salesTotal(svc.salesQuery({})), Fen(10030));
    // Both lines count as expiring at the session's current time.
    QCOMPARE(svc.count(svc.expiringQuery(s.now())), 2);
    // 0.1 × 3 is shown as 0.30, without binary noise.
    QCOMPARE(ProductSaleService::tradeValueText(QStringLiteral("0.1"), QStringLiteral("3")),
             QStringLiteral("此交易销售额为：0.30元人民币"));
    // An amount that cannot be saved (over two decimals) is not rounded into a valid one.
    QCOMPARE(ProductSaleService::tradeValueText(QStringLiteral("0.333"), QStringLiteral("3")),
             QStringLiteral("此交易销售额为：0.999元人民币"));
}

void TstProductSaleService::twoClientsCannotOversell()
{
    // The race is repeated three times, each on a fresh database.
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        const qint64 line = addLine(set.db(), QStringLiteral("苹果"), 10);
        std::atomic<int> sold{0}, refused{0};
        // Two clients, each on its own Db, both try to sell 6 of the 10. Exactly one may succeed.
        // Any refusal other than over-stock is rethrown and lands in failures.
        const QStringList failures = arv::test::runClients(set.name(), 2, [&](int, Db& db, arv::test::ClientBarrier&) {
            // A fixed clock keeps both clients on the same sale date.
            FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
            Session s;
            s.db = &db;
            s.permissions = Permissions::all();
            s.clock = &clock;
            try {
                ProductSaleService(s).sell(line, sale(QStringLiteral("6"), QStringLiteral("10")));
                ++sold;
            } catch (const Refused& r) {
                if (r.message() != ProductSaleService::overStockMessage()) throw;
                ++refused;
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(sold.load(), 1);
        QCOMPARE(refused.load(), 1);
        Db& db = set.db();
        QCOMPARE(stock(db, line), 4.0);
        QCOMPARE(count(db, "xs"), 1);
        QCOMPARE(count(db, "zj"), 1);
        // The one sale books 6 × 10 = 60.00, which is 6000 fen.
        QCOMPARE(FundsLedger(db).totals().incomeFen, Fen(6000));
    }
}

ARV_TEST_GUILESS_MAIN(TstProductSaleService)
#include "tst_product_sale_service.moc"
