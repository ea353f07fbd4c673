/*
 * Tests AllocationService directly against tdfp. assign copies unit, number and area from a td
 * row, and ID and name from a zgxx row. A plot is identified by unit plus number and may be
 * allocated only once, even from a second td row or by two clients at the same moment. Employees
 * with blank or NULL names are neither listed nor assignable. remove refuses missing rows and rows
 * with an empty number. Both calls require the ProductionData right. The helpers insert land and
 * employees and render tdfp rows as pipe-joined strings, so a whole row compares in one QCOMPARE.
 */
#include "test_main.h"

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/paged_list.h"
#include "data/rights.h"
#include "data/values.h"
#include "production/allocation_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// Two units show that the same land number in different units is a different plot.
const QString kUnitA = QStringLiteral("一分场");
const QString kUnitB = QStringLiteral("二分场");

int count(Db& db, const QString& table) { return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

// The area defaults to 3.5, which appears as "3.5" in the allocation strings. The returned value
// from db.insert is passed to assign as the land row.
qint64 addLand(Db& db, const QString& unit, const QString& number, const QVariant& area = 3.5)
{
    return db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), number},
                                            {QStringLiteral("面积"), area},
                                            {QStringLiteral("土壤性质"), QStringLiteral("沙壤土")},
                                            {QStringLiteral("土地类型"), QStringLiteral("自营地")},
                                            {QStringLiteral("所属单位"), unit},
                                            {QStringLiteral("备注"), QStringLiteral("土地编号")}});
}

// The default unit is neither kUnitA nor kUnitB, so tests use employees from outside the land's
// unit.
qint64 addEmployee(Db& db, const QString& name, const QString& unit = QStringLiteral("Tilwen科技"))
{
    return db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), name},
                                              {QStringLiteral("所属单位"), unit},
                                              {QStringLiteral("所属部门"), QStringLiteral("生产部")}});
}

// The tdfp rows as "unit|number|area|id|name", table order.
QStringList allocations(Db& db)
{
    // ORDER BY rid gives the rows in the order they were inserted.
    const RowSet rs = db.select(QStringLiteral("SELECT 所属单位, 土地编号, 面积, 职工编号, 姓名 FROM tdfp ORDER BY rid"));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) {
        QStringList cells;
        // NULL cells print as "NULL" so they differ from empty text. Other values go through
        // displayText, so an area of 12.25 reads "12.25".
        for (int c = 0; c < 5; ++c) cells << (rs.value(r, c).isNull() ? QStringLiteral("NULL") : displayText(rs.value(r, c)));
        out << cells.join(u'|');
    }
    return out;
}

}  // namespace

class TstAllocationService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void assignCopiesLandAndEmployee();
    void allocatedNumberRefusedWhicheverEmployee();
    void sameNumberInTwoUnitsToTwoPeople();
    void employeesWithoutNameNotListedNorAssignable();
    void deleteThenReassign();
    void goneRowsAndEmptyChoicesRefused();
    void twoClientsAllocatingTheSamePlot();
    void withoutProductionDataRightRefused();
};

void TstAllocationService::assignCopiesLandAndEmployee()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 land = addLand(set.db(), kUnitA, QStringLiteral("A-01"), 12.25);
    const qint64 wang = addEmployee(set.db(), QStringLiteral("王建国"), kUnitB);
    AllocationService service(s);
    // assign returns the new tdfp row, which is positive.
    QVERIFY(service.assign(land, wang) > 0);
    // The employee's unit need not be the land's unit; the area is a copy.
    QCOMPARE(allocations(set.db()),
             QStringList{QStringLiteral("一分场|A-01|12.25|%1|王建国").arg(wang)});
    set.db().exec(QStringLiteral("UPDATE td SET 面积 = 99 WHERE rid = ?"), {land});
    // After td's area is changed to 99, the allocation still shows 12.25, proving the area is a
    // copy taken at assign time.
    QCOMPARE(allocations(set.db()).first().section(u'|', 2, 2), QStringLiteral("12.25"));
    // An employee may be responsible for any number of plots.
    service.assign(addLand(set.db(), kUnitA, QStringLiteral("A-02")), wang);
    QCOMPARE(count(set.db(), QStringLiteral("tdfp")), 2);
}

