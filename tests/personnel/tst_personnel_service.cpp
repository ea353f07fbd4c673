/*
 * Qt Test cases for PersonnelService, checked alongside SalaryService, DepartmentService,
 * LoginService and PagedList against a test database. Most cases build a fresh TestAccountSet,
 * which starts with one employee (ID 1) and one salary row. Cases that must leave the account set
 * untouched borrow the shared one instead. Helpers add a second unit, add namesakes, and count
 * rows in zgxx and gzxx. Refusals are caught as message strings by refusal() and compared with the
 * service's own message functions. Row counts then confirm that nothing was written, and the last
 * case pages sorted lists against an order computed here independently.
 */
#include "test_main.h"

#include "data/collation.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/paged_list.h"
#include "data/password.h"
#include "personnel/personnel_service.h"
#include "personnel/department_service.h"
#include "personnel/salary_service.h"
#include "shell/login_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using arv::test::refusal;
using arv::test::SharedAccountSet;
using arv::test::TestAccountSet;

namespace {

// A StaffPlace is (unit, department, type), as the braced places built below show. kOffice is
// where the seeded administrator sits, and its department grants every right at login.
const StaffPlace kOffice{QStringLiteral("Tilwen科技"), QStringLiteral("办公室"), QStringLiteral("在职正式职工")};
// Logging in through this department gives the funds right but not the personnel right, as
// transferDecidesTheNextLogin checks.
const StaffPlace kFinance{QStringLiteral("Tilwen科技"), QStringLiteral("财务部"), QStringLiteral("在职临时职工")};
// Same department and type names under the second unit, so tests can tell whether a service
// matches on the unit as well as on the names.
const StaffPlace kBranchFinance{QStringLiteral("分公司"), kFinance.department, kFinance.type};

// Only the name and birth vary. The default birth passes the date rule and the fixed 18-character
// ID card passes the ID rule, so a case fails only on the field it changes.
EmployeeInput person(const QString& name, const QString& birth = QStringLiteral("1990-01-01"))
{
    return {name, QStringLiteral("女"), birth, QStringLiteral("会计"), QStringLiteral("助理"), QStringLiteral("大专"),
            QStringLiteral("63010219900101123X")};
}

// A second unit, 分公司, with a 财务部 and a 运营部 that grant nothing.
void addBranch(Db& db)
{
    // Rows go straight into bm, not through DepartmentService, so no department checks run while
    // the fixture is built.
    for (const QString& d : {QStringLiteral("财务部"), QStringLiteral("运营部")})
        db.insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), d},
                                          {QStringLiteral("人员管理权限"), QStringLiteral("否")},
                                          {QStringLiteral("单位名称"), QStringLiteral("分公司")}});
}

// 李梅 in 财务部 of Tilwen科技 and a namesake in 财务部 of 分公司; returns the first.
qint64 addTwoNamesakes(PersonnelService& svc, Db& db)
{
    // The branch must exist first, otherwise the second add is refused with unknownPlaceMessage,
    // as addRefusals_data shows.
    addBranch(db);
    const qint64 id = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    svc.addEmployee(kBranchFinance, person(QStringLiteral("李梅")));
    return id;
}

