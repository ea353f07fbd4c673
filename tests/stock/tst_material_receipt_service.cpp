/*
 * Tests MaterialReceiptService against a test database. Storing a receipt writes a line to sprk
 * and adds to the per-material totals row in spzrk. Unless the price is zero, it also books a
 * negative purchase in zj. Each test builds a TestAccountSet, takes its session and constructs the
 * service on it. The set's clock moves the date, and its second client changes rows from outside
 * the service. Further cases cover deletion against the totals, refusal of bad input with nothing
 * written, money rounded to whole fen, the grid's filters and summaries, the inventory right, and
 * two clients storing at once.
 */
#include "test_main.h"

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "refusal.h"
#include "test_db.h"
#include "stock/material_receipt_service.h"

using namespace arv;
using namespace arv::test;

namespace {

using Service = MaterialReceiptService;

// With the defaults the amount is 20 × 85.5 = 1710. The voucher is the service's new-voucher item,
// so store assigns a fresh number.
NewMaterialReceipt receipt(const QString& quantity = QStringLiteral("20"), const QString& price = QStringLiteral("85.5"))
{
    NewMaterialReceipt r;
    r.voucher = Service::newVoucherItem();
    r.supplier = QStringLiteral("丰收农资公司");
    r.type = QStringLiteral("肥料");
    r.name = QStringLiteral("复合肥");
    r.spec = QStringLiteral("50kg/袋");
    r.unit = QStringLiteral("袋");
    r.handler = QStringLiteral("张三");
    r.remark = QStringLiteral("春耕备肥");
    r.unitPrice = price;
    r.quantity = quantity;
    r.receivedAt = QStringLiteral("2024-05-20");
    r.expiry = QDate(2025, 5, 20);
    return r;
}

// The table name is pasted into the SQL text, so only the fixed table names the tests pass may go
// here.
int count(Db& db, const char* table) { return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt(); }

// Rows are ordered by rid, so row 0 is the first material whose totals row was created.
RowSet totalsRows(Db& db)
{
    return db.select(QStringLiteral("SELECT 商品类型, 商品名称, 商品规格, 商品单位, 商品数量, 商品金额 FROM spzrk ORDER BY rid"));
}

}  // namespace

class TstMaterialReceiptService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void storeWritesLineTotalsAndPurchase();
    void firstVoucherAndContinuationOnALaterDay();
    void twoLinesOnOneVoucher();
    void priceZeroBooksNothing();
    void totalsPerTypeNameAndSpec();
    void deleteFollowsTheTotalsRule_data();
    void deleteFollowsTheTotalsRule();
    void badInputRefusedAndNothingWritten_data();
    void badInputRefusedAndNothingWritten();
    void inexactDecimalsSumToWholeFen();
    void queriesAndSummary();
    void refusedWithoutInventoryRight();
    void lineGoneRefused();
    void twoClientsStoringTheSameNewMaterialShareOneTotalsRow();
};

void TstMaterialReceiptService::storeWritesLineTotalsAndPurchase()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    NewMaterialReceipt in = receipt();
    // The padding around the name is trimmed before storing; the stored line below holds the bare
    // name.
    in.name = QStringLiteral("  复合肥 ");
    const MaterialReceiptStored out = service.store(in);
    QCOMPARE(out.voucher, QStringLiteral("SPRK202405201"));
    const RowSet line = db.select(QStringLiteral("SELECT 入库单号, 供应商名称, 商品类型, 商品名称, 商品规格, 商品数量, 商品单位, "
                                                 "商品单价, 金额, 入库时间, 经办人, 保质期至, 备注 FROM sprk WHERE rid = ?"),
                                  {out.lineRid});
    QCOMPARE(line.rows.first(), (QVariantList{"SPRK202405201", "丰收农资公司", "肥料", "复合肥", "50kg/袋", 20.0, "袋", 85.5,
                                              1710.0, "2024-05-20 00:00:00", "张三", "2025-05-20 00:00:00", "春耕备肥"}));
    QCOMPARE(totalsRows(db).rows.first(), (QVariantList{"肥料", "复合肥", "50kg/袋", "袋", 20.0, 1710.0}));
    const RowSet funds = db.select(QStringLiteral("SELECT 类型, 金额, 时间, 备注 FROM zj WHERE \"ID\" = ?"), {out.fundsId});
    // The purchase is booked as a negative amount, -1710 for 20 × 85.5. Its remark quotes the name
    // and joins the quantity with its unit.
    QCOMPARE(funds.rows.first(), (QVariantList{"购买肥料", -1710.0, "2024-05-20 00:00:00", "购买\"复合肥\"20袋"}));
}

