#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace arv {

// One stored reminder (a row of txsz), its texts as stored.
struct ReminderRow {
    QString number;   // 土地编号
    QString care;     // 维护类型
    QString year;     // 年
    QString month;    // 月
    QString day;      // 日
    QString hour;     // 时
    QString minute;   // 分
    QString content;  // 内容
    QString kind;     // 提醒类型: "按日期" or "按时间"
    QString rule;     // 提醒方式
};

// The rules a reminder can follow, in the order the check lists them.
enum class ReminderRule { Once, Monthly, Yearly, Daily, Interval, Unknown };

namespace reminder_text {
inline QString once() { return QStringLiteral("仅一次"); }
inline QString monthly() { return QStringLiteral("每月一次"); }
inline QString yearly() { return QStringLiteral("每年一次"); }
inline QString daily() { return QStringLiteral("每天"); }
inline QString intervalSuffix() { return QStringLiteral("天提醒一次"); }
inline QString byDate() { return QStringLiteral("按日期"); }
inline QString byTime() { return QStringLiteral("按时间"); }
}  // namespace reminder_text

ReminderRule reminderRule(const QString& rule);
// N of an interval rule ("7天提醒一次" → 7); empty when the rule is no
// interval or N is not a whole number of at least 0.
std::optional<int> intervalDays(const QString& rule);
// The interval rule text of N days: 7 → "7天提醒一次".
QString intervalRule(int days);

// Whether the reminder is due today. Dates are compared as texts with today
// written yyyy, MM, dd, so a one-digit month or day never matches. An
// interval reminder is due on S + k·(N + 1) days (k ≥ 1) from its start date
// S; a start date or N that is not valid makes it never due.
bool isDue(const ReminderRow& row, const QDate& today);
// The line a due reminder gives in the latest-reminders window.
QString dueLine(const ReminderRow& row, const QDate& today);
// The whole text of the latest-reminders window: the due lines in rule order
// (once, monthly, yearly, daily, interval), table order within each rule.
QString reminderReport(const QList<ReminderRow>& rows, const QDate& today);

// The inputs of the by-date group the warnings look at.
struct ReminderDateInputs {
    QString year, month, day, interval, content;
};
// The warnings of the by-date group, in the order they are shown; with
// `overSave` (the mouse over 确定) also the missing-date warning.
QStringList reminderWarnings(const ReminderDateInputs& in, bool overSave);

}  // namespace arv
