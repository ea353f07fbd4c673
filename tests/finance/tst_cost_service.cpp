/*
 * Tests CostService against a real test database. Helpers insert rows into the td, cpzz, jjgz,
 * jsgz, gzjd and cprk tables, and each test builds a CostService on a Session, then checks the
 * CostView text it returns or the ys budget rows it writes. Most tests make their own
 * TestAccountSet, so each case starts from empty tables. budgetRefusals instead reuses one shared
 * set, which cleanupTestCase drops, and relies on a refused save writing nothing. examplePlot
 * holds the worked A01 figures together with rows that date, plot or a missing material must leave
 * out. The last test checks that the harvest receipt in ProductReceiptService stores the same unit
 * cost the cost screen shows.
 */
#include "test_main.h"
#include <QMutex>

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "finance/cost_service.h"
#include "sales/product_receipt_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// Plot text for wages tied to no plot. Such rows stay out of the all-plots total too: the 除草 total
// there is 190 and leaves out this 70.
const QString kUnrelated = QStringLiteral("（与土地无关）");

// Midnight on the given day, the time every dated row in these tests carries.
QDateTime at(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(0, 0)); }
// Builds a QString from a UTF-16 literal, so Chinese table, column and value names reach the
// database exactly as written.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// Inserts one td row with fixed soil 沙壤土 and unit 一分场. Rent per production cycle counts in a
// plot's cost; in the all-plots view it counts only for planted 租入地.
void land(Db& db, const QString& plot, double area, const QString& type, double rent)
{
    db.insert(s(u"td"), {{s(u"土地编号"), plot}, {s(u"面积"), area}, {s(u"土壤性质"), s(u"沙壤土")},
                         {s(u"土地类型"), type}, {s(u"每生产周期租金"), rent}, {s(u"所属单位"), s(u"一分场")}});
}

// Inserts one cpzz row whose remark sets its role. 原始种植信息 gives the product and planted quantity,
// and its amount counts as a material under the product name. 实际信息 gives the standing yield. The
// harvest date is fixed at 2024-09-30.
void planting(Db& db, const QString& plot, double area, const QString& remark, const QString& name, double quantity,
              const QString& unit, const QVariant& amount, const QDateTime& plantedAt)
{
    db.insert(s(u"cpzz"), {{s(u"土地编号"), plot}, {s(u"土地面积"), area}, {s(u"类型"), s(u"水果")},
                           {s(u"名称"), name}, {s(u"规格"), s(u"一年生")}, {s(u"数量"), quantity},
                           {s(u"单位"), unit}, {s(u"金额"), amount}, {s(u"种植时间"), plantedAt},
                           {s(u"采收时间"), at(2024, 9, 30)}, {s(u"备注"), remark}});
}

// Writes to whichever wage table is named; jjgz and jsgz rows both count as labour, grouped by 工作.
// Worker number and the unpaid flag are fixed, so repeated calls give identical rows.
void wage(Db& db, const QString& table, const QString& plot, const QString& work, double amount, const QDateTime& when)
{
    db.insert(table, {{s(u"编号"), 1}, {s(u"姓名"), s(u"张三")}, {s(u"时间"), when}, {s(u"工作"), work},
                      {s(u"工资"), amount}, {s(u"土地"), plot}, {s(u"已发否"), s(u"未发")}});
}

// Inserts a gzjd row whose amount counts as a material under 生产资料. A row with an empty material is
// left out.
void workRecord(Db& db, const QString& plot, const QString& material, double amount, const QDateTime& when)
{
    db.insert(s(u"gzjd"), {{s(u"土地"), plot}, {s(u"时间"), when}, {s(u"工作"), s(u"施肥")},
                           {s(u"生产资料"), material}, {s(u"金额"), amount}});
}

// Inserts a cprk row whose quantity adds to the plot's yield when dated on or after planting. The
// voucher is RK plus the date, so two receipts on one day would share it.
void receipt(Db& db, const QString& plot, double quantity, const QDateTime& when)
{
    db.insert(s(u"cprk"), {{s(u"入库单号"), QStringLiteral("RK%1").arg(when.toString(QStringLiteral("yyyyMMdd")))},
                           {s(u"名称"), s(u"苹果")}, {s(u"数量"), quantity}, {s(u"单位"), s(u"公斤")},
                           {s(u"土地"), plot}, {s(u"入库时间"), when}});
}

