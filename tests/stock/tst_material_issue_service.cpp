/*
 * Tests the material issue service on a fresh test account set per test: issuing stock from
 * received lines in sprk into issue rows in spck, damage registration into spps, the lists and
 * filters, the inventory right and two clients issuing at once. Each test takes the set's session,
 * wraps it in a service, and uses the helpers to insert sprk lines directly and read columns back,
 * so checks see exactly what the service wrote. Refusals are compared by their message, and the
 * table-driven refusal tests also check that the line and the written tables stayed as they were.
 */
#include "test_main.h"

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "refusal.h"
#include "test_db.h"
#include "stock/material_issue_service.h"

using namespace arv;
using namespace arv::test;

namespace {

using Service = MaterialIssueService;

// Inserts one received line with fixed voucher, supplier, spec, unit 袋, received date 2024-05-01
// and remark 首批; the amount is quantity times price, e.g. 10 × 2.5 = 25. The insert's result
// serves as the line's rid.
qint64 addLine(Db& db, double quantity, double price, const QString& name = QStringLiteral("复合肥"),
               const QVariant& expiry = QVariant(), const QString& type = QStringLiteral("肥料"))
{
    return db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QStringLiteral("SPRK202405011")},
                                             {QStringLiteral("供应商名称"), QStringLiteral("丰收农资")},
                                             {QStringLiteral("商品类型"), type},
                                             {QStringLiteral("商品名称"), name},
                                             {QStringLiteral("商品规格"), QStringLiteral("50kg")},
                                             {QStringLiteral("商品数量"), quantity},
                                             {QStringLiteral("商品单位"), QStringLiteral("袋")},
                                             {QStringLiteral("商品单价"), price},
                                             {QStringLiteral("金额"), quantity * price},
                                             {QStringLiteral("入库时间"), QDate(2024, 5, 1)},
                                             {QStringLiteral("保质期至"), expiry},
                                             {QStringLiteral("备注"), QStringLiteral("首批")}});
}

// An issue of the given quantity from one line on the new-voucher item, so each call starts a new
// voucher unless the caller sets one.
NewMaterialIssue issueOf(qint64 rid, const QString& quantity)
{
    NewMaterialIssue in;
    in.lineRid = rid;
    in.voucher = Service::newVoucherItem();
    in.quantity = quantity;
    in.issuedAt = QStringLiteral("2024-05-20");
    in.handler = QStringLiteral("李四");
    in.remark = QStringLiteral("一分场追肥");
    return in;
}

QVariant lineValue(Db& db, qint64 rid, const char* column)
{
    // Column names cannot be bound as parameters, so the name is put into the SQL text while rid
    // is bound.
    return db.scalar(QStringLiteral("SELECT %1 FROM sprk WHERE rid = ?").arg(QString::fromUtf8(column)), {rid});
}

int count(Db& db, const char* table) { return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt(); }

}  // namespace

class TstMaterialIssueService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void issueLowersLineAndWritesIssueRow();
    void issuingTheRemainderDeletesTheLine();
    void twoIssuesOnOneVoucherAndDeleteKeepsStock();
    void issueRefusals_data();
    void issueRefusals();
    void damagePartWholeAndTooMuch();
    void damageRefusals_data();
    void damageRefusals();
    void listsQueriesAndExpiry();
    void refusedWithoutInventoryRight();
    void twoClientsIssuingMoreThanTheStock();
};

void TstMaterialIssueService::issueLowersLineAndWritesIssueRow()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    const qint64 rid = addLine(db, 10, 2.5);
    // The service returns the voucher number it used for the first issue of the day.
    QCOMPARE(service.issue(issueOf(rid, QStringLiteral("4"))), QStringLiteral("SPCK202405201"));
    // 10 − 4 leaves 6, and the amount is recomputed at the line's price: 6 × 2.5 = 15.
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), 6.0);
    QCOMPARE(lineValue(db, rid, "金额").toDouble(), 15.0);
    const RowSet issues = service.issues();
    QCOMPARE(issues.size(), 1);
    QCOMPARE(issues.value(0, QStringLiteral("商品类型")).toString(), QStringLiteral("肥料"));
    QCOMPARE(issues.value(0, QStringLiteral("单位")).toString(), QStringLiteral("袋"));
    QCOMPARE(issues.value(0, QStringLiteral("经办人")).toString(), QStringLiteral("李四"));
    QCOMPARE(issues.value(0, QStringLiteral("备注")).toString(), QStringLiteral("一分场追肥"));
    // Checked against the remaining 6, not the original 10.
    QVERIFY(service.exceedsStock(rid, QStringLiteral("6.01")));
    QVERIFY(!service.exceedsStock(rid, QStringLiteral("6")));
}

