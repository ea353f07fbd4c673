/*
 * Tests NameListService against the four name lists in cases(), with one data row per list. It
 * covers listing in table order, adding with trimming, the refusal messages for duplicate, empty
 * and overlong input, removal that leaves the text in rows that name it, and refusal when the
 * list's right is missing. Tests that write nothing share one account set through shared(). Tests
 * that write build a fresh TestAccountSet. For lists marked startsEmpty, seeded() writes the seeds
 * before a session is taken, so every test can treat c.seeds as the table's rows in order.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/name_list_service.h"
#include "partners/customer_types.h"
#include "personnel/staff_types.h"
#include "production/work_types.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// One name list with what a fresh account set holds for it.
struct Case {
    const NameList* list;
    QStringList seeds;
    QString tooLongMessage;  // from the column's width
    // This is an index into seeds and also into the rows list() returns, since the tests take both
    // to be in the same order.
    int usedEntry;           // a seed some other row names
    QString useSql;          // makes that other row (empty: the seed data has one)
    QString keptSql;         // reads the text that other row keeps
    bool startsEmpty = false;  // a fresh account set holds none: the tests write the seeds
};

// Built once on first call and returned by reference, so a Case reference held by a test stays
// valid for the run. Its keys() come in QMap key order (customer, staff, unit, work), which fixes
// the order of the data rows.
const QMap<QString, Case>& cases()
{
    static const QMap<QString, Case> all{
        {QStringLiteral("staff types"),
         {&staffTypes(),
          {QStringLiteral("退休职工"), QStringLiteral("返聘职工"), QStringLiteral("病休职工"),
           QStringLiteral("在职正式职工"), QStringLiteral("在职临时职工"), QStringLiteral("外聘职工")},
          QStringLiteral("“人员类型”的内容太长，最多 20 个字符！"),
          3,  // 在职正式职工, the administrator's type
          {},
          QStringLiteral("SELECT 所属类型 FROM zgxx WHERE \"ID\" = 1")}},
        {QStringLiteral("work types"),
         {&workTypes(),
          {QStringLiteral("种植"), QStringLiteral("采收/出圃")},
          QStringLiteral("“工作”的内容太长，最多 30 个字符！"),
          0,
          QStringLiteral("INSERT INTO gzjd (工作) VALUES ('种植')"),
          QStringLiteral("SELECT 工作 FROM gzjd")}},
        {QStringLiteral("customer types"),
         {&customerTypes(),
          {QStringLiteral("批发客户"), QStringLiteral("零售客户")},
          QStringLiteral("“客户类型”的内容太长，最多 20 个字符！"),
          1,
          QStringLiteral("INSERT INTO kh (姓名, 客户类型) VALUES ('张三', '零售客户')"),
          QStringLiteral("SELECT 客户类型 FROM kh"),
          true}},
        {QStringLiteral("unit types"),
         {&unitTypes(),
          {QStringLiteral("国有企业"), QStringLiteral("私营企业"), QStringLiteral("个体户")},
          QStringLiteral("“单位类型”的内容太长，最多 20 个字符！"),
          0,
          QStringLiteral("INSERT INTO kh (姓名, 单位类型) VALUES ('张三', '国有企业')"),
          QStringLiteral("SELECT 单位类型 FROM kh"),
          true}},
    };
    return all;
}

int count(Db& db, const NameList& list)
{
    // The table name is spliced into the SQL text. The count takes in every row, including NULL or
    // empty entries that the tests insert directly.
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(list.table)).toInt();
}

// Writes the seeds of a list that starts empty, once per account set.
TestAccountSet& seeded(TestAccountSet& set, const Case& c)
{
    // Seeds are written only while the table is still empty. Calling seeded() on the shared
    // account set for every data row therefore writes each list's seeds once, and lists not marked
    // startsEmpty are left as the fresh set made them.
    if (c.startsEmpty && count(set.db(), *c.list) == 0)
        for (const QString& seed : c.seeds) set.db().insert(c.list->table, {{c.list->column, seed}});
    return set;
}

QStringList namesOf(const RowSet& rs)
{
    QStringList names;
    // Reads column 0, which list() returns as the list's text column, ahead of rid.
    for (int r = 0; r < rs.size(); ++r) names << rs.value(r, 0).toString();
    return names;
}

void addListColumn()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : cases().keys()) QTest::newRow(qPrintable(name)) << name;
}

}  // namespace

class TstNameListService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void cleanupTestCase() { m_shared.reset(); }
    void listsSeedRowsInTableOrder_data() { addListColumn(); }
    void listsSeedRowsInTableOrder();
    void addAppendsTrimmed_data() { addListColumn(); }
    void addAppendsTrimmed();
    void addRefused_data();
    void addRefused();
    void storedEmptyEntry_data();
    void storedEmptyEntry();
    void deleteKeepsTheTextElsewhere_data() { addListColumn(); }
    void deleteKeepsTheTextElsewhere();
    void deleteWithoutRowOrEmptyEntryRefused_data() { addListColumn(); }
    void deleteWithoutRowOrEmptyEntryRefused();
    void withoutTheRightEverythingRefused_data() { addListColumn(); }
    void withoutTheRightEverythingRefused();

private:
    // For refusals, which write nothing: one account set serves every row.
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstNameListService::listsSeedRowsInTableOrder()
{
    QFETCH(QString, name);
    const Case& c = cases()[name];
    // The shared set is enough here because listing writes nothing; seeded() fills it only on
    // first use.
    TestAccountSet& set = seeded(shared(), c);
    Session s = set.session();
    const RowSet rs = NameListService(s, *c.list).list();
    // Exactly the text column followed by rid. namesOf relies on the text being column 0.
    QCOMPARE(rs.columns, (QStringList{c.list->column, QStringLiteral("rid")}));
    QCOMPARE(namesOf(rs), c.seeds);
}

void TstNameListService::addAppendsTrimmed()
{
    QFETCH(QString, name);
    const Case& c = cases()[name];
    TestAccountSet set;
    seeded(set, c);
    Session s = set.session();
    NameListService service(s, *c.list);
    // The blanks around the text must be stripped, so " 施钾肥 " is stored as "施钾肥". That text is not
    // among any list's seeds.
    const qint64 key = service.add(QStringLiteral(" 施钾肥 "));
    const RowSet rs = service.list();
    // For work types, 2 seeds plus the new row give 3 rows, and the new row must be last, at index
    // 2, carrying the key add() returned.
    QCOMPARE(rs.size(), c.seeds.size() + 1);
    QCOMPARE(rs.value(rs.size() - 1, c.list->column).toString(), QStringLiteral("施钾肥"));
    QCOMPARE(rs.value(rs.size() - 1, QStringLiteral("rid")).toLongLong(), key);
}

void TstNameListService::addRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    for (const QString& name : cases().keys()) {
        const Case& c = cases()[name];
        // Returns the QTestData reference so each call can stream input and message after the
        // name. Row names read like "work types exists".
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(name + QLatin1Char(' ') + QLatin1String(what))) << name;
        };
        // The last seed as written must be refused as existing.
        row("exists") << c.seeds.last() << c.list->existsMessage;
        // The first seed padded with blanks, for example " 种植  " for work types, must also be
        // found. This shows the duplicate check runs on the trimmed text.
        row("exists with blanks") << QStringLiteral(" %1  ").arg(c.seeds.first()) << c.list->existsMessage;
        // A null QString and a blanks-only string both give emptyMessage.
        row("empty") << QString() << c.list->emptyMessage;
        row("blanks only") << QStringLiteral("   ") << c.list->emptyMessage;
        // 31 characters exceed both widths the messages name, 20 and 30.
        row("too long") << QString(31, QChar(u'类')) << c.tooLongMessage;
    }
}

void TstNameListService::addRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, input);
    QFETCH(QString, message);
    const Case& c = cases()[name];
    TestAccountSet& set = seeded(shared(), c);
    Session s = set.session();
    QCOMPARE(refusal([&] { NameListService(s, *c.list).add(input); }), message);
    // An unchanged count confirms the refusal wrote nothing, which is what lets these rows share
    // one account set.
    QCOMPARE(count(set.db(), *c.list), c.seeds.size());
}

void TstNameListService::storedEmptyEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Staff types look for the name before they refuse an empty one.
    QTest::newRow("staff types") << "staff types" << staffTypes().existsMessage;
    // Work types is the only list here that refuses the empty input before looking for an existing
    // empty entry; the other three report existsMessage.
    QTest::newRow("work types") << "work types" << workTypes().emptyMessage;
    QTest::newRow("customer types") << "customer types" << customerTypes().existsMessage;
    QTest::newRow("unit types") << "unit types" << unitTypes().existsMessage;
}

void TstNameListService::storedEmptyEntry()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const Case& c = cases()[name];
    TestAccountSet set;
    seeded(set, c);
    Session s = set.session();
    // The empty-string row is written with plain SQL, going around the service. That is why the
    // count afterwards is the seeds plus one.
    set.db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('')").arg(c.list->table, c.list->column));
    QCOMPARE(refusal([&] { NameListService(s, *c.list).add(QString()); }), message);
    QCOMPARE(count(set.db(), *c.list), c.seeds.size() + 1);
}

void TstNameListService::deleteKeepsTheTextElsewhere()
{
    QFETCH(QString, name);
    const Case& c = cases()[name];
    TestAccountSet set;
    seeded(set, c);
    Session s = set.session();
    // useSql is run only where the seed data has no row naming the entry. Staff types rely on row
    // ID 1 already holding it.
    if (!c.useSql.isEmpty()) set.db().exec(c.useSql);
    NameListService service(s, *c.list);
    // The rid is read from list() at position usedEntry. For customer types, index 1 removes 零售客户
    // and leaves 批发客户.
    service.remove(service.list().value(c.usedEntry, QStringLiteral("rid")).toLongLong());
    QStringList left = c.seeds;
    left.removeAt(c.usedEntry);
    QCOMPARE(namesOf(service.list()), left);
    // The row that named the entry must still hold the removed text, so removal neither cascades
    // nor clears it.
    QCOMPARE(set.db().scalar(c.keptSql).toString(), c.seeds.at(c.usedEntry));
}

void TstNameListService::deleteWithoutRowOrEmptyEntryRefused()
{
    QFETCH(QString, name);
    const Case& c = cases()[name];
    TestAccountSet set;
    seeded(set, c);
    Session s = set.session();
    NameListService service(s, *c.list);
    // The table is emptied through SQL after the service is built; the service then works on
    // whatever the table holds at each call.
    set.db().exec(QStringLiteral("DELETE FROM %1").arg(c.list->table));
    // With no rows at all, a key of -1 gets noRowMessage.
    QCOMPARE(refusal([&] { service.remove(-1); }), c.list->noRowMessage);
    // A NULL entry and an empty-string entry are added, and list() is taken to return them as rows
    // 0 and 1. Removing either must be refused with noRowMessage and leave both rows in place.
    set.db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL)").arg(c.list->table, c.list->column));
    set.db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('')").arg(c.list->table, c.list->column));
    const RowSet rs = service.list();
    QCOMPARE(refusal([&] { service.remove(rs.value(0, QStringLiteral("rid")).toLongLong()); }), c.list->noRowMessage);
    QCOMPARE(refusal([&] { service.remove(rs.value(1, QStringLiteral("rid")).toLongLong()); }), c.list->noRowMessage);
    QCOMPARE(count(set.db(), *c.list), 2);
    // A row another client deleted meanwhile is refused, not passed over in silence.
    QCOMPARE(refusal([&] { service.remove(999999); }), rowGoneMessage());
}

void TstNameListService::withoutTheRightEverythingRefused()
{
    QFETCH(QString, name);
    const Case& c = cases()[name];
    TestAccountSet& set = seeded(shared(), c);
    Session s = set.session();
    // The key is read before the right is cleared, since list() is refused afterwards.
    const qint64 key = NameListService(s, *c.list).list().value(0, QStringLiteral("rid")).toLongLong();
    // permissionFlag yields a pointer to a data member of the session's permissions; .* clears
    // only that one flag.
    s.permissions.*permissionFlag(c.list->right) = false;
    NameListService service(s, *c.list);
    const QString msg = rightRefusal(c.list->right);
    QCOMPARE(refusal([&] { service.list(); }), msg);
    QCOMPARE(refusal([&] { service.add(QStringLiteral("浇水")); }), msg);
    QCOMPARE(refusal([&] { service.remove(key); }), msg);
    // The other rights do not stand in for it.
    s.permissions = Permissions::all();
    s.permissions.*permissionFlag(c.list->right) = false;
    QCOMPARE(refusal([&] { NameListService(s, *c.list).list(); }), msg);
    // The unchanged count shows the refused add and remove wrote nothing to the shared set.
    QCOMPARE(count(set.db(), *c.list), c.seeds.size());
}

ARV_TEST_GUILESS_MAIN(TstNameListService)
#include "tst_name_list_service.moc"
