#include "test_main.h"
#include <QMutex>

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/paged_list.h"
#include "production/planting_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

const QString kUnit = QStringLiteral("一分场");
const QDate kHarvest(2024, 10, 1);

qint64 land(Db& db, const QString& number, double area = 2.5, const QString& type = QStringLiteral("自营地"),
            const QString& marker = QStringLiteral("土地编号"))
{
    return db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), number},
                                           {QStringLiteral("面积"), area},
                                           {QStringLiteral("土壤性质"), QStringLiteral("沙壤土")},
                                           {QStringLiteral("土地类型"), type},
                                           {QStringLiteral("所属单位"), kUnit},
                                           {QStringLiteral("备注"), marker}});
}

// A receipt line of material stock.
qint64 lot(Db& db, double quantity, double price, const QString& type = QStringLiteral("种子"),
           const QString& voucher = QStringLiteral("SPRK202405011"), const QString& name = QStringLiteral("郑麦9023"))
{
    return db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), voucher},
                                             {QStringLiteral("供应商名称"), QStringLiteral("丰收种业")},
                                             {QStringLiteral("商品类型"), type},
                                             {QStringLiteral("商品名称"), name},
                                             {QStringLiteral("商品规格"), QStringLiteral("一级")},
                                             {QStringLiteral("商品数量"), quantity},
                                             {QStringLiteral("商品单位"), QStringLiteral("公斤")},
                                             {QStringLiteral("商品单价"), price},
                                             {QStringLiteral("金额"), quantity * price},
                                             {QStringLiteral("入库时间"), QStringLiteral("2024-05-01")},
                                             {QStringLiteral("经办人"), QStringLiteral("李四")}});
}

int count(Db& db, const QString& table, const QString& where = {}, const QVariantList& params = {})
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     params)
        .toInt();
}

double stockOf(Db& db, qint64 line)
{
    return db.scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE rid = ?"), {line}).toDouble();
}

PlantingInput input(qint64 landKey, qint64 lineKey, const QString& quantity)
{
    return {landKey, lineKey, quantity, kHarvest};
}

Session clientSession(Db& db, const Clock& clock)
{
    Session s;
    s.db = &db;
    s.user.name = QStringLiteral("王五");
    s.permissions = Permissions::all();
    s.clock = &clock;
    return s;
}

}  // namespace

class TstPlantingService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void partOfALotKeepsTheSinglePrecisionRemainder();
    void wholeLotRemovesTheLine();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void listsOfferPlantableLandAndSeedLots();
    void mergeWithoutLotRefusedNothingDeleted();
    void mergeAddsBackToTheChosenLot();
    void receiveAgainPutsBackOneIssueRow();
    void deleteTakesItsOwnIssueRow_data();
    void deleteTakesItsOwnIssueRow();
    void actualInformationBlocksDeletesAndRestart();
    void restartAndCompleteDelete();
    void twoPlantingsExceedingTheStock();
};

