/*
 * Service tests for LandService against a real database. They cover adding plots and single
 * plants, refusals with their exact messages, and listing units. They also cover booking rent into
 * zj, as an expense for rented-in land and as income for rented-out land. Modify and remove are
 * checked to touch only that plot's matching rent entries, and two clients are run against one
 * row, along with the production-data right. Most slots use a fresh TestAccountSet. Slots calling
 * shared() keep one database between them and run in declaration order, so refusalsWriteNothing
 * needs empty tables, and deleteWithoutRowRefused removes the row it inserts.
 */
#include "test_main.h"

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "finance/funds_ledger.h"
#include "production/land_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// Two units and the land types these tests use; a type outside the accepted set is refused with
// badLandTypeMessage.
const QString kUnitA = QStringLiteral("一分场");
const QString kUnitB = QStringLiteral("二分场");
const QString kRentIn = QStringLiteral("租入地");
const QString kRentOut = QStringLiteral("租出地");
const QString kOwn = QStringLiteral("自营地");

// Appends a WHERE clause only when one is given; params bind its placeholders.
int count(Db& db, const QString& table, const QString& where = {}, const QVariantList& params = {})
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     params)
        .toInt();
}

// The seventh field is checked as 土壤性质, as the 51-character refusal shows. The 备注 column instead
// gets 土地编号 or 单株编号 from the single-plant flag.
LandInput plot(const QString& unit, const QString& number, const QString& area, const QString& type = kOwn,
               const QString& rent = {})
{
    return {unit, number, false, area, type, rent, QStringLiteral("沙壤土")};
}

// The stored row of a unit and number: 面积, 土地类型, 每生产周期租金 (NULL as "NULL"), 备注.
QStringList stored(Db& db, const QString& unit, const QString& number)
{
    const RowSet rs = db.select(QStringLiteral("SELECT 面积, 土地类型, 每生产周期租金, 备注 FROM td "
                                               "WHERE 所属单位 = ? AND 土地编号 = ?"),
                                {unit, number});
    if (rs.isEmpty()) return {};
    QStringList out;
    for (int c = 0; c < 4; ++c) {
        const QVariant v = rs.value(0, c);
        // NULL is tested first because a null QVariant would print as an empty string. Doubles go
        // through QString::number, so 2.0 reads "2" and 0.01 reads "0.01".
        out << (v.isNull() ? QStringLiteral("NULL") : v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
    }
    return out;
}

qint64 keyOf(Db& db, const QString& unit, const QString& number)
{
    // With no matching row the scalar is null and toLongLong gives 0.
    return db.scalar(QStringLiteral("SELECT rid FROM td WHERE 所属单位 = ? AND 土地编号 = ?"), {unit, number}).toLongLong();
}

// Amounts of the ledger rows with this remark, oldest first.
QList<double> amounts(Db& db, const QString& remark)
{
    const RowSet rs = db.select(QStringLiteral("SELECT 金额 FROM zj WHERE 备注 = ? ORDER BY \"ID\""), {remark});
    QList<double> out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toDouble();
    return out;
}

// Books starting capital as income, so that expense rents have a balance to draw on.
void fund(Db& db, double amount)
{
    FundsLedger(db).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(amount), QDate(2024, 1, 2), {});
}

}  // namespace

class TstLandService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Drops the shared account set after the last slot.
    void cleanupTestCase() { m_shared.reset(); }
    void sameNumberInAnotherUnitAccepted();
    void singlePlantStoredAsOwnWithAreaZero();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void listAndUnits();
    void rentInCancelledStoresRentWithoutEntry();
    void rentBookedAsExpenseOrIncome();
    void rentOverBalanceKeepsTheRow();
    void emptyRentBookingRefusedByFunds();
    void modifyRentChangesThisYearsEntriesOfThatPlotOnly();
    void modifyToOwnLandKeepsRentAndEntries();
    void inexactSumsMatchTheirRent();
    void modifyEmptyAreaDoesNothing();
    void modifyRefusals_data();
    void modifyRefusals();
    void deleteTakesThisYearsEntriesOfThatPlotOnly();
    void deleteWithoutRowRefused();
    void secondClientChangedOrDeletedTheRow();
    void twoClientsAddingTheSameNumber();
    void twoClientsChangingTheSameRent();
    void withoutProductionDataRightEverythingRefused();