void TstAllocationService::allocatedNumberRefusedWhicheverEmployee()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 land = addLand(set.db(), kUnitA, QStringLiteral("7"));
    const qint64 li = addEmployee(set.db(), QStringLiteral("李四"));
    const qint64 zhang = addEmployee(set.db(), QStringLiteral("张三"));
    AllocationService service(s);
    service.assign(land, li);
    ARV_COMPARE_REFUSED(service.assign(land, li), AllocationService::allocatedMessage());
    // The plot is refused both for the employee who already holds it and for anyone else.
    ARV_COMPARE_REFUSED(service.assign(land, zhang), AllocationService::allocatedMessage());
    // A second land row with the same unit and number (typed with blanks
    // elsewhere) is the same plot.
    set.db().exec(QStringLiteral("INSERT INTO td (土地编号, 所属单位, 面积) VALUES ('7', '一分场', 1)"));
    const qint64 twin = set.db().scalar(QStringLiteral("SELECT max(rid) FROM td")).toLongLong();
    // twin has its own rid but the same unit and number, so it counts as the allocated plot and is
    // refused.
    ARV_COMPARE_REFUSED(service.assign(twin, zhang), AllocationService::allocatedMessage());
    QCOMPARE(allocations(set.db()).size(), 1);
    // The exact wording, including the newline, is pinned here.
    QCOMPARE(AllocationService::allocatedMessage(), QStringLiteral("此土地已经分配！\n请不要重复分配！"));
}

void TstAllocationService::sameNumberInTwoUnitsToTwoPeople()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 a = addLand(set.db(), kUnitA, QStringLiteral("12"));
    const qint64 b = addLand(set.db(), kUnitB, QStringLiteral("12"));
    const qint64 li = addEmployee(set.db(), QStringLiteral("李四"));
    const qint64 zhang = addEmployee(set.db(), QStringLiteral("张三"));
    AllocationService service(s);
    service.assign(a, li);
    service.assign(b, zhang);
    // Number 12 in two units gives two separate allocations, each with its own unit and employee.
    QCOMPARE(allocations(set.db()), (QStringList{QStringLiteral("一分场|12|3.5|%1|李四").arg(li),
                                                 QStringLiteral("二分场|12|3.5|%1|张三").arg(zhang)}));
}

void TstAllocationService::employeesWithoutNameNotListedNorAssignable()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 land = addLand(set.db(), kUnitA, QStringLiteral("3"));
    // A name of three blanks, followed by a row whose name is NULL.
    const qint64 blank = set.db().insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("   ")}});
    set.db().exec(QStringLiteral("INSERT INTO zgxx (所属单位) VALUES ('一分场')"));  // 姓名 NULL
    const qint64 li = addEmployee(set.db(), QStringLiteral("李四"));
    PagedList employees(set.db(), AllocationService::employeeQuery());
    const RowSet rows = employees.page(nullptr, 100);
    QStringList names;
    // Column 1 of employeeQuery is the name.
    for (int r = 0; r < rows.size(); ++r) names << rows.value(r, 1).toString();
    QVERIFY(names.contains(QStringLiteral("李四")));
    QVERIFY(!names.contains(QString()));
    QVERIFY(!names.contains(QStringLiteral("   ")));
    AllocationService service(s);
    // A blank-named employee is treated as a row that no longer exists, so the refusal is
    // rowGoneMessage.
    ARV_COMPARE_REFUSED(service.assign(land, blank), rowGoneMessage());
    QCOMPARE(count(set.db(), QStringLiteral("tdfp")), 0);
    service.assign(land, li);
    QCOMPARE(count(set.db(), QStringLiteral("tdfp")), 1);
}

void TstAllocationService::deleteThenReassign()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 land = addLand(set.db(), kUnitA, QStringLiteral("9"));
    const qint64 other = addLand(set.db(), kUnitA, QStringLiteral("10"));
    const qint64 li = addEmployee(set.db(), QStringLiteral("李四"));
    const qint64 zhang = addEmployee(set.db(), QStringLiteral("张三"));
    AllocationService service(s);
    // The returned tdfp row is what remove takes.
    const qint64 row = service.assign(land, li);
    service.assign(other, li);
    service.remove(row);
    QCOMPARE(allocations(set.db()), QStringList{QStringLiteral("一分场|10|3.5|%1|李四").arg(li)});
    // Once its row is removed, the plot can be given to another employee.
    service.assign(land, zhang);
    QCOMPARE(allocations(set.db()).last(), QStringLiteral("一分场|9|3.5|%1|张三").arg(zhang));
    // A row whose number is empty is "no row" and stays.
    set.db().exec(QStringLiteral("INSERT INTO tdfp (所属单位, 土地编号) VALUES ('一分场', '')"));
    const qint64 empty = set.db().scalar(QStringLiteral("SELECT max(rid) FROM tdfp")).toLongLong();
    // Both a row with an empty number and -1 give noRowMessage. The count of 3 shows the
    // empty-number row stayed.
    ARV_COMPARE_REFUSED(service.remove(empty), AllocationService::noRowMessage());
    ARV_COMPARE_REFUSED(service.remove(-1), AllocationService::noRowMessage());
    QCOMPARE(count(set.db(), QStringLiteral("tdfp")), 3);
}

