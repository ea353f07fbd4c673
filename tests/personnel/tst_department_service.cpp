/*
 * Exercises DepartmentService against a fresh test account set whose seeded bm table holds four
 * departments of one unit, kUnit. Each test builds a Session from the set, calls the service, and
 * checks both its return value or refusal message and the rows left in bm. The helpers in the
 * anonymous namespace read bm straight through Db, so the checks do not go through the service
 * under test. count totals a table, keyOf finds a rid by unit and department name, and flagTexts
 * returns the permission columns of one row as text. Tests that only expect refusals share one
 * account set through shared(), because a refused call writes nothing. Every test that writes
 * builds its own TestAccountSet.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "personnel/department_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// The table name is concatenated into the query text because a table name cannot be a bound
// parameter; callers pass only fixed table names.
int count(Db& db, const QString& table) { return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

qint64 keyOf(Db& db, const QString& unit, const QString& department)
{
    // Both names are bound parameters. The tests rely on the unit/department pair being unique in
    // bm, which sameDepartmentUnderSecondUnitThenRefused checks on the service side.
    return db.scalar(QStringLiteral("SELECT rid FROM bm WHERE 单位名称 = ? AND 部门名称 = ?"), {unit, department})
        .toLongLong();
}

QStringList flagTexts(Db& db, qint64 key)
{
    // The columns are selected in the order DepartmentService::flagColumns gives, so the returned
    // list lines up with that order. Every expected list of six texts below follows it, from the
    // personnel flag first to the customers flag last. rows.at(0) expects the rid to exist.
    const RowSet rs = db.select(QStringLiteral("SELECT %1 FROM bm WHERE rid = ?")
                                    .arg(DepartmentService::flagColumns().join(QLatin1Char(','))),
                                {key});
    QStringList out;
    // A NULL column is written as the text NULL, so it can be told apart from a stored empty
    // string, whose toString is also empty.
    for (const QVariant& v : rs.rows.at(0)) out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    return out;
}

// The unit of all four seeded bm rows. The tests look up seeded departments with this name.
const QString kUnit = QStringLiteral("Tilwen科技");

}  // namespace

// QtTest runs each private slot in declaration order. A slot ending in _data supplies the rows for
// the slot of the same name, which runs once per row.
class TstDepartmentService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void cleanupTestCase() { m_shared.reset(); }
    void listsSeedRowsInTableOrder();
    void sameDepartmentUnderSecondUnitThenRefused();
    void incompleteInputRefused_data();
    void incompleteInputRefused();
    void tooLongDepartmentNameWritesNothing();
    void saveWritesFlagsOfTheGivenRowOnly();
    void emptyOrNullFlagShownClearedAndSavedAsNo();
    void grantedOnlyByExactYes_data();
    void grantedOnlyByExactYes();
    void deleteRefusedWhileReferenced_data();
    void deleteRefusedWhileReferenced();
    void deleteFreeDepartment();
    void deleteVanishedRowIsAnError();
    void withoutPersonnelPermissionEverythingRefused();

private:
    // For refusals, which write nothing: one account set serves every row.
    TestAccountSet& shared() { return m_shared.get(); }
    // Reset in cleanupTestCase, after the last test has used it.
    SharedAccountSet m_shared;
};

// list() puts unit and department first, then the six flag columns, the address, and rid last. The
// four seeded rows come back in the order they were inserted.
void TstDepartmentService::listsSeedRowsInTableOrder()
{
    TestAccountSet set;
    Session s = set.session();
    const RowSet rs = DepartmentService(s).list();
    QCOMPARE(rs.columns, (QStringList{QStringLiteral("单位名称"), QStringLiteral("部门名称"), QStringLiteral("人员管理权限"),
                                      QStringLiteral("资金管理权限"), QStringLiteral("生产数据权限"),
                                      QStringLiteral("生产管理权限"), QStringLiteral("进销存管理权限"),
                                      QStringLiteral("客户关系管理权限"), QStringLiteral("单位地址"), QStringLiteral("rid")}));
    QCOMPARE(rs.size(), 4);
    QStringList names;
    for (int r = 0; r < rs.size(); ++r) names << rs.value(r, QStringLiteral("部门名称")).toString();
    QCOMPARE(names, (QStringList{QStringLiteral("办公室"), QStringLiteral("财务部"), QStringLiteral("运营部"),
                                 QStringLiteral("生产部门")}));
    // Row 1 is 财务部. Its seed grants only the funds and inventory flags, which is what a 财务部 login
    // relies on in the screen tests.
    const Permissions finance = DepartmentService::flagsOf(rs, 1);
    QVERIFY(!finance.personnel);
    QVERIFY(finance.funds);
    QVERIFY(!finance.productionData);
    QVERIFY(!finance.productionManagement);
    QVERIFY(finance.inventory);
    QVERIFY(!finance.customers);
}

// An existing department name under a unit that does not have it yet is accepted. The new row
// starts with every flag granted and the typed address, and bm grows from four rows to five.
void TstDepartmentService::sameDepartmentUnderSecondUnitThenRefused()
{
    TestAccountSet set;
    Session s = set.session();
    DepartmentService service(s);
    const qint64 key = service.add({QStringLiteral("西宁分公司"), QStringLiteral("办公室"), QStringLiteral("西宁市")});
    QVERIFY(key > 0);
    QCOMPARE(flagTexts(set.db(), key), QStringList(6, QStringLiteral("是")));
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 单位地址 FROM bm WHERE rid = ?"), {key}).toString(),
             QStringLiteral("西宁市"));
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 5);

    // Blanks around the typed values do not make a new pair.
    QCOMPARE(refusal([&] {
                 // The unit and department differ from the row just added only by a trailing and a
                 // leading blank, so they are trimmed before the pair is compared. A different
                 // address does not help.
                 service.add({QStringLiteral("西宁分公司 "), QStringLiteral(" 办公室"), QStringLiteral("别处")});
             }),
             DepartmentService::existsMessage());
    // kUnit already has 办公室 from the seed, so this pair is refused too.
    QCOMPARE(refusal([&] { service.add({kUnit, QStringLiteral("办公室"), QStringLiteral("青海省")}); }),
             DepartmentService::existsMessage());
    // Still five rows: neither refusal wrote anything.
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 5);
    // The new row is listed last.
    const RowSet rs = service.list();
    // Index 4 is the fifth and last row, after the four seeded ones.
    QCOMPARE(rs.value(4, QStringLiteral("单位名称")).toString(), QStringLiteral("西宁分公司"));
}

// Each row leaves one of the three fields empty. The blank department shows that a value made only
// of spaces counts as empty.
void TstDepartmentService::incompleteInputRefused_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("address");
    QTest::newRow("no unit") << "" << "财务部" << "西宁市";
    QTest::newRow("no department") << "西宁分公司" << "" << "西宁市";
    QTest::newRow("no address") << "西宁分公司" << "财务部" << "";
    QTest::newRow("blank department") << "西宁分公司" << "   " << "西宁市";
    // Emptiness comes first, even for a pair that exists.
    QTest::newRow("existing pair without address") << "Tilwen科技" << "办公室" << "";
}

// Every data row runs on the same shared account set, so the count of four also shows that no
// earlier row of this data set wrote anything.
void TstDepartmentService::incompleteInputRefused()
{
    QFETCH(QString, unit);
    QFETCH(QString, department);
    QFETCH(QString, address);
    TestAccountSet& set = shared();
    Session s = set.session();
    QCOMPARE(refusal([&] { DepartmentService(s).add({unit, department, address}); }),
             DepartmentService::incompleteMessage());
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 4);
}

void TstDepartmentService::tooLongDepartmentNameWritesNothing()
{
    TestAccountSet set;
    Session s = set.session();
    // 31 characters, one over the limit of 30 that the message names. Each of these characters is
    // a single QChar.
    const QString name = QString(31, QChar(u'部'));
    QCOMPARE(refusal([&] { DepartmentService(s).add({QStringLiteral("西宁分公司"), name, QStringLiteral("西宁市")}); }),
             QStringLiteral("“部门名称”的内容太长，最多 30 个字符！"));
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 4);
}

// saveFlags writes every flag of the Permissions it is given. Here only personnel and customers
// are set, and the fields left at their default are saved as 否. These two fields land in the first
// and last flag columns.
void TstDepartmentService::saveWritesFlagsOfTheGivenRowOnly()
{
    TestAccountSet set;
    Session s = set.session();
    DepartmentService service(s);
    const qint64 finance = keyOf(set.db(), kUnit, QStringLiteral("财务部"));
    const QStringList officeBefore = flagTexts(set.db(), keyOf(set.db(), kUnit, QStringLiteral("办公室")));
    Permissions p;
    p.personnel = true;
    p.customers = true;
    service.saveFlags(finance, p);
    QCOMPARE(flagTexts(set.db(), finance), (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("否"),
                                                       QStringLiteral("否"), QStringLiteral("否"), QStringLiteral("是")}));
    // 办公室 keeps its flags, so the update touches only the given rid.
    QCOMPARE(flagTexts(set.db(), keyOf(set.db(), kUnit, QStringLiteral("办公室"))), officeBefore);

    // A row deleted by another client meanwhile is not silently skipped.
    set.db().exec(QStringLiteral("DELETE FROM bm WHERE rid = ?"), {finance});
    // The second save runs against a row that is gone. It must end in rowGoneMessage instead of
    // quietly updating no row.
    QCOMPARE(refusal([&] { service.saveFlags(finance, p); }), rowGoneMessage());
}

// A stored empty string and a stored NULL both read as not granted. Saving the flags as shown then
// writes 否 for both, while the other flags stay 是.
void TstDepartmentService::emptyOrNullFlagShownClearedAndSavedAsNo()
{
    TestAccountSet set;
    Session s = set.session();
    DepartmentService service(s);
    const qint64 office = keyOf(set.db(), kUnit, QStringLiteral("办公室"));
    set.db().exec(QStringLiteral("UPDATE bm SET 资金管理权限 = '', 生产管理权限 = NULL WHERE rid = ?"), {office});
    const RowSet rs = service.list();
    // Row 0 of the list is 办公室, the row changed just above.
    const Permissions shown = DepartmentService::flagsOf(rs, 0);
    QVERIFY(shown.personnel);
    QVERIFY(!shown.funds);
    QVERIFY(shown.productionData);
    QVERIFY(!shown.productionManagement);
    // The rid comes from the listed row, so the flags go back to the same row they were read from.
    service.saveFlags(rs.value(0, QStringLiteral("rid")).toLongLong(), shown);
    QCOMPARE(flagTexts(set.db(), office), (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("是"),
                                                      QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("是")}));
}

// Only the exact text 是 grants. 是的 begins with it and is still refused, so no prefix match takes
// place; empty and NULL are refused as well.
void TstDepartmentService::grantedOnlyByExactYes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("granted");
    QTest::newRow("是") << QVariant(QStringLiteral("是")) << true;
    QTest::newRow("否") << QVariant(QStringLiteral("否")) << false;
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("NULL") << QVariant() << false;
    QTest::newRow("other") << QVariant(QStringLiteral("是的")) << false;
}

void TstDepartmentService::grantedOnlyByExactYes()
{
    QFETCH(QVariant, value);
    QFETCH(bool, granted);
    QCOMPARE(DepartmentService::isGranted(value), granted);
}

// A row in zgxx or in gzxx that names the unit and department is each enough to block the delete.
void TstDepartmentService::deleteRefusedWhileReferenced_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("employee") << "zgxx";
    QTest::newRow("salary row") << "gzxx";
}

void TstDepartmentService::deleteRefusedWhileReferenced()
{
    QFETCH(QString, table);
    TestAccountSet set;
    Session s = set.session();
    DepartmentService service(s);
    const qint64 key = service.add({QStringLiteral("西宁分公司"), QStringLiteral("财务部"), QStringLiteral("西宁市")});
    // Only the name, unit and department are filled in. The match is made on the unit and
    // department texts, not on a key.
    set.db().insert(table, {{QStringLiteral("姓名"), QStringLiteral("张三")},
                            {QStringLiteral("所属单位"), QStringLiteral("西宁分公司")},
                            {QStringLiteral("所属部门"), QStringLiteral("财务部")}});
    // The refused delete leaves all five rows in place.
    QCOMPARE(refusal([&] { service.remove(key); }), DepartmentService::inUseMessage());
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 5);

    // The same department of the other unit is free.
    const qint64 other = keyOf(set.db(), kUnit, QStringLiteral("财务部"));
    // The match needs both the unit and the department. kUnit's own 财务部 has the same department
    // name, but it is referenced by nothing and is removed.
    service.remove(other);
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 4);
    // The referenced row is still there under its original key.
    QVERIFY(keyOf(set.db(), QStringLiteral("西宁分公司"), QStringLiteral("财务部")) == key);
}

void TstDepartmentService::deleteFreeDepartment()
{
    TestAccountSet set;
    Session s = set.session();
    DepartmentService service(s);
    const qint64 key = keyOf(set.db(), kUnit, QStringLiteral("运营部"));
    service.remove(key);
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 3);
    // A check by name as well, showing that no other 运营部 row was left behind.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM bm WHERE 部门名称 = '运营部'")).toInt(), 0);
}

void TstDepartmentService::deleteVanishedRowIsAnError()
{
    TestAccountSet set;
    Session s = set.session();
    // remove on a rid that has no row ends in rowGoneMessage, like saveFlags above, and the count
    // stays at four.
    QCOMPARE(refusal([&] { DepartmentService(s).remove(999999); }), rowGoneMessage());
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 4);
}

// With the personnel permission cleared on the session, each of the four operations is refused
// with the same message. The row looked up for 生产部门 keeps its seeded flags.
void TstDepartmentService::withoutPersonnelPermissionEverythingRefused()
{
    TestAccountSet set;
    Session s = set.session();
    s.permissions.personnel = false;
    DepartmentService service(s);
    const qint64 office = keyOf(set.db(), kUnit, QStringLiteral("生产部门"));
    const QString msg = DepartmentService::noPermissionMessage();
    QCOMPARE(refusal([&] { service.list(); }), msg);
    QCOMPARE(refusal([&] { service.add({QStringLiteral("西宁分公司"), QStringLiteral("财务部"), QStringLiteral("西宁市")}); }),
             msg);
    QCOMPARE(refusal([&] { service.saveFlags(office, Permissions::all()); }), msg);
    QCOMPARE(refusal([&] { service.remove(office); }), msg);
    QCOMPARE(count(set.db(), QStringLiteral("bm")), 4);
    // The seeded flags of 生产部门. The refused saveFlags with Permissions::all() would have turned
    // all six into 是.
    QCOMPARE(flagTexts(set.db(), office), (QStringList{QStringLiteral("否"), QStringLiteral("否"), QStringLiteral("否"),
                                                      QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("否")}));
}

ARV_TEST_GUILESS_MAIN(TstDepartmentService)
#include "tst_department_service.moc"