private:
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstLandService::sameNumberInAnotherUnitAccepted()
{
    TestAccountSet set;
    Session s = set.session();
    LandService land(s);
    // The same number already exists in another unit; uniqueness is per unit and number pair.
    land.add(plot(kUnitB, QStringLiteral("12"), QStringLiteral("3.5")), false);
    QVERIFY(land.add(plot(kUnitA, QStringLiteral("12"), QStringLiteral("2")), false).key > 0);
    QCOMPARE(stored(set.db(), kUnitA, QStringLiteral("12")),
             (QStringList{QStringLiteral("2"), kOwn, QStringLiteral("NULL"), QStringLiteral("土地编号")}));
    // The same pair again, also with blanks around it, is refused.
    ARV_COMPARE_REFUSED(land.add(plot(QStringLiteral(" 一分场"), QStringLiteral("12 "), QStringLiteral("1")), false),
                        LandService::existsMessage());
    ARV_COMPARE_REFUSED(land.checkAdd(plot(kUnitA, QStringLiteral("12"), QStringLiteral("1"))), LandService::existsMessage());
    QCOMPARE(count(set.db(), QStringLiteral("td")), 2);
}

void TstLandService::singlePlantStoredAsOwnWithAreaZero()
{
    TestAccountSet set;
    Session s = set.session();
    LandService land(s);
    // zj will hold this one income row; a single plant must add no rent entry.
    fund(set.db(), 10000);
    // Whatever the area, type and rent inputs hold.
    const LandInput plant{kUnitA, QStringLiteral("S-001"), true, QStringLiteral("9"), kRentIn, QStringLiteral("500"),
                          QStringLiteral("古银杏")};
    // checkAdd gives a false result when no rent question is needed.
    QVERIFY(!land.checkAdd(plant));  // no rent question
    // Area 9, rented-in type and rent 500 are all ignored: the row stores area 0, own land, a NULL
    // rent and 单株编号.
    const LandAddOutcome out = land.add(plant, true);
    QVERIFY(!out.booking);
    QCOMPARE(stored(set.db(), kUnitA, QStringLiteral("S-001")),
             (QStringList{QStringLiteral("0"), kOwn, QStringLiteral("NULL"), QStringLiteral("单株编号")}));
    QCOMPARE(count(set.db(), QStringLiteral("zj")), 1);
    // An empty area does not matter for a single plant.
    land.add({kUnitA, QStringLiteral("S-002"), true, {}, kOwn, {}, {}}, false);
    QCOMPARE(stored(set.db(), kUnitA, QStringLiteral("S-002")).at(0), QStringLiteral("0"));
}

