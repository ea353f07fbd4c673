/*
 * Tests stock issues and receipts against a test database. Each case seeds receipt lines in sprk
 * with addLine and issues from them through take, which wraps takeFromStock in a transaction. It
 * then checks the returned StockTake, the lowered or deleted line, the rows in spck and the
 * voucher numbers drawn. Refused issues must leave the line and spck unchanged and use up no
 * voucher number. Most cases run in both Double and Single precision, covering remainders that
 * must reach exactly zero, remainders just above zero, and two clients competing for one line.
 */
#include "test_main.h"
#include <cmath>
#include <limits>

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/voucher.h"
#include "refusal.h"
#include "test_db.h"
#include "stock/material_stock.h"

using namespace arv;
using namespace arv::test;

namespace {

// Passed to takeFromStock as the text to refuse with when an issue exceeds the stock, and compared
// against in the refusal checks below.
const QString kTooMuch = QStringLiteral("输入的数量大于库存的数量，请重新输入！");
// Every issue row carries this day, so the first issue voucher drawn in a fresh account set ends
// in sequence 1 after this day's date part.
const QDate kToday(2024, 5, 20);

// Inserts a receipt line with fixed supplier, goods and unit and returns its rid. The amount is
// stored as quantity × price, so 10 at 2.5 stores 25. Lines left on the default voucher differ
// only in rid.
qint64 addLine(Db& db, double quantity, double price, const QString& voucher = QStringLiteral("SPRK202405011"))
{
    return db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), voucher},
                                             {QStringLiteral("供应商名称"), QStringLiteral("丰收农资")},
                                             {QStringLiteral("商品类型"), QStringLiteral("肥料")},
                                             {QStringLiteral("商品名称"), QStringLiteral("复合肥")},
                                             {QStringLiteral("商品规格"), QStringLiteral("50kg")},
                                             {QStringLiteral("商品数量"), quantity},
                                             {QStringLiteral("商品单位"), QStringLiteral("袋")},
                                             {QStringLiteral("商品单价"), price},
                                             {QStringLiteral("金额"), quantity * price}});
}

// Issue row for the same goods type, name and unit as addLine's line, with today set to kToday. No
// voucher is set here, so takeFromStock draws a new one.
MaterialIssueRow issueOf(double quantity)
{
    MaterialIssueRow r;
    r.type = QStringLiteral("肥料");
    r.name = QStringLiteral("复合肥");
    r.unit = QStringLiteral("袋");
    r.handler = QStringLiteral("张三");
    r.issuedAt = QStringLiteral("2024-05-20");
    r.quantity = quantity;
    r.today = kToday;
    return r;
}

// Each call is its own transaction, so a sequence of takes commits step by step. A refusal raised
// inside leaves take without a result, which the refusal checks catch.
StockTake take(Db& db, qint64 rid, double quantity, StockPrecision p = StockPrecision::Double)
{
    StockTake t;
    db.transaction([&] { t = takeFromStock(db, rid, issueOf(quantity), p, kTooMuch); });
    return t;
}

// The column name is spliced into the SQL text, while the rid is bound as a parameter.
QVariant lineValue(Db& db, qint64 rid, const char* column)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM sprk WHERE rid = ?").arg(QString::fromUtf8(column)), {rid});
}

int count(Db& db, const char* table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
}

}  // namespace

class TstMaterialStock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void partialIssueLowersQuantityAndValue();
    void exactRemainderDeletesTheLine_data();
    void exactRemainderDeletesTheLine();
    void tooMuchRefusedAndNothingWritten_data();
    void tooMuchRefusedAndNothingWritten();
    void nearlyTheWholeLineLeavesTheRest_data();
    void nearlyTheWholeLineLeavesTheRest();
    void badQuantityOrDateRefused_data();
    void badQuantityOrDateRefused();
    void lineGoneRefused();
    void singlePrecisionRemainderKeepsTheFloatResult();
    void reReceivedLineWithoutSupplierTypeOrSpecIsIssued();
    void issuesKeepTheirVoucherOrDrawNewOnes();
    void twoClientsNeverTakeMoreThanTheStock();
};

