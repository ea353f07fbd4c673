/*
 * Exercises the reminder service against a test database. It covers what save writes into txsz for
 * each rule, which inputs it refuses and with which message, and how remove treats repeated,
 * negative and foreign keys. It also covers what the daily check reports for a set clock, the
 * order of land numbers, and the right needed to change reminders. Most cases build a fresh
 * account set. The refusal cases and the rights case share one set whose reminder table must stay
 * empty, so each of them asserts that nothing was written.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "production/reminder_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// Counts rows in txsz directly, so a refusal can be shown to have written nothing.
int count(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM txsz")).toInt(); }

// The stored rows as "number|care|年|月|日|时|分|内容|提醒类型|提醒方式", table order.
QStringList stored(Db& db)
{
    // Ordering by rid gives insertion order. NULL cells are spelled out so they differ from empty
    // text, and the expectations show unused columns stored as empty text.
    const RowSet rs = db.select(QStringLiteral(
        "SELECT 土地编号, 维护类型, 年, 月, 日, 时, 分, 内容, 提醒类型, 提醒方式 FROM txsz ORDER BY rid"));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < 10; ++c) cells << (rs.value(r, c).isNull() ? QStringLiteral("NULL") : rs.value(r, c).toString());
        out << cells.join(u'|');
    }
    return out;
}

// Builds a date reminder for land A-01 with care 施肥; the rule defaults to 仅一次 and the interval to
// empty.
ReminderInput byDate(const QString& y, const QString& m, const QString& d, const QString& rule = QStringLiteral("仅一次"),
                     const QString& interval = {})
{
    ReminderInput in;
    in.care = QStringLiteral("施肥");
    in.number = QStringLiteral("A-01");
    in.year = y;
    in.month = m;
    in.day = d;
    in.rule = rule;
    in.interval = interval;
    in.content = QStringLiteral("追施尿素");
    return in;
}

// Builds a time reminder for land B-2 with care 浇灌 and fixed content.
ReminderInput byTime(const QString& h, const QString& m)
{
    ReminderInput in;
    in.care = QStringLiteral("浇灌");
    in.number = QStringLiteral("B-2");
    in.byTime = true;
    in.year = QStringLiteral("2026");  // ignored for a time reminder
    in.hour = h;
    in.minute = m;
    in.content = QStringLiteral("滴灌两小时");
    return in;
}

}  // namespace

// Registers ReminderInput so refusals_data can use it as a data column.
Q_DECLARE_METATYPE(arv::ReminderInput)

class TstReminderService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Releases the shared account set once all cases have run.
    void cleanupTestCase() { m_shared.reset(); }
    void savesEachRule();
    void refusals_data();
    void refusals();
    void deleteByKey();
    void checkShowsTheDueOnesOfToday();
    void invalidIntervalRowDoesNotSilenceTheOthers();
    void landNumbersInTableOrder();
    void customerOnlyDepartmentRefused();

private:
    // Shared by refusals and customerOnlyDepartmentRefused. Since neither may write, both can
    // assert an empty txsz on it.
    SharedAccountSet m_shared;
};

void TstReminderService::savesEachRule()
{
    TestAccountSet set;
    Session s = set.session();
    ReminderService service(s);
    // Each rule stores only the date parts it uses: 每月一次 keeps 日, 每年一次 keeps 月 and 日, and 仅一次
    // keeps all three.
    service.save(byDate(QStringLiteral("2026"), QStringLiteral("03"), QStringLiteral("05")));
    service.save(byDate(QStringLiteral("2026"), QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("每月一次")));
    service.save(byDate(QStringLiteral("2026"), QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("每年一次")));
    // An interval wins over the rule list; 007 is stored without its zeros.
    service.save(byDate(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("仅一次"),
                        QStringLiteral("007")));
    // An interval with an empty rule list is still stored as an interval rule.
    service.save(byDate(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("01"), {}, QStringLiteral("999")));
    service.save(byTime(QStringLiteral("07"), QStringLiteral("30")));
    // Ranges are not checked: month 13 and hour 25 are stored.
    service.save(byTime(QStringLiteral("25"), QStringLiteral("61")));
    // Time reminders store only 时 and 分, with type 按时间 and rule 每天, even though a year was given.
    QCOMPARE(stored(set.db()),
             (QStringList{QStringLiteral("A-01|施肥|2026|03|05|||追施尿素|按日期|仅一次"),
                          QStringLiteral("A-01|施肥|||05|||追施尿素|按日期|每月一次"),
                          QStringLiteral("A-01|施肥||03|05|||追施尿素|按日期|每年一次"),
                          QStringLiteral("A-01|施肥|2026|12|01|||追施尿素|按日期|7天提醒一次"),
                          QStringLiteral("A-01|施肥|2026|12|01|||追施尿素|按日期|999天提醒一次"),
                          QStringLiteral("B-2|浇灌||||07|30|滴灌两小时|按时间|每天"),
                          QStringLiteral("B-2|浇灌||||25|61|滴灌两小时|按时间|每天")}));
    // 内容 of exactly 50 characters fits; line breaks in it are kept.
    ReminderInput full = byDate(QStringLiteral("2026"), QStringLiteral("13"), QStringLiteral("01"));
    // 24 characters, one newline and 25 more make exactly 50, the limit. The month 13 on this once
    // reminder is accepted as well.
    full.content = QString(24, QChar(u'肥')) + u'\n' + QString(25, QChar(u'水'));
    service.save(full);
    // The seven rows above plus this one make 8.
    QCOMPARE(count(set.db()), 8);
}

void TstReminderService::refusals_data()
{
    QTest::addColumn<ReminderInput>("input");
    QTest::addColumn<QString>("message");
    const QString y = QStringLiteral("2026"), m = QStringLiteral("03"), d = QStringLiteral("05");
    // Content of only spaces counts as missing, like an empty land number or a care type outside
    // the known list; all three get the incomplete message.
    ReminderInput noText = byDate(y, m, d);
    noText.content = QStringLiteral("  ");
    QTest::newRow("no text") << noText << ReminderService::incompleteMessage();
    ReminderInput noNumber = byDate(y, m, d);
    noNumber.number.clear();
    QTest::newRow("no land number") << noNumber << ReminderService::incompleteMessage();
    QTest::newRow("time without minute") << byTime(QStringLiteral("07"), {}) << ReminderService::timeMissingMessage();
    QTest::newRow("time without hour") << byTime({}, QStringLiteral("30")) << ReminderService::timeMissingMessage();
    // An interval needs a full start date, so a missing day is reported as a missing date.
    QTest::newRow("interval without day") << byDate(y, m, {}, {}, QStringLiteral("3"))
                                          << ReminderService::dateMissingMessage();
    // 000 reads as zero and gets its own message, while 1e3 and -1 fail as non-digits naming the
    // 天数 field.
    QTest::newRow("interval 0") << byDate(y, m, d, {}, QStringLiteral("000")) << ReminderService::badIntervalMessage();
    QTest::newRow("interval not a number") << byDate(y, m, d, {}, QStringLiteral("1e3"))
                                           << ReminderService::digitsOnlyMessage(QStringLiteral("天数"));
    QTest::newRow("interval negative") << byDate(y, m, d, {}, QStringLiteral("-1"))
                                       << ReminderService::digitsOnlyMessage(QStringLiteral("天数"));
    QTest::newRow("once without year") << byDate({}, m, d) << ReminderService::yearMissingMessage();
    QTest::newRow("once without month") << byDate(y, {}, d) << ReminderService::monthMissingMessage();
    QTest::newRow("once without day") << byDate(y, m, {}) << ReminderService::dayMissingMessage();
    QTest::newRow("monthly without day") << byDate(y, m, {}, QStringLiteral("每月一次"))
                                         << ReminderService::dayMissingMessage();
    // A yearly rule without a month reports month-or-day missing, while the once and monthly rules
    // name the single missing part.
    QTest::newRow("yearly without month") << byDate(y, {}, d, QStringLiteral("每年一次"))
                                          << ReminderService::monthOrDayMissingMessage();
    QTest::newRow("month not digits") << byDate(y, QStringLiteral("三月"), d)
                                      << ReminderService::digitsOnlyMessage(QStringLiteral("月"));
    QTest::newRow("hour not digits") << byTime(QStringLiteral("7:"), QStringLiteral("30"))
                                     << ReminderService::digitsOnlyMessage(QStringLiteral("时"));
    // Length limits are per field: 年 up to 4, 内容 up to 50 and 土地编号 up to 20. Each message names
    // the field and its limit.
    QTest::newRow("year too long") << byDate(QStringLiteral("20260"), m, d) << QStringLiteral("“年”的内容太长，最多 4 个字符！");
    ReminderInput longText = byDate(y, m, d);
    longText.content = QString(51, QChar(u'肥'));
    QTest::newRow("text over 50 characters") << longText << QStringLiteral("“内容”的内容太长，最多 50 个字符！");
    ReminderInput control = byDate(y, m, d);
    // \x01 is a control character other than newline or tab, so it is refused.
    control.content = QStringLiteral("a\x01b");
    QTest::newRow("control character") << control
                                       << QStringLiteral("“内容”中含有不允许的控制字符（只允许换行和制表符）！");
    ReminderInput longNumber = byDate(y, m, d);
    longNumber.number = QString(21, QChar(u'9'));
    QTest::newRow("number over 20") << longNumber << QStringLiteral("“土地编号”的内容太长，最多 20 个字符！");
    ReminderInput care = byDate(y, m, d);
    care.care = QStringLiteral("唱歌");
    QTest::newRow("unknown care") << care << ReminderService::incompleteMessage();
}

void TstReminderService::refusals()
{
    QFETCH(ReminderInput, input);
    QFETCH(QString, message);
    Session s = m_shared.get().session();
    // Every refusal must leave the shared txsz empty, because the following cases assert a count
    // of 0 on the same table.
    ARV_COMPARE_REFUSED(ReminderService(s).save(input), message);
    QCOMPARE(count(m_shared.get().db()), 0);
}

void TstReminderService::deleteByKey()
{
    TestAccountSet set;
    Session s = set.session();
    ReminderService service(s);
    // save returns the new row's rid, and remove takes that rid as its key.
    const qint64 first = service.save(byTime(QStringLiteral("07"), QStringLiteral("30")));
    service.save(byTime(QStringLiteral("07"), QStringLiteral("30")));  // an equal twin stays
    service.remove(first);
    QCOMPARE(count(set.db()), 1);
    // Removing the same key a second time is refused as gone, and a negative key is refused as no
    // row.
    ARV_COMPARE_REFUSED(service.remove(first), rowGoneMessage());
    ARV_COMPARE_REFUSED(service.remove(-1), ReminderService::noRowMessage());
    // A row with an empty land number exists but is refused as no row; the final count of 2 shows
    // it was kept.
    set.db().exec(QStringLiteral("INSERT INTO txsz (土地编号, 内容) VALUES ('', 'x')"));
    const qint64 empty = set.db().scalar(QStringLiteral("SELECT max(rid) FROM txsz")).toLongLong();
    ARV_COMPARE_REFUSED(service.remove(empty), ReminderService::noRowMessage());
    QCOMPARE(count(set.db()), 2);
}

void TstReminderService::checkShowsTheDueOnesOfToday()
{
    TestAccountSet set;
    // The clock is set before the session is taken and moved later, and each check reads the date
    // at the moment it runs.
    set.clock().set(QDateTime(QDate(2026, 12, 4), QTime(6, 0)));
    Session s = set.session();
    ReminderService service(s);
    QCOMPARE(service.check(), QStringLiteral("今日提醒:\n\n   无"));
    service.save(byDate(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("01"), {}, QStringLiteral("2")));
    service.save(byDate(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("4")));  // one digit: never
    service.save(byDate({}, {}, QStringLiteral("04"), QStringLiteral("每月一次")));
    // 12-04 is 3 days after 12-01, one period for N=2, and the monthly 04 matches, with the
    // monthly line coming first. On 12-05 neither fits, and on 12-07, 6 days on, the interval is
    // due again.
    QCOMPARE(service.check(), QStringLiteral("今日提醒:\n"
                                             "【04日土地'A-01'需要施肥】详细内容:\n追施尿素\n"
                                             "【2026年12月01日设置每隔2天土地'A-01'需要施肥】详细内容:\n追施尿素"));
    set.clock().set(QDateTime(QDate(2026, 12, 5), QTime(6, 0)));
    QCOMPARE(service.check(), QStringLiteral("今日提醒:\n\n   无"));
    set.clock().set(QDateTime(QDate(2026, 12, 7), QTime(6, 0)));
    QVERIFY(service.check().contains(QStringLiteral("设置每隔2天")));
}

void TstReminderService::invalidIntervalRowDoesNotSilenceTheOthers()
{
    TestAccountSet set;
    set.clock().set(QDateTime(QDate(2026, 12, 7), QTime(6, 0)));
    Session s = set.session();
    // Rows written elsewhere: an impossible start date and an N that is no number.
    set.db().exec(QStringLiteral("INSERT INTO txsz (土地编号, 维护类型, 年, 月, 日, 内容, 提醒类型, 提醒方式) "
                                 "VALUES ('坏1', '浇灌', '2026', '02', '30', '坏日期', '按日期', '2天提醒一次')"));
    set.db().exec(QStringLiteral("INSERT INTO txsz (土地编号, 维护类型, 年, 月, 日, 内容, 提醒类型, 提醒方式) "
                                 "VALUES ('坏2', '浇灌', '2026', '12', '01', '坏天数', '按日期', 'x天提醒一次')"));
    ReminderService service(s);
    service.save(byDate(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("01"), {}, QStringLiteral("2")));
    QCOMPARE(service.check(),
             QStringLiteral("今日提醒:\n【2026年12月01日设置每隔2天土地'A-01'需要施肥】详细内容:\n追施尿素"));
}

void TstReminderService::landNumbersInTableOrder()
{
    TestAccountSet set;
    Session s = set.session();
    // Lands are inserted out of unit and number order. The list follows insertion order and keeps
    // the repeated 12.
    for (const auto& [unit, number] : {std::pair{"二分场", "12"}, {"一分场", "3"}, {"一分场", "12"}})
        set.db().insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QString::fromUtf8(number)},
                                               {QStringLiteral("所属单位"), QString::fromUtf8(unit)}});
    QCOMPARE(ReminderService(s).landNumbers(),
             (QStringList{QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("12")}));
}

void TstReminderService::customerOnlyDepartmentRefused()
{
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    // Clearing all permissions and granting only customers leaves the production right missing.
    s.permissions = Permissions{};
    s.permissions.customers = true;
    ReminderService service(s);
    // Both save and remove are refused for the production-management right, and remove(1) gets
    // that refusal rather than a row message even though no row 1 exists.
    ARV_COMPARE_REFUSED(service.save(byTime(QStringLiteral("07"), QStringLiteral("30"))),
                        rightRefusal(Right::ProductionManagement));
    ARV_COMPARE_REFUSED(service.remove(1), rightRefusal(Right::ProductionManagement));
    // The check itself is open to everybody.
    QCOMPARE(service.check(), QStringLiteral("今日提醒:\n\n   无"));
    // The shared table is still empty after both refusals.
    QCOMPARE(count(set.db()), 0);
}

ARV_TEST_GUILESS_MAIN(TstReminderService)
#include "tst_reminder_service.moc"