void TstLandService::refusalsWriteNothing_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("rent");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("message");
    const QString plotIncomplete = LandService::plotIncompleteMessage();
    const QString plantIncomplete = LandService::plantIncompleteMessage();
    const QString bad = LandService::badAreaMessage();
    const QString nan = LandService::areaNotANumberMessage();
    // A number of blanks only counts as empty after trimming.
    QTest::newRow("plant without number") << true << kUnitA << "  " << "" << kOwn << "" << "" << plantIncomplete;
    QTest::newRow("plant without unit") << true << "" << "7" << "" << kOwn << "" << "" << plantIncomplete;
    QTest::newRow("plot without area") << false << kUnitA << "7" << "" << kOwn << "" << "" << plotIncomplete;
    QTest::newRow("plot without number") << false << kUnitA << "" << "2" << kOwn << "" << "" << plotIncomplete;
    QTest::newRow("plot without unit") << false << "" << "7" << "2" << kOwn << "" << "" << plotIncomplete;
    // Zero in any spelling, negative and oversized areas parse but are out of range; the rows from
    // "lone point" on do not parse at all.
    QTest::newRow("area 0") << false << kUnitA << "7" << "0" << kOwn << "" << "" << bad;
    QTest::newRow("area 0.0") << false << kUnitA << "7" << "0.0" << kOwn << "" << "" << bad;
    QTest::newRow("area 000") << false << kUnitA << "7" << "000" << kOwn << "" << "" << bad;
    QTest::newRow("negative area") << false << kUnitA << "7" << "-3" << kOwn << "" << "" << bad;
    QTest::newRow("huge area") << false << kUnitA << "7" << "9999999999999" << kOwn << "" << "" << bad;
    QTest::newRow("lone point") << false << kUnitA << "7" << "." << kOwn << "" << "" << nan;
    QTest::newRow("two points") << false << kUnitA << "7" << "1.2.3" << kOwn << "" << "" << nan;
    QTest::newRow("text area") << false << kUnitA << "7" << "abc" << kOwn << "" << "" << nan;
    QTest::newRow("unknown type") << false << kUnitA << "7" << "2" << "借用地" << "" << ""
                                  << LandService::badLandTypeMessage();
    // Rent refusals carry the column name in front of the money message.
    QTest::newRow("negative rent") << false << kUnitA << "7" << "2" << kRentIn << "-500" << ""
                                   << QStringLiteral("每生产周期租金：") + negativeAmountMessage();
    QTest::newRow("text rent") << false << kUnitA << "7" << "2" << kRentOut << "五百" << ""
                               << QStringLiteral("每生产周期租金：") + notAMoneyAmountMessage();
    // Three decimals is finer than one fen.
    QTest::newRow("rent of three decimals") << false << kUnitA << "7" << "2" << kRentOut << "0.125" << ""
                                            << QStringLiteral("每生产周期租金：") + tooManyDecimalsMessage();
    QTest::newRow("huge rent") << false << kUnitA << "7" << "2" << kRentIn << "10000000000000" << ""
                               << QStringLiteral("每生产周期租金：") + amountTooLargeMessage();
    QTest::newRow("number too long") << false << kUnitA << QString(21, QLatin1Char('9')) << "2" << kOwn << "" << ""
                                     << "“土地编号”的内容太长，最多 20 个字符！";
    QTest::newRow("remark too long") << false << kUnitA << "7" << "2" << kOwn << "" << QString(51, QChar(u'土'))
                                     << "“土壤性质”的内容太长，最多 50 个字符！";
    QTest::newRow("control character in number")
        << false << kUnitA << QStringLiteral("7\x01") << "2" << kOwn << "" << ""
        << "“土地编号”中含有不允许的控制字符（如换行、制表符或空字符）！";
    // The control-character check covers the unit even for a single plant, whose empty area is
    // allowed.
    QTest::newRow("line break in unit") << true << QStringLiteral("一分\n场") << "7" << "" << kOwn << "" << ""
                                        << "“所属单位”中含有不允许的控制字符（如换行、制表符或空字符）！";
}

void TstLandService::refusalsWriteNothing()
{
    QFETCH(bool, single);
    QFETCH(QString, unit);
    QFETCH(QString, number);
    QFETCH(QString, area);
    QFETCH(QString, type);
    QFETCH(QString, rent);
    QFETCH(QString, remark);
    QFETCH(QString, message);
    // Runs on the shared database, which must have no td or zj rows here.
    TestAccountSet& set = shared();
    Session s = set.session();
    const LandInput input{unit, number, single, area, type, rent, remark};
    // The screen's check before its question refuses the same way as the action.
    ARV_COMPARE_REFUSED(LandService(s).checkAdd(input), message);
    // Even with booking requested, a refusal writes nothing to either table.
    ARV_COMPARE_REFUSED(LandService(s).add(input, true), message);
    QCOMPARE(count(set.db(), QStringLiteral("td")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("zj")), 0);
}