// Taking 4 of 10 at 2.5 leaves 6, and the stored amount becomes 6 × 2.5 = 15. lineAmount reports
// the line's amount before the issue, 25.
void TstMaterialStock::partialIssueLowersQuantityAndValue()
{
    TestAccountSet set;
    Db& db = set.db();
    const qint64 rid = addLine(db, 10, 2.5);
    const qint64 sibling = addLine(db, 10, 2.5);  // an equal line of the same voucher stays untouched
    const StockTake t = take(db, rid, 4);
    // Voucher form: the SPCK prefix, kToday's date, then sequence 1.
    QCOMPARE(t.voucher, QStringLiteral("SPCK202405201"));
    QCOMPARE(t.remainder, 6.0);
    QVERIFY(!t.lineDeleted);
    QCOMPARE(t.lineAmount, 25.0);
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), 6.0);
    QCOMPARE(lineValue(db, rid, "金额").toDouble(), 15.0);
    QCOMPARE(lineValue(db, sibling, "商品数量").toDouble(), 10.0);
    // Column order used below: 0 voucher, 2 name, 3 quantity, 6 issue time.
    const RowSet issue = db.select(QStringLiteral("SELECT 出库单号, 商品类型, 商品名称, 数量, 单位, 经办人, 出库时间 FROM spck WHERE rid = ?"),
                                   {t.issueRid});
    QCOMPARE(issue.size(), 1);
    QCOMPARE(issue.value(0, 0).toString(), QStringLiteral("SPCK202405201"));
    QCOMPARE(issue.value(0, 2).toString(), QStringLiteral("复合肥"));
    QCOMPARE(issue.value(0, 3).toDouble(), 4.0);
    // The date-only issue text is stored with a midnight time.
    QCOMPARE(issue.value(0, 6).toString(), QStringLiteral("2024-05-20 00:00:00"));
}

void TstMaterialStock::exactRemainderDeletesTheLine_data()
{
    QTest::addColumn<double>("stock");
    QTest::addColumn<QList<double>>("issues");
    QTest::addColumn<int>("precision");
    // The precision column is 0 for Double and 1 for Single.
    QTest::newRow("whole") << 10.0 << QList<double>{10.0} << 0;
    // 0.1 then 0.2 must still empty a line of 0.3, even though their binary sum misses 0.3.
    QTest::newRow("0.1+0.2 of 0.3") << 0.3 << QList<double>{0.1, 0.2} << 0;
    // The stock here is the binary sum of 0.1 and 0.2, and issuing a typed 0.3 must still reach
    // zero.
    QTest::newRow("0.3 of 0.1+0.2") << (0.1 + 0.2) << QList<double>{0.3} << 0;
    QTest::newRow("10.2 single") << 10.2 << QList<double>{10.2} << 1;
    // After 0.7 the stored remainder is a float-rounded figure, and the following 9.5 must still
    // empty the line.
    QTest::newRow("0.7 then 9.5 of 10.2 single") << 10.2 << QList<double>{0.7, 9.5} << 1;
    // A stored single-precision remainder is the same single figure as the typed one.
    QTest::newRow("10.2 of 10.1999998092651 single") << 10.1999998092651 << QList<double>{10.2} << 1;
    // Large figures: 1,000,000 − 999,999.5 leaves 0.5, and the next 0.5 must delete the line.
    QTest::newRow("999,999.5 then 0.5 of 1,000,000") << 1e6 << QList<double>{999999.5, 0.5} << 0;
    QTest::newRow("999,999.5 then 0.5 of 1,000,000 single") << 1e6 << QList<double>{999999.5, 0.5} << 1;
}

