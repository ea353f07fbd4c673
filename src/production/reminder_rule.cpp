#include "production/reminder_rule.h"

namespace arv {

namespace rt = reminder_text;

ReminderRule reminderRule(const QString& rule)
{
    const QString r = rule.trimmed();
    if (r == rt::once()) return ReminderRule::Once;
    if (r == rt::monthly()) return ReminderRule::Monthly;
    if (r == rt::yearly()) return ReminderRule::Yearly;
    if (r == rt::daily()) return ReminderRule::Daily;
    if (r.endsWith(rt::intervalSuffix())) return ReminderRule::Interval;
    return ReminderRule::Unknown;
}

std::optional<int> intervalDays(const QString& rule)
{
    const QString r = rule.trimmed();
    if (!r.endsWith(rt::intervalSuffix())) return std::nullopt;
    const QString n = r.left(r.size() - rt::intervalSuffix().size()).trimmed();
    bool ok = false;
    const int days = n.toInt(&ok);
    if (!ok || days < 0) return std::nullopt;
    return days;
}

QString intervalRule(int days) { return QString::number(days) + rt::intervalSuffix(); }

namespace {

QString yText(const QDate& d) { return d.toString(QStringLiteral("yyyy")); }
QString mText(const QDate& d) { return d.toString(QStringLiteral("MM")); }
QString dText(const QDate& d) { return d.toString(QStringLiteral("dd")); }

// The start date of an interval reminder, when its parts form one.
std::optional<QDate> startDate(const ReminderRow& row)
{
    bool y = false, m = false, d = false;
    const QDate date(row.year.trimmed().toInt(&y), row.month.trimmed().toInt(&m), row.day.trimmed().toInt(&d));
    if (!y || !m || !d || !date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

bool isDue(const ReminderRow& row, const QDate& today)
{
    switch (reminderRule(row.rule)) {
    case ReminderRule::Once:
        return row.year == yText(today) && row.month == mText(today) && row.day == dText(today);
    case ReminderRule::Monthly:
        return row.day == dText(today);
    case ReminderRule::Yearly:
        return row.month == mText(today) && row.day == dText(today);
    case ReminderRule::Daily:
        return true;
    case ReminderRule::Interval: {
        const auto n = intervalDays(row.rule);
        const auto start = startDate(row);
        if (!n || !start) return false;  // never due; the other reminders still show
        const qint64 days = start->daysTo(today);
        return days > 0 && days % (qint64(*n) + 1) == 0;
    }
    case ReminderRule::Unknown:
        return false;
    }
    return false;
}

QString dueLine(const ReminderRow& row, const QDate& today)
{
    QString when;
    switch (reminderRule(row.rule)) {
    case ReminderRule::Once:
        when = yText(today) + u"年" + mText(today) + u"月" + dText(today) + u"日";
        break;
    case ReminderRule::Monthly:
        when = dText(today) + u"日";
        break;
    case ReminderRule::Yearly:
        when = mText(today) + u"月" + dText(today) + u"日";
        break;
    case ReminderRule::Daily:
        when = row.hour.trimmed() + u"时" + row.minute.trimmed() + u"分";
        break;
    case ReminderRule::Interval:
        when = row.year + u"年" + row.month + u"月" + row.day + u"日设置每隔" +
               QString::number(intervalDays(row.rule).value_or(0)) + u"天";
        break;
    case ReminderRule::Unknown:
        break;
    }
    return u"【" + when + u"土地'" + row.number.trimmed() + u"'需要" + row.care.trimmed() + u"】详细内容:\n" +
           row.content.trimmed();
}

QString reminderReport(const QList<ReminderRow>& rows, const QDate& today)
{
    QStringList lines;
    for (const ReminderRule rule : {ReminderRule::Once, ReminderRule::Monthly, ReminderRule::Yearly,
                                    ReminderRule::Daily, ReminderRule::Interval})
        for (const ReminderRow& row : rows)
            if (reminderRule(row.rule) == rule && isDue(row, today)) lines << dueLine(row, today);
    if (lines.isEmpty()) return QStringLiteral("今日提醒:\n\n   无");
    return QStringLiteral("今日提醒:\n") + lines.join(u'\n');
}

QStringList reminderWarnings(const ReminderDateInputs& in, bool overSave)
{
    QStringList out;
    if (!in.interval.isEmpty() && (in.month.isEmpty() || in.day.isEmpty() || in.year.isEmpty()))
        out << QStringLiteral("请填写'年月日'内容！");
    if (in.year.size() == 1) out << QStringLiteral("请输入两位数年份！");
    if (in.month.size() == 1) out << QStringLiteral("请输入两位数月份！");
    if (in.day.size() == 1) out << QStringLiteral("请输入两位数日期！");
    if (overSave && !in.content.isEmpty() && in.year.isEmpty() && in.month.isEmpty() && in.day.isEmpty())
        out << QStringLiteral("请输入相关信息！");
    return out;
}

}  // namespace arv