void TstMaterialIssueService::issuingTheRemainderDeletesTheLine()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    // In doubles 0.3 − 0.1 − 0.2 is about −2.8e-17, not 0, so the second issue must be taken as
    // the whole remainder and delete the line, not be refused as too much.
    const qint64 rid = addLine(db, 0.3, 10);
    service.issue(issueOf(rid, QStringLiteral("0.1")));
    service.issue(issueOf(rid, QStringLiteral("0.2")));
    QCOMPARE(count(db, "sprk"), 0);
    QCOMPARE(count(db, "spck"), 2);
}

void TstMaterialIssueService::twoIssuesOnOneVoucherAndDeleteKeepsStock()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    const qint64 a = addLine(db, 10, 1);
    const qint64 b = addLine(db, 10, 1, QStringLiteral("尿素"));
    const QString v = service.issue(issueOf(a, QStringLiteral("1.5")));
    NewMaterialIssue second = issueOf(b, QStringLiteral("2"));
    // Reusing the first issue's voucher puts both lines on one voucher, and the service returns
    // that same number.
    second.voucher = v;
    QCOMPARE(service.issue(second), v);
    QCOMPARE(service.voucherLines(v).size(), 2);
    // The new-voucher item comes first, then each existing voucher.
    QCOMPARE(service.voucherItems(), (QStringList{"新的出库单", v}));
    ARV_COMPARE_REFUSED(service.voucherLines(QStringLiteral(" ")), QStringLiteral("请选择一条出库信息！"));
    // Whichever issue row comes first is removed; line a must still hold 10 − 1.5 = 8.5.
    service.removeIssue(service.issues().value(0, QStringLiteral("rid")).toLongLong());
    QCOMPARE(count(db, "spck"), 1);
    QCOMPARE(lineValue(db, a, "商品数量").toDouble(), 8.5);
}

void TstMaterialIssueService::issueRefusals_data()
{
    // field picks which input of an otherwise valid issue is spoiled; stock is the quantity of the
    // line it draws on.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("stock");
    QTest::newRow("no line") << "line" << "" << "请选择库存的商品或输入商品的单位或数量！" << 10.0;
    QTest::newRow("no quantity") << "quantity" << " " << "请选择库存的商品或输入商品的单位或数量！" << 10.0;
    QTest::newRow("too much") << "quantity" << "10.01" << "输入的数量大于库存的数量，请重新输入！" << 10.0;
    QTest::newRow("not a number") << "quantity" << "1..5" << "商品数量不是有效的数字！" << 10.0;
    QTest::newRow("zero") << "quantity" << "0" << "商品数量必须大于0！" << 10.0;
    QTest::newRow("negative") << "quantity" << "-2" << "商品数量必须大于0！" << 10.0;
    QTest::newRow("huge") << "quantity" << "99999999999" << "商品数量不能超过1000000000！" << 10.0;
    QTest::newRow("bad date") << "date" << "2024-02-30" << "出库日期不是有效的日期（如2024-05-20）！" << 10.0;
    QTest::newRow("date with letters") << "date" << "2024-05-2O" << "出库日期不是有效的日期（如2024-05-20）！" << 10.0;
    QTest::newRow("long handler") << "handler" << "一二三四五六七八九十一" << "“经办人”的内容太长，最多 10 个字符！" << 10.0;
    QTest::newRow("control char") << "handler" << "李\x1b四" << "“经办人”中含有不允许的控制字符（如换行、制表符或空字符）！" << 10.0;
    // Large lines: only a remainder single precision cannot tell from 0 counts as 0.
    QTest::newRow("1,000,001 of 1,000,000") << "quantity" << "1000001" << "输入的数量大于库存的数量，请重新输入！" << 1e6;
    QTest::newRow("1,000,000.5 of 1,000,000") << "quantity" << "1000000.5" << "输入的数量大于库存的数量，请重新输入！" << 1e6;
    QTest::newRow("1,000,000.9 of 1,000,000") << "quantity" << "1000000.9" << "输入的数量大于库存的数量，请重新输入！" << 1e6;
    QTest::newRow("10,000.009 of 10,000") << "quantity" << "10000.009" << "输入的数量大于库存的数量，请重新输入！" << 1e4;
    // 10.1999998092651 − 10.2 is about −1.9e-7, still refused as too much.
    QTest::newRow("10.2 of 10.1999998092651") << "quantity" << "10.2" << "输入的数量大于库存的数量，请重新输入！" << 10.1999998092651;
}