void TstPlantingService::partOfALotKeepsTheSinglePrecisionRemainder()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 plot = land(set.db(), QStringLiteral("12"));
    const qint64 line = lot(set.db(), 10.3, 6);
    const qint64 sibling = lot(set.db(), 10.3, 6);  // same voucher and name
    const PlantingOutcome out = PlantingService(s).add(input(plot, line, QStringLiteral("0.1")));
    QCOMPARE(out.landNumber, QStringLiteral("12"));
    QCOMPARE(out.voucher, QStringLiteral("SPCK202405201"));
    // 10.3 − 0.1 taken in single precision, widened, stored to 15 digits.
    QCOMPARE(stockOf(set.db(), line), 10.1999998092651);
    QVERIFY(stockOf(set.db(), line) < 10.3);
    QCOMPARE(stockOf(set.db(), sibling), 10.3);  // the sibling line is untouched
    const RowSet p = set.db().select(QStringLiteral("SELECT 土地编号, 所属单位, 土地面积, 类型, 名称, 规格, 数量, 单位, 金额, "
                                                    "种植时间, 采收时间, 备注, 调查时间 FROM cpzz"));
    QCOMPARE(p.size(), 1);
    const QVariantList row = p.row(0);
    QCOMPARE(row.mid(0, 2), (QVariantList{QStringLiteral("12"), kUnit}));
    QCOMPARE(row.at(2).toDouble(), 2.5);
    QCOMPARE(row.at(3).toString(), QStringLiteral("种子"));
    QCOMPARE(row.at(4).toString(), QStringLiteral("郑麦9023"));
    QCOMPARE(row.at(5).toString(), QStringLiteral("一级"));
    QCOMPARE(row.at(6).toDouble(), 0.1);
    QCOMPARE(row.at(7).toString(), QStringLiteral("公斤"));
    QCOMPARE(row.at(8).toDouble(), 0.6);
    QCOMPARE(row.at(9).toString(), QStringLiteral("2024-05-20 09:30:00"));
    QCOMPARE(row.at(10).toString().left(10), QStringLiteral("2024-10-01"));
    QCOMPARE(row.at(11).toString(), QStringLiteral("原始种植信息"));
    QVERIFY(row.at(12).isNull());
    const RowSet i = set.db().select(QStringLiteral("SELECT 出库单号, 商品名称, 数量, 经办人, 出库时间, 商品类型, 备注, 单位 FROM spck"));
    QCOMPARE(i.size(), 1);
    QCOMPARE(i.value(0, 0).toString(), QStringLiteral("SPCK202405201"));
    QCOMPARE(i.value(0, 2).toDouble(), 0.1);
    QCOMPARE(i.value(0, 3).toString(), QStringLiteral("系统管理员"));
    QCOMPARE(i.value(0, 4).toString().left(10), QStringLiteral("2024-05-20"));
    QCOMPARE(i.value(0, 6).toString(), QStringLiteral("用于地：一分场12"));
    QCOMPARE(i.value(0, 7).toString(), QStringLiteral("公斤"));
}

void TstPlantingService::wholeLotRemovesTheLine()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 plot = land(set.db(), QStringLiteral("12"));
    const qint64 line = set.db().insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QStringLiteral("SPRK202405011")},
                                                                {QStringLiteral("商品类型"), QStringLiteral("苗木")},
                                                                {QStringLiteral("商品名称"), QStringLiteral("红富士")},
                                                                {QStringLiteral("商品数量"), 0.3},
                                                                {QStringLiteral("商品单价"), 3.0},
                                                                {QStringLiteral("金额"), 1.0}});
    // 0.1 + 0.2 of a lot of 0.3: the second takes the rest.
    const qint64 other = land(set.db(), QStringLiteral("13"));
    PlantingService(s).add(input(plot, line, QStringLiteral("0.1")));
    const PlantingOutcome out = PlantingService(s).add(input(other, line, QStringLiteral("0.2")));
    QVERIFY(out.lineDeleted);
    QCOMPARE(count(set.db(), QStringLiteral("sprk")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("spck")), 2);
    QCOMPARE(count(set.db(), QStringLiteral("cpzz")), 2);
}

