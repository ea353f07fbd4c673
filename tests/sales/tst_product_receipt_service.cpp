/*
 * Tests ProductReceiptService against a test database. Each test seeds rented plot A1 with a
 * planting record, a standing crop, wages and material work, then receives, processes or removes
 * receipt lines and reads the tables back. A harvest consumes a cpzz crop row and writes a cprk
 * line priced at the plot's cost per unit of quantity. It also keeps one cb cost row per plot and
 * adds to a cpzrk totals row per name and specification. Deep processing replaces a line with a
 * processed one, and removal lowers totals. Refusals must leave the checked tables unchanged, and
 * two concurrent clients must consume a crop or a line only once.
 */
#include <QMutex>
#include "test_main.h"

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "refusal.h"
#include "test_db.h"
#include "sales/product_receipt_cost.h"
#include "sales/product_receipt_service.h"

using namespace arv;
using namespace arv::test;

namespace {

const QString kUnit = QStringLiteral("一分场");
const QString kOrigin = QStringLiteral("山东省寿光市");
// These remarks tell the two kinds of cpzz rows apart. kCrop marks a standing crop whose quantity
// makes up the plot's quantity. kPlanted marks the planting record, whose amount (600 in seedPlot)
// adds to the cost but whose quantity does not count.
const QString kCrop = QStringLiteral("实际信息");
const QString kPlanted = QStringLiteral("原始种植信息");
// This is the start of the cost window. seedPlot's jsgz wage booked exactly at this moment counts
// toward the 1200, while the wage of 2024-02-28 does not.
const QDateTime kPlantedAt(QDate(2024, 3, 1), QTime(0, 0));

// Counts a table's rows, with an optional WHERE clause and its bound parameters. The table name
// and clause are pasted into the SQL text as given.
int count(Db& db, const QString& table, const QString& where = {}, const QVariantList& params = {})
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM ") + table +
                    (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                params)
        .toInt();
}

// Inserts a cpzz row for 一分场 with area 2.5, spec 大果 and unit 吨, planted at kPlantedAt, and returns
// its key. The quantity is a QVariant so tests can store null, zero or negative values.
qint64 addCrop(Db& db, const QString& land, const QString& name, const QVariant& quantity,
               const QString& remark = kCrop, double amount = 0, const QString& type = QStringLiteral("蔬菜"))
{
    return db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), land},
                                              {QStringLiteral("所属单位"), kUnit},
                                              {QStringLiteral("土地面积"), 2.5},
                                              {QStringLiteral("类型"), type},
                                              {QStringLiteral("名称"), name},
                                              {QStringLiteral("规格"), QStringLiteral("大果")},
                                              {QStringLiteral("数量"), quantity},
                                              {QStringLiteral("单位"), QStringLiteral("吨")},
                                              {QStringLiteral("金额"), amount},
                                              {QStringLiteral("种植时间"), kPlantedAt},
                                              {QStringLiteral("备注"), remark}});
}

// Books one wage row for 张三 in the given table. Tests use jjgz and jsgz, and both feed the plot's
// cost when land and time match.
void addWage(Db& db, const QString& table, const QString& land, double wage, const QDateTime& at)
{
    db.insert(table, {{QStringLiteral("姓名"), QStringLiteral("张三")},
                      {QStringLiteral("时间"), at},
                      {QStringLiteral("工作"), QStringLiteral("采摘")},
                      {QStringLiteral("工资"), wage},
                      {QStringLiteral("土地"), land}});
}

// Books a gzjd work row. Only rows that name a material count toward cost, so passing a null
// QVariant gives a row the cost must skip.
void addWork(Db& db, const QString& land, const QVariant& material, double amount, const QDateTime& at)
{
    db.insert(QStringLiteral("gzjd"), {{QStringLiteral("土地"), land},
                                       {QStringLiteral("时间"), at},
                                       {QStringLiteral("工作"), QStringLiteral("施肥")},
                                       {QStringLiteral("生产资料"), material},
                                       {QStringLiteral("金额"), amount}});
}

