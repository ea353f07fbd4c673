/*
 * Checks the pure reminder logic, without a database: when a stored reminder row is due on a given
 * date, how interval rule text is built and parsed, how the day's report is assembled and ordered,
 * and which warnings the entry form raises. Two helpers build rows whose field order follows the
 * stored columns. Each case compares one call's result with a literal expectation. The due-date
 * table is data-driven, so each of its rows is a separate run of isDue.
 */
#include "test_main.h"

#include "production/reminder_rule.h"

using namespace arv;

namespace {

// Builds a date reminder for care 浇灌. The aggregate fields run number, care, year, month, day,
// hour, minute, content, reminder type and rule text, with hour and minute left empty. The type is
// 按时间 only when the rule is 每天, and 按日期 otherwise.
ReminderRow row(const QString& rule, const QString& y, const QString& m, const QString& d,
                const QString& number = QStringLiteral("A-01"), const QString& content = QStringLiteral("浇透水"))
{
    return {number, QStringLiteral("浇灌"), y, m, d, {}, {}, content,
            rule == QStringLiteral("每天") ? QStringLiteral("按时间") : QStringLiteral("按日期"), rule};
}

// Builds a daily time reminder: year, month and day stay empty, and only the hour and minute are
// set.
ReminderRow daily(const QString& h, const QString& m)
{
    return {QStringLiteral("B-7"), QStringLiteral("喷药"), {}, {}, {}, h, m, QStringLiteral("防治蚜虫"),
            QStringLiteral("按时间"), QStringLiteral("每天")};
}

}  // namespace

// Registers ReminderRow with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(ReminderRow)

class TstReminderRule : public QObject {
    Q_OBJECT
private slots:
    void isDue_data();
    void isDue();
    void intervalParsing();
    void linesInRuleOrder();
    void nothingDue();
    void invalidIntervalBesideValid();
    void warnings_data();
    void warnings();
};

