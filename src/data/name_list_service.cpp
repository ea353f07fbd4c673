/*
 * Carries out the actions of one NameList against its table. The list's right is checked before
 * each action, and each write runs inside one transaction.
 */
#include "data/name_list_service.h"

#include "data/db.h"
#include "data/errors.h"

namespace arv {

void NameListService::requireRight() const
{
    arv::requireRight(m_session, m_list.right);
}

RowSet NameListService::list() const
{
    requireRight();
    // Table and column come from the compiled-in description, never from the user.
    return m_session.db->select(QStringLiteral("SELECT %1, rid FROM %2 ORDER BY rid").arg(m_list.column, m_list.table));
}

qint64 NameListService::add(const QString& name)
{
    requireRight();
    // Stored text is trimmed, so blanks alone would store an empty entry.
    const QString entry = name.trimmed();
    if (m_list.emptyCheckFirst && entry.isEmpty()) throw Refused(m_list.emptyMessage);
    Db& db = *m_session.db;
    qint64 key = -1;
    db.transaction([&] {
        // The lock is taken before the count, so the duplicate check and the insert both run while
        // it is held.
        db.lock(Lock::BaseData, LockOn::table(m_list.table));
        const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(m_list.table, m_list.column);
        if (db.scalar(count, {entry}).toLongLong() > 0) throw Refused(m_list.existsMessage);
        // This test is reached for an empty input only when emptyCheckFirst is false; a stored
        // empty entry will already have refused it as a duplicate.
        if (entry.isEmpty()) throw Refused(m_list.emptyMessage);
        key = db.insert(m_list.table, {{m_list.column, entry}});
    });
    return key;
}

void NameListService::remove(qint64 key)
{
    requireRight();
    if (key < 0) throw Refused(m_list.noRowMessage);
    Db& db = *m_session.db;
    db.transaction([&] {
        const RowSet row =
            db.select(QStringLiteral("SELECT %1 FROM %2 WHERE rid = ?").arg(m_list.column, m_list.table), {key});
        // No row means another client deleted it, or changed its key, after the list was shown.
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        // A stored entry that is empty or holds only blanks cannot be deleted here.
        if (row.value(0, 0).toString().trimmed().isEmpty()) throw Refused(m_list.noRowMessage);
        db.deleteRow(m_list.table, key);
    });
}

}  // namespace arv