void TstMaterialIssueService::issueRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(double, stock);
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    const qint64 rid = addLine(db, stock, 2);
    NewMaterialIssue in = issueOf(rid, QStringLiteral("1"));
    // A rid of 0 stands for no line chosen.
    if (field == u"line") in.lineRid = 0;
    if (field == u"quantity") in.quantity = value;
    if (field == u"date") in.issuedAt = value;
    if (field == u"handler") in.handler = value;
    ARV_COMPARE_REFUSED(service.issue(in), message);
    // A refused issue leaves the line and the issue table untouched.
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), stock);
    QCOMPARE(count(db, "spck"), 0);
}

void TstMaterialIssueService::damagePartWholeAndTooMuch()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    const qint64 rid = addLine(db, 10, 3);
    // 10 − 3 leaves 7; unlike an issue, the amount stays at 10 × 3 = 30 and the remark is
    // rewritten with the damaged count and unit.
    QCOMPARE(service.registerDamage({rid, QStringLiteral("3"), QStringLiteral("受潮结块")}), DamageResult::Registered);
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), 7.0);
    QCOMPARE(lineValue(db, rid, "金额").toDouble(), 30.0);  // the value is kept
    QCOMPARE(lineValue(db, rid, "备注").toString(), QStringLiteral("最近有3袋被破损出库"));
    const RowSet d = service.damages();
    QCOMPARE(d.size(), 1);
    QCOMPARE(d.value(0, QStringLiteral("入库单号")).toString(), QStringLiteral("SPRK202405011"));
    QCOMPARE(d.value(0, QStringLiteral("商品数量")).toDouble(), 3.0);
    QCOMPARE(d.value(0, QStringLiteral("登记时间")).toString(), QStringLiteral("2024-05-20 09:30:00"));
    QCOMPARE(d.value(0, QStringLiteral("经办人")).toString(), QStringLiteral("系统管理员"));
    QCOMPARE(d.value(0, QStringLiteral("入库时间")).toString(), QStringLiteral("2024-05-01 00:00:00"));
    // 8 is more than the 7 left.
    ARV_COMPARE_REFUSED(service.registerDamage({rid, QStringLiteral("8"), QStringLiteral("x")}),
                        QStringLiteral("输入数量此库存数量大，无法登记！"));
    // The whole line: asked first, nothing written until confirmed.
    QCOMPARE(service.registerDamage({rid, QStringLiteral("7"), QStringLiteral("水淹")}), DamageResult::NeedsConfirmation);
    QCOMPARE(count(db, "spps"), 1);
    QCOMPARE(lineValue(db, rid, "商品数量").toDouble(), 7.0);
    // Confirmed, the same request adds the second damage row and deletes the line.
    QCOMPARE(service.registerDamage({rid, QStringLiteral("7"), QStringLiteral("水淹")}, true), DamageResult::WholeLineRemoved);
    QCOMPARE(count(db, "spps"), 2);
    QCOMPARE(count(db, "sprk"), 0);
    // The whole line is exactly its stock: 1,000,000 of 1,000,000.5 leaves 0.5.
    const qint64 big = addLine(db, 1000000.5, 1);
    // 1,000,000 of 1,000,000.5 leaves 0.5, so it is a plain registration with no confirmation.
    QCOMPARE(service.registerDamage({big, QStringLiteral("1000000"), QStringLiteral("水淹")}), DamageResult::Registered);
    QCOMPARE(lineValue(db, big, "商品数量").toDouble(), 0.5);
    // Issuing 999,999.5 of 1,000,000 leaves 0.5 too.
    const qint64 million = addLine(db, 1e6, 1);
    service.issue(issueOf(million, QStringLiteral("999999.5")));
    // 1,000,000 − 999,999.5 = 0.5, and the amount at price 1 is also 0.5.
    QCOMPARE(lineValue(db, million, "商品数量").toDouble(), 0.5);
    QCOMPARE(lineValue(db, million, "金额").toDouble(), 0.5);
}

