/*
 * Checks and writes for the staff type table rylx. Each public action first calls
 * requirePermission, which requires the personnel right through requireRight. Both writes run
 * inside one db.transaction, so a Refused thrown inside the transaction happens before anything is
 * inserted or deleted.
 */
#include "personnel/staff_type_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"

namespace arv {

QString StaffTypeService::noPermissionMessage() { return rightRefusal(Right::Personnel); }

QString StaffTypeService::existsMessage() { return QStringLiteral("要增加的类型已经存在，请重新输入'职工类型'！"); }

QString StaffTypeService::emptyMessage() { return QStringLiteral("请输入职工类型！"); }

QString StaffTypeService::noRowMessage() { return QStringLiteral("请选择一条记录了！"); }

void StaffTypeService::requirePermission() const
{
    requireRight(m_session, Right::Personnel);
}

RowSet StaffTypeService::list() const
{
    requirePermission();
    return m_session.db->select(QStringLiteral("SELECT 人员类型, rid FROM rylx ORDER BY rid"));
}

qint64 StaffTypeService::add(const QString& name)
{
    requirePermission();
    const QString type = name.trimmed();
    Db& db = *m_session.db;
    qint64 key = -1;
    db.transaction([&] {
        // The lock is taken before the duplicate count, so the count and the insert both run while
        // the lock is held.
        db.lock(Lock::BaseData, QStringLiteral("rylx"));
        if (db.scalar(QStringLiteral("SELECT count(*) FROM rylx WHERE 人员类型 = ?"), {type}).toLongLong() > 0)
            throw Refused(existsMessage());
        if (type.isEmpty()) throw Refused(emptyMessage());
        key = db.insert(QStringLiteral("rylx"), {{QStringLiteral("人员类型"), type}});
    });
    return key;
}

void StaffTypeService::remove(qint64 key)
{
    requirePermission();
    if (key < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        const RowSet row = db.select(QStringLiteral("SELECT 人员类型 FROM rylx WHERE rid = ?"), {key});
        // The row is read again inside the transaction, so a type that another client deleted
        // after the list was shown is refused.
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        // A row whose stored type is blank counts as no selection and gets the same message as a
        // negative key.
        if (row.value(0, 0).toString().trimmed().isEmpty()) throw Refused(noRowMessage());
        db.deleteRow(QStringLiteral("rylx"), key);
    });
}

}  // namespace arv