void TstMaterialStock::exactRemainderDeletesTheLine()
{
    QFETCH(double, stock);
    QFETCH(QList<double>, issues);
    QFETCH(int, precision);
    TestAccountSet set;
    Db& db = set.db();
    const qint64 rid = addLine(db, stock, 3);
    StockTake last;
    // Only the last StockTake is kept, because only the final issue is expected to delete the
    // line.
    for (double q : issues) last = take(db, rid, q, precision ? StockPrecision::Single : StockPrecision::Double);
    QVERIFY(last.lineDeleted);
    QCOMPARE(last.remainder, 0.0);
    // The line is gone from sprk, and each issue, including the deleting one, wrote one spck row.
    QCOMPARE(count(db, "sprk"), 0);
    QCOMPARE(count(db, "spck"), int(issues.size()));
}

void TstMaterialStock::tooMuchRefusedAndNothingWritten_data()
{
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<int>("precision");
    // Every overdraft row runs once in Double and once in Single, with " single" appended to the
    // name.
    for (int p : {0, 1}) {
        const char* at = p ? " single" : "";
        QTest::addRow("one more%s", at) << 10.0 << 11.0 << p;
        // Overdrafts as small as 0.01 must be refused.
        QTest::addRow("just above%s", at) << 0.3 << 0.31 << p;
        QTest::addRow("huge%s", at) << 10.0 << 1e9 << p;
        // More than the stock by more than single precision can blur.
        QTest::addRow("1,000,001 of 1,000,000%s", at) << 1e6 << 1000001.0 << p;
        QTest::addRow("1,000,000.5 of 1,000,000%s", at) << 1e6 << 1000000.5 << p;
        QTest::addRow("1,000,000.9 of 1,000,000%s", at) << 1e6 << 1000000.9 << p;
        QTest::addRow("10,000.009 of 10,000%s", at) << 1e4 << 10000.009 << p;
    }
    // Double-precision steps compare exactly.
    QTest::newRow("10.2 of 10.1999998092651") << 10.1999998092651 << 10.2 << 0;
    QTest::newRow("1,000,000.1 of 1,000,000") << 1e6 << 1000000.1 << 0;
}

void TstMaterialStock::tooMuchRefusedAndNothingWritten()
{
    QFETCH(double, stock);
    QFETCH(double, quantity);
    QFETCH(int, precision);
    TestAccountSet set;
    Db& db = set.db();
    const qint64 rid = addLine(db, stock, 2);
    // The refusal must carry exactly the message handed to takeFromStock.
    ARV_COMPARE_REFUSED(take(db, rid, quantity, precision ? StockPrecision::Single : StockPrecision::Double), kTooMuch);
    // The line keeps its full quantity after the refusal.
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), stock);
    QCOMPARE(count(db, "spck"), 0);
    // The refused action drew no voucher number: the next issue gets the first one.
    QCOMPARE(take(db, rid, stock / 2).voucher, QStringLiteral("SPCK202405201"));
}

void TstMaterialStock::nearlyTheWholeLineLeavesTheRest_data()
{
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("rest");
    for (int p : {0, 1}) {
        const char* at = p ? " single" : "";
        // The rest column is the remainder expected to stay on the line.
        QTest::addRow("999,999.5 of 1,000,000%s", at) << 1e6 << 999999.5 << p << 0.5;
        QTest::addRow("9,999.5 of 10,000%s", at) << 1e4 << 9999.5 << p << 0.5;
        QTest::addRow("999,999 of 1,000,000%s", at) << 1e6 << 999999.0 << p << 1.0;
    }
}

// A remainder that is not 0 is never deleted.
void TstMaterialStock::nearlyTheWholeLineLeavesTheRest()
{
    QFETCH(double, stock);
    QFETCH(double, quantity);
    QFETCH(int, precision);
    QFETCH(double, rest);
    TestAccountSet set;
    Db& db = set.db();
    const qint64 rid = addLine(db, stock, 2);
    const StockTake t = take(db, rid, quantity, precision ? StockPrecision::Single : StockPrecision::Double);
    // Even in Single, 0.5 left of 1,000,000 is kept and not rounded away into a deletion.
    QVERIFY(!t.lineDeleted);
    QCOMPARE(t.remainder, rest);
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), rest);
    // The stored amount is recomputed from the rest at the line price of 2.
    QCOMPARE(lineValue(db, rid, "金额").toDouble(), rest * 2);
    QCOMPARE(count(db, "spck"), 1);
}