// Plot A1 of 一分场 with rent 500, its planting record (600) and standing crop
// 西红柿 2.5; wages 700 + 500 and material 200 since planting, plus rows that
// must not count. Returns the crop's key.
qint64 seedPlot(Db& db)
{
    // The unit's address becomes the origin stored on the receipt line, as firstHarvest checks at
    // column 6.
    db.insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), QStringLiteral("生产部")},
                                     {QStringLiteral("单位名称"), kUnit},
                                     {QStringLiteral("单位地址"), kOrigin}});
    // The rent of 500 per production cycle enters the cost once, in every expected cost below.
    db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QStringLiteral("A1")},
                                     {QStringLiteral("面积"), 2.5},
                                     {QStringLiteral("土地类型"), QStringLiteral("租入地")},
                                     {QStringLiteral("每生产周期租金"), 500.0},
                                     {QStringLiteral("所属单位"), kUnit}});
    // The planting record: its 600 counts toward cost, while its quantity of 2.5 does not add to
    // the plot's quantity.
    addCrop(db, QStringLiteral("A1"), QStringLiteral("西红柿"), 2.5, kPlanted, 600);
    const qint64 crop = addCrop(db, QStringLiteral("A1"), QStringLiteral("西红柿"), 2.5);
    addWage(db, QStringLiteral("jjgz"), QStringLiteral("A1"), 700, QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
    addWage(db, QStringLiteral("jsgz"), QStringLiteral("A1"), 500, kPlantedAt);
    addWork(db, QStringLiteral("A1"), QStringLiteral("尿素"), 200, QDateTime(QDate(2024, 4, 2), QTime(0, 0)));
    // Not counted: before planting, another plot, a work row without material.
    addWage(db, QStringLiteral("jjgz"), QStringLiteral("A1"), 9999, QDateTime(QDate(2024, 2, 28), QTime(0, 0)));
    // Plot A12 begins with A1, so the cost must match the land exactly to leave this 9999 out.
    addWage(db, QStringLiteral("jjgz"), QStringLiteral("A12"), 9999, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    addWork(db, QStringLiteral("A1"), QVariant(), 9999, QDateTime(QDate(2024, 4, 3), QTime(0, 0)));
    return crop;
}

// Builds an input that passes every check. The default voucher is newVoucher(), which makes the
// service issue the next number. The unpadded date 2024-5-20 is stored as 2024-05-20 00:00:00.
ProductReceiptInput input(const QString& voucher = ProductReceiptService::newVoucher())
{
    ProductReceiptInput in;
    in.voucher = voucher;
    in.expiry = QDate(2024, 6, 30);
    in.spec = QStringLiteral("大果");
    in.grade = QStringLiteral("一级");
    in.unit = QStringLiteral("吨");
    in.receiptDate = QStringLiteral("2024-5-20");
    in.handler = QStringLiteral("李四");
    in.remark = QStringLiteral("头茬");
    return in;
}

// Reads one cprk line in the fixed column order that tests index by position: 0 voucher, 1 product
// type, 2 name, 3 processed name, 4 quantity, 5 cost price, 6 origin, 7 planting time, 8 planting
// unit, 9 land, 10 receipt time, 11 expiry. Returns an empty list when the key is gone.
QVariantList line(Db& db, qint64 key)
{
    const RowSet rs = db.select(QStringLiteral("SELECT 入库单号, 产品类型, 名称, 加工后名称, 数量, 成本价, 产地, 种植时间, "
                                               "种植单位, 土地, 入库时间, 保质期至 FROM cprk WHERE rid = ?"),
                                {key});
    return rs.isEmpty() ? QVariantList() : rs.row(0);
}

// Takes the highest rid, that is the line written last. When cprk is empty, max() is null and
// converts to 0.
qint64 onlyLine(Db& db) { return db.scalar(QStringLiteral("SELECT max(rid) FROM cprk")).toLongLong(); }

// Reads the quantity on the cpzrk totals row for a product name.
double total(Db& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT 数量 FROM cpzrk WHERE 名称 = ?"), {name}).toDouble();
}

}  // namespace