void TstPlantingService::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("which");  // land: plot, plant, rented; line: seed, none, fertiliser
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("stock");
    const QString none = PlantingService::noQuantityMessage();
    QTest::newRow("empty") << "plot" << "seed" << " " << none << 10.3;
    QTest::newRow("0") << "plot" << "seed" << "0" << none << 10.3;
    QTest::newRow("0.0") << "plot" << "seed" << "0.0" << none << 10.3;
    QTest::newRow("00") << "plot" << "seed" << "00" << none << 10.3;
    QTest::newRow("lone point") << "plot" << "seed" << "." << "“种植数量”不是有效的数字！" << 10.3;
    QTest::newRow("text") << "plot" << "seed" << "十" << "“种植数量”不是有效的数字！" << 10.3;
    QTest::newRow("negative") << "plot" << "seed" << "-1" << "“种植数量”不合理！" << 10.3;
    QTest::newRow("huge") << "plot" << "seed" << "9999999999999" << "“种植数量”不合理！" << 10.3;
    QTest::newRow("more than the stock") << "plot" << "seed" << "10.31" << "库存商品数量不足！" << 10.3;
    QTest::newRow("no lot chosen") << "plot" << "none" << "1" << "库存商品数量不足！" << 10.3;
    QTest::newRow("fertiliser lot") << "plot" << "fertiliser" << "1" << PlantingService::notSeedMessage() << 10.3;
    QTest::newRow("single plant of 2") << "plant" << "seed" << "2" << PlantingService::singlePlantMessage() << 10.3;
    QTest::newRow("already planted") << "planted" << "seed" << "1" << PlantingService::alreadyPlantedMessage() << 10.3;
    QTest::newRow("rented out") << "rented" << "seed" << "1" << rowGoneMessage() << 10.3;
    // Large lines: only a remainder single precision cannot tell from 0 counts as 0.
    QTest::newRow("1,000,001 of 1,000,000") << "plot" << "seed" << "1000001" << "库存商品数量不足！" << 1e6;
    QTest::newRow("1,000,000.5 of 1,000,000") << "plot" << "seed" << "1000000.5" << "库存商品数量不足！" << 1e6;
    QTest::newRow("1,000,000.9 of 1,000,000") << "plot" << "seed" << "1000000.9" << "库存商品数量不足！" << 1e6;
    QTest::newRow("10,000.009 of 10,000") << "plot" << "seed" << "10000.009" << "库存商品数量不足！" << 1e4;
}

void TstPlantingService::refusalsWriteNothing()
{
    QFETCH(QString, which);
    QFETCH(QString, line);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    QFETCH(double, stock);
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const qint64 seed = lot(db, stock, 6);
    const qint64 fertiliser = lot(db, 50, 2, QStringLiteral("化肥"));
    qint64 landKey = land(db, QStringLiteral("12"));
    if (which == QLatin1String("plant")) landKey = land(db, QStringLiteral("S-1"), 0, QStringLiteral("自营地"), QStringLiteral("单株编号"));
    if (which == QLatin1String("rented")) landKey = land(db, QStringLiteral("R-1"), 3, QStringLiteral("租出地"));
    if (which == QLatin1String("planted")) PlantingService(s).add(input(landKey, seed, QStringLiteral("1")));
    const int issues = count(db, QStringLiteral("spck"));
    const double before = stockOf(db, seed);
    const qint64 lineKey = line == QLatin1String("seed") ? seed : line == QLatin1String("fertiliser") ? fertiliser : -1;
    ARV_COMPARE_REFUSED(PlantingService(s).add(input(landKey, lineKey, quantity)), message);
    QCOMPARE(count(db, QStringLiteral("cpzz")), which == QLatin1String("planted") ? 1 : 0);
    QCOMPARE(count(db, QStringLiteral("spck")), issues);
    QCOMPARE(stockOf(db, seed), before);
    QCOMPARE(stockOf(db, fertiliser), 50.0);
}

void TstPlantingService::listsOfferPlantableLandAndSeedLots()
{
    TestAccountSet set;
    Db& db = set.db();
    land(db, QStringLiteral("1"));
    land(db, QStringLiteral("2"), 3, QStringLiteral("租出地"));
    land(db, QStringLiteral("3"), 3, QStringLiteral("租入地"));
    lot(db, 5, 1);
    lot(db, 50, 1, QStringLiteral("苗木"));
    lot(db, 500, 1, QStringLiteral("农药"));
    const RowSet lands = PagedList(db, PlantingService::landQuery()).page(nullptr, 10);
    QCOMPARE(lands.size(), 2);
    QCOMPARE(lands.value(1, QStringLiteral("土地编号")).toString(), QStringLiteral("3"));
    const RowSet lots = PagedList(db, PlantingService::materialQuery()).page(nullptr, 10);
    QCOMPARE(lots.size(), 2);
    QCOMPARE(lots.value(0, QStringLiteral("商品数量")).toDouble(), 50.0);  // largest stock first
}