void TstMaterialStock::badQuantityOrDateRefused_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    // NaN and infinity get their own message, separate from the sign and size checks.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero and negative quantities share one message.
    QTest::newRow("zero") << 0.0 << "2024-05-20" << "数量必须大于0！";
    QTest::newRow("negative") << -1.0 << "2024-05-20" << "数量必须大于0！";
    QTest::newRow("nan") << nan << "2024-05-20" << "数量不是有效的数字！";
    QTest::newRow("inf") << inf << "2024-05-20" << "数量不是有效的数字！";
    // 1e10 lies above the limit named in the message.
    QTest::newRow("too large") << 1e10 << "2024-05-20" << "数量不能超过1000000000！";
    QTest::newRow("date text") << 1.0 << "明天" << "出库日期不是有效的日期（如2024-05-20）！";
    // A calendar day that does not exist is refused, as are mixed separators and a trailing
    // control character below.
    QTest::newRow("date 2-30") << 1.0 << "2024-02-30" << "出库日期不是有效的日期（如2024-05-20）！";
    QTest::newRow("date mixed separators") << 1.0 << "2024-5/20" << "出库日期不是有效的日期（如2024-05-20）！";
    QTest::newRow("date control char") << 1.0 << "2024-05-20\x01" << "出库日期不是有效的日期（如2024-05-20）！";
}

void TstMaterialStock::badQuantityOrDateRefused()
{
    QFETCH(double, quantity);
    QFETCH(QString, date);
    QFETCH(QString, message);
    TestAccountSet set;
    Db& db = set.db();
    const qint64 rid = addLine(db, 10, 2);
    // The row is built here instead of through take, because take fixes the date.
    MaterialIssueRow r = issueOf(quantity);
    r.issuedAt = date;
    ARV_COMPARE_REFUSED(db.transaction([&] { takeFromStock(db, rid, r, StockPrecision::Double, kTooMuch); }), message);
    // Neither a quantity refusal nor a date refusal touches the line or spck.
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), 10.0);
    QCOMPARE(count(db, "spck"), 0);
}

void TstMaterialStock::lineGoneRefused()
{
    TestAccountSet set;
    Db& db = set.db();
    const qint64 rid = addLine(db, 10, 2);
    // A second client deletes the line after its rid is known, before the issue runs.
    auto other = set.secondClient();
    other->deleteRow(QStringLiteral("sprk"), rid);
    ARV_COMPARE_REFUSED(take(db, rid, 1), rowGoneMessage());
    QCOMPARE(count(db, "spck"), 0);
    // An over-long remark is refused by the column check and writes nothing either.
    const qint64 rid2 = addLine(db, 10, 2);
    MaterialIssueRow r = issueOf(1);
    // 101 copies of one character.
    r.remark = QString(101, QChar(0x5730));
    // Only checks that some refusal happened, not which message it carried.
    QVERIFY(!refusal([&] { db.transaction([&] { takeFromStock(db, rid2, r, StockPrecision::Double, kTooMuch); }); }).isEmpty());
    QCOMPARE(lineValue(db, rid2, "商品数量").toDouble(), 10.0);
    QCOMPARE(count(db, "spck"), 0);
}

