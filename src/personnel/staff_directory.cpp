/*
 * Read-only queries over the employee table zgxx and the department list bm, plus the one password
 * write; every function takes the Db from its caller. The list readers pass their rows through
 * distinctTexts, and a login reads a LoginRow whose storedPassword is later handed back to
 * replacePassword as the value to compare against.
 */
#include "personnel/staff_directory.h"

#include "data/db.h"
#include "data/list_fields.h"
#include "personnel/department_service.h"

namespace arv::staff {

QStringList departmentsWithStaff(Db& db)
{
    // Ordering by ID makes each department's first occurrence the one on its earliest employee
    // row.
    return distinctTexts(db.select(QStringLiteral("SELECT 所属部门 FROM zgxx ORDER BY \"ID\"")));
}

QStringList namesIn(Db& db, const QString& department)
{
    return distinctTexts(
        db.select(QStringLiteral("SELECT 姓名 FROM zgxx WHERE 所属部门 = ? ORDER BY \"ID\""), {department}));
}

QStringList unitNames(Db& db)
{
    return distinctTexts(db.select(QStringLiteral("SELECT 单位名称 FROM bm ORDER BY rid")));
}

QStringList departmentNames(Db& db)
{
    return distinctTexts(db.select(QStringLiteral("SELECT 部门名称 FROM bm ORDER BY rid")));
}

QString unitAddress(Db& db, const QString& unit)
{
    // Ordering by rid makes the earliest bm row of the unit supply the address; a NULL value turns
    // into empty text through toString and trimmed.
    return db.scalar(QStringLiteral("SELECT 单位地址 FROM bm WHERE 单位名称 = ? ORDER BY rid"), {unit})
        .toString()
        .trimmed();
}

QString employeeName(Db& db, qint64 id)
{
    // A blank or whitespace-only name is treated like a missing employee, so both cases give empty
    // text.
    return db.scalar(QStringLiteral("SELECT 姓名 FROM zgxx WHERE \"ID\" = ? AND COALESCE(TRIM(姓名), '') <> ''"),
                     {id})
        .toString()
        .trimmed();
}

ListQuery namedEmployeeListQuery()
{
    ListQuery q;
    q.from = QStringLiteral("zgxx");
    q.where = QStringLiteral("COALESCE(TRIM(姓名), '') <> ''");
    q.fields = {{QStringLiteral("ID"), QStringLiteral("\"ID\""), {}, ListFieldKind::Number, false},
                textField(QStringLiteral("姓名")), textField(QStringLiteral("所属部门")),
                textField(QStringLiteral("所属单位"))};
    q.keyField = QStringLiteral("ID");
    return q;
}

LoginRow loginRow(Db& db, const QString& department, const QString& name)
{
    const RowSet rows = db.select(
        QStringLiteral("SELECT \"ID\", 所属单位, 密码 FROM zgxx WHERE 所属部门 = ? AND 姓名 = ? ORDER BY \"ID\""),
        {department, name});
    LoginRow r;
    if (rows.isEmpty()) return r;
    r.found = true;
    r.id = rows.value(0, 0).toLongLong();
    r.unit = rows.value(0, 1).toString().trimmed();
    r.storedPassword = rows.value(0, 2);
    return r;
}

bool replacePassword(Db& db, qint64 id, const QVariant& checked, const QString& hash)
{
    // A NULL stored password never matches with `=` in SQL, so a null checked value switches to IS
    // NULL and no second parameter is bound. The update only counts when exactly one row still
    // holds the checked value, so a row that changed or is gone gives false.
    const QString where = checked.isNull() ? QStringLiteral("\"ID\" = ? AND 密码 IS NULL")
                                           : QStringLiteral("\"ID\" = ? AND 密码 = ?");
    QVariantList params{id};
    if (!checked.isNull()) params << checked;
    return db.update(QStringLiteral("zgxx"), {{QStringLiteral("密码"), hash}}, where, params) == 1;
}

Permissions departmentRights(Db& db, const QString& unit, const QString& department)
{
    // COALESCE lets an empty unit argument match rows whose unit is NULL. The selected columns
    // come from DepartmentService::flagColumns, so they line up with what flagsOf reads from row
    // 0.
    const RowSet rows = db.select(QStringLiteral("SELECT %1 FROM bm WHERE 部门名称 = ? AND COALESCE(单位名称, '') = ? "
                                                 "ORDER BY rid")
                                      .arg(DepartmentService::flagColumns().join(QStringLiteral(", "))),
                                  {department, unit});
    return rows.isEmpty() ? Permissions{} : DepartmentService::flagsOf(rows, 0);
}

}  // namespace arv::staff
