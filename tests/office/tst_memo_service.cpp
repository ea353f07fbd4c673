/*
 * Tests MemoService on a fresh account set per test, with two sessions m_a and m_b that differ
 * only in user. Entries are recorded, listed, changed and removed per user, and one user must
 * never see or alter another's rows. Duplicates and malformed entries are refused with fixed
 * messages and leave table bwl unchanged. Keys that no longer name one of the user's rows are
 * refused as gone. Results are checked by reading bwl directly through count and row, not only
 * through the service.
 */
#include "test_main.h"

#include "data/db.h"
#include "office/memo_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;

namespace {
// A fixed day; the other days used are derived from it with addDays.
const QDate kDay(2024, 5, 20);
}

class TstMemoService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Each test gets a new set, so counts start from an empty bwl; m_b copies m_a's session and
    // replaces only the user.
    void init()
    {
        m_set = std::make_unique<test::TestAccountSet>();
        m_a = m_set->session();
        m_b = m_set->session();
        m_b.user = {QStringLiteral("Tilwen科技"), QStringLiteral("财务部"), QStringLiteral("李四")};
    }
    // Releases the set after each test.
    void cleanup() { m_set.reset(); }

    void eachUserSeesOnlyOwnEntries();
    void sameEntryTwiceOnOneDayRefused();
    void badEntryRefusedAndNothingStored_data();
    void badEntryRefusedAndNothingStored();
    void modifyChangesOnlyThatRowOfTheUser();
    void modifyOfAnotherUsersRowRefused();
    void modifyWithoutRowChangesNothing();
    void rowGoneMeanwhileRefused();
    void deleteRemovesOnlyThatRow();
    void deleteWithoutRowRefused();

private:
    // Counts the rows of every user, not only one session's.
    qint64 count() { return m_set->db().scalar(QStringLiteral("SELECT count(*) FROM bwl")).toLongLong(); }
    // Titles are compared trimmed, as every read of 标题 in these tests is.
    static QStringList titles(const RowSet& rows)
    {
        QStringList out;
        for (int r = 0; r < rows.size(); ++r) out << rows.value(r, 0).toString().trimmed();
        return out;
    }
    // Reads one stored row by key straight from the table; it is empty once the row is gone.
    RowSet row(qint64 key)
    {
        return m_set->db().select(QStringLiteral("SELECT 标题, 内容, 日期, 人员 FROM bwl WHERE rid = ?"), {key});
    }

    std::unique_ptr<test::TestAccountSet> m_set;
    Session m_a, m_b;
};

void TstMemoService::eachUserSeesOnlyOwnEntries()
{
    MemoService a(m_a), b(m_b);
    a.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    a.record(kDay.addDays(-3), QStringLiteral("施肥"), QStringLiteral("东区施肥"));
    b.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    // a sees its two entries, b only its own, though both have an identical one on the same day.
    QCOMPARE(titles(a.all()), (QStringList{QStringLiteral("开会"), QStringLiteral("施肥")}));
    // ofDay returns only that day's entries; the day after has none.
    QCOMPARE(titles(a.ofDay(kDay)), QStringList{QStringLiteral("开会")});
    QCOMPARE(titles(a.ofDay(kDay.addDays(-3))), QStringList{QStringLiteral("施肥")});
    QVERIFY(a.ofDay(kDay.addDays(1)).isEmpty());
    QCOMPARE(titles(b.all()), QStringList{QStringLiteral("开会")});
    // Column 3 of all() serves as the key here; the stored 人员 of b's row is b's user name.
    QCOMPARE(m_set->db().scalar(QStringLiteral("SELECT 人员 FROM bwl WHERE rid = ?"), {b.all().value(0, 3)}).toString().trimmed(),
             QStringLiteral("李四"));
}

void TstMemoService::sameEntryTwiceOnOneDayRefused()
{
    MemoService a(m_a);
    a.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    // Blanks around the texts are not stored, so they make no other entry.
    ARV_COMPARE_REFUSED(a.record(kDay, QStringLiteral(" 开会 "), QStringLiteral("九点开会 ")),
                        MemoService::duplicateMessage());
    // Another day, another content or another user each make a new entry: four rows in all.
    a.record(kDay.addDays(1), QStringLiteral("开会"), QStringLiteral("九点开会"));
    a.record(kDay, QStringLiteral("开会"), QStringLiteral("十点开会"));
    MemoService(m_b).record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    QCOMPARE(count(), 4);
}

void TstMemoService::badEntryRefusedAndNothingStored_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    const QString incomplete = MemoService::incompleteMessage();
    QTest::newRow("no content") << QStringLiteral("开会") << QString() << incomplete;
    QTest::newRow("no title") << QString() << QStringLiteral("九点") << incomplete;
    // Blanks alone count as missing text.
    QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral("\t") << incomplete;
    // 21 characters against a 20-character limit, and 201 against 200: one over each bound.
    QTest::newRow("title too long") << QString(21, QChar(u'会')) << QStringLiteral("九点")
                                    << QStringLiteral("“标题”的内容太长，最多 20 个字符！");
    QTest::newRow("content too long") << QStringLiteral("开会") << QString(201, QChar(u'会'))
                                      << QStringLiteral("“内容”的内容太长，最多 200 个字符！");
    // An escape character counts as a control character.
    QTest::newRow("control character in title")
        << QStringLiteral("开\x1b会") << QStringLiteral("九点")
        << QStringLiteral("“标题”中含有不允许的控制字符（如换行、制表符或空字符）！");
}

