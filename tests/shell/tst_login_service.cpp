/*
 * Tests `LoginService` against a fresh test account set for each test, whose seed has one
 * administrator in the office department with password `1`. The helpers insert employees into
 * `zgxx` and department rights rows into `bm` directly, bypassing the service. `authenticate`
 * either returns the user, employee id and permissions, or throws a refusal whose message
 * `refusal()` captures. Other tests cover the department and person lists shown before login, and
 * how the six right flags are read per unit and department.
 */
#include "test_main.h"

#include "data/errors.h"
#include "data/password.h"
#include "shell/login_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using arv::test::refusal;

namespace {
// Wrong passwords and names that do not exist get this same message, so it does not reveal whether
// the name exists.
const QString kWrong = QStringLiteral("密码不正确，请重新输入");
// Unit of the seeded rows, and the default unit for `addEmployee`.
const QString kUnit = QStringLiteral("Tilwen科技");

}  // namespace

class TstLoginService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // A new account set for every test keeps one test's inserted rows out of the next.
    void init() { m_set = std::make_unique<test::TestAccountSet>(); }
    void cleanup() { m_set.reset(); }

    void newAccountSetOffersOnlyTheAdministrator();
    void administratorLogsInWithAllFlags();
    void wrongPasswordRefused_data();
    void wrongPasswordRefused();
    void emptyStoredPasswordMatchesEmptyInput_data();
    void emptyStoredPasswordMatchesEmptyInput();
    void firstRowOfSameNameDecides();
    void noMatchingEmployeeRefused_data();
    void noMatchingEmployeeRefused();
    void emptyBoxesRefused_data();
    void emptyBoxesRefused();
    void listsInOrderOfFirstOccurrence();
    void departmentWithoutEmployeesNotOffered();
    void flagsFollowUnitAndDepartment();
    void departmentWithoutBmRowHasNoFlags();
    void flagCountsOnlyWhenExactlyYes();

private:
    // Non-empty passwords are stored hashed. An invalid (NULL) or empty value is stored as given,
    // which is what the empty-password tests rely on. Returns the new row's id.
    qint64 addEmployee(const QString& dept, const QString& name, const QVariant& password, const QString& unit = kUnit)
    {
        QVariant stored = password;
        if (password.isValid() && !password.toString().isEmpty()) stored = hashPassword(password.toString());
        return m_set->db().insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), name},
                                                           {QStringLiteral("所属单位"), unit},
                                                           {QStringLiteral("所属部门"), dept},
                                                           {QStringLiteral("密码"), stored}});
    }
    // The six flag columns follow this fixed order. `flags.value(i)` gives an empty string past
    // the list's end, so a short list leaves the rest empty.
    void addDepartment(const QString& unit, const QString& dept, const QStringList& flags)
    {
        const QStringList columns = {QStringLiteral("人员管理权限"),   QStringLiteral("资金管理权限"),
                                     QStringLiteral("生产数据权限"),   QStringLiteral("生产管理权限"),
                                     QStringLiteral("进销存管理权限"), QStringLiteral("客户关系管理权限")};
        ColumnValues v{{QStringLiteral("部门名称"), dept}, {QStringLiteral("单位名称"), unit}};
        for (int i = 0; i < 6; ++i) v << qMakePair(columns[i], QVariant(flags.value(i)));
        m_set->db().insert(QStringLiteral("bm"), v);
    }
    // A new service each call, over the same database, so each query sees all rows inserted so
    // far.
    LoginService service() { return LoginService(m_set->db()); }

    std::unique_ptr<test::TestAccountSet> m_set;
};

void TstLoginService::newAccountSetOffersOnlyTheAdministrator()
{
    // Only the office is offered, even though other departments exist in `bm`, because only the
    // office has an employee.
    QCOMPARE(service().departments(), QStringList{QStringLiteral("办公室")});
    QCOMPARE(service().persons(QStringLiteral("办公室")), QStringList{QStringLiteral("系统管理员")});
    QVERIFY(service().persons(QStringLiteral("财务部")).isEmpty());
}