void TstMaterialStock::singlePrecisionRemainderKeepsTheFloatResult()
{
    // Single subtracts in float and keeps the float result widened to double, so 10.3 − 0.1 gives
    // 10.1999998092651 instead of 10.2.
    QCOMPARE(stockRemainder(10.3, 0.1, StockPrecision::Single), 10.1999998092651);
    QCOMPARE(stockRemainder(10.2, 0.1, StockPrecision::Single), 10.1000003814697);
    QCOMPARE(stockRemainder(0.3, 0.1, StockPrecision::Double), 0.2);
    // Figures are taken as written (15 digits): 0.1 + 0.2 is 0.3.
    QVERIFY(remainderIsZero(stockRemainder(0.3, 0.1 + 0.2, StockPrecision::Double), 0.3, StockPrecision::Double));
    // The second argument is the stock the remainder came from; 0.001 of 10 is not zero in either
    // precision.
    QVERIFY(!remainderIsZero(0.001, 10, StockPrecision::Double));
    QVERIFY(!remainderIsZero(0.001, 10, StockPrecision::Single));
    // 1e-9 of 1 counts as zero only in Single, where it lies below float resolution near 1.
    QVERIFY(!remainderIsZero(1e-9, 1, StockPrecision::Double));
    QVERIFY(remainderIsZero(1e-9, 1, StockPrecision::Single));
    // 0.5 of 1e6 stays non-zero even in Single.
    QVERIFY(!remainderIsZero(0.5, 1e6, StockPrecision::Single));
    // A negative remainder (an overdraft of 0.009) is not zero either, so it cannot be absorbed as
    // a rounding error.
    QVERIFY(!remainderIsZero(-0.009, 1e4, StockPrecision::Single));
    TestAccountSet set;
    Db& db = set.db();
    // Taking 0.1 of 10.2 at 1.5 in Single stores the float remainder, while the amount compares
    // equal to 10.1 × 1.5 = 15.15.
    const qint64 rid = addLine(db, 10.2, 1.5);
    const StockTake t = take(db, rid, 0.1, StockPrecision::Single);
    QCOMPARE(t.remainder, 10.1000003814697);
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), 10.1000003814697);
    QCOMPARE(lineValue(db, rid, "金额").toDouble(), 15.15);
}

// Lines put back into stock without supplier, type or specification are
// found by their key and lowered like any other.
void TstMaterialStock::reReceivedLineWithoutSupplierTypeOrSpecIsIssued()
{
    TestAccountSet set;
    Db& db = set.db();
    // A prior line whose number has sequence 7 under an earlier date part.
    addLine(db, 1, 1, QStringLiteral("SPRK202401017"));
    MaterialReceiptLine line;
    line.name = QStringLiteral("玉米种子");
    line.unit = QStringLiteral("斤");
    line.quantity = 8;
    line.unitPrice = 2;
    line.amount = 16;
    line.handler = QStringLiteral("李四");
    line.receivedAt = QStringLiteral("2024/5/20");
    line.remark = QStringLiteral("用后剩余");
    // The general rule keeps the date part of the stored numbers.
    qint64 general = 0;
    // General numbering draws sequence 8 under the stored number's date part.
    db.transaction([&] { general = receiveIntoStock(db, line, kToday, ReceiptNumber::General); });
    QCOMPARE(lineValue(db, general, "入库单号").toString(), QStringLiteral("SPRK202401018"));
    // Deleting that line does not make its number available again, as the next draw shows.
    db.deleteRow(QStringLiteral("sprk"), general);
    // Today's date in front, the general rule's sequence after it.
    qint64 rid = 0;
    // TodaysDate numbering puts kToday's date first and continues the sequence at 9, past the 8
    // drawn above.
    db.transaction([&] { rid = receiveIntoStock(db, line, kToday, ReceiptNumber::TodaysDate); });
    QCOMPARE(lineValue(db, rid, "入库单号").toString(), QStringLiteral("SPRK202405209"));
    // The next number continues from the one used, with its date part.
    db.transaction([&] {
        // nextVoucherNumber reads the voucher column of the given table, so it runs inside a
        // transaction like the writes.
        QCOMPARE(nextVoucherNumber(db, QStringLiteral("sprk"), QStringLiteral("入库单号"), QStringLiteral("SPRK"), kToday),
                 QStringLiteral("SPRK2024052010"));
    });
    // Fields left unset in the receipt line are stored as NULL.
    QVERIFY(lineValue(db, rid, "供应商名称").isNull());
    QVERIFY(lineValue(db, rid, "商品类型").isNull());
    QVERIFY(lineValue(db, rid, "商品规格").isNull());
    QVERIFY(lineValue(db, rid, "保质期至").isNull());
    // The slash-separated receipt date is stored in dashed form with a midnight time.
    QCOMPARE(lineValue(db, rid, "入库时间").toString(), QStringLiteral("2024-05-20 00:00:00"));
    MaterialIssueRow r = issueOf(3);
    // An issue with an empty type still finds the line by its rid.
    r.type.clear();
    db.transaction([&] { takeFromStock(db, rid, r, StockPrecision::Single, kTooMuch); });
    // 8 − 3 leaves 5, and the amount becomes 5 × 2 = 10.
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), 5.0);
    QCOMPARE(lineValue(db, rid, "金额").toDouble(), 10.0);
    // Bad figures are refused before anything is written.
    line.quantity = 0;
    ARV_COMPARE_REFUSED(db.transaction([&] { receiveIntoStock(db, line, kToday, ReceiptNumber::General); }), quantityNotPositiveMessage(QStringLiteral("数量")));
    line.quantity = 1;
    line.receivedAt = QStringLiteral("20240520x");
    ARV_COMPARE_REFUSED(db.transaction([&] { receiveIntoStock(db, line, kToday, ReceiptNumber::TodaysDate); }),
                        QStringLiteral("入库日期不是有效的日期（如2024-05-20）！"));
    // Only the seed line and the TodaysDate line remain; neither refused receipt added a row.
    QCOMPARE(count(db, "sprk"), 2);
}