void TstMaterialReceiptService::firstVoucherAndContinuationOnALaterDay()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    QCOMPARE(service.store(receipt()).voucher, QStringLiteral("SPRK202405201"));
    set.clock().set(QDateTime(QDate(2024, 6, 3), QTime(8, 0)));
    // Storing after the clock moves to a later day continues from the previous voucher number
    // rather than starting a new sequence.
    QCOMPARE(service.store(receipt()).voucher, QStringLiteral("SPRK202405202"));
    QCOMPARE(service.voucherItems(), (QStringList{"新的入库单", "SPRK202405201", "SPRK202405202"}));
    // The latest voucher deleted: its number is not handed out again.
    const RowSet lines = service.allLines();
    service.remove(lines.value(1, QStringLiteral("rid")).toLongLong());
    QCOMPARE(service.store(receipt()).voucher, QStringLiteral("SPRK202405203"));
}

void TstMaterialReceiptService::twoLinesOnOneVoucher()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    // The first line is 2 × 10 = 20, on a newly numbered voucher.
    const QString v = service.store(receipt(QStringLiteral("2"), QStringLiteral("10"))).voucher;
    NewMaterialReceipt second = receipt(QStringLiteral("3"), QStringLiteral("0.5"));
    // The voucher is padded with spaces but must still attach this line to the same voucher.
    second.voucher = QStringLiteral(" ") + v + QStringLiteral(" ");
    second.name = QStringLiteral("尿素");
    QCOMPARE(service.store(second).voucher, v);
    const RowSet lines = service.voucherLines(v);
    QCOMPARE(lines.size(), 2);
    // The second line's amount is 3 × 0.5 = 1.5.
    QCOMPARE(lines.value(1, QStringLiteral("金额")).toDouble(), 1.5);
    // Asking for the lines of an empty voucher is refused with the fixed message checked on the
    // next line.
    ARV_COMPARE_REFUSED(service.voucherLines(QString()), Service::noVoucherChosenMessage());
    QCOMPARE(Service::noVoucherChosenMessage(), QStringLiteral("请选择一条入库信息！"));
}

void TstMaterialReceiptService::priceZeroBooksNothing()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    // Three spellings of zero must each skip the purchase booking, which store signals with
    // fundsId -1.
    for (const char* price : {"0", "0.0", "00"}) {
        const MaterialReceiptStored out = service.store(receipt(QStringLiteral("5"), QString::fromUtf8(price)));
        QCOMPARE(out.fundsId, qint64(-1));
    }
    Db& db = set.db();
    QCOMPARE(count(db, "zj"), 0);
    QCOMPARE(count(db, "sprk"), 3);
    // Three lines of 5 merge into one totals row of 15, with a value of 0.
    QCOMPARE(totalsRows(db).rows.first(), (QVariantList{"肥料", "复合肥", "50kg/袋", "袋", 15.0, 0.0}));
}

void TstMaterialReceiptService::totalsPerTypeNameAndSpec()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    service.store(receipt(QStringLiteral("10.2"), QStringLiteral("1")));
    service.store(receipt(QStringLiteral("10.2"), QStringLiteral("1")));
    NewMaterialReceipt other = receipt(QStringLiteral("1"), QStringLiteral("1"));
    other.spec = QStringLiteral("25kg/袋");
    service.store(other);
    const RowSet t = totalsRows(set.db());
    // A different spec makes its own totals row, even with the same type and name.
    QCOMPARE(t.size(), 2);
    // The stored quantity total is read in single precision (10.2 becomes
    // 10.1999998…); the value total follows the money rule in whole fen.
    QCOMPARE(t.value(0, 4).toDouble(), 20.3999998092651);
    QCOMPARE(t.value(0, 5).toDouble(), 20.4);
    QCOMPARE(t.value(1, 2).toString(), QStringLiteral("25kg/袋"));
    QCOMPARE(service.totals(QStringLiteral("种子")).size(), 0);
    QCOMPARE(service.totals(QStringLiteral("肥料")).size(), 2);
}

void TstMaterialReceiptService::deleteFollowsTheTotalsRule_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<double>("totalAfter");  // -1: totals row gone
    QTest::newRow("only line 10.2: totals go") << "10.2" << QString() << -1.0;
    QTest::newRow("one of two: totals lowered") << "4" << "6" << 6.0;
    // This row relies on the test forcing the stored total to 3 before it deletes a line of 5.
    QTest::newRow("line above totals: unchanged") << "5" << QString() << 3.0;
}

