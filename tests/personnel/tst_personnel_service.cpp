#include <QtTest>

#include "data/errors.h"
#include "data/password.h"
#include "personnel/personnel_service.h"
#include "personnel/salary_service.h"
#include "test_db.h"

using namespace arv;
using arv::test::SharedAccountSet;
using arv::test::TestAccountSet;

namespace {

const StaffPlace kOffice{QStringLiteral("Tilwen科技"), QStringLiteral("办公室"), QStringLiteral("在职正式职工")};
const StaffPlace kFinance{QStringLiteral("Tilwen科技"), QStringLiteral("财务部"), QStringLiteral("在职临时职工")};

EmployeeInput person(const QString& name, const QString& birth = QStringLiteral("1990-01-01"))
{
    return {name, QStringLiteral("女"), birth, QStringLiteral("会计"), QStringLiteral("助理"), QStringLiteral("大专"),
            QStringLiteral("63010290010100X")};
}

int count(Db& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// Salary rows with this name, type, unit and department.
int salaryRows(Db& db, const QString& name, const StaffPlace& p)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM gzxx WHERE 姓名 = ? AND 所属类型 = ? AND 所属单位 = ? AND 所属部门 = ?"),
                     {name, p.type, p.unit, p.department})
        .toInt();
}

template <typename Fn>
QString refusal(Fn fn)
{
    try {
        fn();
    } catch (const Refused& r) {
        return r.message();
    }
    return QStringLiteral("<accepted>");
}

}  // namespace

class TstPersonnelService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void cleanupTestCase() { m_shared.reset(); }
    void listsComeFromDepartmentsAndTypes();
    void addWritesRecordAndZeroSalaryRow();
    void addRefusals_data();
    void addRefusals();
    void addAcceptsAnyTenCharactersAndAnEmptyUnit();
    void modifyRenamesSalaryRow();
    void modifyChecksBirthFirstAndNeedsARow();
    void modifyTooLongNameWritesNothing();
    void modifyOfOneOfTwoTwinsRenamesOneSalaryRow();
    void transferMovesRecordAndSalaryRow();
    void deleteRemovesMatchingSalaryRowOnly();
    void deleteOnlyEmployeeRefused();
    void deleteRefusedWhenOneSalaryRowIsLeft();
    void withoutPersonnelPermissionEverythingRefused();

private:
    // For cases that must leave the account set as it was.
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstPersonnelService::listsComeFromDepartmentsAndTypes()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    set.db().insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), QStringLiteral("办公室")},
                                           {QStringLiteral("单位名称"), QStringLiteral("分公司")}});
    const QString tilwen = QStringLiteral("Tilwen科技");
    // One unit entry per department row, as the filter list shows them.
    QCOMPARE(svc.unitPerDepartmentRow(), (QStringList{tilwen, tilwen, tilwen, tilwen, QStringLiteral("分公司")}));
    QCOMPARE(svc.distinctUnits(), (QStringList{tilwen, QStringLiteral("分公司")}));
    QCOMPARE(svc.departmentsOf(tilwen), (QStringList{QStringLiteral("办公室"), QStringLiteral("财务部"),
                                                     QStringLiteral("运营部"), QStringLiteral("生产部门")}));
    QCOMPARE(svc.departmentsOf(QStringLiteral("分公司")), QStringList{QStringLiteral("办公室")});
    QCOMPARE(svc.departmentsOf(QString()), QStringList());
    QCOMPARE(svc.distinctDepartments().size(), 4);
    QCOMPARE(svc.staffTypes().first(), QStringLiteral("退休职工"));
    QCOMPARE(svc.staffTypes().size(), 6);

    const RowSet all = svc.employees();
    QCOMPARE(all.columns, PersonnelService::listColumns());
    QVERIFY(!all.columns.contains(QStringLiteral("密码")));
    QCOMPARE(all.size(), 1);
    QCOMPARE(svc.employees(kOffice).size(), 1);
    QCOMPARE(svc.employees({QStringLiteral("分公司"), kOffice.department, kOffice.type}).size(), 0);
}