void TstPlantingService::mergeWithoutLotRefusedNothingDeleted()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 line = lot(set.db(), 10, 6);
    const qint64 planting = PlantingService(s).add(input(land(set.db(), QStringLiteral("12")), line, QStringLiteral("4"))).key;
    ARV_COMPARE_REFUSED(PlantingService(s).removeAndMerge(planting, -1), PlantingService::noLotMessage());
    QCOMPARE(count(set.db(), QStringLiteral("cpzz")), 1);
    QCOMPARE(count(set.db(), QStringLiteral("spck")), 1);
    QCOMPARE(stockOf(set.db(), line), 6.0);
    // A lot deleted by another client in the meantime: the same.
    const qint64 gone = lot(set.db(), 1, 1);
    set.db().deleteRow(QStringLiteral("sprk"), gone);
    ARV_COMPARE_REFUSED(PlantingService(s).removeAndMerge(planting, gone), PlantingService::noLotMessage());
    QCOMPARE(count(set.db(), QStringLiteral("cpzz")), 1);
    QCOMPARE(count(set.db(), QStringLiteral("spck")), 1);
}

void TstPlantingService::mergeAddsBackToTheChosenLot()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 line = lot(set.db(), 10, 6);
    const qint64 sibling = lot(set.db(), 10, 6);
    const qint64 planting = PlantingService(s).add(input(land(set.db(), QStringLiteral("12")), line, QStringLiteral("4"))).key;
    PlantingService(s).removeAndMerge(planting, line);
    QCOMPARE(stockOf(set.db(), line), 10.0);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 金额 FROM sprk WHERE rid = ?"), {line}).toDouble(), 60.0);
    QCOMPARE(stockOf(set.db(), sibling), 10.0);
    QCOMPARE(count(set.db(), QStringLiteral("cpzz")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("spck")), 0);
}

void TstPlantingService::receiveAgainPutsBackOneIssueRow()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const qint64 line = lot(db, 100, 5);
    const qint64 plot = land(db, QStringLiteral("12"));
    // An equal issue of an earlier cycle.
    db.insert(QStringLiteral("spck"), {{QStringLiteral("出库单号"), QStringLiteral("SPCK202301011")},
                                      {QStringLiteral("商品类型"), QStringLiteral("种子")},
                                      {QStringLiteral("商品名称"), QStringLiteral("郑麦9023")},
                                      {QStringLiteral("数量"), 20.0},
                                      {QStringLiteral("单位"), QStringLiteral("公斤")},
                                      {QStringLiteral("经办人"), QStringLiteral("系统管理员")},
                                      {QStringLiteral("出库时间"), QStringLiteral("2023-01-01")},
                                      {QStringLiteral("备注"), QStringLiteral("用于地：一分场12")}});
    const PlantingOutcome planted = PlantingService(s).add(input(plot, line, QStringLiteral("20")));
    const qint64 receipt = PlantingService(s).removeAndReceive(planted.key);
    const RowSet issues = db.select(QStringLiteral("SELECT 出库单号 FROM spck"));
    QCOMPARE(issues.size(), 1);
    QCOMPARE(issues.value(0, 0).toString(), QStringLiteral("SPCK202301011"));  // the earlier one stays
    // 20 units worth 100: a receipt of 20 at 5.
    const RowSet r = db.select(QStringLiteral("SELECT 入库单号, 商品名称, 商品单价, 商品数量, 金额, 入库时间, 经办人, 备注, "
                                              "商品单位, 商品类型, 商品规格, 供应商名称 FROM sprk WHERE rid = ?"),
                               {receipt});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.value(0, 0).toString(), QStringLiteral("SPRK202405202"));
    QCOMPARE(r.value(0, 1).toString(), QStringLiteral("郑麦9023"));
    QCOMPARE(r.value(0, 2).toDouble(), 5.0);
    QCOMPARE(r.value(0, 3).toDouble(), 20.0);
    QCOMPARE(r.value(0, 4).toDouble(), 100.0);
    QCOMPARE(r.value(0, 5).toString().left(10), QStringLiteral("2024-05-20"));
    QCOMPARE(r.value(0, 6).toString(), QStringLiteral("系统管理员"));
    QCOMPARE(r.value(0, 7).toString(), QStringLiteral("误种植并重新入库商品"));
    QCOMPARE(r.value(0, 8).toString(), QStringLiteral("公斤"));
    QCOMPARE(r.value(0, 9).toString(), QStringLiteral("种子"));
    QCOMPARE(r.value(0, 10).toString(), QStringLiteral("一级"));
    QVERIFY(r.value(0, 11).isNull());
    QCOMPARE(count(db, QStringLiteral("cpzz")), 0);
    QCOMPARE(stockOf(db, line), 80.0);
    ARV_COMPARE_REFUSED(PlantingService(s).removeAndReceive(planted.key), rowGoneMessage());
    ARV_COMPARE_REFUSED(PlantingService(s).removeAndReceive(-1), PlantingService::noRowMessage());
}

