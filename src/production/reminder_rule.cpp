/*
 * Turns a stored 提醒方式 text into a rule, decides whether a reminder row is due on a given day,
 * writes its line for the latest-reminders window, and lists the warnings for the by-date inputs.
 * isDue, dueLine and reminderReport classify each row with reminderRule and compare it against a
 * TodayText built from the date. Because once, monthly and yearly compare texts, they only match
 * zero-padded stored parts. Interval rows instead parse their start date and step.
 */
#include "production/reminder_rule.h"

namespace arv {

namespace rt = reminder_text;

ReminderRule reminderRule(const QString& rule)
{
    // Trimmed, so stored text with surrounding spaces still classifies; the fixed rules must then
    // match exactly.
    const QString r = rule.trimmed();
    if (r == rt::once()) return ReminderRule::Once;
    if (r == rt::monthly()) return ReminderRule::Monthly;
    if (r == rt::yearly()) return ReminderRule::Yearly;
    if (r == rt::daily()) return ReminderRule::Daily;
    // Only the suffix is tested here, so any text ending in it is Interval; whether N is usable is
    // left to intervalDays.
    if (r.endsWith(rt::intervalSuffix())) return ReminderRule::Interval;
    return ReminderRule::Unknown;
}

std::optional<int> intervalDays(const QString& rule)
{
    const QString r = rule.trimmed();
    if (!r.endsWith(rt::intervalSuffix())) return std::nullopt;
    // Strips the suffix and trims what is left: ' 7 天提醒一次' gives '7'.
    const QString n = r.left(r.size() - rt::intervalSuffix().size()).trimmed();
    bool ok = false;
    const int days = n.toInt(&ok);
    // Negative N is refused, but 0 is kept, which makes the step 1, so the row is due every day
    // after its start.
    if (!ok || days < 0) return std::nullopt;
    return days;
}

QString intervalRule(int days) { return QString::number(days) + rt::intervalSuffix(); }

namespace {

// Today written as the date parts are compared: yyyy, MM, dd.
struct TodayText {
    // Pads the year to 4 digits and the month and day to 2: month 3 gives '03', day 15 gives '15'.
    explicit TodayText(const QDate& d)
        : date(d),
          y(QString::number(d.year()).rightJustified(4, u'0')),
          m(QString::number(d.month()).rightJustified(2, u'0')),
          d(QString::number(d.day()).rightJustified(2, u'0'))
    {
    }
    QDate date;
    QString y, m, d;
};

// The start date of an interval reminder, when its parts form one.
std::optional<QDate> startDate(const ReminderRow& row)
{
    bool y = false, m = false, d = false;
    // Each part is trimmed and parsed; QDate rejects impossible dates such as month 13 or day 31
    // in a 30-day month, so these give no start date.
    const QDate date(row.year.trimmed().toInt(&y), row.month.trimmed().toInt(&m), row.day.trimmed().toInt(&d));
    if (!y || !m || !d || !date.isValid()) return std::nullopt;
    return date;
}

bool due(const ReminderRow& row, ReminderRule rule, const TodayText& t)
{
    switch (rule) {
    case ReminderRule::Once:
        // Plain text comparison: a stored '3' never equals today's '03'.
        return row.year == t.y && row.month == t.m && row.day == t.d;
    case ReminderRule::Monthly:
        // Monthly looks at the day only, so a day of 31 is due only in months that have one.
        return row.day == t.d;
    case ReminderRule::Yearly:
        return row.month == t.m && row.day == t.d;
    case ReminderRule::Daily:
        return true;
    case ReminderRule::Interval: {
        const auto n = intervalDays(row.rule);
        const auto start = startDate(row);
        if (!n || !start) return false;  // never due; the other reminders still show
        // The number of days must be positive, so the start day itself is never due; with N = 2
        // the step is 3, so the row is due 3, 6, 9 … days after the start.
        const qint64 days = start->daysTo(t.date);
        return days > 0 && days % (qint64(*n) + 1) == 0;
    }
    case ReminderRule::Unknown:
        return false;
    }
    // Reached by no listed enumerator; it keeps every path returning a value.
    return false;
}

QString line(const ReminderRow& row, ReminderRule rule, const TodayText& t)
{
    QString when;
    switch (rule) {
    case ReminderRule::Once:
        // Once, monthly and yearly show today's padded parts, which equal the stored ones whenever
        // the row is due.
        when = t.y + u"年" + t.m + u"月" + t.d + u"日";
        break;
    case ReminderRule::Monthly:
        when = t.d + u"日";
        break;
    case ReminderRule::Yearly:
        when = t.m + u"月" + t.d + u"日";
        break;
    case ReminderRule::Daily:
        // Daily shows the stored hour and minute, trimmed, rather than anything from today.
        when = row.hour.trimmed() + u"时" + row.minute.trimmed() + u"分";
        break;
    case ReminderRule::Interval:
        // Shows the stored start parts as they are, with N; an unusable N shows 0, though such a
        // row is never due.
        when = row.year + u"年" + row.month + u"月" + row.day + u"日设置每隔" +
               QString::number(intervalDays(row.rule).value_or(0)) + u"天";
        break;
    case ReminderRule::Unknown:
        break;
    }
    // An Unknown row leaves `when` empty, so dueLine gives it a line without a time part.
    return u"【" + when + u"土地'" + row.number.trimmed() + u"'需要" + row.care.trimmed() + u"】详细内容:\n" +
           row.content.trimmed();
}

}  // namespace

bool isDue(const ReminderRow& row, const QDate& today) { return due(row, reminderRule(row.rule), TodayText(today)); }

QString dueLine(const ReminderRow& row, const QDate& today) { return line(row, reminderRule(row.rule), TodayText(today)); }

QString reminderReport(const QList<ReminderRow>& rows, const QDate& today)
{
    const TodayText t(today);
    // Each row is classified once up front, so the five passes below do not reparse its rule text.
    QList<ReminderRule> rules;
    rules.reserve(rows.size());
    for (const ReminderRow& row : rows) rules << reminderRule(row.rule);
    QStringList lines;
    // Passes in enum order give rule order first and table order within each rule; Unknown rows
    // are never visited.
    for (const ReminderRule rule : {ReminderRule::Once, ReminderRule::Monthly, ReminderRule::Yearly,
                                    ReminderRule::Daily, ReminderRule::Interval})
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rules.at(i) == rule && due(rows.at(i), rule, t)) lines << line(rows.at(i), rule, t);
    // With nothing due, the text still has its heading, followed by 无 on an indented line of its
    // own.
    if (lines.isEmpty()) return QStringLiteral("今日提醒:\n\n   无");
    return QStringLiteral("今日提醒:\n") + lines.join(u'\n');
}

QStringList reminderWarnings(const ReminderDateInputs& in, bool overSave)
{
    QStringList out;
    // An interval needs the whole start date; this is the same case the service refuses on save.
    if (!in.interval.isEmpty() && (in.month.isEmpty() || in.day.isEmpty() || in.year.isEmpty()))
        out << QStringLiteral("请填写'年月日'内容！");
    // Only a part of exactly one character warns; empty parts and longer parts pass here.
    if (in.year.size() == 1) out << QStringLiteral("请输入两位数年份！");
    if (in.month.size() == 1) out << QStringLiteral("请输入两位数月份！");
    if (in.day.size() == 1) out << QStringLiteral("请输入两位数日期！");
    // Shown only while hovering 确定, and only when content is typed but all three date parts are
    // empty.
    if (overSave && !in.content.isEmpty() && in.year.isEmpty() && in.month.isEmpty() && in.day.isEmpty())
        out << QStringLiteral("请输入相关信息！");
    return out;
}

}  // namespace arv