class TstProductReceiptService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void firstHarvestStoresCostLineAndTotals();
    void laterCropOfThePlotUpdatesTheFoundCostRow();
    void lastRowOfPlotRemovesCostRow();
    void zeroQuantitySumRefusedBeforeWriting();
    void refusals_data();
    void refusals();
    void totalsAddInSinglePrecision();
    void deleteAppliesTheTotalsRule();
    void deepProcessingReplacesTheSourceLine();
    void deepProcessingRefusalsKeepTheSource();
    void rightsAreCheckedInTheService();
    void voucherNumbersAndVoucherRows();
    void twoClientsReceiveOneCropOnce();
    void twoClientsProcessOneLineOnce();
};

void TstProductReceiptService::firstHarvestStoresCostLineAndTotals()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 crop = seedPlot(set.db());
    const QString number = ProductReceiptService(s).receiveHarvest(crop, input());
    // This is the first voucher issued for 2024-05-20, so it gets sequence 1.
    QCOMPARE(number, QStringLiteral("CPRK202405201"));
    const QVariantList l = line(set.db(), onlyLine(set.db()));
    QCOMPARE(l.at(0).toString(), number);
    QCOMPARE(l.at(1).toString(), QStringLiteral("初级产品"));
    QCOMPARE(l.at(2).toString(), QStringLiteral("西红柿"));
    QCOMPARE(l.at(4).toDouble(), 2.5);
    // (1200 wages + 800 materials and planting + 500 rent) / 2.5
    QCOMPARE(l.at(5).toDouble(), 1000.0);
    QCOMPARE(l.at(6).toString(), kOrigin);
    QCOMPARE(l.at(7).toString(), QStringLiteral("2024-03-01 00:00:00"));
    QCOMPARE(l.at(8).toString(), kUnit);
    QCOMPARE(l.at(9).toString(), QStringLiteral("A1"));
    QCOMPARE(l.at(10).toString(), QStringLiteral("2024-05-20 00:00:00"));
    QCOMPARE(l.at(11).toString(), QStringLiteral("2024-06-30 00:00:00"));
    // The harvested crop row is consumed.
    QCOMPARE(count(set.db(), QStringLiteral("cpzz"), QStringLiteral("rid = ?"), {crop}), 0);
    const RowSet cb = set.db().select(QStringLiteral("SELECT 土地编号, 类型, 名称, 成本价, 时间 FROM cb"));
    QCOMPARE(cb.size(), 1);  // the planting record still stands on the plot
    QCOMPARE(cb.value(0, 3).toDouble(), 1000.0);
    // The cost row carries the clock time of the receipt, not the receipt date. Later receipts of
    // the plot count costs booked from this time on.
    QCOMPARE(cb.value(0, 4).toString(), QStringLiteral("2024-05-20 09:30:00"));
    QCOMPARE(total(set.db(), QStringLiteral("西红柿")), 2.5);
}

void TstProductReceiptService::laterCropOfThePlotUpdatesTheFoundCostRow()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 tomato = seedPlot(set.db());
    // A second standing crop on A1 doubles the plot quantity used for the first cost.
    const qint64 cucumber = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("黄瓜"), 2.5);
    ProductReceiptService(s).receiveHarvest(tomato, input());
    // Quantity of the plot 5: 2500 / 5.
    QCOMPARE(line(set.db(), onlyLine(set.db())).at(5).toDouble(), 500.0);
    // Booked since the cost was computed: 300 wages, 75 material.
    const QDateTime later(QDate(2024, 5, 20), QTime(9, 30, 0));
    // Both rows are booked exactly at the cb row's time, 09:30, and they are counted (375), so
    // that bound is inclusive.
    addWage(set.db(), QStringLiteral("jsgz"), QStringLiteral("A1"), 300, later);
    addWork(set.db(), QStringLiteral("A1"), QStringLiteral("农药"), 75, later);
    // The clock moves so the updated cb row's new time can be told apart from the old one.
    set.clock().set(QDateTime(QDate(2024, 5, 21), QTime(8, 0)));
    ProductReceiptService(s).receiveHarvest(cucumber, input());
    // 500 + 375 / 2.5, stored on the plot's one cost row and on the line.
    QCOMPARE(line(set.db(), onlyLine(set.db())).at(5).toDouble(), 650.0);
    const RowSet cb = set.db().select(QStringLiteral("SELECT 名称, 成本价, 时间 FROM cb"));
    // There is still one row, named after the first crop. The update changes cost and time but not
    // the name.
    QCOMPARE(cb.size(), 1);
    QCOMPARE(cb.value(0, 0).toString(), QStringLiteral("西红柿"));
    QCOMPARE(cb.value(0, 1).toDouble(), 650.0);
    QCOMPARE(cb.value(0, 2).toString(), QStringLiteral("2024-05-21 08:00:00"));
}