void TstLandService::listAndUnits()
{
    TestAccountSet set;
    Session s = set.session();
    // Two bm rows for one unit still list it once. The account's own unit comes first, though no
    // bm row here names it.
    set.db().insert(QStringLiteral("bm"), {{QStringLiteral("单位名称"), kUnitA}, {QStringLiteral("部门名称"), QStringLiteral("生产组")}});
    set.db().insert(QStringLiteral("bm"), {{QStringLiteral("单位名称"), kUnitA}, {QStringLiteral("部门名称"), QStringLiteral("财务组")}});
    // Each unit once, in table order.
    QCOMPARE(LandService(s).units(), (QStringList{QStringLiteral("Tilwen科技"), kUnitA}));

    LandService(s).add(plot(kUnitA, QStringLiteral("2"), QStringLiteral("1.5")), false);
    LandService(s).add(plot(kUnitA, QStringLiteral("1"), QStringLiteral("0.1")), false);
    // The first page of up to 10 rows from the service's list query.
    PagedList list(set.db(), LandService::listQuery());
    const RowSet rs = list.page(nullptr, 10);
    QCOMPARE(rs.size(), 2);
    // Number "2" was added first and comes first: the list is not sorted by number.
    QCOMPARE(rs.value(0, QStringLiteral("土地编号")).toString(), QStringLiteral("2"));  // table order
    QCOMPARE(rs.value(1, QStringLiteral("面积")).toDouble(), 0.1);
}

void TstLandService::rentInCancelledStoresRentWithoutEntry()
{
    TestAccountSet set;
    Session s = set.session();
    fund(set.db(), 10000);
    LandService land(s);
    const LandInput in = plot(kUnitA, QStringLiteral("12"), QStringLiteral("8"), kRentIn, QStringLiteral("500"));
    // A rented-in plot with a rent makes checkAdd ask the question; add with false then declines
    // it.
    QVERIFY(land.checkAdd(in));  // the question is asked
    const LandAddOutcome out = land.add(in, false);
    QVERIFY(!out.booking);
    QCOMPARE(stored(set.db(), kUnitA, QStringLiteral("12")),
             (QStringList{QStringLiteral("8"), kRentIn, QStringLiteral("500"), QStringLiteral("土地编号")}));
    // The single zj row is the starting fund; the 500 rent is kept only on the plot row.
    QCOMPARE(count(set.db(), QStringLiteral("zj")), 1);
}

void TstLandService::rentBookedAsExpenseOrIncome()
{
    TestAccountSet set;
    Session s = set.session();
    fund(set.db(), 10000);
    LandService land(s);
    // Rented in with 500.5: booked as an expense, and the outcome marks rentedIn.
    const LandAddOutcome in = land.add(plot(kUnitA, QStringLiteral("12"), QStringLiteral("8"), kRentIn, QStringLiteral("500.5")), true);
    QVERIFY(in.booking && in.booking->booked());
    QVERIFY(in.rentedIn);
    // Rented out with 0.3: booked as income, with rentedIn false.
    const LandAddOutcome out = land.add(plot(kUnitB, QStringLiteral("3"), QStringLiteral("2"), kRentOut, QStringLiteral("0.3")), true);
    QVERIFY(out.booking && out.booking->booked());
    QVERIFY(!out.rentedIn);
    const RowSet rs = set.db().select(QStringLiteral("SELECT 类型, 金额, CAST(时间 AS varchar(19)), 备注 FROM zj "
                                                     "WHERE 类型 = '土地租金' ORDER BY \"ID\""));
    QCOMPARE(rs.size(), 2);
    QCOMPARE(rs.value(0, 1).toDouble(), -500.5);
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("2024-05-20 00:00:00"));
    QCOMPARE(rs.value(0, 3).toString(), QStringLiteral("一分场12号土地租入租金"));
    QCOMPARE(rs.value(1, 1).toDouble(), 0.3);
    QCOMPARE(rs.value(1, 3).toString(), QStringLiteral("二分场3号土地租出租金"));
    // The kept totals follow: 10000 + 0.3 − 500.5, exactly.
    QCOMPARE(FundsLedger(set.db()).totals().balanceFen(), Fen(949980));
    // repaired false means the kept totals already matched the rows.
    QCOMPARE(FundsLedger(set.db()).check().repaired, false);
}