// An issue row equal to a planting's own (same material, quantity and land)
// written by someone else: the planting's delete puts back its own row only.
void TstPlantingService::deleteTakesItsOwnIssueRow_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("remaining");  // 出库单号 of the row left, empty: none
    QTest::newRow("a later equal issue stays") << "later" << "SPCK202405209";
    QTest::newRow("own issue deleted elsewhere, the equal one stays") << "ownGone" << "SPCK202405209";
    QTest::newRow("a set from before links: the newest equal row goes") << "noLinks" << "SPCK202301011";
}

void TstPlantingService::deleteTakesItsOwnIssueRow()
{
    QFETCH(QString, situation);
    QFETCH(QString, remaining);
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const auto equalIssue = [&](const QString& voucher, const QString& day) {
        db.insert(QStringLiteral("spck"), {{QStringLiteral("出库单号"), voucher},
                                          {QStringLiteral("商品类型"), QStringLiteral("种子")},
                                          {QStringLiteral("商品名称"), QStringLiteral("郑麦9023")},
                                          {QStringLiteral("数量"), 20.0},
                                          {QStringLiteral("单位"), QStringLiteral("公斤")},
                                          {QStringLiteral("经办人"), QStringLiteral("李四")},
                                          {QStringLiteral("出库时间"), day},
                                          {QStringLiteral("备注"), QStringLiteral("用于地：一分场12")}});
    };
    const qint64 line = lot(db, 100, 5);
    // An equal row of an earlier cycle.
    if (situation == QLatin1String("noLinks")) equalIssue(QStringLiteral("SPCK202301011"), QStringLiteral("2023-01-01"));
    const PlantingOutcome planted = PlantingService(s).add(input(land(db, QStringLiteral("12")), line, QStringLiteral("20")));
    if (situation == QLatin1String("ownGone")) db.deleteRow(QStringLiteral("spck"), planted.issueKey);
    if (situation == QLatin1String("noLinks")) db.exec(QStringLiteral("DELETE FROM arv_state WHERE 键 LIKE 'issue.%'"));
    // The same 20 kg for the same plot, issued later on the material screen.
    if (situation != QLatin1String("noLinks")) equalIssue(QStringLiteral("SPCK202405209"), QStringLiteral("2024-05-20"));
    PlantingService(s).removeAndReceive(planted.key);
    const RowSet left = db.select(QStringLiteral("SELECT 出库单号 FROM spck"));
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.value(0, 0).toString(), remaining);
    QCOMPARE(count(db, QStringLiteral("cpzz")), 0);
}