// Counts every row of the table; tests use it to prove that a refused call wrote nothing.
int count(Db& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// Salary rows with this name, type, unit and department.
int salaryRows(Db& db, const QString& name, const StaffPlace& p)
{
    // All four columns must match, so a namesake under kBranchFinance is counted apart from one
    // under kFinance.
    return db.scalar(QStringLiteral("SELECT count(*) FROM gzxx WHERE 姓名 = ? AND 所属类型 = ? AND 所属单位 = ? AND 所属部门 = ?"),
                     {name, p.type, p.unit, p.department})
        .toInt();
}

// Keys of a paged list read page after page.
QList<qint64> pagedKeys(const PagedList& list, int pageSize)
{
    QList<qint64> keys;
    // A null cursor asks for the first page. Each later page is requested with the last row of the
    // previous one, and an empty page ends the loop. For example, 11 rows at page size 5 come back
    // as 5, 5 and 1, then empty.
    RowSet rows = list.page(nullptr, pageSize);
    while (!rows.isEmpty()) {
        // Keys are read at the list's key column, so the helper works for both the zgxx and gzxx
        // lists.
        for (int r = 0; r < rows.size(); ++r) keys << rows.value(r, list.keyIndex()).toLongLong();
        const QVariantList last = rows.row(rows.size() - 1);
        rows = list.page(&last, pageSize);
    }
    return keys;
}

// Keys of (key, value) rows in title-click order: empty values first
// ascending, texts in Chinese order, numbers as numbers, ties by the key.
QList<qint64> expectedOrder(const RowSet& rows, bool ascending, bool numbers)
{
    // The rows are sorted by index, not moved, so the keys can be read back from the original
    // RowSet afterwards.
    QList<int> order;
    for (int r = 0; r < rows.size(); ++r) order << r;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const QVariant x = rows.value(a, 1), y = rows.value(b, 1);
        int c = 0;
        // A null ranks below any value. It therefore leads an ascending order and trails a
        // descending one, because the final flip reverses the whole comparison.
        if (x.isNull() || y.isNull()) c = x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
        else if (numbers) c = x.toDouble() < y.toDouble() ? -1 : (y.toDouble() < x.toDouble() ? 1 : 0);
        else c = compareChinese(x.toString(), y.toString());
        // Key order breaks ties, so the expected order is total and pages can be compared as plain
        // lists. Descending reverses ties too: keys 3 and 7 with equal values give 3, 7 ascending
        // and 7, 3 descending.
        if (c == 0) c = rows.value(a, 0).toLongLong() < rows.value(b, 0).toLongLong() ? -1 : 1;
        return ascending ? c < 0 : c > 0;
    });
    QList<qint64> keys;
    for (int r : order) keys << rows.value(r, 0).toLongLong();
    return keys;
}

}  // namespace

// QtTest runs the private slots in declaration order. initTestCase runs ARV_REQUIRE_ENGINE before
// any case, and cleanupTestCase resets the shared account set after the last one. Cases needing
// writes build their own TestAccountSet. Only addRefusals and readsNeedPersonnelOrFundsPermission
// use shared(), and they rely on it still holding exactly one employee and one salary row.
class TstPersonnelService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void cleanupTestCase() { m_shared.reset(); }
    void listsComeFromDepartmentsAndTypes();
    void addWritesRecordAndZeroSalaryRow();
    // Each row added here is run by addRefusals, which reads its columns with QFETCH.
    void addRefusals_data();
    void addRefusals();
    void addAcceptsDateCharactersAndIdCardsOf15And18();
    void modifyRenamesSalaryRow();
    void modifyChecksBirthFirstAndNeedsARow();
    void modifyTooLongNameWritesNothing();
    void modifyOfOneOfTwoTwinsRenamesOneSalaryRow();
    void transferMovesRecordAndSalaryRow();
    void deleteRemovesMatchingSalaryRowOnly();
    void deleteOnlyEmployeeRefused();
    void deleteRefusedWhenOneSalaryRowIsLeft();
    void withoutPersonnelPermissionEverythingRefused();
    void readsNeedPersonnelOrFundsPermission();
    void transferOnlyToExistingPlaces();
    void transferDecidesTheNextLogin();
    void lastPersonnelHolderKeepsTheRight();
    void pagedListsPutEmptyValuesFirst();

private:
    // For cases that must leave the account set as it was.
    TestAccountSet& shared() { return m_shared.get(); }
    // A write in one case that uses the shared set would break the row counts that every later
    // addRefusals row compares.
    SharedAccountSet m_shared;
};

// The set starts with four departments in the first unit. Adding 办公室 under 分公司 makes five
// department rows, but still four distinct department names, because 办公室 repeats across units.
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
    // An empty unit yields an empty list rather than all departments.
    QCOMPARE(svc.departmentsOf(QString()), QStringList());
    QCOMPARE(svc.distinctDepartments().size(), 4);
    QCOMPARE(svc.staffTypes().first(), QStringLiteral("退休职工"));
    QCOMPARE(svc.staffTypes().size(), 6);

    // Only the seeded administrator exists. The list uses listColumns(), which must not expose the
    // password column.
    const RowSet all = svc.employees();
    QCOMPARE(all.columns, PersonnelService::listColumns());
    QVERIFY(!all.columns.contains(QStringLiteral("密码")));
    QCOMPARE(all.size(), 1);
    QCOMPARE(svc.employees(kOffice).size(), 1);
    // Same department and type under another unit finds nobody, so the place filter includes the
    // unit.
    QCOMPARE(svc.employees({QStringLiteral("分公司"), kOffice.department, kOffice.type}).size(), 0);
}

