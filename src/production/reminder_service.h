#pragma once
#include <memory>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/paged_list.h"
#include "data/session.h"
#include "production/reminder_rule.h"

namespace arv {

// The inputs of the reminder settings screen, as typed.
struct ReminderInput {
    QString care;      // 选择日常维护类型
    QString number;    // 选择需日常维护的土地/单株编号
    bool byTime = false;  // 按时间设置 (else 按日期设置)
    QString year, month, day;
    QString rule;      // 仅一次 / 每月一次 / 每年一次 (ignored when an interval is typed)
    QString interval;  // 每隔 … 天一次
    QString hour, minute;
    QString content;   // 提醒内容
};

// Maintenance reminders (table txsz): saving and deleting them, and the
// check that lists the reminders due today.
class ReminderService {
public:
    explicit ReminderService(Session& session) : m_session(session) {}

    static QStringList cares();  // 浇灌, 施肥, 除草, 喷药, 修剪, 收获, 其它
    static QStringList rules();  // 仅一次, 每月一次, 每年一次

    static QString incompleteMessage();     // "请输入完整提醒信息！"
    static QString timeMissingMessage();    // "请输入时或分！"
    static QString dateMissingMessage();    // "请填写'年月日'内容！"
    static QString badIntervalMessage();    // "请输入正确的天数！"
    static QString yearMissingMessage();    // "请输入年！"
    static QString monthMissingMessage();   // "请输入月！"
    static QString dayMissingMessage();     // "请输入日！"
    static QString monthOrDayMissingMessage();  // "请输入月或日！"
    static QString noRowMessage();          // "已经没有记录了！"
    static QString digitsOnlyMessage(const QString& field);

    // Who may keep reminders: every department but pure customer-relation ones.
    static bool maySetReminders(const Permissions& p);

    // Every row of txsz in table order, with its key rid.
    static ListQuery listQuery();
    // The reminder list (the settings right).
    std::shared_ptr<PagedList> reminderList() const;
    // The land numbers of td in table order (a number in two units twice).
    QStringList landNumbers() const;

    // 确定: stores the reminder; returns the new row's key.
    qint64 save(const ReminderInput& input);
    // 删除 the reminder with this key, without a question.
    void remove(qint64 key);

    // Every reminder, in table order.
    QList<ReminderRow> reminders() const;
    // The reminder check: the text of the latest-reminders window for today.
    QString check() const;

private:
    void requireSettingsRight() const;
    Session& m_session;
};

}  // namespace arv