void TstReminderRule::isDue_data()
{
    QTest::addColumn<ReminderRow>("reminder");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("due");
    const QString once = QStringLiteral("仅一次"), monthly = QStringLiteral("每月一次"),
                  yearly = QStringLiteral("每年一次");
    const QString every2 = QStringLiteral("2天提醒一次");
    // Once reminders compare the parts as written: the year needs four digits and the month and
    // day two. A one-digit 3 or 5 never matches, even on the right date.
    QTest::newRow("once today") << row(once, "2026", "03", "05") << QDate(2026, 3, 5) << true;
    QTest::newRow("once one-digit month") << row(once, "2026", "3", "05") << QDate(2026, 3, 5) << false;
    QTest::newRow("once one-digit day") << row(once, "2026", "03", "5") << QDate(2026, 3, 5) << false;
    QTest::newRow("once other year") << row(once, "2025", "03", "05") << QDate(2026, 3, 5) << false;
    QTest::newRow("once two-digit year") << row(once, "26", "03", "05") << QDate(2026, 3, 5) << false;
    QTest::newRow("monthly 05") << row(monthly, {}, {}, "05") << QDate(2026, 7, 5) << true;
    QTest::newRow("monthly 5") << row(monthly, {}, {}, "5") << QDate(2026, 7, 5) << false;
    // A monthly day 31 is due only in months that have a 31st; shorter months move it neither to
    // their last day nor to the next month's first.
    QTest::newRow("monthly 31 in January") << row(monthly, {}, {}, "31") << QDate(2027, 1, 31) << true;
    QTest::newRow("monthly 31 on April 30") << row(monthly, {}, {}, "31") << QDate(2026, 4, 30) << false;
    QTest::newRow("monthly 31 on May 1") << row(monthly, {}, {}, "31") << QDate(2026, 5, 1) << false;
    QTest::newRow("monthly 31 on Feb 28") << row(monthly, {}, {}, "31") << QDate(2026, 2, 28) << false;
    QTest::newRow("yearly") << row(yearly, {}, "12", "24") << QDate(2030, 12, 24) << true;
    QTest::newRow("yearly other month") << row(yearly, {}, "11", "24") << QDate(2030, 12, 24) << false;
    // A yearly Feb 29 is not shifted to Mar 1 in a common year, so it is simply skipped.
    QTest::newRow("yearly Feb 29 in a common year") << row(yearly, {}, "02", "29") << QDate(2027, 3, 1) << false;
    QTest::newRow("daily any time") << daily("23", "59") << QDate(2026, 1, 1) << true;
    // An interval of N days is due when the days since the start are a positive multiple of N+1.
    // With start 12-01 and N=2 the period is 3, so 12-04 (3 days) and 12-07 (6 days) are due, and
    // the start day itself is not.
    QTest::newRow("every 2 days: not the start") << row(every2, "2026", "12", "01") << QDate(2026, 12, 1) << false;
    QTest::newRow("every 2 days: 12-02") << row(every2, "2026", "12", "01") << QDate(2026, 12, 2) << false;
    QTest::newRow("every 2 days: 12-03") << row(every2, "2026", "12", "01") << QDate(2026, 12, 3) << false;
    QTest::newRow("every 2 days: 12-04") << row(every2, "2026", "12", "01") << QDate(2026, 12, 4) << true;
    QTest::newRow("every 2 days: 12-05") << row(every2, "2026", "12", "01") << QDate(2026, 12, 5) << false;
    QTest::newRow("every 2 days: 12-07") << row(every2, "2026", "12", "01") << QDate(2026, 12, 7) << true;
    QTest::newRow("every 2 days: before start") << row(every2, "2026", "12", "01") << QDate(2026, 11, 28) << false;
    // 120 days after 12-01 is 40 periods of 3, so the reminder still fires across the year
    // boundary.
    QTest::newRow("every 2 days across the year")
        << row(every2, "2026", "12", "01") << QDate(2026, 12, 1).addDays(3 * 40) << true;
    QTest::newRow("every 1 day: every second day") << row(QStringLiteral("1天提醒一次"), "2026", "12", "01")
                                                   << QDate(2026, 12, 3) << true;
    // Unlike once rules, an interval start accepts one-digit parts: 2026-1-1 plus 3 days is 01-04,
    // which is due with N=2.
    QTest::newRow("interval one-digit month is a date")
        << row(every2, "2026", "1", "1") << QDate(2026, 1, 4) << true;
    // N=999 gives a period of 1000 days, so exactly 1000 days after the start is due.
    QTest::newRow("interval 999 days") << row(QStringLiteral("999天提醒一次"), "2024", "01", "01")
                                       << QDate(2024, 1, 1).addDays(1000) << true;
    // An impossible start date, a missing year, or an N that is not a usable positive number makes
    // the row never due, without any error.
    QTest::newRow("interval Feb 30") << row(every2, "2026", "02", "30") << QDate(2026, 3, 5) << false;
    QTest::newRow("interval month 13") << row(every2, "2026", "13", "01") << QDate(2027, 1, 4) << false;
    QTest::newRow("interval empty year") << row(every2, {}, "12", "01") << QDate(2026, 12, 4) << false;
    QTest::newRow("interval N not a number") << row(QStringLiteral("x天提醒一次"), "2026", "12", "01")
                                             << QDate(2026, 12, 4) << false;
    QTest::newRow("interval N negative") << row(QStringLiteral("-2天提醒一次"), "2026", "12", "01")
                                         << QDate(2026, 12, 4) << false;
    QTest::newRow("interval N huge") << row(QStringLiteral("99999999999天提醒一次"), "2026", "12", "01")
                                     << QDate(2026, 12, 4) << false;
    QTest::newRow("unknown rule") << row(QStringLiteral("每周一次"), "2026", "12", "01") << QDate(2026, 12, 1) << false;
}

void TstReminderRule::isDue()
{
    QFETCH(ReminderRow, reminder);
    QFETCH(QDate, today);
    QFETCH(bool, due);
    QCOMPARE(arv::isDue(reminder, today), due);
}

void TstReminderRule::intervalParsing()
{
    QCOMPARE(intervalRule(7), QStringLiteral("7天提醒一次"));
    // Surrounding spaces are trimmed before parsing, and a rule that is not an interval gives an
    // empty optional.
    QCOMPARE(intervalDays(QStringLiteral(" 7天提醒一次 ")), std::optional<int>(7));
    QCOMPARE(intervalDays(QStringLiteral("仅一次")), std::optional<int>());
    QCOMPARE(reminderRule(QStringLiteral("12天提醒一次")), ReminderRule::Interval);
    QCOMPARE(reminderRule(QStringLiteral("每天 ")), ReminderRule::Daily);
}