void TstPersonnelService::addWritesRecordAndZeroSalaryRow()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    EmployeeInput in = person(QStringLiteral(" 李梅 "));
    const qint64 id = svc.addEmployee(kFinance, in);
    QCOMPARE(id, 2);

    const RowSet rec = set.db().select(QStringLiteral("SELECT 姓名, 出生年月, 所属类型, 所属单位, 所属部门, 密码, 身份证 FROM zgxx WHERE \"ID\" = ?"), {id});
    QCOMPARE(rec.value(0, 0).toString(), QStringLiteral("李梅"));
    QCOMPARE(rec.value(0, 1).toString(), QStringLiteral("1990-01-01"));
    QCOMPARE(rec.value(0, 2).toString(), kFinance.type);
    QCOMPARE(rec.value(0, 3).toString(), kFinance.unit);
    QCOMPARE(rec.value(0, 4).toString(), kFinance.department);
    // The initial password, stored as a hash.
    const QString stored = rec.value(0, 5).toString();
    QVERIFY(stored != s.deploy.initialPassword);
    QVERIFY(verifyPassword(s.deploy.initialPassword, stored));
    QVERIFY(!verifyPassword(QStringLiteral("2"), stored));
    QCOMPARE(rec.value(0, 6).toString(), QStringLiteral("63010290010100X"));

    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 1);
    SalaryService pay(s);
    const RowSet row = pay.salaries(kFinance);
    QCOMPARE(row.size(), 1);
    QCOMPARE(row.value(0, QStringLiteral("发放工资时间")).toString(), QStringLiteral("2024-05-20 00:00:00"));
    for (const QString& c : {QStringLiteral("基础工资"), QStringLiteral("其他扣款"), QStringLiteral("应发工资"),
                             QStringLiteral("应扣工资"), QStringLiteral("实发工资")}) {
        QVERIFY2(!row.value(0, c).isNull(), qPrintable(c));
        QCOMPARE(row.value(0, c).toDouble(), 0.0);
    }
}

void TstPersonnelService::addRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("message");
    const QString missing = PersonnelService::missingInputMessage();
    const QString format = PersonnelService::birthFormatMessage();
    QTest::newRow("no name") << "" << "在职正式职工" << "办公室" << "1990-01-01" << missing;
    QTest::newRow("blank name") << "  " << "在职正式职工" << "办公室" << "1990-01-01" << missing;
    QTest::newRow("no type") << "王五" << "" << "办公室" << "1990-01-01" << missing;
    QTest::newRow("no department") << "王五" << "在职正式职工" << "" << "1990-01-01" << missing;
    // The missing input is reported before the date.
    QTest::newRow("no name, bad date") << "" << "在职正式职工" << "办公室" << "1990-1-1" << missing;
    QTest::newRow("one-digit month and day") << "王五" << "在职正式职工" << "办公室" << "1990-1-1" << format;
    QTest::newRow("empty date") << "王五" << "在职正式职工" << "办公室" << "" << format;
    QTest::newRow("eleven characters") << "王五" << "在职正式职工" << "办公室" << "1990-01-011" << format;
}

void TstPersonnelService::addRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, department);
    QFETCH(QString, birth);
    QFETCH(QString, message);
    TestAccountSet& set = shared();
    Session s = set.session();
    PersonnelService svc(s);
    QCOMPARE(refusal([&] { svc.addEmployee({kOffice.unit, department, type}, person(name, birth)); }), message);
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 1);
    QCOMPARE(count(set.db(), QStringLiteral("gzxx")), 1);
}

void TstPersonnelService::addAcceptsAnyTenCharactersAndAnEmptyUnit()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    svc.addEmployee({QString(), kOffice.department, kOffice.type}, person(QStringLiteral("赵六"), QStringLiteral("----------")));
    QCOMPARE(salaryRows(set.db(), QStringLiteral("赵六"), {QString(), kOffice.department, kOffice.type}), 1);
}

void TstPersonnelService::modifyRenamesSalaryRow()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    const qint64 id = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    // A namesake in another unit keeps his name.
    const StaffPlace branch{QStringLiteral("分公司"), kFinance.department, kFinance.type};
    svc.addEmployee(branch, person(QStringLiteral("李梅")));

    EmployeeInput in = person(QStringLiteral("李美丽"), QStringLiteral("1991-02-03"));
    in.post = QStringLiteral("出纳");
    svc.modifyEmployee(id, in);

    const RowSet rec = svc.employee(id);
    QCOMPARE(rec.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("李美丽"));
    QCOMPARE(rec.value(0, QStringLiteral("出生年月")).toString(), QStringLiteral("1991-02-03"));
    QCOMPARE(rec.value(0, QStringLiteral("职务")).toString(), QStringLiteral("出纳"));
    // Type, unit and department stay.
    QCOMPARE(rec.value(0, QStringLiteral("所属部门")).toString(), kFinance.department);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李美丽"), kFinance), 1);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 0);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), branch), 1);
    // Still found by the salary view's filters.
    SalaryService pay(s);
    QCOMPARE(pay.salaries(kFinance).value(0, QStringLiteral("姓名")).toString(), QStringLiteral("李美丽"));
}

void TstPersonnelService::modifyChecksBirthFirstAndNeedsARow()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    QCOMPARE(refusal([&] { svc.modifyEmployee(1, person(QStringLiteral("张三"), QStringLiteral("1990-1-1"))); }),
             PersonnelService::birthFormatMessage());
    QCOMPARE(refusal([&] { svc.modifyEmployee(-1, person(QStringLiteral("张三"), QStringLiteral("1990-1-1"))); }),
             PersonnelService::birthFormatMessage());
    // Without a loaded row nothing happens.
    QCOMPARE(refusal([&] { svc.modifyEmployee(-1, person(QStringLiteral("张三"))); }), QStringLiteral("<accepted>"));
    QCOMPARE(svc.employee(1).value(0, QStringLiteral("姓名")).toString(), QStringLiteral("系统管理员"));
    // A row another client deleted meanwhile is refused, not a silent success.
    QCOMPARE(refusal([&] { svc.modifyEmployee(99, person(QStringLiteral("张三"))); }), rowGoneMessage());
}