void TstLandService::rentOverBalanceKeepsTheRow()
{
    TestAccountSet set;
    Session s = set.session();
    // 0.1 + 0.2 in the ledger covers a rent of 0.3 exactly …
    fund(set.db(), 0.1);
    // 10 + 20 fen is exactly 30 fen, so a 0.3 rent leaves a balance of 0.
    fund(set.db(), 0.2);
    LandService land(s);
    const LandAddOutcome ok = land.add(plot(kUnitA, QStringLiteral("1"), QStringLiteral("1"), kRentIn, QStringLiteral("0.3")), true);
    QVERIFY(ok.booking && ok.booking->booked());
    QCOMPARE(FundsLedger(set.db()).totals().balanceFen(), Fen(0));
    // … and nothing more: the funds refusal comes back, the plot is stored with its rent.
    const LandAddOutcome over = land.add(plot(kUnitA, QStringLiteral("2"), QStringLiteral("1"), kRentIn, QStringLiteral("0.01")), true);
    QVERIFY(over.booking && !over.booking->booked());
    QCOMPARE(over.booking->message, FundsLedger::overBalanceMessage());
    QCOMPARE(stored(set.db(), kUnitA, QStringLiteral("2")).at(2), QStringLiteral("0.01"));
    // Three zj rows: the two funds and the first rent.
    QCOMPARE(count(set.db(), QStringLiteral("zj")), 3);
}

void TstLandService::emptyRentBookingRefusedByFunds()
{
    TestAccountSet set;
    Session s = set.session();
    // With an empty rent, the booking is refused by the funds service as incomplete.
    const LandAddOutcome out = LandService(s).add(plot(kUnitA, QStringLiteral("5"), QStringLiteral("1"), kRentOut, {}), true);
    QVERIFY(out.booking && !out.booking->booked());
    QCOMPARE(out.booking->message, FundsService::incompleteMessage());
    // An empty rent stores nothing, not 0.
    QCOMPARE(stored(set.db(), kUnitA, QStringLiteral("5")).at(2), QStringLiteral("NULL"));
    QCOMPARE(count(set.db(), QStringLiteral("zj")), 0);
}

void TstLandService::modifyRentChangesThisYearsEntriesOfThatPlotOnly()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    fund(db, 100000);
    LandService land(s);
    land.add(plot(kUnitA, QStringLiteral("1"), QStringLiteral("5"), kRentIn, QStringLiteral("500")), true);
    land.add(plot(kUnitA, QStringLiteral("12"), QStringLiteral("5"), kRentIn, QStringLiteral("500")), true);
    FundsLedger ledger(db);
    const QString remark1 = LandService::rentRemark(kUnitA, QStringLiteral("1"), true);
    const QString remark12 = LandService::rentRemark(kUnitA, QStringLiteral("12"), true);
    // Last year's entry and an entry of another amount stay.
    ledger.bookExpense(QStringLiteral("土地租金"), Money::fromYuan(500), QDate(2023, 12, 31), remark1);
    ledger.bookExpense(QStringLiteral("土地租金"), Money::fromYuan(400), QDate(2024, 2, 1), remark1);
    ledger.bookExpense(QStringLiteral("土地租金"), Money::fromYuan(500), QDate(2024, 12, 31), remark1);

    const LandModifyOutcome out =
        land.modify(keyOf(db, kUnitA, QStringLiteral("1")), plot(kUnitA, QStringLiteral("1"), QStringLiteral("5"), kRentIn, QStringLiteral("600")));
    QVERIFY(out.done);
    // Two entries change: the one made by add and the later 500 one. The 400 entry differs in
    // amount and the earlier 500 lies outside the year, so both stay.
    QCOMPARE(out.entriesChanged, 2);
    QCOMPARE(amounts(db, remark1), (QList<double>{-600, -500, -400, -600}));
    QCOMPARE(amounts(db, remark12), (QList<double>{-500}));
    QCOMPARE(stored(db, kUnitA, QStringLiteral("1")).at(2), QStringLiteral("600"));
    // The kept totals changed with the rows.
    QCOMPARE(ledger.check().repaired, false);
    // 600 + 500 + 400 + 600 for plot 1 plus 500 for plot 12 is 2600 yuan, or 260,000 fen.
    QCOMPARE(ledger.totals().expenseFen, Fen((600 + 500 + 400 + 600 + 500) * 100));

    // Renaming takes the old unit and number from the row, not from the inputs.
    land.modify(keyOf(db, kUnitA, QStringLiteral("12")), plot(kUnitB, QStringLiteral("13"), QStringLiteral("5"), kRentIn, QStringLiteral("550")));
    QCOMPARE(amounts(db, remark12), (QList<double>{-550}));
    QCOMPARE(stored(db, kUnitB, QStringLiteral("13")).at(2), QStringLiteral("550"));
}