void TstProductReceiptService::lastRowOfPlotRemovesCostRow()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 crop = seedPlot(set.db());
    // Another plot's cost row is never touched.
    set.db().insert(QStringLiteral("cb"), {{QStringLiteral("土地编号"), QStringLiteral("B7")},
                                           {QStringLiteral("成本价"), 3.0}});
    // Deleting the planting record makes the harvested crop the plot's last cpzz row and takes its
    // 600 out of the cost.
    set.db().exec(QStringLiteral("DELETE FROM cpzz WHERE 备注 = ?"), {kPlanted});
    ProductReceiptService(s).receiveHarvest(crop, input());
    // The cost without the planting amount: (1200 + 200 + 500) / 2.5.
    QCOMPARE(line(set.db(), onlyLine(set.db())).at(5).toDouble(), 760.0);
    // With no cpzz row left on A1, its cost row is deleted instead of written, while B7's row
    // stays.
    QCOMPARE(count(set.db(), QStringLiteral("cb"), QStringLiteral("土地编号 = 'A1'")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("cb")), 1);
}

void TstProductReceiptService::zeroQuantitySumRefusedBeforeWriting()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 crop = seedPlot(set.db());
    // A correction row brings the plot's expected quantity to 0.
    addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("西红柿"), -2.5);
    // The refusal comes before any write: no line, cost row or total is made, and the crop row
    // survives.
    ARV_COMPARE_REFUSED(ProductReceiptService(s).receiveHarvest(crop, input()), zeroQuantityMessage(QStringLiteral("A1")));
    QCOMPARE(count(set.db(), QStringLiteral("cprk")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("cb")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("cpzrk")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("cpzz"), QStringLiteral("rid = ?"), {crop}), 1);
}

void TstProductReceiptService::refusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QString>("message");  // empty: any refusal naming the field
    const QVariant q(2.5);
    QTest::newRow("no voucher") << "voucher" << "" << q << ProductReceiptService::noVoucherMessage();
    // A blank unit, made only of spaces, gets the same no-crop message as a crop with a null
    // quantity.
    QTest::newRow("no unit") << "unit" << "  " << q << ProductReceiptService::noCropMessage();
    QTest::newRow("crop without quantity") << "" << "" << QVariant() << ProductReceiptService::noCropMessage();
    // A zero quantity and a negative one both get the bad-quantity message.
    QTest::newRow("crop quantity 0.0") << "" << "" << QVariant(0.0) << ProductReceiptService::badQuantityMessage();
    QTest::newRow("negative crop quantity") << "" << "" << QVariant(-1.0)
                                            << ProductReceiptService::badQuantityMessage();
    QTest::newRow("impossible date") << "date" << "2024-02-30" << q << ProductReceiptService::badDateMessage();
    QTest::newRow("not a date") << "date" << "明天" << q << ProductReceiptService::badDateMessage();
    QTest::newRow("empty date") << "date" << "" << q << ProductReceiptService::badDateMessage();
    // Forty-one characters of specification are refused. The expectation is only the field label,
    // matched as a substring by refusals().
    QTest::newRow("over-long specification") << "spec" << QString(41, QChar(u'大')) << q << "规格";
    QTest::newRow("control character in handler") << "handler" << QStringLiteral("李\u0001四") << q << "经办人";
    QTest::newRow("over-long remark") << "remark" << QString(101, QChar(u'x')) << q << "备注";
}