void TstPlantingService::actualInformationBlocksDeletesAndRestart()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const qint64 line = lot(db, 100, 5);
    const qint64 planting = PlantingService(s).add(input(land(db, QStringLiteral("12")), line, QStringLiteral("20"))).key;
    const qint64 actual = db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), QStringLiteral("12")},
                                                            {QStringLiteral("名称"), QStringLiteral("郑麦9023")},
                                                            {QStringLiteral("备注"), QStringLiteral("实际信息")}});
    const QString blocked = PlantingService::hasActualMessage();
    ARV_COMPARE_REFUSED(PlantingService(s).removeAndReceive(planting), blocked);
    ARV_COMPARE_REFUSED(PlantingService(s).removeAndMerge(planting, line), blocked);
    ARV_COMPARE_REFUSED(PlantingService(s).removeCompletely(planting), blocked);
    ARV_COMPARE_REFUSED(PlantingService(s).restartCycle(planting), PlantingService::hasActualRestartMessage());
    ARV_COMPARE_REFUSED(PlantingService(s).removeAndReceive(actual), PlantingService::actualRowMessage());
    QCOMPARE(count(db, QStringLiteral("cpzz")), 2);
    QCOMPARE(count(db, QStringLiteral("spck")), 1);
    QCOMPARE(count(db, QStringLiteral("sprk")), 1);
    QCOMPARE(stockOf(db, line), 80.0);
}

void TstPlantingService::restartAndCompleteDelete()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const qint64 line = lot(db, 100, 5);
    const qint64 planting = PlantingService(s).add(input(land(db, QStringLiteral("12")), line, QStringLiteral("20"))).key;
    set.clock().set(QDateTime(QDate(2025, 3, 2), QTime(7, 0, 5)));
    PlantingService(s).restartCycle(planting);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 种植时间 FROM cpzz")).toString(), QStringLiteral("2025-03-02 07:00:05"));
    PlantingService(s).editPlanting(planting, QStringLiteral("2025/3/1 8:00"), QStringLiteral("2025-9-30"),
                                    QStringLiteral("原始种植信息"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 种植时间 FROM cpzz")).toString(), QStringLiteral("2025-03-01 08:00:00"));
    ARV_COMPARE_REFUSED(PlantingService(s).editPlanting(planting, QStringLiteral("2025-13-01"), {}, {}),
                        QStringLiteral("“种植时间”不是有效的日期！"));
    PlantingService(s).removeCompletely(planting);
    QCOMPARE(count(db, QStringLiteral("cpzz")), 0);
    QCOMPARE(count(db, QStringLiteral("spck")), 1);  // stock and issues untouched
    QCOMPARE(stockOf(db, line), 80.0);
}

void TstPlantingService::twoPlantingsExceedingTheStock()
{
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        const qint64 line = lot(set.db(), 10, 6);
        const QList<qint64> plots{land(set.db(), QStringLiteral("1")), land(set.db(), QStringLiteral("2"))};
        QMutex mutex;
        QStringList outcomes;
        const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
            FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
            Session s = clientSession(db, clock);
            barrier.arriveAndWait();
            const QString r = refusal([&] { PlantingService(s).add(input(plots.at(client), line, QStringLiteral("6"))); });
            QMutexLocker lock(&mutex);
            outcomes << r;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{QString(), QStringLiteral("库存商品数量不足！")}));
        QCOMPARE(stockOf(set.db(), line), 4.0);
        QCOMPARE(count(set.db(), QStringLiteral("spck")), 1);
        QCOMPARE(count(set.db(), QStringLiteral("cpzz")), 1);
        QCOMPARE(count(set.db(), QStringLiteral("sprk"), QStringLiteral("商品数量 < 0")), 0);
    }
}

ARV_TEST_GUILESS_MAIN(TstPlantingService)
#include "tst_planting_service.moc"
