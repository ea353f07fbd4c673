/*
 * Reads and changes the notices in table tz. all, publish and withdraw first require the
 * production-data right, but recent has no such check. withDays cuts each 时间 down to its day, so
 * every list shows dates only. Each write runs in its own transaction and stops with a Refused
 * message.
 */
#include "office/notice_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"

namespace arv {

namespace {
const QString kColumns = QStringLiteral("SELECT 时间, 标题, 内容, rid FROM tz ");

// A notice belongs to a day: 时间 is shown as the day alone.
RowSet withDays(RowSet rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        const QVariant when = rows.value(r, 0);
        // A value whose text begins with a yyyy-MM-dd day keeps those ten characters, and a NULL
        // stays NULL.
        if (!when.isNull()) rows.rows.setCell(r, 0, when.toString().left(10));
    }
    return rows;
}
}  // namespace

QString NoticeService::emptyMessage() { return QStringLiteral("请输入通知的标题或内容！"); }
QString NoticeService::nothingToWithdrawMessage()
{
    return QStringLiteral("没有选择要取消的通知或已经没有可以取消的通知了！");
}

RowSet NoticeService::all() const
{
    requireRight(m_session, Right::ProductionData);
    return withDays(m_session.db->select(kColumns + QStringLiteral("ORDER BY rid")));
}

qint64 NoticeService::publish(const QString& title, const QString& text)
{
    requireRight(m_session, Right::ProductionData);
    // Both title and text must contain more than spaces.
    if (text.trimmed().isEmpty() || title.trimmed().isEmpty()) throw Refused(emptyMessage());
    Db& db = *m_session.db;
    qint64 key = -1;
    // The day alone: a notice belongs to the day it was published.
    db.transaction([&] {
        key = db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), title},
                                               {QStringLiteral("内容"), text},
                                               {QStringLiteral("时间"), m_session.today()}});
    });
    return key;
}

void NoticeService::withdraw(qint64 key)
{
    requireRight(m_session, Right::ProductionData);
    // No highlighted notice: refused before any database work.
    if (key < 0) throw Refused(nothingToWithdrawMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        const RowSet row = db.select(QStringLiteral("SELECT 标题 FROM tz WHERE rid = ?"), {key});
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        // A notice with a blank title is refused as if there were nothing to withdraw.
        if (row.value(0, 0).toString().trimmed().isEmpty()) throw Refused(nothingToWithdrawMessage());
        // The row is deleted inside the same transaction in which it was read.
        db.deleteRow(QStringLiteral("tz"), key);
    });
}

NoticeService::Recent NoticeService::recent() const
{
    Recent r;
    r.to = m_session.today();
    // From is seven days before today, and the query's upper bound is the day after today. With
    // today as day 10, days 3 up to and including 10 are listed: eight days.
    r.from = r.to.addDays(-7);
    // Half-open day range: a notice stamped at any time of the last day counts.
    r.rows = withDays(m_session.db->select(kColumns + QStringLiteral("WHERE 时间 >= ? AND 时间 < ? ORDER BY rid"),
                                           {r.from, r.to.addDays(1)}));
    return r;
}

}  // namespace arv