void TstProductReceiptService::refusals()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QVariant, quantity);
    QFETCH(QString, message);
    TestAccountSet set;
    Session s = set.session();
    seedPlot(set.db());
    // A third cpzz row, 辣椒, carries the case's quantity. The planting record and the tomato make
    // the other two, which gives the count of 3 checked below.
    const qint64 crop = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("辣椒"), quantity);
    ProductReceiptInput in = input();
    if (field == u"voucher") in.voucher = value;
    if (field == u"unit") in.unit = value;
    if (field == u"date") in.receiptDate = value;
    if (field == u"spec") in.spec = value;
    if (field == u"remark") in.remark = value;
    if (field == u"handler") in.handler = value;
    // refusal() runs the call and returns its refusal text, which is empty when the call goes
    // through.
    const QString refused = refusal([&] { ProductReceiptService(s).receiveHarvest(crop, in); });
    // Expectations of up to three characters, such as the labels 规格, 经办人 and 备注, must appear in
    // the refusal, which must not start with '<'. Longer expectations must equal the refusal
    // exactly.
    if (message.size() <= 3)
        QVERIFY2(refused.contains(message) && !refused.startsWith(u'<'), qPrintable(refused));
    else
        QCOMPARE(refused, message);
    QCOMPARE(count(set.db(), QStringLiteral("cprk")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("cb")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("cpzrk")), 0);
    // Every refused case leaves all three seeded crop rows in place.
    QCOMPARE(count(set.db(), QStringLiteral("cpzz")), 3);
}

void TstProductReceiptService::totalsAddInSinglePrecision()
{
    TestAccountSet set;
    Session s = set.session();
    seedPlot(set.db());
    const qint64 a = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 10.2);
    const qint64 b = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 0.1);
    const qint64 c = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 1.0);
    // Both 葡萄 crops share name and spec 大果, so they land on one totals row.
    ProductReceiptService(s).receiveHarvest(a, input());
    ProductReceiptService(s).receiveHarvest(b, input());
    // The stored 10.2 is taken as the float 10.1999998092651 before adding.
    QCOMPARE(count(set.db(), QStringLiteral("cpzrk")), 1);
    // float(10.2) is 10.1999998092651, and adding 0.1 gives 10.2999998092651 at 15 digits. Plain
    // double addition would print 10.3.
    QCOMPARE(QString::number(total(set.db(), QStringLiteral("葡萄")), 'g', 15), QStringLiteral("10.2999998092651"));
    // Another specification is another totals row.
    ProductReceiptInput other = input();
    other.spec = QStringLiteral("小果");
    // The spec 小果 opens a second cpzrk row instead of adding to the 大果 one.
    ProductReceiptService(s).receiveHarvest(c, other);
    QCOMPARE(count(set.db(), QStringLiteral("cpzrk")), 2);
    // A quantity without a short decimal form is received exactly as stored.
    const qint64 d = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("蓝莓"), 1.0 / 3.0);
    ProductReceiptService(s).receiveHarvest(d, input());
    QCOMPARE(total(set.db(), QStringLiteral("蓝莓")), 1.0 / 3.0);
}

void TstProductReceiptService::deleteAppliesTheTotalsRule()
{
    TestAccountSet set;
    Session s = set.session();
    seedPlot(set.db());
    const qint64 a = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 10.2);
    // This line receives 10.2, which is stored as a float in the total.
    ProductReceiptService(s).receiveHarvest(a, input());
    const qint64 first = onlyLine(set.db());
    // float(10.2) - 10.2 is below 0 by 2e-7: within the tolerance, the total is used up.
    ProductReceiptService(s).remove(first);
    QCOMPARE(count(set.db(), QStringLiteral("cprk")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("cpzrk")), 0);
    // The consumed crop does not come back.
    QCOMPARE(count(set.db(), QStringLiteral("cpzz"), QStringLiteral("rid = ?"), {a}), 0);

    // Two lines of 3 and 4 put 7 on one totals row, and removing the 3 leaves 4.
    const qint64 b = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 3.0);
    const qint64 c = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 4.0);
    ProductReceiptService(s).receiveHarvest(b, input());
    const qint64 lineB = onlyLine(set.db());
    ProductReceiptService(s).receiveHarvest(c, input());
    ProductReceiptService(s).remove(lineB);
    QCOMPARE(total(set.db(), QStringLiteral("葡萄")), 4.0);
    // A total lowered by hand below the line stays as it is.
    set.db().exec(QStringLiteral("UPDATE cpzrk SET 数量 = 1"));
    // Taking 4 from a total of 1 would fall below zero beyond the tolerance, so the total is left
    // at 1 while the line is still deleted.
    ProductReceiptService(s).remove(onlyLine(set.db()));
    QCOMPARE(total(set.db(), QStringLiteral("葡萄")), 1.0);
    QCOMPARE(count(set.db(), QStringLiteral("cprk")), 0);

    // A key that was never a line and a line already removed get different refusals.
    ARV_COMPARE_REFUSED(ProductReceiptService(s).remove(-1), ProductReceiptService::noRowMessage());
    ARV_COMPARE_REFUSED(ProductReceiptService(s).remove(lineB), rowGoneMessage());
}