// Adding an employee trims the name, stores the hash of the deployment's initial password, and
// creates one salary row at the same place.
void TstPersonnelService::addWritesRecordAndZeroSalaryRow()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    EmployeeInput in = person(QStringLiteral(" 李梅 "));
    const qint64 id = svc.addEmployee(kFinance, in);
    // ID 1 is the seeded administrator, so the first added employee gets 2.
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
    QCOMPARE(rec.value(0, 6).toString(), QStringLiteral("63010219900101123X"));

    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 1);
    SalaryService pay(s);
    const RowSet row = pay.salaries(kFinance);
    QCOMPARE(row.size(), 1);
    // The new salary row gets the release time the test expects, and each money column is zero
    // rather than null.
    QCOMPARE(row.value(0, QStringLiteral("发放工资时间")).toString(), QStringLiteral("2024-05-20 00:00:00"));
    for (const QString& c : {QStringLiteral("基础工资"), QStringLiteral("其他扣款"), QStringLiteral("应发工资"),
                             QStringLiteral("应扣工资"), QStringLiteral("实发工资")}) {
        QVERIFY2(!row.value(0, c).isNull(), qPrintable(c));
        QCOMPARE(row.value(0, c).toDouble(), 0.0);
    }
}

// Each row fails exactly one check, or fails several checks to show which one is reported first.
// An empty ID card is accepted (see addAcceptsDateCharactersAndIdCardsOf15And18), so "" keeps the
// ID rule out of rows that test other fields.
void TstPersonnelService::addRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("idCard");
    QTest::addColumn<QString>("message");
    const QString missing = PersonnelService::missingInputMessage();
    const QString format = PersonnelService::birthFormatMessage();
    const QString id = PersonnelService::idCardMessage();
    const QString u = QStringLiteral("Tilwen科技");
    const QString t = QStringLiteral("在职正式职工");
    const QString d = QStringLiteral("办公室");
    const QString b = QStringLiteral("1990-01-01");
    QTest::newRow("no name") << "" << u << d << t << b << "" << missing;
    QTest::newRow("blank name") << "  " << u << d << t << b << "" << missing;
    QTest::newRow("no type") << "王五" << u << d << "" << b << "" << missing;
    QTest::newRow("no department") << "王五" << u << "" << t << b << "" << missing;
    // A missing unit has its own message, unlike the other missing fields, which share
    // missingInputMessage.
    QTest::newRow("no unit") << "王五" << "" << d << t << b << "" << PersonnelService::unitMissingMessage();
    QTest::newRow("blank unit") << "王五" << "  " << d << t << b << "" << PersonnelService::unitMissingMessage();
    // The missing input is reported before the date.
    QTest::newRow("no name, bad date") << "" << u << d << t << "1990-1-1" << "" << missing;
    // Birth must be exactly ten characters, each an ASCII digit or '-'. So "1990-1-1" (eight
    // characters), eleven characters, letters, slashes, full-width digits and a tab are all
    // refused.
    QTest::newRow("one-digit month and day") << "王五" << u << d << t << "1990-1-1" << "" << format;
    QTest::newRow("empty date") << "王五" << u << d << t << "" << "" << format;
    QTest::newRow("eleven characters") << "王五" << u << d << t << "1990-01-011" << "" << format;
    // Pasted or programmatic text gets the rule of the input.
    QTest::newRow("ten letters") << "王五" << u << d << t << "abcdefghij" << "" << format;
    QTest::newRow("slashes") << "王五" << u << d << t << "1990/01/01" << "" << format;
    QTest::newRow("full-width digits") << "王五" << u << d << t << "１９９０-01-01" << "" << format;
    QTest::newRow("control character") << "王五" << u << d << t << "1990-01-0\t" << "" << format;
    // An ID card must be 15 or 18 characters. An X is allowed only as the last character of an
    // 18-character card, which the "15 with X" and "X not last" rows show.
    QTest::newRow("ID of 16") << "王五" << u << d << t << b << "6301021990010112" << id;
    QTest::newRow("ID of 19") << "王五" << u << d << t << b << "6301021990010112345" << id;
    QTest::newRow("ID of 17") << "王五" << u << d << t << b << "63010219900101123" << id;
    QTest::newRow("15 with X") << "王五" << u << d << t << b << "63010290010100X" << id;
    QTest::newRow("X not last") << "王五" << u << d << t << b << "6301021990010X1234" << id;
    QTest::newRow("dot") << "王五" << u << d << t << b << "630102199001.11234" << id;
    QTest::newRow("letters") << "王五" << u << d << t << b << "abcdefghijklmnopqr" << id;
    // The department must exist under the given unit. A department name known only under another
    // unit is refused like an unknown one.
    QTest::newRow("department of no unit")
        << "王五" << u << "后勤部" << t << b << "" << PersonnelService::unknownPlaceMessage(u, QStringLiteral("后勤部"));
    QTest::newRow("department of another unit")
        << "王五" << "分公司" << d << t << b << "" << PersonnelService::unknownPlaceMessage(QStringLiteral("分公司"), d);
    QTest::newRow("unknown unit")
        << "王五" << "总部" << d << t << b << "" << PersonnelService::unknownPlaceMessage(QStringLiteral("总部"), d);
    // The type must be one of the staff types the service lists.
    QTest::newRow("unknown type")
        << "王五" << u << d << "实习生" << b << "" << PersonnelService::unknownTypeMessage(QStringLiteral("实习生"));
}