// Plot A01 of the worked example (1200 labour, 800 materials, 500 rent, 2.5 亩),
// with rows that must not count beside the ones that do.
void examplePlot(Db& db)
{
    const QString a = QStringLiteral("A01");
    land(db, a, 2.5, s(u"自营地"), 500);
    // Original row: 300 株 planted, and its 300.00 shows as the 苹果 material.
    planting(db, a, 2.5, s(u"原始种植信息"), s(u"苹果"), 300, s(u"株"), 300.0, at(2024, 3, 1));
    // Actual row with no amount: its 20 公斤 joins the 30 received for a yield of 50.
    planting(db, a, 2.5, s(u"实际信息"), s(u"苹果"), 20, s(u"公斤"), QVariant(), at(2024, 3, 1));
    // Equal rows both count.
    wage(db, s(u"jjgz"), a, s(u"采摘"), 400, at(2024, 4, 1));
    wage(db, s(u"jjgz"), a, s(u"采摘"), 400, at(2024, 4, 1));
    // jsgz counts alongside jjgz, giving 3 × 400 = 1200 under 采摘.
    wage(db, s(u"jsgz"), a, s(u"采摘"), 400, at(2024, 4, 1));
    wage(db, s(u"jsgz"), a, s(u"除草"), 100, at(2024, 2, 28));  // before the cost period
    wage(db, s(u"jjgz"), kUnrelated, s(u"除草"), 70, at(2024, 4, 1));
    // A different plot; only the all-plots view takes it in.
    wage(db, s(u"jjgz"), QStringLiteral("B02"), s(u"除草"), 90, at(2024, 4, 1));
    workRecord(db, a, s(u"复合肥"), 250, at(2024, 4, 2));
    // Equal records both count: 复合肥 totals 500.
    workRecord(db, a, s(u"复合肥"), 250, at(2024, 4, 2));
    workRecord(db, a, QString(), 999, at(2024, 4, 2));            // no material
    workRecord(db, a, s(u"农药"), 60, at(2024, 2, 1));            // before the cost period
    receipt(db, a, 30, at(2024, 5, 1));
    receipt(db, a, 99, at(2024, 1, 1));  // before planting
}

// Counts ys rows for one plot. The plot is bound as a parameter, so text with quotes is matched
// literally.
int budgetRows(Db& db, const QString& plot)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ys WHERE 土地编号 = ?"), {plot}).toInt();
}

}  // namespace

class TstCostService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Drops the account set shared by the budgetRefusals rows once every test has run.
    void cleanupTestCase() { m_shared.reset(); }
    void plantedPlotsSortedAndInTableOrder();
    void plotCostOfTheExample();
    void plotWithoutPlantingRecord();
    void allPlotsCountRentedInRentAndSkipUnrelated();
    void budgetSavedReplacedAndFolded();
    void budgetRefusals_data();
    void budgetRefusals();
    void twoClientsSavingOnePlotLeaveOneRow();
    void quotesInPlotTextsAreValues();
    void harvestUnitCostAgreesWithTheCostScreen();

private:
    // Shared by every data row of budgetRefusals. Each row asserts that ys is still empty, so a
    // refusal that wrote a row would also fail the rows after it.
    SharedAccountSet m_shared;
};

void TstCostService::plantedPlotsSortedAndInTableOrder()
{
    TestAccountSet set;
    Session session = set.session();
    planting(set.db(), QStringLiteral("B02"), 1, s(u"原始种植信息"), s(u"梨"), 1, s(u"株"), 0.0, at(2024, 3, 1));
    planting(set.db(), QStringLiteral("A01"), 1, s(u"原始种植信息"), s(u"桃"), 1, s(u"株"), 0.0, at(2024, 3, 1));
    planting(set.db(), QStringLiteral("B02"), 1, s(u"实际信息"), s(u"梨"), 1, s(u"株"), 0.0, at(2024, 3, 1));
    CostService service(session);
    // B02 has two cpzz rows yet appears once. The sorted list puts A01 first, while plantedPlots
    // keeps the order the rows were inserted.
    QCOMPARE(service.plantedPlotsSorted(), (QStringList{QStringLiteral("A01"), QStringLiteral("B02")}));
    QCOMPARE(service.plantedPlots(), (QStringList{QStringLiteral("B02"), QStringLiteral("A01")}));
}