void TstMemoService::badEntryRefusedAndNothingStored()
{
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, message);
    MemoService a(m_a);
    ARV_COMPARE_REFUSED(a.record(kDay, title, content), message);
    // The refusal left bwl empty.
    QCOMPARE(count(), 0);
    // The same checks guard a change of a stored entry, which stays as it was.
    const qint64 key = a.record(kDay, QStringLiteral("原标题"), QStringLiteral("原内容"));
    ARV_COMPARE_REFUSED(a.modify(key, title, content), message);
    QCOMPARE(row(key).value(0, 0).toString().trimmed(), QStringLiteral("原标题"));
    QCOMPARE(row(key).value(0, 1).toString(), QStringLiteral("原内容"));
}

void TstMemoService::modifyChangesOnlyThatRowOfTheUser()
{
    MemoService a(m_a), b(m_b);
    const qint64 mine = a.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    const qint64 theirs = b.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    // An equal entry of the same user, stored by hand, stays too.
    const qint64 twin = m_set->db().insert(QStringLiteral("bwl"), {{QStringLiteral("标题"), QStringLiteral("开会")},
                                                                  {QStringLiteral("内容"), QStringLiteral("九点开会")},
                                                                  {QStringLiteral("日期"), kDay},
                                                                  {QStringLiteral("人员"), m_a.user.name}});
    QVERIFY(a.modify(mine, QStringLiteral("改期"), QStringLiteral("十点开会")));
    QCOMPARE(row(mine).value(0, 0).toString().trimmed(), QStringLiteral("改期"));
    QCOMPARE(row(mine).value(0, 1).toString(), QStringLiteral("十点开会"));
    // The stored day stays the recorded one; modify changes title and content only.
    QCOMPARE(row(mine).value(0, 2).toString(), QStringLiteral("2024-05-20 00:00:00"));
    for (qint64 key : {theirs, twin}) {
        QCOMPARE(row(key).value(0, 0).toString().trimmed(), QStringLiteral("开会"));
        QCOMPARE(row(key).value(0, 1).toString(), QStringLiteral("九点开会"));
    }
    // No row was added or removed.
    QCOMPARE(count(), 3);
}

void TstMemoService::modifyOfAnotherUsersRowRefused()
{
    const qint64 theirs = MemoService(m_b).record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    MemoService a(m_a);
    // Another user's key gets the same row-gone message as a deleted row, for both modify and
    // remove.
    ARV_COMPARE_REFUSED(a.modify(theirs, QStringLiteral("改"), QStringLiteral("改")), rowGoneMessage());
    ARV_COMPARE_REFUSED(a.remove(theirs), rowGoneMessage());
    QCOMPARE(row(theirs).value(0, 0).toString().trimmed(), QStringLiteral("开会"));
}

void TstMemoService::modifyWithoutRowChangesNothing()
{
    MemoService a(m_a);
    a.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    // -1 means no row chosen: modify returns false instead of throwing, and nothing changes.
    QVERIFY(!a.modify(-1, QStringLiteral("改"), QStringLiteral("改")));
    QCOMPARE(titles(a.all()), QStringList{QStringLiteral("开会")});
}

void TstMemoService::rowGoneMeanwhileRefused()
{
    MemoService a(m_a);
    const qint64 key = a.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    auto other = m_set->secondClient();
    // The second client deletes the row behind the service's back.
    other->deleteRow(QStringLiteral("bwl"), key);
    ARV_COMPARE_REFUSED(a.modify(key, QStringLiteral("改期"), QStringLiteral("十点")), rowGoneMessage());
    ARV_COMPARE_REFUSED(a.remove(key), rowGoneMessage());
    // The refusals added nothing back.
    QCOMPARE(count(), 0);
}

void TstMemoService::deleteRemovesOnlyThatRow()
{
    MemoService a(m_a), b(m_b);
    const qint64 mine = a.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    a.record(kDay, QStringLiteral("施肥"), QStringLiteral("东区"));
    b.record(kDay, QStringLiteral("开会"), QStringLiteral("九点开会"));
    // Removes only the given key; a's other entry and b's identical one remain.
    a.remove(mine);
    QCOMPARE(titles(a.all()), QStringList{QStringLiteral("施肥")});
    QCOMPARE(titles(b.all()), QStringList{QStringLiteral("开会")});
}

void TstMemoService::deleteWithoutRowRefused()
{
    MemoService a(m_a);
    // remove(-1) is refused, unlike modify(-1), which returns false.
    ARV_COMPARE_REFUSED(a.remove(-1), MemoService::noEntryMessage());
    // A row of the user with an empty title, stored directly.
    const qint64 untitled = m_set->db().insert(QStringLiteral("bwl"), {{QStringLiteral("标题"), QString()},
                                                                      {QStringLiteral("内容"), QStringLiteral("x")},
                                                                      {QStringLiteral("日期"), kDay},
                                                                      {QStringLiteral("人员"), m_a.user.name}});
    // A row with an empty title is refused for removal with the same no-entry message as -1.
    ARV_COMPARE_REFUSED(a.remove(untitled), MemoService::noEntryMessage());
    // The untitled row is still stored.
    QCOMPARE(count(), 1);
}

ARV_TEST_GUILESS_MAIN(TstMemoService)
#include "tst_memo_service.moc"