void TstPersonnelService::addRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, department);
    QFETCH(QString, type);
    QFETCH(QString, birth);
    QFETCH(QString, idCard);
    QFETCH(QString, message);
    // The shared set starts with one employee and one salary row, so both counts staying at 1
    // proves the refused add wrote nothing to either table.
    TestAccountSet& set = shared();
    Session s = set.session();
    PersonnelService svc(s);
    EmployeeInput in = person(name, birth);
    in.idCard = idCard;
    QCOMPARE(refusal([&] { svc.addEmployee({unit, department, type}, in); }), message);
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 1);
    QCOMPARE(count(set.db(), QStringLiteral("gzxx")), 1);
}

void TstPersonnelService::addAcceptsDateCharactersAndIdCardsOf15And18()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    // The date rule counts characters of digits and '-' only.
    EmployeeInput in = person(QStringLiteral("赵六"), QStringLiteral("----------"));
    in.idCard = QStringLiteral("630102900101001");
    const qint64 fifteen = svc.addEmployee(kOffice, in);
    in.name = QStringLiteral("钱七");
    // Surrounding spaces are trimmed and the lower-case x is kept as typed.
    in.idCard = QStringLiteral(" 63010219900101123x ");
    const qint64 eighteen = svc.addEmployee(kOffice, in);
    in.name = QStringLiteral("孙八");
    // An empty ID card is accepted.
    in.idCard = QString();
    svc.addEmployee(kOffice, in);
    QCOMPARE(svc.employee(fifteen).value(0, QStringLiteral("身份证")).toString(), QStringLiteral("630102900101001"));
    QCOMPARE(svc.employee(eighteen).value(0, QStringLiteral("身份证")).toString(), QStringLiteral("63010219900101123x"));
    QCOMPARE(salaryRows(set.db(), QStringLiteral("赵六"), kOffice), 1);

    // Changing a record follows the same rule.
    in.idCard = QStringLiteral("1234");
    // Modify applies the same ID and date rules as add; a refused change leaves the stored card as
    // it was.
    QCOMPARE(refusal([&] { svc.modifyEmployee(eighteen, in); }), PersonnelService::idCardMessage());
    in.idCard = QStringLiteral("630102199001011234");
    svc.modifyEmployee(eighteen, in);
    QCOMPARE(svc.employee(eighteen).value(0, QStringLiteral("身份证")).toString(), QStringLiteral("630102199001011234"));
    in.birth = QStringLiteral("abcdefghij");
    QCOMPARE(refusal([&] { svc.modifyEmployee(eighteen, in); }), PersonnelService::birthFormatMessage());
}