void TstLandService::modifyToOwnLandKeepsRentAndEntries()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    LandService land(s);
    land.add(plot(kUnitA, QStringLiteral("4"), QStringLiteral("5"), kRentOut, QStringLiteral("300")), true);
    const LandModifyOutcome out =
        land.modify(keyOf(db, kUnitA, QStringLiteral("4")), plot(kUnitA, QStringLiteral("4"), QStringLiteral("0"), kOwn, QStringLiteral("999")));
    QVERIFY(out.done);
    QCOMPARE(out.entriesChanged, 0);
    // No area check on modify; the rent and its entry stay.
    QCOMPARE(stored(db, kUnitA, QStringLiteral("4")),
             (QStringList{QStringLiteral("0"), kOwn, QStringLiteral("300"), QStringLiteral("土地编号")}));
    QCOMPARE(amounts(db, LandService::rentRemark(kUnitA, QStringLiteral("4"), false)), (QList<double>{300}));
}

void TstLandService::inexactSumsMatchTheirRent()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    fund(db, 1);
    LandService land(s);
    land.add(plot(kUnitA, QStringLiteral("3"), QStringLiteral("0.1"), kRentIn, QStringLiteral("0.3")), true);
    const QString remark = LandService::rentRemark(kUnitA, QStringLiteral("3"), true);
    // 0.1 + 0.2 is not 0.3 in binary, yet it is the same rent of 30 fen.
    FundsLedger(db).bookExpense(LandService::rentType(), Money::fromYuan(0.1 + 0.2), QDate(2024, 3, 1), remark);
    QCOMPARE(land.modify(keyOf(db, kUnitA, QStringLiteral("3")),
                         plot(kUnitA, QStringLiteral("3"), QStringLiteral("0.1"), kRentIn, QStringLiteral("0.6")))
                 .entriesChanged,
             2);
    QCOMPARE(amounts(db, remark), (QList<double>{-0.6, -0.6}));
    // remove returns the number of rent entries it deleted; the balance returns to the 1 yuan
    // fund, or 100 fen.
    QCOMPARE(land.remove(keyOf(db, kUnitA, QStringLiteral("3"))), 2);
    QCOMPARE(FundsLedger(db).totals().balanceFen(), Fen(100));
}

void TstLandService::modifyEmptyAreaDoesNothing()
{
    TestAccountSet set;
    Session s = set.session();
    LandService land(s);
    land.add(plot(kUnitA, QStringLiteral("4"), QStringLiteral("5")), false);
    const qint64 key = keyOf(set.db(), kUnitA, QStringLiteral("4"));
    // A blank area returns not done without a message or any change.
    QVERIFY(!land.modify(key, plot(kUnitB, QStringLiteral("9"), QStringLiteral(" "))).done);
    // Key -1 is also just not done, so the empty-area test comes before any key check.
    QVERIFY(!land.modify(-1, plot(kUnitB, QStringLiteral("9"), QString())).done);
    QCOMPARE(stored(set.db(), kUnitA, QStringLiteral("4")).at(0), QStringLiteral("5"));
}

void TstLandService::modifyRefusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("rent");
    QTest::addColumn<QString>("message");
    QTest::newRow("area not a number") << "4" << "." << kOwn << "" << LandService::areaNotANumberMessage();
    QTest::newRow("negative area") << "4" << "-1" << kOwn << "" << LandService::badAreaMessage();
    QTest::newRow("empty number") << " " << "5" << kOwn << "" << LandService::plotIncompleteMessage();
    QTest::newRow("unknown type") << "4" << "5" << "" << "" << LandService::badLandTypeMessage();
    QTest::newRow("negative rent") << "4" << "5" << kRentIn << "-1"
                                   << QStringLiteral("每生产周期租金：") + negativeAmountMessage();
    QTest::newRow("number too long") << QString(21, QLatin1Char('4')) << "5" << kOwn << ""
                                     << "“土地编号”的内容太长，最多 20 个字符！";
}

