/*
 * Tests PurchaseRequestService against a test database and reads cgsq directly to check each
 * effect. Every case builds a Session from a TestAccountSet and puts a service on it. Cases that
 * end with no rows in cgsq share one set through m_shared, which cleanupTestCase releases; the
 * others create their own set. The cases cover what add stores, decisions and removal that touch
 * only the chosen of two equal rows, right checks, rows removed by another client, input
 * validation, decimal quantities, department and period filters, and pick lists.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "refusal.h"
#include "test_db.h"
#include "stock/purchase_request_service.h"

using namespace arv;
using namespace arv::test;

namespace {

using Service = PurchaseRequestService;

// Field order: spec, name, quantity text, unit, department, requester. This is the order indexed
// by badInputRefused.
NewPurchaseRequest seedRequest()
{
    return {QStringLiteral("50kg/袋"), QStringLiteral("复合肥"), QStringLiteral("20"), QStringLiteral("袋"),
            QStringLiteral("生产部门"), QStringLiteral("张三")};
}

QString stateOf(Db& db, qint64 key)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT 现在状态 FROM cgsq WHERE rid = ?"), {key});
    // A row that no longer exists reads as "<gone>" instead of an empty state.
    return v.isValid() ? v.toString() : QStringLiteral("<gone>");
}

int count(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM cgsq")).toInt(); }

}  // namespace

class TstPurchaseRequestService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Releases the shared account set after the last case.
    void cleanupTestCase() { m_shared.reset(); }
    void addStoresTodayRequested();
    void decisionsChangeOnlyTheChosenOfTwoEqualRows();
    void removeTakesOnlyTheChosenRow();
    void refusedRequestCanStillBeBought();
    void decisionRefusedWithoutProductionDataRight();
    void everythingRefusedWithoutProductionManagementRight();
    void rowRemovedByAnotherClientIsGone();
    void badInputRefused_data();
    void badInputRefused();
    void quantityKeepsItsDecimals();
    void filtersByDepartmentAndPeriod();
    void pickListsOfDepartmentsAndRequesters();

private:
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstPurchaseRequestService::addStoresTodayRequested()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    // Before any request exists, the department filter has no entries, not even the all entry.
    QVERIFY(service.departmentFilterEntries().isEmpty());
    const qint64 key = service.add(seedRequest());
    const RowSet rs = service.listAll();
    QCOMPARE(rs.size(), 1);
    // The first eight columns of the result match Service::columns(); further columns may follow.
    QCOMPARE(rs.columns.mid(0, 8), Service::columns());
    QCOMPARE(rs.value(0, QStringLiteral("rid")).toLongLong(), key);
    QCOMPARE(rs.value(0, QStringLiteral("商品名称")).toString(), QStringLiteral("复合肥"));
    QCOMPARE(rs.value(0, QStringLiteral("商品数量")).toDouble(), 20.0);
    // The request time is the session day at midnight, and a new request starts in the applying
    // state.
    QCOMPARE(rs.value(0, QStringLiteral("申请时间")).toString(), QStringLiteral("2024-05-20 00:00:00"));
    QCOMPARE(rs.value(0, QStringLiteral("现在状态")).toString(), QStringLiteral("申请中"));
    // The all entry comes first, followed by departments that have requests.
    QCOMPARE(service.departmentFilterEntries(), (QStringList{QStringLiteral("全部"), QStringLiteral("生产部门")}));
}

void TstPurchaseRequestService::decisionsChangeOnlyTheChosenOfTwoEqualRows()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    const qint64 a = service.add(seedRequest());
    const qint64 b = service.add(seedRequest());
    // Approve and Refuse return an empty string, while Bought returns a reminder to put the goods
    // into stock.
    QCOMPARE(service.decide(b, PurchaseDecision::Approve), QString());
    QCOMPARE(stateOf(set.db(), a), QStringLiteral("申请中"));
    QCOMPARE(stateOf(set.db(), b), QStringLiteral("同意采购"));
    QCOMPARE(service.decide(a, PurchaseDecision::Refuse), QString());
    QCOMPARE(stateOf(set.db(), a), QStringLiteral("不予采购"));
    QCOMPARE(stateOf(set.db(), b), QStringLiteral("同意采购"));
    QCOMPARE(service.decide(b, PurchaseDecision::Bought), QStringLiteral("请及时入库！"));
    QCOMPARE(stateOf(set.db(), a), QStringLiteral("不予采购"));
    QCOMPARE(stateOf(set.db(), b), QStringLiteral("已经采购"));
}

void TstPurchaseRequestService::removeTakesOnlyTheChosenRow()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    const qint64 a = service.add(seedRequest());
    const qint64 b = service.add(seedRequest());
    service.decide(a, PurchaseDecision::Bought);
    // Any state can be cancelled.
    service.remove(a);
    QCOMPARE(count(set.db()), 1);
    QCOMPARE(stateOf(set.db(), b), QStringLiteral("申请中"));
    // A second removal of the same key is refused with the row-gone message, and nothing else is
    // removed.
    ARV_COMPARE_REFUSED(service.remove(a), rowGoneMessage());
    QCOMPARE(count(set.db()), 1);
}

void TstPurchaseRequestService::refusedRequestCanStillBeBought()
{
    // The states follow no order: a refusal can be overruled by buying.
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    const qint64 key = service.add(seedRequest());
    service.decide(key, PurchaseDecision::Refuse);
    QCOMPARE(service.decide(key, PurchaseDecision::Bought), QStringLiteral("请及时入库！"));
    QCOMPARE(stateOf(set.db(), key), QStringLiteral("已经采购"));
}

void TstPurchaseRequestService::decisionRefusedWithoutProductionDataRight()
{
    TestAccountSet& set = shared();
    Session admin = set.session();
    // The row is added by a session with all rights, so only the decision is refused.
    const qint64 key = Service(admin).add(seedRequest());
    // The buttons were enabled at login; the right is gone since.
    Session s = set.session();
    // A copy of the session with the right withdrawn stands in for a right lost after login.
    s.permissions.productionData = false;
    Service service(s);
    for (PurchaseDecision d : {PurchaseDecision::Approve, PurchaseDecision::Refuse, PurchaseDecision::Bought}) {
        ARV_COMPARE_REFUSED(service.decide(key, d), QStringLiteral("您没有基础生产数据权限，不能进行此操作！"));
        QCOMPARE(stateOf(set.db(), key), QStringLiteral("申请中"));
    }
    // Entering and cancelling stay open.
    const qint64 other = service.add(seedRequest());
    // Both rows are removed so the shared set is empty again, which
    // everythingRefusedWithoutProductionManagementRight relies on.
    service.remove(other);
    Service(admin).remove(key);
}

void TstPurchaseRequestService::everythingRefusedWithoutProductionManagementRight()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    s.permissions.productionManagement = false;
    Service service(s);
    const QString refusal = rightRefusal(Right::ProductionManagement);
    ARV_COMPARE_REFUSED(service.listAll(), refusal);
    ARV_COMPARE_REFUSED(service.add(seedRequest()), refusal);
    // Key 1 need not exist, because the right check refuses before any lookup.
    ARV_COMPARE_REFUSED(service.remove(1), refusal);
    ARV_COMPARE_REFUSED(service.decide(1, PurchaseDecision::Approve), refusal);
    QCOMPARE(count(set.db()), 0);
}

void TstPurchaseRequestService::rowRemovedByAnotherClientIsGone()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    const qint64 key = service.add(seedRequest());
    const qint64 kept = service.add(seedRequest());
    std::unique_ptr<Db> second = set.secondClient();
    Session other = set.session();
    // Pointing the second session at the second client's Db makes the removal come from another
    // connection.
    other.db = second.get();
    Service(other).remove(key);
    ARV_COMPARE_REFUSED(service.decide(key, PurchaseDecision::Approve), rowGoneMessage());
    ARV_COMPARE_REFUSED(service.decide(key, PurchaseDecision::Bought), rowGoneMessage());
    ARV_COMPARE_REFUSED(service.remove(key), rowGoneMessage());
    QCOMPARE(count(set.db()), 1);
    QCOMPARE(stateOf(set.db(), kept), QStringLiteral("申请中"));
}

void TstPurchaseRequestService::badInputRefused_data()
{
    QTest::addColumn<int>("field");  // index into the six inputs
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString incomplete = Service::incompleteMessage();
    const QString noRequester = Service::noRequesterMessage();
    // An empty department gets the same message as a missing requester.
    QTest::newRow("no department") << 4 << "" << noRequester;
    // Whitespace-only input counts as empty, here and for the unit below.
    QTest::newRow("blank requester") << 5 << "  " << noRequester;
    QTest::newRow("no spec") << 0 << "" << incomplete;
    QTest::newRow("no name") << 1 << "" << incomplete;
    QTest::newRow("no quantity") << 2 << "" << incomplete;
    QTest::newRow("no unit") << 3 << " " << incomplete;
    QTest::newRow("two points") << 2 << "1.2.3" << Service::notANumberMessage();
    QTest::newRow("letters") << 2 << "二十" << Service::notANumberMessage();
    QTest::newRow("non-finite") << 2 << "inf" << Service::notANumberMessage();
    // 1e400 overflows double and is treated as not a number, like infinity.
    QTest::newRow("exponent") << 2 << "1e400" << Service::notANumberMessage();
    QTest::newRow("negative") << 2 << "-5" << Service::notPositiveMessage();
    QTest::newRow("zero") << 2 << "0.0" << Service::notPositiveMessage();
    QTest::newRow("huge") << 2 << "99999999999999" << Service::tooLargeMessage();
    // 21 characters against a limit of 20, and 8 letters against a unit limit of 4 below.
    QTest::newRow("long name") << 1 << QString(21, QChar(u'肥')) << "“商品名称”的内容太长，最多 20 个字符！";
    QTest::newRow("long unit") << 3 << "kilogram" << "“商品单位”的内容太长，最多 4 个字符！";
    QTest::newRow("control character")
        << 0 << QStringLiteral("50kg\x01袋") << "“商品规格”中含有不允许的控制字符（如换行、制表符或空字符）！";
    QTest::newRow("line break in name")
        << 1 << QStringLiteral("复合\n肥") << "“商品名称”中含有不允许的控制字符（如换行、制表符或空字符）！";
}

void TstPurchaseRequestService::badInputRefused()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestAccountSet& set = shared();
    Session s = set.session();
    NewPurchaseRequest in = seedRequest();
    // Pointers listed in seedRequest's field order, so the field index replaces exactly one input.
    QString* inputs[] = {&in.goodsSpec, &in.goodsName, &in.goodsQuantity, &in.goodsUnit, &in.department, &in.requester};
    *inputs[field] = text;
    ARV_COMPARE_REFUSED(Service(s).add(in), message);
    // Every refusal leaves the shared set empty.
    QCOMPARE(count(set.db()), 0);
}

void TstPurchaseRequestService::quantityKeepsItsDecimals()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    NewPurchaseRequest in = seedRequest();
    in.goodsQuantity = QStringLiteral("0.3");
    const qint64 key = service.add(in);
    // Surrounding spaces are trimmed before the quantity is parsed.
    in.goodsQuantity = QStringLiteral(" 2.5 ");
    service.add(in);
    const double stored =
        set.db().scalar(QStringLiteral("SELECT 商品数量 FROM cgsq WHERE rid = ?"), {key}).toDouble();
    QCOMPARE(stored, 0.3);
    // 0.1 + 0.2 is not typed as 0.3, but 0.3 is stored as exactly the typed value.
    QVERIFY(stored != 0.1 + 0.2);
    // 0.3 + 2.5 = 2.8.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT sum(商品数量) FROM cgsq")).toDouble(), 2.8);
}

void TstPurchaseRequestService::filtersByDepartmentAndPeriod()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    NewPurchaseRequest in = seedRequest();
    service.add(in);  // 2024-05-20
    in.department = QStringLiteral("财务部");
    // Moving the clock back eight days needs a new session so the next add is stamped with that
    // earlier day.
    set.clock().set(QDateTime(QDate(2024, 5, 12), QTime(18, 0)));
    s = set.session();
    Service earlier(s);
    earlier.add(in);
    QCOMPARE(earlier.departmentFilterEntries(),
             (QStringList{QStringLiteral("全部"), QStringLiteral("生产部门"), QStringLiteral("财务部")}));
    QCOMPARE(earlier.listByDepartment(QStringLiteral("财务部")).size(), 1);
    QCOMPARE(earlier.listByDepartment(QStringLiteral("全部")).size(), 2);
    QCOMPARE(earlier.listByDepartment(QStringLiteral("运营部")).size(), 0);
    // Both days of the range count.
    QCOMPARE(earlier.listByPeriod(QDate(2024, 5, 13), QDate(2024, 5, 20)).size(), 1);
    QCOMPARE(earlier.listByPeriod(QDate(2024, 5, 12), QDate(2024, 5, 20)).size(), 2);
    QCOMPARE(earlier.listByPeriod(QDate(2024, 5, 12), QDate(2024, 5, 12)).size(), 1);
    QCOMPARE(earlier.listByPeriod(QDate(2024, 5, 21), QDate(2024, 5, 12)).size(), 0);
    // A value written like an SQL condition is only a value.
    QCOMPARE(earlier.listByDepartment(QStringLiteral("财务部' OR '1'='1")).size(), 0);
    // The injected-looking value matched nothing, and both rows are still there.
    QCOMPARE(count(set.db()), 2);
}

void TstPurchaseRequestService::pickListsOfDepartmentsAndRequesters()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    QCOMPARE(service.departments(), (QStringList{QStringLiteral("办公室"), QStringLiteral("财务部"),
                                                 QStringLiteral("运营部"), QStringLiteral("生产部门")}));
    // Two employees of one department with one name are listed once.
    Db& db = set.db();
    // The new employees get the department's unit, so they belong to that department.
    const QString unit = db.scalar(QStringLiteral("SELECT 单位名称 FROM bm WHERE 部门名称 = ?"),
                                   {QStringLiteral("生产部门")}).toString();
    for (int i = 0; i < 2; ++i)
        db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("李四")},
                                           {QStringLiteral("所属单位"), unit},
                                           {QStringLiteral("所属部门"), QStringLiteral("生产部门")}});
    // Duplicate names are listed once.
    QCOMPARE(service.requesters(QStringLiteral("生产部门")), QStringList{QStringLiteral("李四")});
    // An empty department gives no requesters.
    QVERIFY(service.requesters(QString()).isEmpty());
}

ARV_TEST_GUILESS_MAIN(TstPurchaseRequestService)
#include "tst_purchase_request_service.moc"