void TstProductReceiptService::deepProcessingReplacesTheSourceLine()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 crop = seedPlot(set.db());
    ProductReceiptService(s).receiveHarvest(crop, input());
    const qint64 source = onlyLine(set.db());
    // Another crop chosen later must not lend its origin or planting time.
    const ReceiptSource preset = ProductReceiptService(s).processingSource(source);
    QCOMPARE(preset.name, QStringLiteral("西红柿"));
    // The preset remark is built from the unit, the land, the name and the source quantity.
    QCOMPARE(preset.remark, kUnit + QStringLiteral("A1号地之西红柿深加工产品，原数量：2.5"));
    // The preset quantity is text, ready for an input field.
    QCOMPARE(preset.quantity, QStringLiteral("2.5"));
    // Opening the mode writes nothing: closing the screen now loses nothing.
    QCOMPARE(count(set.db(), QStringLiteral("cprk"), QStringLiteral("rid = ?"), {source}), 1);

    ProductReceiptInput in = input();
    in.processedName = QStringLiteral("番茄酱");
    in.unit = QStringLiteral("箱");
    in.remark = preset.remark;
    // The input sets unit 箱. Quantity, cost, origin, planting time and land come from the source
    // line, as the checks below show.
    ProductReceiptService(s).receiveProcessed(source, in);
    QCOMPARE(count(set.db(), QStringLiteral("cprk"), QStringLiteral("rid = ?"), {source}), 0);
    const QVariantList l = line(set.db(), onlyLine(set.db()));
    // The default input asks for a new voucher, and this is the second one for 2024-05-20.
    QCOMPARE(l.at(0).toString(), QStringLiteral("CPRK202405202"));
    QCOMPARE(l.at(1).toString(), QStringLiteral("深加工产品"));
    QCOMPARE(l.at(2).toString(), QStringLiteral("西红柿"));
    QCOMPARE(l.at(3).toString(), QStringLiteral("番茄酱"));
    QCOMPARE(l.at(4).toDouble(), 2.5);
    QCOMPARE(l.at(5).toDouble(), 1000.0);
    QCOMPARE(l.at(6).toString(), kOrigin);
    QCOMPARE(l.at(7).toString(), QStringLiteral("2024-03-01 00:00:00"));
    QCOMPARE(l.at(9).toString(), QStringLiteral("A1"));
    QCOMPARE(total(set.db(), QStringLiteral("番茄酱")), 2.5);
    QCOMPARE(total(set.db(), QStringLiteral("西红柿")), 2.5);  // receipt totals keep the history
    // A deep-processed product is not processed again.
    ARV_COMPARE_REFUSED(ProductReceiptService(s).processingSource(onlyLine(set.db())),
                        ProductReceiptService::alreadyProcessedMessage());
    ARV_COMPARE_REFUSED(ProductReceiptService(s).receiveProcessed(onlyLine(set.db()), in),
                        ProductReceiptService::alreadyProcessedMessage());
    // Deleting it lowers the totals row of its new name.
    ProductReceiptService(s).remove(onlyLine(set.db()));
    // Removing the processed line's 2.5 uses up the 番茄酱 total, so its row is deleted.
    QCOMPARE(count(set.db(), QStringLiteral("cpzrk"), QStringLiteral("名称 = '番茄酱'")), 0);
}