void TstMaterialReceiptService::deleteFollowsTheTotalsRule()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(double, totalAfter);
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    const qint64 rid = service.store(receipt(first, QStringLiteral("2"))).lineRid;
    if (!second.isEmpty()) service.store(receipt(second, QStringLiteral("2")));
    // Only the third row lowers the stored total below the line's quantity. Removing the line then
    // leaves that total as it was.
    if (totalAfter == 3.0) db.exec(QStringLiteral("UPDATE spzrk SET 商品数量 = 3"));
    service.remove(rid);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sprk WHERE rid = ?"), {rid}).toInt(), 0);
    const RowSet t = totalsRows(db);
    if (totalAfter < 0) {
        QCOMPARE(t.size(), 0);
    } else {
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.value(0, 4).toDouble(), totalAfter);
        // With 6 left at a unit price of 2, the totals value is 12.
        if (!second.isEmpty()) QCOMPARE(t.value(0, 5).toDouble(), 12.0);
    }
    // The purchase booking stays.
    QCOMPARE(count(db, "zj"), second.isEmpty() ? 1 : 2);
}

void TstMaterialReceiptService::badInputRefusedAndNothingWritten_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no supplier") << "supplier" << "  " << "请选择供应商名称！";
    QTest::newRow("type all") << "type" << "全部" << "请选择生产资料类型！";
    QTest::newRow("no name") << "name" << "" << "请输入商品名称或数量！";
    QTest::newRow("no quantity") << "quantity" << "" << "请输入商品名称或数量！";
    QTest::newRow("no price") << "price" << "" << "请输入商品单价，无单价请输入“0”！";
    QTest::newRow("two points") << "price" << "1..2" << "商品单价不是有效的数字！";
    QTest::newRow("letters") << "quantity" << "abc" << "商品数量不是有效的数字！";
    QTest::newRow("zero quantity") << "quantity" << "0" << "商品数量必须大于0！";
    QTest::newRow("negative quantity") << "quantity" << "-3" << "商品数量必须大于0！";
    QTest::newRow("negative price") << "price" << "-1" << "商品单价不能小于0！";
    QTest::newRow("huge quantity") << "quantity" << "10000000001" << "商品数量不能超过1000000000！";
    // 20 × 99999999999 = 1999999999980. That exceeds the amount limit, even though the price alone
    // is under its own limit.
    QTest::newRow("huge amount") << "price" << "99999999999" << "金额不能超过1000000000000元！";
    QTest::newRow("huge price") << "price" << "1000000000001" << "商品单价不能超过1000000000000元！";
    QTest::newRow("bad date") << "date" << "2024-13-01" << "入库日期不是有效的日期（如2024-05-20）！";
    QTest::newRow("date words") << "date" << "五月二十日" << "入库日期不是有效的日期（如2024-05-20）！";
    // 41 copies of one character exceed the 40-character limit on the name.
    QTest::newRow("long name") << "name" << QString(41, QChar(0x80A5)) << "“商品名称”的内容太长，最多 40 个字符！";
    QTest::newRow("control char") << "name" << "复合\x07肥" << "“商品名称”中含有不允许的控制字符（如换行、制表符或空字符）！";
    // An empty message marks the one row where store must succeed rather than refuse.
    QTest::newRow("long remark for funds") << "name" << QString(40, QChar(0x80A5)) << "";
}

void TstMaterialReceiptService::badInputRefusedAndNothingWritten()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    NewMaterialReceipt in = receipt();
    if (field == u"supplier") in.supplier = value;
    if (field == u"type") in.type = value;
    if (field == u"name") in.name = value;
    if (field == u"quantity") in.quantity = value;
    if (field == u"price") in.unitPrice = value;
    if (field == u"date") in.receivedAt = value;
    if (message.isEmpty()) {
        // A 40-character name fits its column; the purchase remark made of it still fits 100.
        service.store(in);
        QCOMPARE(count(set.db(), "zj"), 1);
        return;
    }
    ARV_COMPARE_REFUSED(service.store(in), message);
    Db& db = set.db();
    // None of the three tables was written: line, totals and funds are all empty.
    QCOMPARE(count(db, "sprk") + count(db, "spzrk") + count(db, "zj"), 0);
    // After a refusal the next store still gets the first number, so the refusal used up no
    // voucher number.
    QCOMPARE(service.store(receipt()).voucher, QStringLiteral("SPRK202405201"));
}

void TstMaterialReceiptService::inexactDecimalsSumToWholeFen()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    service.store(receipt(QStringLiteral("1"), QStringLiteral("0.1")));
    service.store(receipt(QStringLiteral("1"), QStringLiteral("0.2")));
    service.store(receipt(QStringLiteral("3"), QStringLiteral("0.333")));  // 0.999 yuan: 1.00 in fen
    Db& db = set.db();
    // Amounts are rounded to fen before they are summed: 0.10 + 0.20 + 1.00 = 1.30.
    QCOMPARE(Service::summaryText(service.allLines()), QStringLiteral("共3条库存记录    合计价值：1.30元"));
    QCOMPARE(totalsRows(db).value(0, 5).toDouble(), 1.3);
    // The last purchase is booked as -1.00, the rounded amount, not -0.999.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 金额 FROM zj ORDER BY \"ID\" DESC LIMIT 1")).toDouble(), -1.0);
}

