/*
 * Tests TempWorkerService against a test database. The service adds workers to table lg, trimming
 * and checking input. It refuses duplicate names and hostile values, searches by name and number,
 * removes workers while leaving their jjgz wage rows, and admits a caller holding either of two
 * rights. Tests that need an empty table or exact numbering build their own TestAccountSet. Tests
 * that expect nothing to be written share m_shared, so each of those also checks that lg stays
 * empty. The helpers run the ListQuery returned by all() and search() through PagedList and read
 * back a count or the names.
 */
#include "test_main.h"

#include "data/errors.h"
#include "data/paged_list.h"
#include "personnel/temp_worker_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using arv::test::SharedAccountSet;
using arv::test::TestAccountSet;

namespace {

// Counts the rows a ListQuery yields, through PagedList::count.
int listed(Db& db, const ListQuery& q) { return PagedList(db, q).count(); }

QStringList names(Db& db, const ListQuery& q)
{
    QStringList out;
    // One page of up to 1000 rows from the start covers these small fixtures. 姓名 is read by column
    // name, so the result does not depend on column order.
    const RowSet rs = PagedList(db, q).page(nullptr, 1000);
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, QStringLiteral("姓名")).toString();
    return out;
}

qint64 numberOf(Db& db, const QString& name)
{
    // 编号 is assigned by the database, so tests look it up by name after adding.
    // duplicateNameRefused shows that names are unique in lg.
    return db.scalar(QStringLiteral("SELECT 编号 FROM lg WHERE 姓名 = ?"), {name}).toLongLong();
}

}  // namespace

class TstTempWorkerService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Releases the shared account set once every test has run.
    void cleanupTestCase() { m_shared.reset(); }
    void addStoresTrimmedValuesAndEmptyAgeAsZero();
    void duplicateNameRefused();
    void emptyNameOrSexDoesNothing();
    void hostileInputRefused_data();
    void hostileInputRefused();
    void search_data();
    void search();
    void searchByNonWholeNumberRefused();
    void removeKeepsWageRowsAndRefusesGoneRow();
    void eitherRightAdmits();

private:
    // Reused by tests that must leave lg empty. Each of them checks count(*) of lg, and that check
    // is what lets them share one set.
    SharedAccountSet m_shared;
};

void TstTempWorkerService::addStoresTrimmedValuesAndEmptyAgeAsZero()
{
    TestAccountSet set;
    Session s = set.session();
    TempWorkerService svc(s);
    // Name and sex carry blanks on both sides, age is a null QString and the id card has a
    // trailing blank. The row read back shows each value trimmed and the empty age stored as 0.
    QCOMPARE(svc.add({QStringLiteral("  张三 "), QStringLiteral(" 男"), QString(), QStringLiteral("63010219900101001X ")}),
             AddWorkerResult::Added);
    const RowSet rs = set.db().select(QStringLiteral("SELECT 编号, 姓名, 性别, 年龄, 身份证 FROM lg"));
    QCOMPARE(rs.size(), 1);
    // The number comes from the database, so the test only checks that it is positive.
    QVERIFY(rs.value(0, 0).toLongLong() >= 1);
    QCOMPARE(rs.value(0, 1).toString(), QStringLiteral("张三"));
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("男"));
    QCOMPARE(rs.value(0, 3).toInt(), 0);
    QCOMPARE(rs.value(0, 4).toString(), QStringLiteral("63010219900101001X"));
    // The text "35" is stored as the integer 35.
    QCOMPARE(svc.add({QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("35"), {}}), AddWorkerResult::Added);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 年龄 FROM lg WHERE 姓名 = '李四'")).toInt(), 35);
    // Listed by number.
    QCOMPARE(names(set.db(), svc.all()), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
}

void TstTempWorkerService::duplicateNameRefused()
{
    TestAccountSet set;
    Session s = set.session();
    TempWorkerService svc(s);
    QCOMPARE(svc.add({QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("30"), {}}), AddWorkerResult::Added);
    // Compared trimmed: a blank in front does not make another name.
    QCOMPARE(svc.add({QStringLiteral(" 张三"), QStringLiteral("女"), QStringLiteral("40"), {}}), AddWorkerResult::Duplicate);
    QCOMPARE(svc.add({QStringLiteral("张三"), QStringLiteral("男"), {}, {}}), AddWorkerResult::Duplicate);
    // A row that is otherwise valid is still refused. The count of 1 and the age of 30 show the
    // first row was neither doubled nor overwritten.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM lg")).toInt(), 1);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 年龄 FROM lg")).toInt(), 30);
}

void TstTempWorkerService::emptyNameOrSexDoesNothing()
{
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    TempWorkerService svc(s);
    // A sex of only blanks is empty after trimming, so the result is Ignored, not a refusal. A
    // null name is treated the same way.
    QCOMPARE(svc.add({QStringLiteral("王五"), QStringLiteral("  "), QStringLiteral("20"), {}}), AddWorkerResult::Ignored);
    QCOMPARE(svc.add({QString(), QStringLiteral("男"), QStringLiteral("20"), {}}), AddWorkerResult::Ignored);
    // Ignored means no row is written and nothing is thrown.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM lg")).toInt(), 0);
}

