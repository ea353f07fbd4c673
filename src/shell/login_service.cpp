#include "shell/login_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/password.h"
#include "personnel/staff_directory.h"

namespace arv {

QStringList LoginService::departments() const
{
    return staff::departmentsWithStaff(m_db);
}

QStringList LoginService::persons(const QString& department) const
{
    return staff::namesIn(m_db, department);
}

LoginService::Result LoginService::authenticate(const QString& department, const QString& name,
                                                const QString& password) const
{
    if (department.trimmed().isEmpty() || name.trimmed().isEmpty())
        throw Refused(QStringLiteral("请选择部门或人员!"));
    const staff::LoginRow row = staff::loginRow(m_db, department, name);
    // No matching employee is refused like a wrong password: nobody logs in
    // with a name cut down in the box or left over from another department.
    const QString wrong = QStringLiteral("密码不正确，请重新输入");
    const QString title = QStringLiteral("提示信息");
    if (!row.found) throw Refused(wrong, title);
    if (!verifyPassword(password, row.storedPassword.toString())) throw Refused(wrong, title);

    Result r;
    r.employeeId = row.id;
    r.user.unit = row.unit;
    r.user.department = department.trimmed();
    r.user.name = name.trimmed();
    r.permissions = permissionsOf(r.user.unit, r.user.department);
    return r;
}

Permissions LoginService::permissionsOf(const QString& unit, const QString& department) const
{
    return staff::departmentRights(m_db, unit, department);
}

}  // namespace arv