void TstLandService::modifyRefusals()
{
    QFETCH(QString, number);
    QFETCH(QString, area);
    QFETCH(QString, type);
    QFETCH(QString, rent);
    QFETCH(QString, message);
    TestAccountSet& set = shared();
    Session s = set.session();
    LandService land(s);
    // Seeds plot 4 only for the first data row; later rows find it in the shared database.
    if (count(set.db(), QStringLiteral("td")) == 0)
        land.add(plot(kUnitA, QStringLiteral("4"), QStringLiteral("5"), kRentIn, QStringLiteral("500")), true);
    const qint64 key = keyOf(set.db(), kUnitA, QStringLiteral("4"));
    ARV_COMPARE_REFUSED(land.modify(key, plot(kUnitA, number, area, type, rent)), message);
    // After every refusal the row keeps its area, type and rent.
    QCOMPARE(stored(set.db(), kUnitA, QStringLiteral("4")),
             (QStringList{QStringLiteral("5"), kRentIn, QStringLiteral("500"), QStringLiteral("土地编号")}));
}

void TstLandService::deleteTakesThisYearsEntriesOfThatPlotOnly()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    LandService land(s);
    land.add(plot(kUnitA, QStringLiteral("1"), QStringLiteral("5"), kRentOut, QStringLiteral("500")), true);
    land.add(plot(kUnitA, QStringLiteral("12"), QStringLiteral("5"), kRentOut, QStringLiteral("500")), true);
    const QString remark1 = LandService::rentRemark(kUnitA, QStringLiteral("1"), false);
    FundsLedger(db).bookIncome(QStringLiteral("土地租金"), Money::fromYuan(500), QDate(2023, 6, 1), remark1);
    // Only plot 1's entry from add is removed; the income in the earlier year stays.
    QCOMPARE(land.remove(keyOf(db, kUnitA, QStringLiteral("1"))), 1);
    QVERIFY(stored(db, kUnitA, QStringLiteral("1")).isEmpty());
    QCOMPARE(amounts(db, remark1), (QList<double>{500}));  // last year's stays
    QCOMPARE(amounts(db, LandService::rentRemark(kUnitA, QStringLiteral("12"), false)), (QList<double>{500}));
    QCOMPARE(FundsLedger(db).check().repaired, false);
    // Plot 1's earlier 500 plus plot 12's 500 is 1000 yuan, or 100,000 fen.
    QCOMPARE(FundsLedger(db).totals().incomeFen, Fen(100000));
    // A single plant has no rent entries.
    land.add({kUnitA, QStringLiteral("S1"), true, {}, kOwn, {}, {}}, false);
    // A single plant has no rent entries, so remove returns 0 and plot 12 is the one row left.
    QCOMPARE(land.remove(keyOf(db, kUnitA, QStringLiteral("S1"))), 0);
    QCOMPARE(count(db, QStringLiteral("td")), 1);
}

void TstLandService::deleteWithoutRowRefused()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    ARV_COMPARE_REFUSED(LandService(s).remove(-1), LandService::noRowMessage());
    // A row without a number (written by other means) counts as no row.
    const qint64 key = set.db().insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QString()}, {QStringLiteral("所属单位"), kUnitA}});
    ARV_COMPARE_REFUSED(LandService(s).remove(key), LandService::noRowMessage());
    set.db().deleteRow(QStringLiteral("td"), key);
}