void TstLoginService::administratorLogsInWithAllFlags()
{
    // Password `1` is the seeded administrator's.
    const auto r = service().authenticate(QStringLiteral("办公室"), QStringLiteral("系统管理员"), QStringLiteral("1"));
    QCOMPARE(r.user.department, QStringLiteral("办公室"));
    QCOMPARE(r.user.name, QStringLiteral("系统管理员"));
    QCOMPARE(r.user.unit, kUnit);
    // The returned id is a real row id, so it is positive.
    QVERIFY(r.employeeId > 0);
    const Permissions p = r.permissions;
    QVERIFY(p.personnel && p.funds && p.productionData && p.productionManagement && p.inventory && p.customers);
}

void TstLoginService::wrongPasswordRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("other") << QStringLiteral("2");
    QTest::newRow("empty") << QString();
    QTest::newRow("longer") << QStringLiteral("11");
    // A leading blank is not trimmed away, so `" 1"` does not match `1`.
    QTest::newRow("blank around") << QStringLiteral(" 1");
}

void TstLoginService::wrongPasswordRefused()
{
    QFETCH(QString, typed);
    QCOMPARE(refusal([&] { service().authenticate(QStringLiteral("办公室"), QStringLiteral("系统管理员"), typed); }),
             kWrong);
}

void TstLoginService::emptyStoredPasswordMatchesEmptyInput_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("empty text") << QVariant(QString(""));
    // A NULL stored password behaves like empty text.
    QTest::newRow("NULL") << QVariant();
}

void TstLoginService::emptyStoredPasswordMatchesEmptyInput()
{
    QFETCH(QVariant, stored);
    addEmployee(QStringLiteral("财务部"), QStringLiteral("李四"), stored);
    const auto r = service().authenticate(QStringLiteral("财务部"), QStringLiteral("李四"), QString());
    QCOMPARE(r.user.name, QStringLiteral("李四"));
    // Such an account still refuses any non-empty password.
    QCOMPARE(refusal([&] { service().authenticate(QStringLiteral("财务部"), QStringLiteral("李四"), QStringLiteral("1")); }),
             kWrong);
}

void TstLoginService::firstRowOfSameNameDecides()
{
    // Two rows share department and name; only the first row's password is accepted, and its id is
    // returned.
    const qint64 first = addEmployee(QStringLiteral("财务部"), QStringLiteral("张三"), QStringLiteral("aa"));
    addEmployee(QStringLiteral("财务部"), QStringLiteral("张三"), QStringLiteral("bb"));
    const auto r = service().authenticate(QStringLiteral("财务部"), QStringLiteral("张三"), QStringLiteral("aa"));
    QCOMPARE(r.employeeId, first);
    // The second row's password is refused even though it is correct for that row.
    QCOMPARE(refusal([&] { service().authenticate(QStringLiteral("财务部"), QStringLiteral("张三"), QStringLiteral("bb")); }),
             kWrong);
    // Case counts.
    QCOMPARE(refusal([&] { service().authenticate(QStringLiteral("财务部"), QStringLiteral("张三"), QStringLiteral("AA")); }),
             kWrong);
}

void TstLoginService::noMatchingEmployeeRefused_data()
{
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    // An empty password must not open a department through a name that does not exist.
    QTest::newRow("name cut down") << QStringLiteral("办公室") << QStringLiteral("系统管") << QString();
    // The administrator exists, but only in the office department, so this pair matches nobody.
    QTest::newRow("other department") << QStringLiteral("财务部") << QStringLiteral("系统管理员") << QStringLiteral("1");
    QTest::newRow("unknown department") << QStringLiteral("仓库") << QStringLiteral("谁") << QString();
}

void TstLoginService::noMatchingEmployeeRefused()
{
    QFETCH(QString, dept);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QCOMPARE(refusal([&] { service().authenticate(dept, name, typed); }), kWrong);
}

void TstLoginService::emptyBoxesRefused_data()
{
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QString>("name");
    QTest::newRow("no department") << QString() << QStringLiteral("系统管理员");
    QTest::newRow("no person") << QStringLiteral("办公室") << QString();
    // Whitespace-only boxes count as empty and get the "choose" message, not the wrong-password
    // one.
    QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral(" ");
}

void TstLoginService::emptyBoxesRefused()
{
    QFETCH(QString, dept);
    QFETCH(QString, name);
    QCOMPARE(refusal([&] { service().authenticate(dept, name, QStringLiteral("1")); }),
             QStringLiteral("请选择部门或人员!"));
}