void TstCostService::plotCostOfTheExample()
{
    TestAccountSet set;
    Session session = set.session();
    examplePlot(set.db());
    CostService service(session);
    service.saveBudget(QStringLiteral("A01"), QStringLiteral("1000"), QStringLiteral("1000"));
    const CostView v = service.plot(QStringLiteral("A01"));
    QCOMPARE(v.area, QStringLiteral("2.5"));
    QCOMPARE(v.landType, s(u"自营地"));
    QCOMPARE(v.rent, QStringLiteral("500.00"));
    QCOMPARE(v.soil, s(u"沙壤土"));
    QCOMPARE(v.productName, s(u"苹果"));
    QCOMPARE(v.plantedQuantity, s(u"300株"));
    QCOMPARE(v.plantedDate, QStringLiteral("2024-03-01"));
    // From 2024-03-01 to the fixed harvest date 2024-09-30 with both ends counted:
    // 31+30+31+30+31+31+30 = 214.
    QCOMPARE(v.growthDays, s(u"214天"));
    // 30 received on 05-01 plus 20 standing; the 99 received before planting is left out.
    QCOMPARE(v.yield, s(u"50公斤"));
    // Three 400 wages. The 除草 100 before planting, the unrelated wage and B02's wage all drop out.
    QCOMPARE(v.labour, (QList<QStringList>{{s(u"采摘"), QStringLiteral("1200.00")}}));
    // Two 250 work records plus the 300 planting amount. The 999 row without material and the 农药
    // 60 before planting drop out.
    QCOMPARE(v.materials, (QList<QStringList>{{s(u"复合肥"), QStringLiteral("500.00")}, {s(u"苹果"), QStringLiteral("300.00")}}));
    QCOMPARE(v.labourTotal, QStringLiteral("1200.00"));
    QCOMPARE(v.materialTotal, QStringLiteral("800.00"));
    // (1200 + 800 + 500) / 2.5 亩 = 1000.
    QCOMPARE(v.costPerMu, QStringLiteral("1000.00"));
    // 2500 total cost / 50 公斤 = 50.
    QCOMPARE(v.costPerUnit, s(u"50.00元/公斤"));
    QCOMPARE(v.labourBalance.text, s(u"超支200.00元"));
    QCOMPARE(v.materialBalance.text, s(u"还余200.00元"));
    // (1000 + 1000) / 2.5 = 800, so the 1000 cost per mu is 200 over.
    QCOMPARE(v.budgetPerMu, QStringLiteral("800.00"));
    QCOMPARE(v.perMuBalance.text, s(u"超支200.00元"));
    QVERIFY(v.perMuBalance.over);
}

void TstCostService::plotWithoutPlantingRecord()
{
    TestAccountSet set;
    Session session = set.session();
    // Only actual information, no land row, a wage of 0.1 and one of 0.2.
    planting(set.db(), QStringLiteral("D04"), 0, s(u"实际信息"), s(u"桃"), 0, s(u"株"), QVariant(), at(2024, 3, 1));
    wage(set.db(), s(u"jjgz"), QStringLiteral("D04"), s(u"采摘"), 0.1, at(2024, 4, 1));
    wage(set.db(), s(u"jsgz"), QStringLiteral("D04"), s(u"采摘"), 0.2, at(2024, 4, 1));
    CostService service(session);
    service.saveBudget(QStringLiteral("D04"), QStringLiteral("0.3"), QString());
    // A fresh CostService still sees the budget the first one saved, so the budget is read from
    // ys, not held in the service.
    const CostView v = CostService(session).plot(QStringLiteral("D04"));
    // Without an original planting row or a land row, the product, area and per-mu and per-unit
    // figures stay empty.
    QVERIFY(v.productName.isEmpty());
    QVERIFY(v.area.isEmpty());
    QVERIFY(v.costPerMu.isEmpty());
    QVERIFY(v.costPerUnit.isEmpty());
    QCOMPARE(v.labourTotal, QStringLiteral("0.30"));
    // 0.1 + 0.2 totals exactly 0.30 and exactly meets the 0.3 budget, with nothing over.
    QCOMPARE(v.labourBalance.text, s(u"还余0.00元"));
    QVERIFY(!v.labourBalance.over);
}