void TstMaterialIssueService::damageRefusals_data()
{
    QTest::addColumn<qint64>("rid");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("stock");
    // A rid of −1 means the line the test creates (see damageRefusals).
    QTest::newRow("no line") << qint64(0) << "1" << "破" << "请选择一条库存信息！" << 10.0;
    QTest::newRow("no note") << qint64(-1) << "1" << " " << "请输入破损数量及破损情况说明！" << 10.0;
    QTest::newRow("no quantity") << qint64(-1) << "" << "破" << "请输入破损数量及破损情况说明！" << 10.0;
    // Damage counts must be whole numbers.
    QTest::newRow("decimal") << qint64(-1) << "1.5" << "破" << "商品数量不是有效的整数！" << 10.0;
    QTest::newRow("zero") << qint64(-1) << "0" << "破" << "商品数量必须大于0！" << 10.0;
    QTest::newRow("negative") << qint64(-1) << "-4" << "破" << "商品数量必须大于0！" << 10.0;
    // 61 characters, one over the 60 allowed.
    QTest::newRow("long note") << qint64(-1) << "1" << QString(61, QChar(0x7834)) << "“情况说明”的内容太长，最多 60 个字符！" << 10.0;
    // The whole line is exactly the stock: 1,000,000 of 999,999.5 is more.
    QTest::newRow("1,000,000 of 999,999.5") << qint64(-1) << "1000000" << "破" << "输入数量此库存数量大，无法登记！" << 999999.5;
    QTest::newRow("10,001 of 10,000") << qint64(-1) << "10001" << "破" << "输入数量此库存数量大，无法登记！" << 1e4;
}

void TstMaterialIssueService::damageRefusals()
{
    QFETCH(qint64, rid);
    QFETCH(QString, quantity);
    QFETCH(QString, note);
    QFETCH(QString, message);
    QFETCH(double, stock);
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    const qint64 line = addLine(db, stock, 2);
    // Substitutes the created line for a negative rid.
    ARV_COMPARE_REFUSED(service.registerDamage({rid < 0 ? line : rid, quantity, note}), message);
    // A refused damage writes no damage row and leaves quantity and remark 首批 as they were.
    QCOMPARE(count(db, "spps"), 0);
    QCOMPARE(lineValue(db, line, "商品数量").toDouble(), stock);
    QCOMPARE(lineValue(db, line, "备注").toString(), QStringLiteral("首批"));
}