void TstReminderRule::linesInRuleOrder()
{
    // The rows are given in reverse rule order. The report still lists due lines as once, monthly,
    // yearly, daily, then interval, and it leaves out the once row for 12-05.
    const QDate today(2026, 12, 4);
    const QList<ReminderRow> rows = {
        row(QStringLiteral("2天提醒一次"), "2026", "12", "01", QStringLiteral("C-3"), QStringLiteral("松土")),
        daily("07", "30"),
        row(QStringLiteral("每年一次"), {}, "12", "04", QStringLiteral("果园2"), QStringLiteral("冬剪")),
        row(QStringLiteral("每月一次"), {}, {}, "04", QStringLiteral("A-01"), QStringLiteral("追肥")),
        row(QStringLiteral("仅一次"), "2026", "12", "04", QStringLiteral(" A-02 "), QStringLiteral(" 灌冬水 ")),
        row(QStringLiteral("仅一次"), "2026", "12", "05", QStringLiteral("A-03"), QStringLiteral("明天的")),
    };
    // Each due line is a bracketed head showing the fields its rule uses, followed by the content
    // on its own line. Number and content are trimmed, lines are joined by newlines, and there is
    // no trailing newline.
    const QString expected = QStringLiteral(
        "今日提醒:\n"
        "【2026年12月04日土地'A-02'需要浇灌】详细内容:\n灌冬水\n"
        "【04日土地'A-01'需要浇灌】详细内容:\n追肥\n"
        "【12月04日土地'果园2'需要浇灌】详细内容:\n冬剪\n"
        "【07时30分土地'B-7'需要喷药】详细内容:\n防治蚜虫\n"
        "【2026年12月01日设置每隔2天土地'C-3'需要浇灌】详细内容:\n松土");
    QCOMPARE(reminderReport(rows, today), expected);
}

void TstReminderRule::nothingDue()
{
    // With nothing due, the header is followed by a blank line and the indented 无. A once row with
    // a one-digit month also counts as nothing due.
    QCOMPARE(reminderReport({}, QDate(2026, 12, 4)), QStringLiteral("今日提醒:\n\n   无"));
    QCOMPARE(reminderReport({row(QStringLiteral("仅一次"), "2026", "1", "04")}, QDate(2026, 1, 4)),
             QStringLiteral("今日提醒:\n\n   无"));
}

void TstReminderRule::invalidIntervalBesideValid()
{
    const QList<ReminderRow> rows = {
        row(QStringLiteral("2天提醒一次"), "2026", "02", "31", QStringLiteral("坏"), QStringLiteral("不可能的日期")),
        row(QStringLiteral("abc天提醒一次"), "2026", "12", "01", QStringLiteral("坏2"), QStringLiteral("坏的天数")),
        row(QStringLiteral("2天提醒一次"), "2026", "12", "01", QStringLiteral("好"), QStringLiteral("照常提醒")),
    };
    // Rows with an impossible date or a non-numeric N are skipped silently and do not stop the
    // valid row, which is due on 12-07, 6 days after 12-01.
    QCOMPARE(reminderReport(rows, QDate(2026, 12, 7)),
             QStringLiteral("今日提醒:\n【2026年12月01日设置每隔2天土地'好'需要浇灌】详细内容:\n照常提醒"));
}

void TstReminderRule::warnings_data()
{
    QTest::addColumn<QStringList>("inputs");  // year, month, day, interval, content
    QTest::addColumn<bool>("overSave");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("complete") << QStringList{"2026", "03", "05", "", "x"} << true << QStringList{};
    // An interval with a year and month but no day warns that the date is incomplete.
    QTest::newRow("interval without day") << QStringList{"2026", "03", "", "3", "x"} << false
                                          << QStringList{QStringLiteral("请填写'年月日'内容！")};
    QTest::newRow("one-digit parts in order")
        << QStringList{"2", "3", "5", "", "x"} << false
        << QStringList{QStringLiteral("请输入两位数年份！"), QStringLiteral("请输入两位数月份！"),
                       QStringLiteral("请输入两位数日期！")};
    // An empty year gives no two-digit warning. Only the filled one-digit month does, after the
    // missing-date line.
    QTest::newRow("interval and one-digit month")
        << QStringList{"", "3", "05", "2", ""} << false
        << QStringList{QStringLiteral("请填写'年月日'内容！"), QStringLiteral("请输入两位数月份！")};
    QTest::newRow("text without date, entering the text box") << QStringList{"", "", "", "", "x"} << false
                                                              << QStringList{};
    // Content without any date part is warned about only when overSave is true; with every input
    // empty, nothing is warned.
    QTest::newRow("text without date, over 确定") << QStringList{"", "", "", "", "x"} << true
                                                 << QStringList{QStringLiteral("请输入相关信息！")};
    QTest::newRow("nothing at all over 确定") << QStringList{"", "", "", "", ""} << true << QStringList{};
}

void TstReminderRule::warnings()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, overSave);
    QFETCH(QStringList, expected);
    // Each data row must supply exactly five inputs, since all five are indexed here.
    QCOMPARE(reminderWarnings({inputs[0], inputs[1], inputs[2], inputs[3], inputs[4]}, overSave), expected);
}

ARV_TEST_GUILESS_MAIN(TstReminderRule)
#include "tst_reminder_rule.moc"