void TstProductReceiptService::deepProcessingRefusalsKeepTheSource()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 crop = seedPlot(set.db());
    ProductReceiptService(s).receiveHarvest(crop, input());
    const qint64 source = onlyLine(set.db());
    ProductReceiptInput in = input();
    // A processed name of 41 characters is refused.
    in.processedName = QString(41, QChar(u'酱'));
    QVERIFY(!refusal([&] { ProductReceiptService(s).receiveProcessed(source, in); }).isEmpty());
    in.processedName = QStringLiteral("番茄酱");
    // May has no 32nd day.
    in.receiptDate = QStringLiteral("2024-5-32");
    ARV_COMPARE_REFUSED(ProductReceiptService(s).receiveProcessed(source, in), ProductReceiptService::badDateMessage());
    // Neither refusal removed the source line or changed the totals.
    QCOMPARE(count(set.db(), QStringLiteral("cprk")), 1);
    QCOMPARE(count(set.db(), QStringLiteral("cprk"), QStringLiteral("rid = ?"), {source}), 1);
    QCOMPARE(count(set.db(), QStringLiteral("cpzrk")), 1);
    // A key with no cprk line gets the row-gone refusal.
    ARV_COMPARE_REFUSED(ProductReceiptService(s).receiveProcessed(source + 1000, input()), rowGoneMessage());
}

void TstProductReceiptService::rightsAreCheckedInTheService()
{
    TestAccountSet set;
    const qint64 crop = seedPlot(set.db());
    Session none = set.session();
    // The session is cleared of every right.
    none.permissions = Permissions{};
    const QString refused = rightRefusal(Right::ProductionManagement);
    ARV_COMPARE_REFUSED(ProductReceiptService(none).receiveHarvest(crop, input()), refused);
    ARV_COMPARE_REFUSED(ProductReceiptService(none).voucherNumbers(), refused);
    ARV_COMPARE_REFUSED(ProductReceiptService(none).remove(1), refused);
    ARV_COMPARE_REFUSED(ProductReceiptService(none).receiveProcessed(1, input()), refused);
    // None of the refused calls wrote a line.
    QCOMPARE(count(set.db(), QStringLiteral("cprk")), 0);

    // The product issue screen's right hands over to deep processing, but does not harvest.
    Session funds = set.session();
    funds.permissions = Permissions{};
    // Only the funds right is set.
    funds.permissions.funds = true;
    // The funds right alone is refused for a harvest.
    ARV_COMPARE_REFUSED(ProductReceiptService(funds).receiveHarvest(crop, input()), refused);
    Session all = set.session();
    ProductReceiptService(all).receiveHarvest(crop, input());
    ProductReceiptInput in = input();
    in.processedName = QStringLiteral("番茄酱");
    // The funds right suffices to process a line that a full session received.
    ProductReceiptService(funds).receiveProcessed(onlyLine(set.db()), in);
    QCOMPARE(count(set.db(), QStringLiteral("cprk"), QStringLiteral("加工后名称 = '番茄酱'")), 1);
}