void TstPersonnelService::modifyRenamesSalaryRow()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    // A namesake in another unit keeps his name.
    const qint64 id = addTwoNamesakes(svc, set.db());

    // The new input renames the employee and changes birth and post. The place is not part of
    // EmployeeInput's effect on modify, so type, unit and department stay.
    EmployeeInput in = person(QStringLiteral("李美丽"), QStringLiteral("1991-02-03"));
    in.post = QStringLiteral("出纳");
    svc.modifyEmployee(id, in);

    const RowSet rec = svc.employee(id);
    QCOMPARE(rec.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("李美丽"));
    QCOMPARE(rec.value(0, QStringLiteral("出生年月")).toString(), QStringLiteral("1991-02-03"));
    QCOMPARE(rec.value(0, QStringLiteral("职务")).toString(), QStringLiteral("出纳"));
    // Type, unit and department stay.
    QCOMPARE(rec.value(0, QStringLiteral("所属部门")).toString(), kFinance.department);
    // The salary row is renamed only at the employee's own place; the namesake's row under 分公司
    // keeps the old name.
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李美丽"), kFinance), 1);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 0);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kBranchFinance), 1);
    // Still found by the salary view's filters.
    SalaryService pay(s);
    QCOMPARE(pay.salaries(kFinance).value(0, QStringLiteral("姓名")).toString(), QStringLiteral("李美丽"));
}

void TstPersonnelService::modifyChecksBirthFirstAndNeedsARow()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    // The date is checked before the ID, so even ID -1 with a bad date reports the date error.
    QCOMPARE(refusal([&] { svc.modifyEmployee(1, person(QStringLiteral("张三"), QStringLiteral("1990-1-1"))); }),
             PersonnelService::birthFormatMessage());
    QCOMPARE(refusal([&] { svc.modifyEmployee(-1, person(QStringLiteral("张三"), QStringLiteral("1990-1-1"))); }),
             PersonnelService::birthFormatMessage());
    // Without a loaded row nothing happens.
    QCOMPARE(refusal([&] { svc.modifyEmployee(-1, person(QStringLiteral("张三"))); }), QString());
    QCOMPARE(svc.employee(1).value(0, QStringLiteral("姓名")).toString(), QStringLiteral("系统管理员"));
    // A row another client deleted meanwhile is refused, not a silent success.
    QCOMPARE(refusal([&] { svc.modifyEmployee(99, person(QStringLiteral("张三"))); }), rowGoneMessage());
}

void TstPersonnelService::modifyTooLongNameWritesNothing()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    // Nine characters is too long for the name column. The refusal mentions the field, and neither
    // the record nor its salary row changes.
    const QString message = refusal([&] { svc.modifyEmployee(1, person(QStringLiteral("一二三四五六七八九"))); });
    QVERIFY2(message.contains(QStringLiteral("姓名")), qPrintable(message));
    QCOMPARE(svc.employee(1).value(0, QStringLiteral("姓名")).toString(), QStringLiteral("系统管理员"));
    QCOMPARE(salaryRows(set.db(), QStringLiteral("系统管理员"), kOffice), 1);
}

// Two employees identical in name and place each have a salary row. Renaming one must rename
// exactly one of those rows, not both.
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
    addBranch(set.db());
    const qint64 id = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    const StaffPlace to{QStringLiteral("分公司"), QStringLiteral("运营部"), QStringLiteral("外聘职工")};
    // A transfer rewrites unit, department and type on both the record and its salary row.
    svc.transferEmployee(id, to);
    const RowSet rec = svc.employee(id);
    QCOMPARE(rec.value(0, QStringLiteral("所属单位")).toString(), to.unit);
    QCOMPARE(rec.value(0, QStringLiteral("所属部门")).toString(), to.department);
    QCOMPARE(rec.value(0, QStringLiteral("所属类型")).toString(), to.type);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), to), 1);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 0);

    // ID -1 stands for no selected row and is refused with noSelectionMessage.
    QCOMPARE(refusal([&] { svc.transferEmployee(-1, to); }), PersonnelService::noSelectionMessage());
}

