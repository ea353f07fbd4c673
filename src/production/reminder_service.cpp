/*
 * Checks and stores the maintenance reminders of txsz and reads them back for the daily check and
 * the settings grid. save trims the inputs and refuses incomplete or non-digit fields. It then
 * builds one row whose 提醒类型 and 提醒方式 come from the by-time input (每天) or from the by-date input
 * (an interval, once, monthly or yearly), and inserts it in a transaction. save, remove and
 * reminderList require the settings right; reminders and check read without checking any right.
 */
#include "production/reminder_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/values.h"

namespace arv {

namespace rt = reminder_text;

namespace {

const QString kTable = QStringLiteral("txsz");

// An empty string counts as all digits; each branch checks for empty fields on its own.
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

QStringList ReminderService::cares()
{
    // save refuses a care that is not in this list after trimming.
    return {QStringLiteral("浇灌"), QStringLiteral("施肥"), QStringLiteral("除草"), QStringLiteral("喷药"),
            QStringLiteral("修剪"), QStringLiteral("收获"), QStringLiteral("其它")};
}
// Only these three rules are offered; interval rules come from the typed interval and 每天 from the
// by-time group.
QStringList ReminderService::rules() { return {rt::once(), rt::monthly(), rt::yearly()}; }

QString ReminderService::incompleteMessage() { return QStringLiteral("请输入完整提醒信息！"); }
QString ReminderService::timeMissingMessage() { return QStringLiteral("请输入时或分！"); }
QString ReminderService::dateMissingMessage() { return QStringLiteral("请填写'年月日'内容！"); }
QString ReminderService::badIntervalMessage() { return QStringLiteral("请输入正确的天数！"); }
QString ReminderService::yearMissingMessage() { return QStringLiteral("请输入年！"); }
QString ReminderService::monthMissingMessage() { return QStringLiteral("请输入月！"); }
QString ReminderService::dayMissingMessage() { return QStringLiteral("请输入日！"); }
QString ReminderService::monthOrDayMissingMessage() { return QStringLiteral("请输入月或日！"); }
QString ReminderService::noRowMessage() { return QStringLiteral("已经没有记录了！"); }
QString ReminderService::digitsOnlyMessage(const QString& field)
{
    return QStringLiteral("“%1”只能输入数字！").arg(field);
}

bool ReminderService::maySetReminders(const Permissions& p)
{
    // Granted with either production right, or to any session that lacks the customers right.
    return p.productionManagement || p.productionData || !p.customers;
}

void ReminderService::requireSettingsRight() const
{
    if (!maySetReminders(m_session.permissions)) throw Refused(rightRefusal(Right::ProductionManagement));
}

ListQuery ReminderService::listQuery()
{
    ListQuery q;
    q.from = kTable;
    for (const char* c : {"土地编号", "维护类型", "年", "月", "日", "时", "分", "内容", "提醒类型", "提醒方式"}) {
        const QString name = QString::fromUtf8(c);
        q.fields << ListField{name, name, {}, ListFieldKind::Text, true};
    }
    // rid is the key that the grid's currentKey later hands to remove.
    q.fields << ListField{QStringLiteral("rid"), QStringLiteral("rid"), {}, ListFieldKind::Number, false};
    q.keyField = QStringLiteral("rid");
    return q;
}

QStringList ReminderService::landNumbers() const
{
    // One entry per td row, trimmed, in rid order; a number held by several rows appears several
    // times.
    const RowSet rs = m_session.db->select(QStringLiteral("SELECT 土地编号 FROM td ORDER BY rid"));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString().trimmed();
    return out;
}

qint64 ReminderService::save(const ReminderInput& in)
{
    requireSettingsRight();
    const QString content = in.content.trimmed();
    const QString number = in.number.trimmed();
    // Content and number are required for both kinds; the care is checked only at the end, after
    // the date checks.
    if (content.isEmpty() || number.isEmpty()) throw Refused(incompleteMessage());
    const QString year = in.year.trimmed(), month = in.month.trimmed(), day = in.day.trimmed();
    const QString hour = in.hour.trimmed(), minute = in.minute.trimmed(), interval = in.interval.trimmed();
    // The inputs take digits only; text from elsewhere (pasted, a script) is refused the same way.
    const QList<QPair<QString, QString>> digitFields = {{QStringLiteral("年"), year},   {QStringLiteral("月"), month},
                                                        {QStringLiteral("日"), day},    {QStringLiteral("时"), hour},
                                                        {QStringLiteral("分"), minute}, {QStringLiteral("天数"), interval}};

    ColumnValues row = {{QStringLiteral("土地编号"), number}, {QStringLiteral("维护类型"), in.care}};
    // Appends the by-date columns; hour and minute are stored empty.
    const auto dateRow = [&](const QString& y, const QString& m, const QString& d, const QString& rule) {
        row << QPair<QString, QVariant>{QStringLiteral("年"), y} << QPair<QString, QVariant>{QStringLiteral("月"), m}
            << QPair<QString, QVariant>{QStringLiteral("日"), d} << QPair<QString, QVariant>{QStringLiteral("时"), QString()}
            << QPair<QString, QVariant>{QStringLiteral("分"), QString()}
            << QPair<QString, QVariant>{QStringLiteral("内容"), content}
            << QPair<QString, QVariant>{QStringLiteral("提醒类型"), rt::byDate()}
            << QPair<QString, QVariant>{QStringLiteral("提醒方式"), rule};
    };

    if (in.byTime) {
        if (hour.isEmpty() || minute.isEmpty()) throw Refused(timeMissingMessage());
        // mid(3, 2) takes the fourth and fifth pairs of digitFields, 时 and 分; the other fields are
        // not checked here.
        for (const auto& [field, value] : digitFields.mid(3, 2))
            if (!allDigits(value)) throw Refused(digitsOnlyMessage(field));
        // By-time rows store empty date parts, and their rule is always 每天.
        row << QPair<QString, QVariant>{QStringLiteral("年"), QString()}
            << QPair<QString, QVariant>{QStringLiteral("月"), QString()}
            << QPair<QString, QVariant>{QStringLiteral("日"), QString()}
            << QPair<QString, QVariant>{QStringLiteral("时"), hour}
            << QPair<QString, QVariant>{QStringLiteral("分"), minute}
            << QPair<QString, QVariant>{QStringLiteral("内容"), content}
            << QPair<QString, QVariant>{QStringLiteral("提醒类型"), rt::byTime()}
            << QPair<QString, QVariant>{QStringLiteral("提醒方式"), rt::daily()};
    } else {
        // Every field except hour and minute must be digits, the interval included, before any
        // emptiness check.
        for (const auto& [field, value] : digitFields)
            if (field != QStringLiteral("时") && field != QStringLiteral("分") && !allDigits(value))
                throw Refused(digitsOnlyMessage(field));
        // A typed interval overrides the chosen rule.
        if (!interval.isEmpty()) {
            if (year.isEmpty() || month.isEmpty() || day.isEmpty()) throw Refused(dateMissingMessage());
            bool ok = false;
            const int days = interval.toInt(&ok);
            // Unlike intervalDays, which accepts 0, at least 1 day is required here; '7' stores
            // 提醒方式 '7天提醒一次'.
            if (!ok || days < 1) throw Refused(badIntervalMessage());
            dateRow(year, month, day, intervalRule(days));
        } else {
            const QString rule = in.rule.trimmed();
            if (rule == rt::once()) {
                if (year.isEmpty()) throw Refused(yearMissingMessage());
                if (month.isEmpty()) throw Refused(monthMissingMessage());
                if (day.isEmpty()) throw Refused(dayMissingMessage());
                dateRow(year, month, day, rule);
            } else if (rule == rt::monthly()) {
                if (day.isEmpty()) throw Refused(dayMissingMessage());
                // Monthly stores only the day; any typed year and month are dropped.
                dateRow(QString(), QString(), day, rule);
            } else if (rule == rt::yearly()) {
                if (month.isEmpty() || day.isEmpty()) throw Refused(monthOrDayMissingMessage());
                // Yearly stores month and day; any typed year is dropped.
                dateRow(QString(), month, day, rule);
            } else {
                // Any other rule text, an empty one included, is refused.
                throw Refused(incompleteMessage());
            }
        }
    }
    if (!cares().contains(in.care.trimmed())) throw Refused(incompleteMessage());
    qint64 key = -1;
    // Db::insert checks every length (内容 at most 50 characters) before writing.
    m_session.db->transaction([&] { key = m_session.db->insert(kTable, row); });
    return key;
}

void ReminderService::remove(qint64 key)
{
    requireSettingsRight();
    // A negative key is refused before anything is read.
    if (key < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        // Read inside the transaction, so the check and the delete see the same row.
        const QVariant number = db.scalar(QStringLiteral("SELECT 土地编号 FROM txsz WHERE rid = ?"), {key});
        if (!number.isValid()) throw Refused(rowGoneMessage());
        // A row whose number is blank is refused as no row and kept.
        if (number.toString().trimmed().isEmpty()) throw Refused(noRowMessage());
        db.deleteRow(kTable, key);
    });
}

QList<ReminderRow> ReminderService::reminders() const
{
    const RowSet rs = m_session.db->select(QStringLiteral(
        "SELECT 土地编号, 维护类型, 年, 月, 日, 时, 分, 内容, 提醒类型, 提醒方式 FROM txsz ORDER BY rid"));
    QList<ReminderRow> out;
    out.reserve(rs.size());
    for (int r = 0; r < rs.size(); ++r) {
        // Texts are taken as stored, untrimmed; the rule code trims only where it parses.
        const auto t = [&](int c) { return rs.value(r, c).toString(); };
        out.append({t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9)});
    }
    return out;
}

// No right is checked here, so the check can run for any session.
QString ReminderService::check() const { return reminderReport(reminders(), m_session.today()); }

std::shared_ptr<PagedList> ReminderService::reminderList() const
{
    requireSettingsRight();
    return std::make_shared<PagedList>(*m_session.db, listQuery());
}

}  // namespace arv