void TstLandService::secondClientChangedOrDeletedTheRow()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    fund(db, 10000);
    LandService land(s);
    land.add(plot(kUnitA, QStringLiteral("7"), QStringLiteral("5"), kRentIn, QStringLiteral("500")), true);
    const qint64 key = keyOf(db, kUnitA, QStringLiteral("7"));
    const QString remark = LandService::rentRemark(kUnitA, QStringLiteral("7"), true);

    std::unique_ptr<Db> other = set.secondClient();
    // A copy of the session that uses the second connection.
    Session s2 = s;
    s2.db = other.get();
    // The other client changed the rent to 600; this client's screen still shows 500
    // and now sets 700: the entries follow the stored rent.
    LandService(s2).modify(key, plot(kUnitA, QStringLiteral("7"), QStringLiteral("5"), kRentIn, QStringLiteral("600")));
    // The other client's modify left a -600 entry. This client's 700 replaces that entry because
    // matching uses the stored rent, not the 500 the stale screen showed.
    land.modify(key, plot(kUnitA, QStringLiteral("7"), QStringLiteral("5"), kRentIn, QStringLiteral("700")));
    QCOMPARE(amounts(db, remark), (QList<double>{-700}));

    // The other client deleted the row: modify and delete are refused, nothing changes.
    QCOMPARE(LandService(s2).remove(key), 1);
    ARV_COMPARE_REFUSED(land.modify(key, plot(kUnitA, QStringLiteral("7"), QStringLiteral("5"), kRentIn, QStringLiteral("800"))),
                        rowGoneMessage());
    ARV_COMPARE_REFUSED(land.remove(key), rowGoneMessage());
    QCOMPARE(count(db, QStringLiteral("td")), 0);
    // Only the starting fund remains in zj.
    QCOMPARE(count(db, QStringLiteral("zj")), 1);
}

void TstLandService::twoClientsAddingTheSameNumber()
{
    TestAccountSet set;
    Session base = set.session();
    // Two clients, each with its own connection, start together at the barrier. Only existsMessage
    // is tolerated; any other exception is rethrown and ends up in failures.
    const QStringList failures = runClients(set.name(), 2, [&](int, Db& db, ClientBarrier& barrier) {
        Session s = base;
        s.db = &db;
        barrier.arriveAndWait();
        try {
            LandService(s).add(plot(kUnitA, QStringLiteral("88"), QStringLiteral("1")), false);
        } catch (const Refused& r) {
            if (r.message() != LandService::existsMessage()) throw;
        }
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    // Exactly one client stored number 88.
    QCOMPARE(count(set.db(), QStringLiteral("td")), 1);
}

void TstLandService::twoClientsChangingTheSameRent()
{
    TestAccountSet set;
    Session base = set.session();
    fund(set.db(), 10000);
    LandService(base).add(plot(kUnitA, QStringLiteral("9"), QStringLiteral("1"), kRentIn, QStringLiteral("500")), true);
    const qint64 key = keyOf(set.db(), kUnitA, QStringLiteral("9"));
    // Both screens showed 500; each sets its own rent at the same moment.
    const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
        Session s = base;
        s.db = &db;
        barrier.arriveAndWait();
        LandService(s).modify(key, plot(kUnitA, QStringLiteral("9"), QStringLiteral("1"), kRentIn,
                                        client == 0 ? QStringLiteral("600") : QStringLiteral("700")));
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    // Whoever came last, the entry carries the rent the row holds.
    const double rent = set.db().scalar(QStringLiteral("SELECT 每生产周期租金 FROM td WHERE rid = ?"), {key}).toDouble();
    // Either client may finish last. The one entry must equal the negated stored rent, so neither
    // update leaves an entry behind.
    QVERIFY(rent == 600 || rent == 700);
    QCOMPARE(amounts(set.db(), LandService::rentRemark(kUnitA, QStringLiteral("9"), true)), QList<double>{-rent});
    QCOMPARE(FundsLedger(set.db()).check().repaired, false);
}

void TstLandService::withoutProductionDataRightEverythingRefused()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    // Without the production-data right every call is refused, even units and checkAdd. Key 1
    // never gets looked up, since the right is checked first.
    s.permissions.productionData = false;
    const QString no = rightRefusal(Right::ProductionData);
    LandService land(s);
    const LandInput in = plot(kUnitA, QStringLiteral("1"), QStringLiteral("1"));
    ARV_COMPARE_REFUSED(land.units(), no);
    ARV_COMPARE_REFUSED(land.checkAdd(in), no);
    ARV_COMPARE_REFUSED(land.add(in, false), no);
    ARV_COMPARE_REFUSED(land.modify(1, in), no);
    ARV_COMPARE_REFUSED(land.remove(1), no);
}

ARV_TEST_GUILESS_MAIN(TstLandService)
#include "tst_land_service.moc"
