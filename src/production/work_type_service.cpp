/*
 * Lists, adds and removes work types in table lggz (column 工作, key rid), and holds their message
 * texts. Each public call first checks the production data right. Add and remove run their check
 * and their change inside one db transaction, and a Refused thrown there ends the call with that
 * message.
 */
#include "production/work_type_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"

namespace arv {

QString WorkTypeService::noPermissionMessage() { return rightRefusal(Right::ProductionData); }

QString WorkTypeService::emptyMessage() { return QStringLiteral("请输入工作种类！"); }

QString WorkTypeService::existsMessage() { return QStringLiteral("已经有同名工作种类，请勿重复增加！"); }

QString WorkTypeService::noRowMessage() { return QStringLiteral("已经没有可删除的记录了！"); }

void WorkTypeService::requirePermission() const
{
    requireRight(m_session, Right::ProductionData);
}

RowSet WorkTypeService::list() const
{
    requirePermission();
    return m_session.db->select(QStringLiteral("SELECT 工作, rid FROM lggz ORDER BY rid"));
}

qint64 WorkTypeService::add(const QString& name)
{
    requirePermission();
    // Stored text is trimmed, so blanks alone would store an empty entry.
    const QString work = name.trimmed();
    // A blank name is refused before any lock or transaction is taken.
    if (work.isEmpty()) throw Refused(emptyMessage());
    Db& db = *m_session.db;
    qint64 key = -1;
    db.transaction([&] {
        // The lock is taken before the duplicate count, so the check and the insert both happen
        // under it.
        db.lock(Lock::BaseData, QStringLiteral("lggz"));
        if (db.scalar(QStringLiteral("SELECT count(*) FROM lggz WHERE 工作 = ?"), {work}).toLongLong() > 0)
            throw Refused(existsMessage());
        key = db.insert(QStringLiteral("lggz"), {{QStringLiteral("工作"), work}});
    });
    return key;
}

void WorkTypeService::remove(qint64 key)
{
    requirePermission();
    if (key < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        const RowSet row = db.select(QStringLiteral("SELECT 工作 FROM lggz WHERE rid = ?"), {key});
        // The row may have been deleted since the list was shown.
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        // A blank entry is refused with the same text as no selection and is not deleted.
        if (row.value(0, 0).toString().trimmed().isEmpty()) throw Refused(noRowMessage());
        db.deleteRow(QStringLiteral("lggz"), key);
    });
}

}  // namespace arv