void TstProductReceiptService::voucherNumbersAndVoucherRows()
{
    TestAccountSet set;
    Session s = set.session();
    seedPlot(set.db());
    const qint64 a = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 1.0);
    const qint64 b = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 2.0);
    const qint64 c = addCrop(set.db(), QStringLiteral("A1"), QStringLiteral("葡萄"), 3.0);
    ProductReceiptService svc(s);
    // Before any line exists, the list holds only the new-voucher entry.
    QCOMPARE(svc.voucherNumbers(), QStringList{ProductReceiptService::newVoucher()});
    const QString first = svc.receiveHarvest(a, input());
    ProductReceiptInput more = input();
    more.grade = QStringLiteral("特级精品大果型");
    more.spec = QStringLiteral("每箱十公斤装出口级");
    more.remark = QStringLiteral("第二茬采收的葡萄需冷藏保存");
    // Crop b is received with the plain input, so more's long texts apply only to crop c.
    const QString second = svc.receiveHarvest(b, input());
    QCOMPARE(second, QStringLiteral("CPRK202405202"));
    more.voucher = first;  // the chosen voucher
    // Naming an existing voucher adds the line to it and returns that same number.
    QCOMPARE(svc.receiveHarvest(c, more), first);
    // The new-voucher entry comes first, followed by the two issued numbers.
    QCOMPARE(svc.voucherNumbers(), (QStringList{ProductReceiptService::newVoucher(), first, second}));
    const RowSet rows = svc.voucherRows(first);
    QCOMPARE(rows.size(), 2);
    // The grade, spec and remark of line c come back cut from 7, 9 and 13 characters to 5, 8 and
    // 12.
    QCOMPARE(rows.value(1, QStringLiteral("等级")).toString(), QStringLiteral("特级精品大"));
    QCOMPARE(rows.value(1, QStringLiteral("规格")).toString(), QStringLiteral("每箱十公斤装出口"));
    QCOMPARE(rows.value(1, QStringLiteral("备注")).toString(), QStringLiteral("第二茬采收的葡萄需冷藏保"));
    // voucherRows refuses both the new-voucher entry and an empty voucher.
    ARV_COMPARE_REFUSED(svc.voucherRows(ProductReceiptService::newVoucher()),
                        ProductReceiptService::printNoVoucherMessage());
    ARV_COMPARE_REFUSED(svc.voucherRows(QString()), ProductReceiptService::printNoVoucherMessage());
}

void TstProductReceiptService::twoClientsReceiveOneCropOnce()
{
    TestAccountSet set;
    const qint64 crop = seedPlot(set.db());
    // Both client sessions read this one fixed time.
    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    QMutex mutex;
    QStringList outcomes;
    // runClients runs the callback for two clients, each with its own Db on the same database, and
    // returns the failure texts they raise.
    const QStringList failures = runClients(set.name(), 2, [&](int, Db& db, ClientBarrier& barrier) {
        Session s;
        s.db = &db;
        s.permissions = Permissions::all();
        s.clock = &clock;
        // Both clients wait here so their receipts of the same crop race.
        barrier.arriveAndWait();
        const QString r = refusal([&] { ProductReceiptService(s).receiveHarvest(crop, input()); });
        // The clients run concurrently, so appends to outcomes are locked.
        QMutexLocker lock(&mutex);
        outcomes << r;
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // Sorting puts the empty success text first, so the check holds whichever client wins.
    outcomes.sort();
    QCOMPARE(outcomes, (QStringList{QString(), rowGoneMessage()}));
    QCOMPARE(count(set.db(), QStringLiteral("cprk")), 1);
    QCOMPARE(count(set.db(), QStringLiteral("cb")), 1);
    // The winner's 2.5 was added once, not twice.
    QCOMPARE(total(set.db(), QStringLiteral("西红柿")), 2.5);
}

void TstProductReceiptService::twoClientsProcessOneLineOnce()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 crop = seedPlot(set.db());
    ProductReceiptService(s).receiveHarvest(crop, input());
    const qint64 source = onlyLine(set.db());
    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    QMutex mutex;
    QStringList outcomes;
    const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
        Session cs;
        cs.db = &db;
        cs.permissions = Permissions::all();
        cs.clock = &clock;
        ProductReceiptInput in = input();
        // The clients use different processed names, yet only one processed line may result.
        in.processedName = client == 0 ? QStringLiteral("番茄酱") : QStringLiteral("番茄汁");
        barrier.arriveAndWait();
        const QString r = refusal([&] { ProductReceiptService(cs).receiveProcessed(source, in); });
        QMutexLocker lock(&mutex);
        outcomes << r;
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    outcomes.sort();
    QCOMPARE(outcomes, (QStringList{QString(), rowGoneMessage()}));
    QCOMPARE(count(set.db(), QStringLiteral("cprk")), 1);
    // Exactly one processed line replaced the source, and one processed totals row exists.
    QCOMPARE(count(set.db(), QStringLiteral("cprk"), QStringLiteral("产品类型 = '深加工产品'")), 1);
    QCOMPARE(count(set.db(), QStringLiteral("cpzrk"), QStringLiteral("产品类型 = '深加工产品'")), 1);
}

ARV_TEST_GUILESS_MAIN(TstProductReceiptService)
#include "tst_product_receipt_service.moc"