void TstTempWorkerService::hostileInputRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("idCard");
    QTest::addColumn<QString>("message");
    // Every bad age gives the same message. -1 and 100 lie just outside the accepted ages. The
    // twenty-digit value exceeds qint64 and must still give the age message.
    const QString ageMsg = TempWorkerService::ageMessage();
    QTest::newRow("negative age") << "甲" << "男" << "-1" << "" << ageMsg;
    QTest::newRow("age 100") << "甲" << "男" << "100" << "" << ageMsg;
    QTest::newRow("age not a number") << "甲" << "男" << "3a" << "" << ageMsg;
    QTest::newRow("age with decimals") << "甲" << "男" << "30.5" << "" << ageMsg;
    QTest::newRow("huge age") << "甲" << "男" << "99999999999999999999" << "" << ageMsg;
    QTest::newRow("id card letters") << "甲" << "男" << "" << "1234ab" << TempWorkerService::idCardMessage();
    // Each column has a length limit: id card 19, name 10, sex 2. Each row here is one character
    // over its limit, and the literal messages pin the exact wording.
    QTest::newRow("id card too long") << "甲" << "男" << "" << "12345678901234567890" << "“身份证”的内容太长，最多 19 个字符！";
    QTest::newRow("name too long") << "一二三四五六七八九十一" << "男" << "" << "" << "“姓名”的内容太长，最多 10 个字符！";
    QTest::newRow("sex too long") << "甲" << "男性的" << "" << "" << "“性别”的内容太长，最多 2 个字符！";
    // The tab sits inside the name, so trimming leaves it in place and the control-character check
    // refuses it.
    QTest::newRow("control character") << QStringLiteral("张\t三") << "男" << "" << ""
                                       << "“姓名”中含有不允许的控制字符（如换行、制表符或空字符）！";
}

void TstTempWorkerService::hostileInputRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, sex);
    QFETCH(QString, age);
    QFETCH(QString, idCard);
    QFETCH(QString, message);
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    // The call must throw Refused with exactly this message. The count check then shows the shared
    // set was left untouched.
    ARV_COMPARE_REFUSED(TempWorkerService(s).add({name, sex, age, idCard}), message);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM lg")).toInt(), 0);
}

void TstTempWorkerService::search_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");  // "#张三": the number of 张三
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name and number") << "李四" << "#李四" << QStringList{"李四"};
    QTest::newRow("name only") << " 李四 " << "" << QStringList{"李四"};
    QTest::newRow("number only") << "" << "#张三" << QStringList{"张三"};
    // A blank name and a blank number match every row, listed in number order.
    QTest::newRow("neither") << "" << "" << QStringList{"张三", "李四", "王五"};
    // Name and number must both match, so a name paired with another worker's number finds
    // nothing.
    QTest::newRow("not belonging together") << "李四" << "#张三" << QStringList{};
    QTest::newRow("unknown name") << "赵六" << "" << QStringList{};
    // A whole number beyond the column's range finds no row and is not refused.
    QTest::newRow("number beyond the column") << "" << "99999999999" << QStringList{};
}

void TstTempWorkerService::search()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QStringList, expected);
    // A fresh set per data row means lg holds only these three workers.
    TestAccountSet set;
    Session s = set.session();
    TempWorkerService svc(s);
    for (const char* n : {"张三", "李四", "王五"}) svc.add({QString::fromUtf8(n), QStringLiteral("男"), {}, {}});
    // Rows marked with # are turned into the worker's real 编号 once the three adds have assigned
    // numbers.
    if (number.startsWith(QLatin1Char('#'))) number = QString::number(numberOf(set.db(), number.mid(1)));
    QCOMPARE(names(set.db(), svc.search(name, number)), expected);
}

void TstTempWorkerService::searchByNonWholeNumberRefused()
{
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    // None of these is a whole number. The SQL-like text is refused like any other non-number, and
    // lg is not touched.
    for (const char* n : {"1.5", "abc", "1;DROP TABLE lg"})
        ARV_COMPARE_REFUSED(TempWorkerService(s).search({}, QString::fromUtf8(n)), TempWorkerService::numberNotWholeMessage());
}

void TstTempWorkerService::removeKeepsWageRowsAndRefusesGoneRow()
{
    TestAccountSet set;
    Session s = set.session();
    TempWorkerService svc(s);
    svc.add({QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("30"), {}});
    svc.add({QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("31"), {}});
    const qint64 n = numberOf(set.db(), QStringLiteral("张三"));
    // Adds a wage row in jjgz that carries the first worker's number.
    set.db().insert(QStringLiteral("jjgz"), {{QStringLiteral("编号"), n}, {QStringLiteral("姓名"), QStringLiteral("张三")},
                                             {QStringLiteral("工资"), 10.0}, {QStringLiteral("已发否"), QStringLiteral("未发")}});
    svc.remove(n);
    QCOMPARE(names(set.db(), svc.all()), QStringList{QStringLiteral("李四")});
    // Removing the worker leaves the wage row in place.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM jjgz WHERE 编号 = ?"), {n}).toInt(), 1);
    // The worker's number is already gone, so a second remove is refused with rowGoneMessage.
    ARV_COMPARE_REFUSED(svc.remove(n), rowGoneMessage());
}

void TstTempWorkerService::eitherRightAdmits()
{
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    // With no rights at all, both reading and adding are refused with noPermissionMessage.
    s.permissions = Permissions{};
    ARV_COMPARE_REFUSED(TempWorkerService(s).all(), TempWorkerService::noPermissionMessage());
    ARV_COMPARE_REFUSED(TempWorkerService(s).add({QStringLiteral("甲"), QStringLiteral("男"), {}, {}}),
                        TempWorkerService::noPermissionMessage());
    s.permissions.funds = true;  // the toolbar button's right
    // funds alone is enough for all().
    QCOMPARE(listed(set.db(), TempWorkerService(s).all()), 0);
    s.permissions = Permissions{};
    s.permissions.personnel = true;  // the menu entry's right
    // personnel alone is enough for search().
    QCOMPARE(listed(set.db(), TempWorkerService(s).search(QStringLiteral("甲"), {})), 0);
}

ARV_TEST_GUILESS_MAIN(TstTempWorkerService)
#include "tst_temp_worker_service.moc"