void TstLoginService::listsInOrderOfFirstOccurrence()
{
    addEmployee(QStringLiteral("运营部"), QStringLiteral("王五"), QString());
    addEmployee(QStringLiteral("财务部"), QStringLiteral("赵六"), QString());
    addEmployee(QStringLiteral("运营部"), QStringLiteral("孙七"), QString());
    addEmployee(QStringLiteral("生产部门"), QStringLiteral("周八"), QString());
    addEmployee(QStringLiteral("财务部"), QStringLiteral("王五"), QString());
    addEmployee(QStringLiteral("运营部"), QStringLiteral("王五"), QString());
    // Departments appear in order of first occurrence, with the seeded office first. A department
    // with several employees appears once.
    QCOMPARE(service().departments(), (QStringList{QStringLiteral("办公室"), QStringLiteral("运营部"),
                                                   QStringLiteral("财务部"), QStringLiteral("生产部门")}));
    QCOMPARE(service().persons(QStringLiteral("运营部")), (QStringList{QStringLiteral("王五"), QStringLiteral("孙七")}));
    // Persons keep insertion order within their department. `王五` appears twice in `运营部` but is
    // listed once there.
    QCOMPARE(service().persons(QStringLiteral("财务部")), (QStringList{QStringLiteral("赵六"), QStringLiteral("王五")}));
}

void TstLoginService::departmentWithoutEmployeesNotOffered()
{
    // 财务部, 运营部 and 生产部门 are in bm but have nobody yet.
    addEmployee(QStringLiteral("生产部门"), QStringLiteral("周八"), QString());
    // `生产部门` appears once it has an employee, after the seeded office.
    QCOMPARE(service().departments(), (QStringList{QStringLiteral("办公室"), QStringLiteral("生产部门")}));
}

void TstLoginService::flagsFollowUnitAndDepartment()
{
    const QString branch = QStringLiteral("分公司");
    const QString yes = QStringLiteral("是");
    // The branch's department has the same name as a seeded one but every flag set.
    addDepartment(branch, QStringLiteral("财务部"), {yes, yes, yes, yes, yes, yes});
    addEmployee(QStringLiteral("财务部"), QStringLiteral("赵六"), QString());
    addEmployee(QStringLiteral("财务部"), QStringLiteral("钱九"), QString(), branch);

    // The seeded 财务部 of Tilwen科技: funds and inventory only.
    const Permissions main = service().authenticate(QStringLiteral("财务部"), QStringLiteral("赵六"), {}).permissions;
    QVERIFY(!main.personnel && main.funds && !main.productionData && !main.productionManagement && main.inventory
            && !main.customers);
    // The branch's 财务部 comes later in bm but is the one of that employee's unit.
    const Permissions other = service().authenticate(QStringLiteral("财务部"), QStringLiteral("钱九"), {}).permissions;
    QVERIFY(other.personnel && other.funds && other.productionData && other.productionManagement && other.inventory
            && other.customers);
}

void TstLoginService::departmentWithoutBmRowHasNoFlags()
{
    addEmployee(QStringLiteral("仓库"), QStringLiteral("吴十"), QStringLiteral("x"));
    // With no `bm` row for the department, login still succeeds, but every flag is off.
    const Permissions p = service().authenticate(QStringLiteral("仓库"), QStringLiteral("吴十"), QStringLiteral("x")).permissions;
    QVERIFY(!p.personnel && !p.funds && !p.productionData && !p.productionManagement && !p.inventory && !p.customers);
}

void TstLoginService::flagCountsOnlyWhenExactlyYes()
{
    // Only an exact `是` counts as yes; `是的`, `Y`, `否`, empty and `1` are all no. Only the last
    // column, customer relations, holds an exact `是`.
    addDepartment(kUnit, QStringLiteral("客服部"),
                  {QStringLiteral("是的"), QStringLiteral("Y"), QStringLiteral("否"), QString(), QStringLiteral("1"),
                   QStringLiteral("是")});
    // `permissionsOf` reads the flags for a unit and department directly, without logging anyone
    // in.
    const Permissions p = service().permissionsOf(kUnit, QStringLiteral("客服部"));
    QVERIFY(!p.personnel && !p.funds && !p.productionData && !p.productionManagement && !p.inventory);
    QVERIFY(p.customers);
}

ARV_TEST_GUILESS_MAIN(TstLoginService)
#include "tst_login_service.moc"
