/*
 * Exercises StaffTypeService directly, without widgets: listing, adding and removing staff types
 * in rylx, and the Refused messages each operation raises. Tests that write create their own
 * TestAccountSet. Refusal-only cases share one set through SharedAccountSet, and each of them
 * rechecks the row count to confirm that nothing was written. ARV_REQUIRE_ENGINE in initTestCase
 * gates the whole class on the database engine being available.
 */
#include <QtTest>

#include "data/db.h"
#include "data/errors.h"
#include "personnel/staff_type_service.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// Runs action and returns the message of any Refused it throws, or a null QString when it
// completes; other exception types are not caught and fail the test.
QString refusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Refused& r) {
        return r.message();
    }
    return QString();
}

int typeCount(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM rylx")).toInt(); }

}  // namespace

class TstStaffTypeService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Releases the shared account set once, after the last test slot.
    void cleanupTestCase() { m_shared.reset(); }
    void listsSeedRowsInTableOrder();
    void addAppendsTrimmed();
    void addRefused_data();
    void addRefused();
    void storedEmptyTypeAnswersEmptyInputAsDuplicate();
    void deleteKeepsEmployeesText();
    void deleteWithoutRowOrEmptyTypeRefused();
    void withoutPersonnelPermissionEverythingRefused();

private:
    // For refusals, which write nothing: one account set serves every row.
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstStaffTypeService::listsSeedRowsInTableOrder()
{
    TestAccountSet set;
    Session s = set.session();
    const RowSet rs = StaffTypeService(s).list();
    // list returns the type column followed by its rid key, and the rows come in table order
    // rather than sorted.
    QCOMPARE(rs.columns, (QStringList{QStringLiteral("人员类型"), QStringLiteral("rid")}));
    QStringList names;
    for (int r = 0; r < rs.size(); ++r) names << rs.value(r, 0).toString();
    QCOMPARE(names, (QStringList{QStringLiteral("退休职工"), QStringLiteral("返聘职工"), QStringLiteral("病休职工"),
                                 QStringLiteral("在职正式职工"), QStringLiteral("在职临时职工"),
                                 QStringLiteral("外聘职工")}));
}

void TstStaffTypeService::addAppendsTrimmed()
{
    TestAccountSet set;
    Session s = set.session();
    StaffTypeService service(s);
    // Surrounding blanks are trimmed before storing, and add returns the new row's rid, which list
    // then shows on row 6.
    const qint64 key = service.add(QStringLiteral(" 实习生 "));
    const RowSet rs = service.list();
    QCOMPARE(rs.size(), 7);
    QCOMPARE(rs.value(6, QStringLiteral("人员类型")).toString(), QStringLiteral("实习生"));
    QCOMPARE(rs.value(6, QStringLiteral("rid")).toLongLong(), key);
}

void TstStaffTypeService::addRefused_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("exists") << "外聘职工" << StaffTypeService::existsMessage();
    // Trimming happens before the duplicate check, so padding with blanks does not get a duplicate
    // past it.
    QTest::newRow("exists with blanks") << " 外聘职工  " << StaffTypeService::existsMessage();
    QTest::newRow("empty") << "" << StaffTypeService::emptyMessage();
    // Input made only of blanks trims to empty and gets the empty message, not the duplicate one.
    QTest::newRow("blanks only") << "   " << StaffTypeService::emptyMessage();
    // 21 characters is one over the 20-character limit, so the column-length message is raised.
    QTest::newRow("too long") << QString(21, QChar(u'类')) << QStringLiteral("“人员类型”的内容太长，最多 20 个字符！");
}

void TstStaffTypeService::addRefused()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    TestAccountSet& set = shared();
    Session s = set.session();
    QCOMPARE(refusal([&] { StaffTypeService(s).add(input); }), message);
    // The count stays at the six seed rows, showing that the refusal wrote nothing to the shared
    // set.
    QCOMPARE(typeCount(set.db()), 6);
}

void TstStaffTypeService::storedEmptyTypeAnswersEmptyInputAsDuplicate()
{
    TestAccountSet set;
    Session s = set.session();
    // Inserted with raw SQL, which bypasses the service's empty-input check.
    set.db().exec(QStringLiteral("INSERT INTO rylx (人员类型) VALUES ('')"));
    // With an empty type already stored, empty input is reported as a duplicate rather than as
    // empty; the count of 7 is the six seeds plus the raw insert.
    QCOMPARE(refusal([&] { StaffTypeService(s).add(QString()); }), StaffTypeService::existsMessage());
    QCOMPARE(typeCount(set.db()), 7);
}

void TstStaffTypeService::deleteKeepsEmployeesText()
{
    TestAccountSet set;
    Session s = set.session();
    StaffTypeService service(s);
    const RowSet rs = service.list();
    const qint64 key = rs.value(3, QStringLiteral("rid")).toLongLong();  // 在职正式职工, the administrator's type
    service.remove(key);
    QCOMPARE(typeCount(set.db()), 5);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM rylx WHERE 人员类型 = '在职正式职工'")).toInt(), 0);
    // Removing the type leaves the 所属类型 text of zgxx row 1 unchanged, so the deletion does not
    // cascade to the employee record.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 所属类型 FROM zgxx WHERE \"ID\" = 1")).toString(),
             QStringLiteral("在职正式职工"));
}

void TstStaffTypeService::deleteWithoutRowOrEmptyTypeRefused()
{
    TestAccountSet set;
    Session s = set.session();
    StaffTypeService service(s);
    // -1 stands for "no row selected" and is refused with the no-row message.
    QCOMPARE(refusal([&] { service.remove(-1); }), StaffTypeService::noRowMessage());
    set.db().exec(QStringLiteral("INSERT INTO rylx (人员类型) VALUES (NULL)"));
    set.db().exec(QStringLiteral("INSERT INTO rylx (人员类型) VALUES ('')"));
    const RowSet rs = service.list();
    // Rows 6 and 7 are the NULL and empty types just inserted; each is refused like a missing row,
    // and all eight rows remain.
    QCOMPARE(refusal([&] { service.remove(rs.value(6, QStringLiteral("rid")).toLongLong()); }),
             StaffTypeService::noRowMessage());
    QCOMPARE(refusal([&] { service.remove(rs.value(7, QStringLiteral("rid")).toLongLong()); }),
             StaffTypeService::noRowMessage());
    QCOMPARE(typeCount(set.db()), 8);
    // A row another client deleted meanwhile is refused, not silence.
    QCOMPARE(refusal([&] { service.remove(999999); }), rowGoneMessage());
}

void TstStaffTypeService::withoutPersonnelPermissionEverythingRefused()
{
    TestAccountSet set;
    Session s = set.session();
    // The key is read while permission is still granted, because list itself is refused once the
    // permission is cleared.
    const qint64 key = StaffTypeService(s).list().value(0, QStringLiteral("rid")).toLongLong();
    // The permission is cleared before service is constructed, so every call, including list,
    // raises the no-permission message and no row changes.
    s.permissions.personnel = false;
    StaffTypeService service(s);
    const QString msg = StaffTypeService::noPermissionMessage();
    QCOMPARE(refusal([&] { service.list(); }), msg);
    QCOMPARE(refusal([&] { service.add(QStringLiteral("实习生")); }), msg);
    QCOMPARE(refusal([&] { service.remove(key); }), msg);
    QCOMPARE(typeCount(set.db()), 6);
}

QTEST_GUILESS_MAIN(TstStaffTypeService)
#include "tst_staff_type_service.moc"