void TstMaterialStock::issuesKeepTheirVoucherOrDrawNewOnes()
{
    TestAccountSet set;
    Db& db = set.db();
    const qint64 rid = addLine(db, 100, 1);
    const QString first = take(db, rid, 1).voucher;
    MaterialIssueRow same = issueOf(2);
    // A given voucher is trimmed of surrounding spaces and reused as it stands, with no new number
    // drawn.
    same.voucher = QStringLiteral(" ") + first + QStringLiteral(" ");
    StockTake t;
    db.transaction([&] { t = takeFromStock(db, rid, same, StockPrecision::Double, kTooMuch); });
    QCOMPARE(t.voucher, first);
    // The only issue of the latest voucher deleted: its number is not handed out again.
    const QString second = take(db, rid, 1).voucher;
    QCOMPARE(second, QStringLiteral("SPCK202405202"));
    // Removes the only issue that carries the second voucher.
    db.exec(QStringLiteral("DELETE FROM spck WHERE 出库单号 = ?"), {second});
    // Sequence 3 is drawn, not 2 again.
    QCOMPARE(take(db, rid, 1).voucher, QStringLiteral("SPCK202405203"));
}

// Two clients issue 6 of a line of 10 at the same moment: one issue goes
// through, the other is refused, the stock stays 4 and never goes below 0.
void TstMaterialStock::twoClientsNeverTakeMoreThanTheStock()
{
    TestAccountSet set;
    // One fresh line per round, so every round starts again from a stock of 10.
    constexpr int rounds = 5;
    QList<qint64> rids;
    for (int i = 0; i < rounds; ++i) rids << addLine(set.db(), 10, 1);
    QList<QStringList> outcomes(2);
    // runClients gives each client its own Db and collects any failures raised inside the clients.
    const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
        for (int i = 0; i < rounds; ++i) {
            // Both clients pass the barrier together, so their takes on the same line overlap.
            barrier.arriveAndWait();
            // refusal yields an empty string when the take succeeds and the refusal text
            // otherwise.
            outcomes[client] << refusal([&] { take(db, rids[i], 6); });
        }
    });
    QCOMPARE(failures, QStringList());
    Db& db = set.db();
    for (int i = 0; i < rounds; ++i) {
        // Sorting removes the dependence on which client won; the empty string sorts before the
        // message.
        QStringList got{outcomes[0][i], outcomes[1][i]};
        got.sort();
        QCOMPARE(got, (QStringList{QString(), kTooMuch}));
        QCOMPARE(lineValue(db, rids[i], "商品数量").toDouble(), 4.0);
    }
    QCOMPARE(count(db, "spck"), rounds);
    // Each successful issue drew its own voucher, even under concurrency.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT 出库单号) FROM spck")).toInt(), rounds);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sprk WHERE 商品数量 < 0")).toInt(), 0);
}

ARV_TEST_GUILESS_MAIN(TstMaterialStock)
#include "tst_material_stock.moc"