void TstMaterialIssueService::listsQueriesAndExpiry()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    Db& db = set.db();
    const QDateTime now = s.now();
    // Expiry dates around the session's now: 29 days ahead, 29 days ago, 31 days ahead, and one
    // line without expiry.
    addLine(db, 5, 1, QStringLiteral("复合肥"), now.addDays(29).date());
    addLine(db, 5, 1, QStringLiteral("尿素"), now.addDays(-29).date());
    addLine(db, 5, 1, QStringLiteral("玉米种子"), now.addDays(31).date(), QStringLiteral("种子"));
    const qint64 noExpiry = addLine(db, 5, 1, QStringLiteral("锄头"), QVariant(), QStringLiteral("工具"));
    // Two of the four lines count as expiring.
    QCOMPARE(service.expiringLines(now).size(), 2);
    QCOMPARE(service.stockTypes(), (QStringList{"肥料", "种子", "工具"}));
    QCOMPARE(service.stockNames(QStringLiteral("肥料")), (QStringList{"复合肥", "尿素"}));
    QCOMPARE(service.stockLines(QStringLiteral("肥料")).size(), 2);
    // An empty type filters by name alone.
    QCOMPARE(service.stockLines(QString(), QStringLiteral("尿素")).size(), 1);
    // Type and name must both match, and 尿素 is not a seed.
    QCOMPARE(service.stockLines(QStringLiteral("种子"), QStringLiteral("尿素")).size(), 0);
    NewMaterialIssue in = issueOf(noExpiry, QStringLiteral("1"));
    service.issue(in);
    // The second issue uses a slashed date without padding, which is accepted: four filter results
    // below depend on both rows existing.
    in.issuedAt = QStringLiteral("2024/4/1");
    service.issue(in);
    QCOMPARE(service.issueNames(), (QStringList{"锄头"}));
    MaterialIssueFilter f;
    f.byDate = true;
    f.from = QDate(2024, 5, 13);
    f.to = QDate(2024, 5, 20);
    // Only the issue dated 2024-05-20 falls in 13 to 20 May.
    QCOMPARE(service.issues(f).size(), 1);
    f.byName = true;
    f.name = QStringLiteral("复合肥");
    // Both issues came from 锄头, so a filter on 复合肥 finds none.
    QCOMPARE(service.issues(f).size(), 0);
    f.byDate = false;
    f.name.clear();
    // byName stays on, but with an empty name both issues are listed.
    QCOMPARE(service.issues(f).size(), 2);
}

void TstMaterialIssueService::refusedWithoutInventoryRight()
{
    TestAccountSet set;
    Session s = set.session();
    // Without the inventory right, issuing, damage and the stock list are all refused with the
    // same right message.
    s.permissions.inventory = false;
    Service service(s);
    const qint64 rid = addLine(set.db(), 10, 1);
    ARV_COMPARE_REFUSED(service.issue(issueOf(rid, QStringLiteral("1"))), rightRefusal(Right::Inventory));
    ARV_COMPARE_REFUSED(service.registerDamage({rid, QStringLiteral("1"), QStringLiteral("破")}), rightRefusal(Right::Inventory));
    ARV_COMPARE_REFUSED(service.stockLines(), rightRefusal(Right::Inventory));
}

// Two clients issue 6 of a line of 10 at once through the screen's service:
// one goes through, the other is refused with the too-much message, the stock is 4.
void TstMaterialIssueService::twoClientsIssuingMoreThanTheStock()
{
    TestAccountSet set;
    // Each round uses its own line of 10, so two issues of 6 cannot both fit.
    constexpr int rounds = 4;
    QList<qint64> rids;
    for (int i = 0; i < rounds; ++i) rids << addLine(set.db(), 10, 1);
    QList<QStringList> outcomes(2);
    // Each client gets its own Db connection and both share a barrier; the returned failures must
    // be empty.
    const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
        Session s = set.session();
        s.db = &db;
        Service service(s);
        for (int i = 0; i < rounds; ++i) {
            // Both clients wait here so they issue the same line at the same moment.
            barrier.arriveAndWait();
            // refusal records the message, or an empty string when the issue goes through.
            outcomes[client] << refusal([&] { service.issue(issueOf(rids[i], QStringLiteral("6"))); });
        }
    });
    QCOMPARE(failures, QStringList());
    Db& db = set.db();
    for (int i = 0; i < rounds; ++i) {
        QStringList got{outcomes[0][i], outcomes[1][i]};
        // Sorting removes the order in which clients ran; the empty string sorts first.
        got.sort();
        QCOMPARE(got, (QStringList{QString(), Service::tooMuchMessage()}));
        QCOMPARE(lineValue(db, rids[i], "商品数量").toDouble(), 4.0);
    }
    // One issue per round got through, each on its own new voucher.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT 出库单号) FROM spck")).toInt(), rounds);
    // No line was drawn below zero.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sprk WHERE 商品数量 < 0")).toInt(), 0);
}

ARV_TEST_GUILESS_MAIN(TstMaterialIssueService)
#include "tst_material_issue_service.moc"