void TstPersonnelService::deleteRemovesMatchingSalaryRowOnly()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    // Same name, department and type under another unit: his salary row stays.
    const qint64 id = addTwoNamesakes(svc, set.db());
    svc.deleteEmployee(id);
    QVERIFY(svc.employee(id).isEmpty());
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 0);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kBranchFinance), 1);
    // Two remain in each table: the seeded administrator and the namesake under 分公司.
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 2);
    QCOMPARE(count(set.db(), QStringLiteral("gzxx")), 2);
    // Nothing chosen: said at once, nothing deleted.
    QCOMPARE(refusal([&] { svc.deleteEmployee(-1); }), PersonnelService::noSelectionMessage());
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 2);
}

// With a single employee, any delete is refused with lastEmployeeMessage, even for ID -1. So this
// check comes before the selection check.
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
    // Removing 李梅's salary row leaves only the administrator's. The delete is then refused as the
    // last employee even though zgxx holds two, so the check also looks at salary rows.
    set.db().exec(QStringLiteral("DELETE FROM gzxx WHERE 姓名 = ?"), {QStringLiteral("李梅")});
    QCOMPARE(refusal([&] { svc.deleteEmployee(id); }), PersonnelService::lastEmployeeMessage());
    QCOMPARE(count(set.db(), QStringLiteral("zgxx")), 2);
}

// A second session from the same set, with personnel switched off, is refused on every write with
// the same message. The read still returns the record, and the count shows no row was added.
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

// Permissions are changed on s after svc is built and the reads follow them. The test thus expects
// the service to see the session's current permissions.
void TstPersonnelService::readsNeedPersonnelOrFundsPermission()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    // Clearing every right and granting only production data shows that an unrelated right does
    // not open the reads.
    s.permissions = Permissions{};
    s.permissions.productionData = true;
    PersonnelService svc(s);
    const QString no = PersonnelService::noReadPermissionMessage();
    QCOMPARE(refusal([&] { svc.employees(); }), no);
    QCOMPARE(refusal([&] { svc.employees(kOffice); }), no);
    QCOMPARE(refusal([&] { svc.employee(1); }), no);
    // The funds permission alone opens the screen, so it reads the list.
    s.permissions.funds = true;
    QCOMPARE(svc.employees().size(), 1);
    s.permissions = Permissions{};
    // With personnel alone the filtered read also works.
    s.permissions.personnel = true;
    QCOMPARE(svc.employees(kOffice).size(), 1);
}

void TstPersonnelService::transferOnlyToExistingPlaces()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    addBranch(set.db());
    const qint64 id = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    const QString t = kFinance.type;
    struct Case {
        StaffPlace to;
        QString message;
    };
    // Each target fails one place check, in the same order the add checks use. After each refusal,
    // the record's department and its salary row at kFinance are unchanged.
    const QList<Case> cases{
        {{QStringLiteral("分公司"), QStringLiteral("办公室"), t},
         PersonnelService::unknownPlaceMessage(QStringLiteral("分公司"), QStringLiteral("办公室"))},
        {{QString(), QStringLiteral("办公室"), t}, PersonnelService::unitMissingMessage()},
        {{QStringLiteral("分公司"), QString(), t}, PersonnelService::missingInputMessage()},
        {{QStringLiteral("分公司"), QStringLiteral("财务部"), QStringLiteral("实习生")},
         PersonnelService::unknownTypeMessage(QStringLiteral("实习生"))},
    };
    for (const Case& c : cases) {
        QCOMPARE(refusal([&] { svc.transferEmployee(id, c.to); }), c.message);
        QCOMPARE(svc.employee(id).value(0, QStringLiteral("所属部门")).toString(), kFinance.department);
        QCOMPARE(salaryRows(set.db(), QStringLiteral("李梅"), kFinance), 1);
    }
}

