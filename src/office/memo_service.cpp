/*
 * Keeps the personal memo entries in table bwl for the session's user. Every read and change is
 * limited to rows whose 人员 is the user's name, so other users' entries are neither listed nor
 * touched. Changes run in one transaction each and stop with a Refused message.
 */
#include "office/memo_service.h"

#include "data/db.h"
#include "data/errors.h"

namespace arv {

namespace {
const QString kTable = QStringLiteral("bwl");
}

QString MemoService::incompleteMessage() { return QStringLiteral("请填写备忘录相关信息！"); }
QString MemoService::duplicateMessage() { return QStringLiteral("已经添加了相同内容，请勿重复添加！"); }
QString MemoService::noEntryMessage() { return QStringLiteral("已经没有记录了！"); }

RowSet MemoService::entries(const QString& where, const QVariantList& params) const
{
    // The user's name fills the first ?, ahead of any parameters of the extra condition.
    QVariantList p{m_session.user.name};
    p << params;
    return m_session.db->select(
        QStringLiteral("SELECT 标题, 内容, 日期, rid FROM bwl WHERE 人员 = ? %1 ORDER BY rid").arg(where), p);
}

RowSet MemoService::all() const { return entries({}, {}); }

RowSet MemoService::ofDay(const QDate& day) const
{
    // A half-open range over the day: with day D it keeps dates from D up to, but not including,
    // D+1, so an entry stamped at any time of D matches.
    return entries(QStringLiteral("AND 日期 >= ? AND 日期 < ?"), {day, day.addDays(1)});
}

void MemoService::requireFilled(const QString& title, const QString& content) const
{
    // Text made only of spaces counts as empty.
    if (content.trimmed().isEmpty() || title.trimmed().isEmpty()) throw Refused(incompleteMessage());
}

qint64 MemoService::record(const QDate& day, const QString& title, const QString& content)
{
    requireFilled(title, content);
    Db& db = *m_session.db;
    qint64 key = -1;
    db.transaction([&] {
        // Two clients of one user recording the same entry at once: one wins.
        db.lock(Lock::BaseData, LockOn::table(kTable));
        const ColumnValues values{{QStringLiteral("标题"), title},
                                  {QStringLiteral("内容"), content},
                                  {QStringLiteral("日期"), day},
                                  {QStringLiteral("人员"), m_session.user.name}};
        // Compare the values as they would be stored (trimmed, checked).
        const QVariantList v = db.convert(kTable, values);
        // The four converted values fill the ?s in the order 标题, 内容, 日期, 人员, the order in which
        // the values were listed.
        const qint64 same = db.scalar(QStringLiteral("SELECT count(*) FROM bwl WHERE 标题 = ? AND 内容 = ? AND "
                                                     "日期 = ? AND 人员 = ?"),
                                      v)
                                .toLongLong();
        if (same > 0) throw Refused(duplicateMessage());
        key = db.insert(kTable, values);
    });
    return key;
}

bool MemoService::modify(qint64 key, const QString& title, const QString& content)
{
    requireFilled(title, content);
    // The texts are checked first, so empty fields are refused even when there is no key.
    if (key < 0) return false;
    Db& db = *m_session.db;
    db.transaction([&] {
        // One row, and only one of the user's own: another user's equal entry stays.
        const int n = db.update(kTable, {{QStringLiteral("标题"), title}, {QStringLiteral("内容"), content}},
                                QStringLiteral("rid = ? AND 人员 = ?"), {key, m_session.user.name});
        // 0 rows when the entry has been deleted or belongs to another user.
        if (n != 1) throw Refused(rowGoneMessage());
    });
    return true;
}

void MemoService::remove(qint64 key)
{
    if (key < 0) throw Refused(noEntryMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        const RowSet row =
            db.select(QStringLiteral("SELECT 标题 FROM bwl WHERE rid = ? AND 人员 = ?"), {key, m_session.user.name});
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        // A row with a blank title is refused with the same message as having no entry.
        if (row.value(0, 0).toString().trimmed().isEmpty()) throw Refused(noEntryMessage());
        // The select in the same transaction has already shown that the row is the user's own, so
        // deleting by key alone is enough.
        db.deleteRow(kTable, key);
    });
}

}  // namespace arv