void TstMaterialReceiptService::queriesAndSummary()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    service.store(receipt(QStringLiteral("2"), QStringLiteral("3")));
    // This line is 4 × 2.5 = 10, entered with a slash-separated date, which store accepts.
    NewMaterialReceipt seed = receipt(QStringLiteral("4"), QStringLiteral("2.5"));
    seed.type = QStringLiteral("种子");
    seed.name = QStringLiteral("玉米种子");
    seed.receivedAt = QStringLiteral("2024/5/1");
    service.store(seed);
    MaterialReceiptFilter f;
    QCOMPARE(service.lines(f).size(), 2);
    f.byType = true;
    f.type = QStringLiteral("种子");
    QCOMPARE(service.lines(f).size(), 1);
    f.byDate = true;
    f.from = QDate(2024, 5, 13);
    f.to = QDate(2024, 5, 20);
    // Neither line matches both filters at once: the seed line falls outside the date window, and
    // the other line is not of the seed type.
    QCOMPARE(service.lines(f).size(), 0);
    // allTypes drops the type condition but keeps the dates, so the week holds only the 2 × 3 = 6
    // line.
    f.type = Service::allTypes();
    const RowSet week = service.lines(f);
    QCOMPARE(week.size(), 1);
    QCOMPARE(Service::summaryText(week), QStringLiteral("共1条库存记录    合计价值：6.00元"));
    // The grid's paged list and summary select the same lines.
    QCOMPARE(service.lineSummary(f), QStringLiteral("共1条库存记录    合计价值：6.00元"));
    QCOMPARE(service.lineList(f)->page(nullptr, 200).size(), 1);
    // An empty filter selects both lines: 6 + 10 = 16.
    QCOMPARE(service.lineSummary({}), QStringLiteral("共2条库存记录    合计价值：16.00元"));
    QCOMPARE(Service::summaryText(service.allLines()), QStringLiteral("共2条库存记录    合计价值：16.00元"));
    const RowSet report = service.stockReport();
    QCOMPARE(report.size(), 2);
    QCOMPARE(report.columns.first(), QStringLiteral("供应商名称"));
    // The last type item is compared exactly, trailing space included.
    QCOMPARE(Service::typeItems().last(), QStringLiteral("其它 "));
}

void TstMaterialReceiptService::refusedWithoutInventoryRight()
{
    TestAccountSet set;
    Session s = set.session();
    // The inventory right is cleared before the service is built. Store, listing and removal are
    // each refused with the same right message.
    s.permissions.inventory = false;
    Service service(s);
    ARV_COMPARE_REFUSED(service.store(receipt()), rightRefusal(Right::Inventory));
    ARV_COMPARE_REFUSED(service.allLines(), rightRefusal(Right::Inventory));
    ARV_COMPARE_REFUSED(service.remove(1), rightRefusal(Right::Inventory));
}

void TstMaterialReceiptService::lineGoneRefused()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    const qint64 rid = service.store(receipt()).lineRid;
    // Another client deletes the line first, so remove finds it gone and leaves the totals row in
    // place.
    set.secondClient()->deleteRow(QStringLiteral("sprk"), rid);
    ARV_COMPARE_REFUSED(service.remove(rid), rowGoneMessage());
    QCOMPARE(totalsRows(set.db()).size(), 1);
}

// Two clients receive the same new material at once: one totals row holds
// both quantities, and the two vouchers have different numbers.
void TstMaterialReceiptService::twoClientsStoringTheSameNewMaterialShareOneTotalsRow()
{
    TestAccountSet set;
    constexpr int rounds = 4;
    // Each client runs with its own Db, and the session is pointed at that Db before the service
    // is built on it.
    const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
        Session s = set.session();
        s.db = &db;
        Service service(s);
        for (int i = 0; i < rounds; ++i) {
            // The barrier starts both clients' stores of the same new name together in every
            // round.
            barrier.arriveAndWait();
            NewMaterialReceipt in = receipt(QStringLiteral("1.5"), QStringLiteral("2"));
            in.name = QStringLiteral("新材料%1").arg(i);
            in.handler = QStringLiteral("客户端%1").arg(client);
            service.store(in);
        }
    });
    QCOMPARE(failures, QStringList());
    Db& db = set.db();
    // Each round leaves one totals row holding 1.5 + 1.5 = 3. Each client's store gets its own
    // voucher and booking, giving 2 × rounds of each.
    QCOMPARE(count(db, "spzrk"), rounds);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM spzrk WHERE 商品数量 = 3")).toInt(), rounds);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT 入库单号) FROM sprk")).toInt(), 2 * rounds);
    QCOMPARE(count(db, "zj"), 2 * rounds);
}

ARV_TEST_GUILESS_MAIN(TstMaterialReceiptService)
#include "tst_material_receipt_service.moc"