void TstPersonnelService::transferDecidesTheNextLogin()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    addBranch(set.db());
    const qint64 id = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    const QString password = s.deploy.initialPassword;
    LoginService login(set.db());
    // authenticate takes the department, name and password. From kFinance, 李梅 gets funds but not
    // personnel.
    Permissions before = login.authenticate(kFinance.department, QStringLiteral("李梅"), password).permissions;
    QVERIFY(before.funds);
    QVERIFY(!before.personnel);

    // Into the office: every right at the next login, found by the new department.
    svc.transferEmployee(id, kOffice);
    const LoginService::Result office = login.authenticate(kOffice.department, QStringLiteral("李梅"), password);
    QCOMPARE(office.user.unit, kOffice.unit);
    QVERIFY(office.permissions.personnel);
    QVERIFY(office.permissions.customers);
    // After the move, the old department no longer finds 李梅, and the refusal reads as a wrong
    // password.
    QCOMPARE(refusal([&] { login.authenticate(kFinance.department, QStringLiteral("李梅"), password); }),
             QStringLiteral("密码不正确，请重新输入"));

    // A department of the same name in another unit gives that unit's rights.
    const StaffPlace branchFinance{QStringLiteral("分公司"), QStringLiteral("财务部"), kFinance.type};
    svc.transferEmployee(id, branchFinance);
    // Logging in through 财务部 now resolves to 分公司's department, whose rows from addBranch grant
    // nothing. So rights follow the unit, not just the department name.
    const LoginService::Result branch = login.authenticate(QStringLiteral("财务部"), QStringLiteral("李梅"), password);
    QCOMPARE(branch.user.unit, QStringLiteral("分公司"));
    QVERIFY(!branch.permissions.funds);
    QVERIFY(!branch.permissions.personnel);
}

void TstPersonnelService::lastPersonnelHolderKeepsTheRight()
{
    TestAccountSet set;
    Session s = set.session();
    PersonnelService svc(s);
    const qint64 clerk = svc.addEmployee(kFinance, person(QStringLiteral("李梅")));
    const QString last = PersonnelService::lastPersonnelHolderMessage();
    // The seeded administrator is the only one with the personnel right.
    QCOMPARE(refusal([&] { svc.transferEmployee(1, kFinance); }), last);
    QCOMPARE(refusal([&] { svc.deleteEmployee(1); }), last);
    QCOMPARE(svc.employee(1).value(0, QStringLiteral("所属部门")).toString(), kOffice.department);
    QCOMPARE(salaryRows(set.db(), QStringLiteral("系统管理员"), kOffice), 1);
    // Moving within rooms that grant it is fine; so is a move of someone else.
    const StaffPlace officeOther{kOffice.unit, kOffice.department, QStringLiteral("返聘职工")};
    // A new type within the same office department keeps the right, so it is allowed.
    svc.transferEmployee(1, officeOther);
    svc.transferEmployee(clerk, {kFinance.unit, QStringLiteral("运营部"), kFinance.type});

    // With a second holder the first may go.
    svc.transferEmployee(clerk, kOffice);
    svc.transferEmployee(1, kFinance);
    QCOMPARE(refusal([&] { svc.deleteEmployee(clerk); }), last);
    const Permissions admin =
        LoginService(set.db()).authenticate(kFinance.department, QStringLiteral("系统管理员"), s.deploy.initialPassword)
            .permissions;
    QVERIFY(!admin.personnel);

    // The department screen cannot take the right from the last holder's department either.
    DepartmentService departments(s);
    // This set has one 办公室 row, since addBranch was not called, so the scalar lookup finds the
    // office of the first unit.
    const qint64 officeRow =
        set.db().scalar(QStringLiteral("SELECT rid FROM bm WHERE 部门名称 = '办公室'")).toLongLong();
    Permissions none;
    // Saving flags without personnel on the last holder's department is refused, and the stored
    // rights stay as they were.
    QCOMPARE(refusal([&] { departments.saveFlags(officeRow, none); }),
             DepartmentService::lastPersonnelRightsMessage());
    QVERIFY(LoginService(set.db()).permissionsOf(kOffice.unit, kOffice.department).personnel);
    none.personnel = true;
    // Keeping personnel makes the save allowed; funds, left false in none, is cleared.
    departments.saveFlags(officeRow, none);  // other flags may change
    QVERIFY(!LoginService(set.db()).permissionsOf(kOffice.unit, kOffice.department).funds);
}