void TstCostService::allPlotsCountRentedInRentAndSkipUnrelated()
{
    TestAccountSet set;
    Session session = set.session();
    Db& db = set.db();
    examplePlot(db);
    land(db, QStringLiteral("B02"), 1.5, s(u"租入地"), 300);
    land(db, QStringLiteral("C03"), 4, s(u"租入地"), 1000);  // not planted
    planting(db, QStringLiteral("B02"), 1.5, s(u"原始种植信息"), s(u"梨"), 100, s(u"株"), 150.0, at(2024, 3, 5));
    CostService service(session);
    service.saveBudget(QStringLiteral("A01"), QStringLiteral("1000"), QStringLiteral("1000"));
    service.saveBudget(QStringLiteral("B02"), QStringLiteral("500"), QStringLiteral("2"));
    const CostView v = service.allPlots();
    QCOMPARE(v.plot, s(u"全部土地"));
    // 2.5 + 1.5; C03 has a land row but no planting, so its 4 亩 is not added.
    QCOMPARE(v.area, s(u"土地总面积：4"));
    // Only B02 counts, because it is both rented and planted. A01 is 自营地 and C03 is unplanted.
    QCOMPARE(v.rent, QStringLiteral("300.00"));
    // Every date; the unrelated wage and the work record without material left out.
    QCOMPARE(v.labour, (QList<QStringList>{{s(u"采摘"), QStringLiteral("1200.00")}, {s(u"除草"), QStringLiteral("190.00")}}));
    // 复合肥 500, 梨 150 from B02's planting, 农药 60 counted here despite its date, and 苹果 300: 1010 in
    // all.
    QCOMPARE(v.materials, (QList<QStringList>{{s(u"复合肥"), QStringLiteral("500.00")},
                                              {s(u"梨"), QStringLiteral("150.00")},
                                              {s(u"农药"), QStringLiteral("60.00")},
                                              {s(u"苹果"), QStringLiteral("300.00")}}));
    // Budgets add across plots: labour 1000 + 500, material 1000 + 2.
    QCOMPARE(v.labourBudget, QStringLiteral("1500.00"));
    QCOMPARE(v.materialBudget, QStringLiteral("1002.00"));
    // (1390 + 1010 + 300) / 4 and (1500 + 1002) / 4.
    QCOMPARE(v.costPerMu, QStringLiteral("675.00"));
    QCOMPARE(v.budgetPerMu, QStringLiteral("625.50"));
    // 675.00 − 625.50.
    QCOMPARE(v.perMuBalance.text, s(u"超支49.50元"));
    QCOMPARE(v.remark, s(u"汇总的是全部土地成本！"));
}

