/*
 * Tests WorkTypeService's list, add and remove on a test database seeded with two work types in
 * the lggz table. Successful changes each use a fresh TestAccountSet. Refusals, which must write
 * nothing, share one set across data rows, and each check ends by counting the rows still present.
 * The refusal helper turns a thrown Refused into its message, so every check compares strings.
 */
#include <QtTest>

#include "data/db.h"
#include "data/errors.h"
#include "production/work_type_service.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// Runs the action and returns the message of any Refused it throws, or an empty string when it
// returns normally; other exceptions pass through.
QString refusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Refused& r) {
        return r.message();
    }
    return QString();
}

int workCount(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM lggz")).toInt(); }

}  // namespace

class TstWorkTypeService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Drops the shared set after the last test.
    void cleanupTestCase() { m_shared.reset(); }
    void listsSeedRowsInTableOrder();
    void addAppends();
    void addRefused_data();
    void addRefused();
    void deleteKeepsWorkRecordsText();
    void deleteOnEmptyListOrEmptyEntryRefused();
    void withoutProductionDataPermissionEverythingRefused();

private:
    // For refusals, which write nothing: one account set serves every row.
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstWorkTypeService::listsSeedRowsInTableOrder()
{
    TestAccountSet set;
    Session s = set.session();
    const RowSet rs = WorkTypeService(s).list();
    // The list also carries the rid column, which removal takes as its key.
    QCOMPARE(rs.columns, (QStringList{QStringLiteral("工作"), QStringLiteral("rid")}));
    QCOMPARE(rs.size(), 2);
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("种植"));
    QCOMPARE(rs.value(1, 0).toString(), QStringLiteral("采收/出圃"));
}

void TstWorkTypeService::addAppends()
{
    TestAccountSet set;
    Session s = set.session();
    WorkTypeService service(s);
    // The trailing blank is trimmed. The returned key is the new row's rid, found in the third row
    // because rows keep table order.
    const qint64 key = service.add(QStringLiteral("施钾肥 "));
    const RowSet rs = service.list();
    QCOMPARE(rs.size(), 3);
    QCOMPARE(rs.value(2, QStringLiteral("工作")).toString(), QStringLiteral("施钾肥"));
    QCOMPARE(rs.value(2, QStringLiteral("rid")).toLongLong(), key);
}

void TstWorkTypeService::addRefused_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << WorkTypeService::emptyMessage();
    QTest::newRow("blanks only") << "  " << WorkTypeService::emptyMessage();
    // Entries are trimmed before the duplicate check, so seed text with blanks around it still
    // counts as existing.
    QTest::newRow("seed entry") << "种植" << WorkTypeService::existsMessage();
    QTest::newRow("blanks around") << "  采收/出圃 " << WorkTypeService::existsMessage();
    // 31 characters, one over the limit of 30.
    QTest::newRow("too long") << QString(31, QChar(u'工')) << QStringLiteral("“工作”的内容太长，最多 30 个字符！");
}

void TstWorkTypeService::addRefused()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    TestAccountSet& set = shared();
    Session s = set.session();
    QCOMPARE(refusal([&] { WorkTypeService(s).add(input); }), message);
    // The two seed rows are still there, which keeps the shared set fit for the next row.
    QCOMPARE(workCount(set.db()), 2);
}

void TstWorkTypeService::deleteKeepsWorkRecordsText()
{
    TestAccountSet set;
    Session s = set.session();
    WorkTypeService service(s);
    // A work record that names the type about to be removed.
    set.db().insert(QStringLiteral("gzjd"), {{QStringLiteral("工作"), QStringLiteral("种植")}});
    service.remove(service.list().value(0, QStringLiteral("rid")).toLongLong());
    const RowSet rs = service.list();
    QCOMPARE(rs.size(), 1);
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("采收/出圃"));
    // Removing a type leaves its text in existing work records.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 工作 FROM gzjd")).toString(), QStringLiteral("种植"));
}

void TstWorkTypeService::deleteOnEmptyListOrEmptyEntryRefused()
{
    TestAccountSet set;
    Session s = set.session();
    WorkTypeService service(s);
    set.db().exec(QStringLiteral("DELETE FROM lggz"));
    QCOMPARE(refusal([&] { service.remove(-1); }), WorkTypeService::noRowMessage());
    set.db().exec(QStringLiteral("INSERT INTO lggz (工作) VALUES ('')"));
    const qint64 key = service.list().value(0, QStringLiteral("rid")).toLongLong();
    // A row with empty text counts as no row, even though its key exists, and it is left in place.
    QCOMPARE(refusal([&] { service.remove(key); }), WorkTypeService::noRowMessage());
    QCOMPARE(workCount(set.db()), 1);
}

void TstWorkTypeService::withoutProductionDataPermissionEverythingRefused()
{
    TestAccountSet set;
    Session s = set.session();
    // The key is read while the permission still holds.
    const qint64 key = WorkTypeService(s).list().value(0, QStringLiteral("rid")).toLongLong();
    s.permissions.productionData = false;
    WorkTypeService service(s);
    const QString msg = WorkTypeService::noPermissionMessage();
    QCOMPARE(refusal([&] { service.list(); }), msg);
    QCOMPARE(refusal([&] { service.add(QStringLiteral("浇水")); }), msg);
    QCOMPARE(refusal([&] { service.remove(key); }), msg);
    // Nothing was added or removed.
    QCOMPARE(workCount(set.db()), 2);
}

QTEST_GUILESS_MAIN(TstWorkTypeService)
#include "tst_work_type_service.moc"