void TstPersonnelService::modifyTooLongNameWritesNothing()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    const QString message = refusal([&] { svc.modifyEmployee(1, person(QStringLiteral("一二三四五六七八九"))); });
    QVERIFY2(message.contains(QStringLiteral("姓名")), qPrintable(message));
    QCOMPARE(svc.employee(1).value(0, QStringLiteral("姓名")).toString(), QStringLiteral("系统管理员"));
    QCOMPARE(salaryRows(set.db(), QStringLiteral("系统管理员"), kOffice), 1);
}

void TstPersonnelService::modifyOfOneOfTwoTwinsRenamesOneSalaryRow()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    const qint64 first = svc.addEmployee(kFinance, person(QStringLiteral("王强")));
    svc.addEmployee(kFinance, person(QStringLiteral("王强")));
    svc.modifyEmployee(first, person(QStringLiteral("王大强")));
    // Each of the two keeps one linked salary row.
    QCOMPARE(salaryRows(set.db(), QStringLiteral("王大强"), kFinance), 1);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("王强"), kFinance), 1);
}

void TstPersonnelService::transferMovesRecordAndSalaryRow()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    const qint64 id = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    const StaffPlace to{QStringLiteral("分公司"), QStringLiteral("运营部"), QStringLiteral("外聘职工")};
    svc.transferEmployee(id, to);
    const RowSet rec = svc.employee(id);
    QCOMPARE(rec.value(0, QStringLiteral("所属单位")).toString(), to.unit);
    QCOMPARE(rec.value(0, QStringLiteral("所属部门")).toString(), to.department);
    QCOMPARE(rec.value(0, QStringLiteral("所属类型")).toString(), to.type);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), to), 1);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 0);

    QCOMPARE(refusal([&] { svc.transferEmployee(-1, to); }), PersonnelService::noSelectionMessage());
}

void TstPersonnelService::deleteRemovesMatchingSalaryRowOnly()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    const qint64 id = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    // Same name, department and type under another unit: his salary row stays.
    const StaffPlace branch{QStringLiteral("分公司"), kFinance.department, kFinance.type};
    svc.addEmployee(branch, person(QStringLiteral("李梅")));
    svc.deleteEmployee(id);
    QVERIFY(svc.employee(id).isEmpty());
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 0);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), branch), 1);
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 2);
    QCOMPARE(count(set.db(), QStringLiteral("gzxx")), 2);
    // Nothing chosen: nothing deleted.
    svc.deleteEmployee(-1);
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 2);
}

void TstPersonnelService::deleteOnlyEmployeeRefused()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    QCOMPARE(refusal([&] { svc.deleteEmployee(1); }), PersonnelService::lastEmployeeMessage());
    QCOMPARE(refusal([&] { svc.deleteEmployee(-1); }), PersonnelService::lastEmployeeMessage());
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 1);
    QCOMPARE(count(set.db(), QStringLiteral("gzxx")), 1);

    // Once a second employee exists, the first one can go.
    svc.addEmployee(kOffice, person(QStringLiteral("新管理员")));
    svc.deleteEmployee(1);
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 1);
    QCOMPARE(refusal([&] { svc.deleteEmployee(2); }), PersonnelService::lastEmployeeMessage());
}

void TstPersonnelService::deleteRefusedWhenOneSalaryRowIsLeft()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    const qint64 id = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    set.db().exec(QStringLiteral("DELETE FROM gzxx WHERE 姓名 = ?"), {QStringLiteral("李梅")});
    QCOMPARE(refusal([&] { svc.deleteEmployee(id); }), PersonnelService::lastEmployeeMessage());
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 2);
}

void TstPersonnelService::withoutPersonnelPermissionEverythingRefused()
{
    TestAccountSet set;
    Session admin = set.session();
    const qint64 id = PersonnelService(admin).addEmployee(kFinance, person(QStringLiteral("李梅")));
    Session s = set.session();
    s.permissions.personnel = false;
    PersonnelService svc(s);
    const QString no = PersonnelService::noPermissionMessage();
    QCOMPARE(refusal([&] { svc.addEmployee(kFinance, person(QStringLiteral("王五"))); }), no);
    QCOMPARE(refusal([&] { svc.modifyEmployee(id, person(QStringLiteral("王五"))); }), no);
    QCOMPARE(refusal([&] { svc.transferEmployee(id, kOffice); }), no);
    QCOMPARE(refusal([&] { svc.deleteEmployee(id); }), no);
    const RowSet rec = svc.employee(id);
    QCOMPARE(rec.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("李梅"));
    QCOMPARE(rec.value(0, QStringLiteral("所属部门")).toString(), kFinance.department);
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 2);
}

QTEST_GUILESS_MAIN(TstPersonnelService)
#include "tst_personnel_service.moc"