void TstAllocationService::goneRowsAndEmptyChoicesRefused()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 land = addLand(set.db(), kUnitA, QStringLiteral("5"));
    const qint64 li = addEmployee(set.db(), QStringLiteral("李四"));
    AllocationService service(s);
    ARV_COMPARE_REFUSED(service.assign(-1, li), AllocationService::chooseLandMessage());
    // -1 means nothing was chosen and gives the choose messages, which differ from rowGoneMessage.
    ARV_COMPARE_REFUSED(service.assign(land, -1), AllocationService::chooseEmployeeMessage());
    // Another client removed the land row or the employee after they were listed.
    auto other = set.secondClient();
    other->exec(QStringLiteral("DELETE FROM zgxx WHERE \"ID\" = ?"), {li});
    ARV_COMPARE_REFUSED(service.assign(land, li), rowGoneMessage());
    const qint64 zhang = addEmployee(set.db(), QStringLiteral("张三"));
    other->exec(QStringLiteral("DELETE FROM td WHERE rid = ?"), {land});
    ARV_COMPARE_REFUSED(service.assign(land, zhang), rowGoneMessage());
    const qint64 row = service.assign(addLand(set.db(), kUnitA, QStringLiteral("6")), zhang);
    other->exec(QStringLiteral("DELETE FROM tdfp WHERE rid = ?"), {row});
    // The tdfp row deleted by the other client can no longer be removed, and the count of 0 shows
    // nothing was re-created.
    ARV_COMPARE_REFUSED(service.remove(row), rowGoneMessage());
    QCOMPARE(count(set.db(), QStringLiteral("tdfp")), 0);
}

void TstAllocationService::twoClientsAllocatingTheSamePlot()
{
    TestAccountSet set;
    Session base = set.session();
    const qint64 land = addLand(set.db(), kUnitA, QStringLiteral("88"));
    const qint64 people[2] = {addEmployee(set.db(), QStringLiteral("李四")), addEmployee(set.db(), QStringLiteral("张三"))};
    // The race is repeated three times, and tdfp is emptied before each round.
    for (int round = 0; round < 3; ++round) {
        set.db().exec(QStringLiteral("DELETE FROM tdfp"));
        int refused = 0;
        QMutex mutex;
        // runClients runs the lambda for two clients, each with its own Db. The barrier releases
        // both together, so their assign calls overlap.
        const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
            // Each client copies the session and points it at its own connection.
            Session s = base;
            s.db = &db;
            barrier.arriveAndWait();
            try {
                AllocationService(s).assign(land, people[client]);
            } catch (const Refused& r) {
                // Only the allocated refusal is expected. Any other Refused is rethrown and shows
                // up in failures.
                if (r.message() != AllocationService::allocatedMessage()) throw;
                // The mutex guards refused, which both client threads update.
                QMutexLocker lock(&mutex);
                ++refused;
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(count(set.db(), QStringLiteral("tdfp")), 1);
        // Exactly one client wins: one row is written and one refusal is counted.
        QCOMPARE(refused, 1);
    }
}

void TstAllocationService::withoutProductionDataRightRefused()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 land = addLand(set.db(), kUnitA, QStringLiteral("1"));
    const qint64 li = addEmployee(set.db(), QStringLiteral("李四"));
    // The allocation is made while the right is still held, so remove has a real row to target.
    const qint64 row = AllocationService(s).assign(land, li);
    s.permissions.productionData = false;
    AllocationService service(s);
    ARV_COMPARE_REFUSED(service.assign(land, li), rightRefusal(Right::ProductionData));
    ARV_COMPARE_REFUSED(service.remove(row), rightRefusal(Right::ProductionData));
    // Both calls are refused by the right check, and the existing allocation stays.
    QCOMPARE(count(set.db(), QStringLiteral("tdfp")), 1);
}

ARV_TEST_GUILESS_MAIN(TstAllocationService)
#include "tst_allocation_service.moc"