void TstCostService::budgetSavedReplacedAndFolded()
{
    TestAccountSet set;
    Session session = set.session();
    CostService service(session);
    // A plot with no ys row yet gives empty text.
    QCOMPARE(service.budget(QStringLiteral("A01")).labour, QString());
    service.saveBudget(QStringLiteral("A01"), QStringLiteral("1500"), QString());
    QCOMPARE(service.budget(QStringLiteral("A01")).labour, QStringLiteral("1500"));
    // An empty material budget is stored and read back as 0.
    QCOMPARE(service.budget(QStringLiteral("A01")).material, QStringLiteral("0"));
    service.saveBudget(QStringLiteral("A01"), QStringLiteral("0.1"), QStringLiteral("0.2"));
    // Saving again replaces the row rather than adding a second one.
    QCOMPARE(budgetRows(set.db(), QStringLiteral("A01")), 1);
    QCOMPARE(service.budget(QStringLiteral("A01")).labour, QStringLiteral("0.1"));
    QCOMPARE(service.budget(QStringLiteral("A01")).material, QStringLiteral("0.2"));
    // Two rows a plot got earlier become the one saved; other plots keep theirs.
    for (int i = 0; i < 2; ++i)
        set.db().insert(s(u"ys"), {{s(u"土地编号"), QStringLiteral("B02")}, {s(u"人工预算"), 1.0}, {s(u"物资预算"), 2.0}});
    service.saveBudget(QStringLiteral("B02"), QStringLiteral("7"), QStringLiteral("8"));
    // The two rows inserted directly become the one saved row.
    QCOMPARE(budgetRows(set.db(), QStringLiteral("B02")), 1);
    QCOMPARE(service.budget(QStringLiteral("B02")).material, QStringLiteral("8"));
    QCOMPARE(budgetRows(set.db(), QStringLiteral("A01")), 1);
}

void TstCostService::budgetRefusals_data()
{
    QTest::addColumn<QString>("plot");
    QTest::addColumn<QString>("labour");
    QTest::addColumn<QString>("material");
    QTest::addColumn<bool>("withRight");
    QTest::addColumn<QString>("message");
    const QString a = QStringLiteral("A01");
    QTest::newRow("not a number") << a << "1.2.3" << "" << true << s(u"人工成本预算：金额不是有效的数字！");
    QTest::newRow("negative") << a << "" << "-5" << true << s(u"物资成本预算：金额不能是负数！");
    QTest::newRow("fraction of a fen") << a << "0.001" << "" << true << s(u"人工成本预算：金额最多只能有两位小数（精确到分）！");
    QTest::newRow("huge") << a << "10000000000000" << "" << true << s(u"人工成本预算：金额不能超过1000000000000元！");
    // A tab inside the number is refused like any other text that is not a number.
    QTest::newRow("control characters") << a << "12\t3" << "" << true << s(u"人工成本预算：金额不是有效的数字！");
    QTest::newRow("no plot") << "" << "1" << "1" << true << CostService::noPlotMessage();
    // 31 characters, one over the 30 allowed.
    QTest::newRow("over-long plot") << QString(31, QChar(u'地')) << "1" << "1" << true
                                    << s(u"“土地编号”的内容太长，最多 30 个字符！");
    // Clears the funds permission; the other rows keep it.
    QTest::newRow("no funds right") << a << "1" << "1" << false << rightRefusal(Right::Funds);
}

void TstCostService::budgetRefusals()
{
    QFETCH(QString, plot);
    QFETCH(QString, labour);
    QFETCH(QString, material);
    QFETCH(bool, withRight);
    Session session = m_shared.get().session();
    // The permission is set on this session copy before the service is built from it.
    session.permissions.funds = withRight;
    QFETCH(QString, message);
    ARV_COMPARE_REFUSED(CostService(session).saveBudget(plot, labour, material), message);
    // A refused save must write no ys row.
    QCOMPARE(m_shared.get().db().scalar(QStringLiteral("SELECT count(*) FROM ys")).toInt(), 0);
}

void TstCostService::twoClientsSavingOnePlotLeaveOneRow()
{
    // Several rounds give the two clients more chances to really overlap.
    for (int round = 0; round < 4; ++round) {
        TestAccountSet set;
        const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
            Session session = set.session();
            session.db = &db;
            // Both clients wait here, so their saves start together.
            barrier.arriveAndWait();
            // Client 0 saves 100 and client 1 saves 101.
            CostService(session).saveBudget(QStringLiteral("A01"), QString::number(100 + client), QStringLiteral("5"));
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(budgetRows(set.db(), QStringLiteral("A01")), 1);
        Session session = set.session();
        const QString labour = CostService(session).budget(QStringLiteral("A01")).labour;
        // The one row left holds exactly one client's whole save.
        QVERIFY2(labour == u"100" || labour == u"101", qPrintable(labour));
    }
}