// The personnel and salary lists page through empty values and ties in the
// same order on both engines, every row exactly once.
void TstPersonnelService::pagedListsPutEmptyValuesFirst()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    // Eleven titles cycle over 23 rows, mixing nulls, empty strings, repeats, Latin and Chinese
    // text. The result has many ties and empty values for the sort to handle.
    const QList<QVariant> titles{QVariant(), QStringLiteral("工程师"), QString(), QStringLiteral("助理"),
                                 QStringLiteral("工程师"), QVariant(), QStringLiteral("高级工程师"), QStringLiteral("Z"),
                                 QStringLiteral("工程师"), QVariant(), QStringLiteral("阿")};
    // Rows with i % 3 == 0 (0, 3, …, 21) go to kFinance, eight in all, and the rest to kOffice.
    // Names repeat every five rows.
    for (int i = 0; i < 23; ++i) {
        const StaffPlace& p = i % 3 == 0 ? kFinance : kOffice;
        db.exec(QStringLiteral("INSERT INTO zgxx (姓名, 职称, 所属类型, 所属单位, 所属部门) VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("职工%1").arg(i % 5), titles.at(i % titles.size()), p.type, p.unit, p.department});
        // 其他1 is null when i % 4 == 0, otherwise i % 3 - 0.5. For example, i = 5 gives 1.5 and i =
        // 3 gives -0.5, so numbers must sort as numbers.
        db.exec(QStringLiteral("INSERT INTO gzxx (姓名, 所属类型, 所属单位, 所属部门, 其他1) VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("职工%1").arg(i % 5), p.type, p.unit, p.department,
                 i % 4 == 0 ? QVariant() : QVariant(double(i % 3) - 0.5)});
    }
    struct Case {
        ListQuery query;
        QString field;
        QString sql;
        bool numbers;
    };
    // Each case pairs a list query with plain SQL over the same rows, which feeds expectedOrder. A
    // nullopt place means no place filter, and the kFinance case filters only by department, as
    // its SQL does.
    const QList<Case> cases{
        {PersonnelService(s).employeeList(std::nullopt), QStringLiteral("职称"),
         QStringLiteral("SELECT \"ID\", 职称 FROM zgxx"), false},
        {SalaryService(s).salaryList(std::nullopt), QStringLiteral("其他1"), QStringLiteral("SELECT rid, 其他1 FROM gzxx"), true},
        {PersonnelService(s).employeeList(kFinance), QStringLiteral("职称"),
         QStringLiteral("SELECT \"ID\", 职称 FROM zgxx WHERE 所属部门 = '财务部'"), false},
    };
    for (const Case& c : cases) {
        PagedList list(db, c.query);
        const RowSet stored = db.select(c.sql);
        // At least eight rows make several pages even at size 5. The kFinance case has exactly the
        // eight inserted finance rows.
        QVERIFY(stored.size() >= 8);
        for (const bool ascending : {true, false}) {
            list.sortBy(c.field, ascending);
            const QList<qint64> expected = expectedOrder(stored, ascending, c.numbers);
            // Size 1 puts a cursor at every row, and 200 reads everything in one page. All sizes
            // must give the same sequence.
            for (int pageSize : {1, 2, 5, 200}) {
                const QList<qint64> keys = pagedKeys(list, pageSize);
                // A distinct count equal to the row count, together with the list comparison,
                // shows every row appears exactly once.
                QCOMPARE(QSet<qint64>(keys.begin(), keys.end()).size(), int(stored.size()));
                QCOMPARE(keys, expected);
            }
        }
        // Without a sort column, pages come back in ascending key order and cover all rows.
        list.unsort();
        QList<qint64> byKey = pagedKeys(list, 3);
        QVERIFY(std::is_sorted(byKey.begin(), byKey.end()));
        QCOMPARE(byKey.size(), int(stored.size()));
    }
}

// The include of the moc file supplies the Q_OBJECT code for a class defined in this .cpp file.
ARV_TEST_GUILESS_MAIN(TstPersonnelService)
#include "tst_personnel_service.moc"
