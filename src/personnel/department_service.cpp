/*
 * Manages departments in table bm. It lists them with their six 是/否 permission flags, adds a unit
 * and department pair with every flag granted, rewrites a row's flags and deletes a row. Every
 * action first requires the personnel right. Writes run inside db.transaction, and each rule that
 * is broken is thrown as Refused. The column order of flagColumns() is the order used by flagsOf,
 * saveFlags and the screen's check boxes.
 */
#include "personnel/department_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "personnel/personnel_service.h"

namespace arv {

namespace {

const QString kTable = QStringLiteral("bm");

// Gives the text stored in the flag columns; isGranted reads it back.
QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

}  // namespace

QString DepartmentService::noPermissionMessage()
{
    return rightRefusal(Right::Personnel);
}

QString DepartmentService::incompleteMessage() { return QStringLiteral("请完整输入单位部门的三个信息！"); }

QString DepartmentService::existsMessage() { return QStringLiteral("要增加的单位部门已经存在，请重新输入！"); }

QString DepartmentService::lastPersonnelRightsMessage()
{
    return QStringLiteral("只有这个部门的职工有人员管理权限，不能取消它的人员管理权限！");
}

QString DepartmentService::inUseMessage() { return QStringLiteral("要删除的单位部门中还有职工信息！不能删除！"); }
QString DepartmentService::noRowMessage() { return QStringLiteral("请先在列表中选择要删除的单位部门！"); }

const QStringList& DepartmentService::flagColumns()
{
    static const QStringList columns = {QStringLiteral("人员管理权限"), QStringLiteral("资金管理权限"),
                                        QStringLiteral("生产数据权限"), QStringLiteral("生产管理权限"),
                                        QStringLiteral("进销存管理权限"), QStringLiteral("客户关系管理权限")};
    return columns;
}

bool DepartmentService::isGranted(const QVariant& value)
{
    // A null value, or any text other than 是 after trimming, counts as not granted.
    return !value.isNull() && value.toString().trimmed() == QStringLiteral("是");
}

Permissions DepartmentService::flagsOf(const RowSet& rows, int row)
{
    const QStringList& c = flagColumns();
    Permissions p;
    p.personnel = isGranted(rows.value(row, c[0]));
    p.funds = isGranted(rows.value(row, c[1]));
    p.productionData = isGranted(rows.value(row, c[2]));
    p.productionManagement = isGranted(rows.value(row, c[3]));
    p.inventory = isGranted(rows.value(row, c[4]));
    p.customers = isGranted(rows.value(row, c[5]));
    return p;
}

void DepartmentService::requirePermission() const
{
    requireRight(m_session, Right::Personnel);
}

RowSet DepartmentService::list() const
{
    requirePermission();
    // The six flag columns are placed between 部门名称 and 单位地址, and rid comes last, matching the
    // grid's column order.
    return m_session.db->select(QStringLiteral("SELECT 单位名称, 部门名称, %1, 单位地址, rid FROM bm ORDER BY rid")
                                    .arg(flagColumns().join(QStringLiteral(", "))));
}

qint64 DepartmentService::add(const NewDepartment& input)
{
    requirePermission();
    // Stored text is trimmed, so blanks alone count as nothing typed.
    const QString unit = input.unit.trimmed();
    const QString department = input.department.trimmed();
    const QString address = input.address.trimmed();
    // All three values are required; an address alone is not enough, nor a pair without one.
    if (unit.isEmpty() || department.isEmpty() || address.isEmpty()) throw Refused(incompleteMessage());

    Db& db = *m_session.db;
    qint64 key = -1;
    db.transaction([&] {
        // Two clients adding the same pair must not both pass the check.
        db.lock(Lock::BaseData, LockOn::table(QStringLiteral("bm")));
        // The duplicate check compares the trimmed unit and department with the stored values
        // exactly.
        const QVariant found = db.scalar(QStringLiteral("SELECT count(*) FROM bm WHERE 部门名称 = ? AND 单位名称 = ?"),
                                         {department, unit});
        if (found.toLongLong() > 0) throw Refused(existsMessage());
        ColumnValues values = {{QStringLiteral("部门名称"), department}};
        // A new department starts with all six permissions set to 是.
        for (const QString& flag : flagColumns()) values.append({flag, yesNo(true)});
        values.append({QStringLiteral("单位名称"), unit});
        values.append({QStringLiteral("单位地址"), address});
        key = db.insert(kTable, values);
    });
    return key;
}

void DepartmentService::saveFlags(qint64 key, const Permissions& flags)
{
    requirePermission();
    const QStringList& c = flagColumns();
    const ColumnValues values = {{c[0], yesNo(flags.personnel)},       {c[1], yesNo(flags.funds)},
                                 {c[2], yesNo(flags.productionData)},  {c[3], yesNo(flags.productionManagement)},
                                 {c[4], yesNo(flags.inventory)},       {c[5], yesNo(flags.customers)}};
    Db& db = *m_session.db;
    db.transaction([&] {
        // The last employees with the personnel permission keep it.
        db.lock(Lock::BaseData, LockOn::Personnel);
        // The save is refused only when personnel is being cleared, someone holds that right now,
        // and personnelHolders(db, -1, key) returns zero. When nobody holds the right at all, the
        // save goes through.
        if (!flags.personnel && PersonnelService::personnelHolders(db) > 0
            && PersonnelService::personnelHolders(db, -1, key) == 0)
            throw Refused(lastPersonnelRightsMessage());
        db.updateRow(kTable, key, values);
    });
}

void DepartmentService::remove(qint64 key)
{
    requirePermission();
    Db& db = *m_session.db;
    db.transaction([&] {
        // The unit and department are read inside the transaction, so a row deleted in the
        // meantime is refused rather than compared.
        const RowSet row = db.select(QStringLiteral("SELECT 单位名称, 部门名称 FROM bm WHERE rid = ?"), {key});
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        const QVariantList pair = {row.value(0, 0), row.value(0, 1)};
        const QString where = QStringLiteral(" WHERE 所属单位 = ? AND 所属部门 = ?");
        // The pair is matched against 所属单位 and 所属部门 in both zgxx and gzxx.
        const bool employees = db.scalar(QStringLiteral("SELECT count(*) FROM zgxx") + where, pair).toLongLong() > 0;
        const bool salaries = db.scalar(QStringLiteral("SELECT count(*) FROM gzxx") + where, pair).toLongLong() > 0;
        // Any matching employee or salary row blocks the delete.
        if (employees || salaries) throw Refused(inUseMessage());
        db.deleteRow(kTable, key);
    });
}

}  // namespace arv