void TstCostService::quotesInPlotTextsAreValues()
{
    TestAccountSet set;
    Session session = set.session();
    examplePlot(set.db());
    CostService service(session);
    const QString hostile = QStringLiteral("A01' OR '1'='1");
    // The quoted text matches no plot, so nothing from A01 shows up.
    const CostView v = service.plot(hostile);
    QVERIFY(v.labour.isEmpty() && v.materials.isEmpty() && v.area.isEmpty());
    service.saveBudget(hostile, QStringLiteral("5"), QStringLiteral("6"));
    // The budget row is keyed by the full hostile text.
    QCOMPARE(budgetRows(set.db(), hostile), 1);
    QCOMPARE(budgetRows(set.db(), QStringLiteral("A01")), 0);
    // A01's own figures are unchanged by that save.
    QCOMPARE(service.plot(QStringLiteral("A01")).costPerMu, QStringLiteral("1000.00"));
}

// One number given to two units, the crop on the second unit's row, and a
// work record whose material is blank: the unit cost stored at the harvest
// equals the cost per unit the cost screen shows just before it.
void TstCostService::harvestUnitCostAgreesWithTheCostScreen()
{
    TestAccountSet set;
    Session session = set.session();
    Db& db = set.db();
    const QString p = QStringLiteral("P1");
    const QDateTime t = at(2024, 3, 1);
    // Two td rows for P1 in different units, with rents 100 and 300.
    for (const auto& [unit, rent] : {std::pair{s(u"一分场"), 100.0}, std::pair{s(u"二分场"), 300.0}})
        db.insert(s(u"td"), {{s(u"土地编号"), p}, {s(u"面积"), 2.0}, {s(u"土地类型"), s(u"租入地")},
                             {s(u"每生产周期租金"), rent}, {s(u"所属单位"), unit}});
    // Crop rows tagged 二分场. The lambda returns insert's result, which is later passed as the
    // standing row to receiveHarvest.
    auto crop = [&](const QString& remark, double quantity, double amount) {
        return db.insert(s(u"cpzz"), {{s(u"土地编号"), p}, {s(u"所属单位"), s(u"二分场")}, {s(u"土地面积"), 2.0},
                                      {s(u"类型"), s(u"蔬菜")}, {s(u"名称"), s(u"黄瓜")}, {s(u"数量"), quantity},
                                      {s(u"单位"), s(u"公斤")}, {s(u"金额"), amount}, {s(u"种植时间"), t},
                                      {s(u"备注"), remark}});
    };
    crop(s(u"原始种植信息"), 100, 200);
    const qint64 standing = crop(s(u"实际信息"), 10, 0);
    wage(db, s(u"jjgz"), p, s(u"采摘"), 400, at(2024, 4, 1));
    workRecord(db, p, s(u"复合肥"), 50, at(2024, 4, 2));
    workRecord(db, p, QStringLiteral("  "), 999, at(2024, 4, 3));  // no material named

    // (400 wages + 250 materials + 300 rent of 二分场's row) / 10 公斤
    const CostView before = CostService(session).plot(p);
    // Rent comes from the td row in the crop's unit 二分场 (300), not from 一分场's 100.
    QCOMPARE(before.rent, QStringLiteral("300.00"));
    // 400 + (200 planting + 50 复合肥) + 300 = 950, divided by 10 公斤 standing.
    QCOMPARE(before.costPerUnit, s(u"95.00元/公斤"));

    ProductReceiptInput in;
    in.voucher = ProductReceiptService::newVoucher();
    in.expiry = QDate(2024, 6, 30);
    in.unit = s(u"公斤");
    in.receiptDate = QStringLiteral("2024-05-20");
    // Harvests the standing 实际信息 row found by the id that insert returned.
    ProductReceiptService(session).receiveHarvest(standing, in);
    // Both the cprk receipt and the cb row must store the 95 shown just before.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 成本价 FROM cprk")).toDouble(), 95.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 成本价 FROM cb WHERE 土地编号 = ?"), {p}).toDouble(), 95.0);
}

ARV_TEST_GUILESS_MAIN(TstCostService)
#include "tst_cost_service.moc"
