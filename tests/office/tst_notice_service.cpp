/*
 * Exercises NoticeService against a database that starts empty for every case. Publishing
 * validates a title and text and stamps the row with the current day at midnight. Withdrawing
 * deletes one row by key, all() lists every notice, and recent() lists a window of days ending
 * today. Each case builds a new TestAccountSet in init() and drops it in cleanup(), and its
 * session carries the rights that one case narrows. The helpers read the tz table directly, so the
 * checks see what was stored and not only what the service returns.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/rights.h"
#include "office/notice_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;

class TstNoticeService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void init()
    {
        // A new set for every case keeps the tz table empty at the start, which the count() checks
        // rely on. The session is read from this new set so the services work on this case's
        // database.
        m_set = std::make_unique<test::TestAccountSet>();
        m_session = m_set->session();
    }
    void cleanup() { m_set.reset(); }

    void publishedNoticeIsListedWithTodaysDate();
    void badNoticeRefusedAndNothingStored_data();
    void badNoticeRefusedAndNothingStored();
    void publishingAndWithdrawingNeedTheRight();
    void withdrawRemovesExactlyThatNotice();
    void withdrawWithoutNoticeRefused();
    void noticeGoneMeanwhileRefused();
    void viewingListsTheLastSevenDaysAndToday();

private:
    // Counts the stored notices straight from the table, without going through the service or its
    // rights check.
    qint64 count() { return m_set->db().scalar(QStringLiteral("SELECT count(*) FROM tz")).toLongLong(); }
    // Inserts a notice with a chosen timestamp, which publish() does not allow because it sets the
    // time itself. The content is derived from the title so the rows stay distinguishable, and the
    // new row key is returned.
    qint64 addStamped(const QString& stamp, const QString& title)
    {
        return m_set->db().insert(QStringLiteral("tz"), {{QStringLiteral("时间"), stamp},
                                                         {QStringLiteral("标题"), title},
                                                         {QStringLiteral("内容"), QString(QStringLiteral("内容") + title)}});
    }
    // Column 1 of a notice row set holds the title. Titles are compared trimmed throughout these
    // tests.
    static QStringList titles(const RowSet& rows)
    {
        QStringList out;
        for (int r = 0; r < rows.size(); ++r) out << rows.value(r, 1).toString().trimmed();
        return out;
    }

    std::unique_ptr<test::TestAccountSet> m_set;
    Session m_session;
};

void TstNoticeService::publishedNoticeIsListedWithTodaysDate()
{
    NoticeService s(m_session);
    // The title has blanks on both sides and the text has a newline. The checks below show that
    // the listing gives only the date while the column keeps a midnight timestamp, and that the
    // newline in the text is kept.
    const qint64 key = s.publish(QStringLiteral("  停水通知 "), QStringLiteral("明天上午停水。\n请提前储水。"));
    const RowSet rows = s.all();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.value(0, 0).toString(), QStringLiteral("2024-05-20"));
    QCOMPARE(m_set->db().scalar(QStringLiteral("SELECT 时间 FROM tz")).toString(), QStringLiteral("2024-05-20 00:00:00"));
    QCOMPARE(rows.value(0, 1).toString().trimmed(), QStringLiteral("停水通知"));
    QCOMPARE(rows.value(0, 2).toString(), QStringLiteral("明天上午停水。\n请提前储水。"));
    // Column 3 carries the row key that publish() returned, which is the key withdraw() takes.
    QCOMPARE(rows.value(0, 3).toLongLong(), key);
}

void TstNoticeService::badNoticeRefusedAndNothingStored_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // A missing or blank-only title or text all share one message. The length and
    // control-character rows each name the field and its limit.
    const QString empty = NoticeService::emptyMessage();
    QTest::newRow("title without text") << QStringLiteral("通知") << QString() << empty;
    QTest::newRow("text without title") << QString() << QStringLiteral("内容") << empty;
    // Blanks and a tab alone count as empty, so whitespace is ignored before the emptiness check.
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral(" \t ") << empty;
    // 21 characters is one over the title limit of 20.
    QTest::newRow("title too long") << QString(21, QChar(u'通')) << QStringLiteral("内容")
                                    << QStringLiteral("“标题”的内容太长，最多 20 个字符！");
    // 256 characters is one over the text limit of 255.
    QTest::newRow("text too long") << QStringLiteral("通知") << QString(256, QChar(u'字'))
                                   << QStringLiteral("“内容”的内容太长，最多 255 个字符！");
    // The title refuses every control character, newline and tab included, while the text allows
    // newline and tab but still refuses NUL.
    QTest::newRow("control character in title")
        << QStringLiteral("通\x01知") << QStringLiteral("内容")
        << QStringLiteral("“标题”中含有不允许的控制字符（如换行、制表符或空字符）！");
    QTest::newRow("NUL in text") << QStringLiteral("通知") << QString(QStringLiteral("内") + QChar(u'\0') + QStringLiteral("容"))
                                 << QStringLiteral("“内容”中含有不允许的控制字符（只允许换行和制表符）！");
}

void TstNoticeService::badNoticeRefusedAndNothingStored()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, message);
    NoticeService s(m_session);
    // Besides giving the message, the refusal must write nothing, so the table stays empty.
    ARV_COMPARE_REFUSED(s.publish(title, text), message);
    QCOMPARE(count(), 0);
}

void TstNoticeService::publishingAndWithdrawingNeedTheRight()
{
    // The notice is published with the full-rights session first, so there is a row to try
    // withdrawing.
    const qint64 key = NoticeService(m_session).publish(QStringLiteral("通知"), QStringLiteral("内容"));
    Session clerk = m_session;
    // The clerk has every right except production data, so any refusal can only come from that one
    // right.
    clerk.permissions = Permissions::all();
    clerk.permissions.productionData = false;
    NoticeService s(clerk);
    const QString refusal = rightRefusal(Right::ProductionData);
    ARV_COMPARE_REFUSED(s.publish(QStringLiteral("另一个"), QStringLiteral("内容")), refusal);
    ARV_COMPARE_REFUSED(s.withdraw(key), refusal);
    // Even the full listing needs the right, unlike recent() below.
    ARV_COMPARE_REFUSED(s.all(), refusal);
    QCOMPARE(count(), 1);
    // Reading is open to everyone.
    QCOMPARE(titles(s.recent().rows), QStringList{QStringLiteral("通知")});
}

void TstNoticeService::withdrawRemovesExactlyThatNotice()
{
    NoticeService s(m_session);
    s.publish(QStringLiteral("一"), QStringLiteral("内容"));
    const qint64 second = s.publish(QStringLiteral("二"), QStringLiteral("内容"));
    s.publish(QStringLiteral("三"), QStringLiteral("内容"));
    // Withdrawing the middle key must leave both neighbours, which shows deletion goes by key and
    // not by position.
    s.withdraw(second);
    QCOMPARE(titles(s.all()), (QStringList{QStringLiteral("一"), QStringLiteral("三")}));
}

void TstNoticeService::withdrawWithoutNoticeRefused()
{
    NoticeService s(m_session);
    // -1 is a key that no row has.
    ARV_COMPARE_REFUSED(s.withdraw(-1), NoticeService::nothingToWithdrawMessage());
    // A stored entry without a title is not withdrawn either.
    const qint64 untitled = m_set->db().insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QString()},
                                                                     {QStringLiteral("内容"), QStringLiteral("x")}});
    // The untitled row exists, yet it is refused, and the count shows it stays.
    ARV_COMPARE_REFUSED(s.withdraw(untitled), NoticeService::nothingToWithdrawMessage());
    QCOMPARE(count(), 1);
}

void TstNoticeService::noticeGoneMeanwhileRefused()
{
    NoticeService s(m_session);
    const qint64 key = s.publish(QStringLiteral("通知"), QStringLiteral("内容"));
    s.publish(QStringLiteral("留下"), QStringLiteral("内容"));
    // A second database client deletes the row behind this service's back.
    auto other = m_set->secondClient();
    other->deleteRow(QStringLiteral("tz"), key);
    // The service reports the row as gone instead of succeeding silently, and the other notice
    // survives.
    ARV_COMPARE_REFUSED(s.withdraw(key), rowGoneMessage());
    QCOMPARE(titles(s.all()), QStringList{QStringLiteral("留下")});
}

void TstNoticeService::viewingListsTheLastSevenDaysAndToday()
{
    // These stamps straddle the window: one second before its start, exactly at its start, this
    // evening, and just after today.
    addStamped(QStringLiteral("2024-05-12 23:59:59"), QStringLiteral("八天前"));
    addStamped(QStringLiteral("2024-05-13 00:00:00"), QStringLiteral("七天前"));
    addStamped(QStringLiteral("2024-05-20 18:30:00"), QStringLiteral("今天晚上"));
    addStamped(QStringLiteral("2024-05-21 00:00:00"), QStringLiteral("明天"));
    NoticeService(m_session).publish(QStringLiteral("今天"), QStringLiteral("内容"));
    const NoticeService::Recent r = NoticeService(m_session).recent();
    // The window runs from seven days before today up to today, both inclusive. A row at midnight
    // on the first day counts, one a second earlier does not, and tomorrow's row is left out.
    QCOMPARE(r.from, QDate(2024, 5, 13));
    QCOMPARE(r.to, QDate(2024, 5, 20));
    // The order follows insertion, not timestamp: the notice published today comes after the
    // evening entry even though its stamp is midnight.
    QCOMPARE(titles(r.rows), (QStringList{QStringLiteral("七天前"), QStringLiteral("今天晚上"), QStringLiteral("今天")}));
}

ARV_TEST_GUILESS_MAIN(TstNoticeService)
#include "tst_notice_service.moc"
