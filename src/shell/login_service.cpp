#include "shell/login_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/password.h"

namespace arv {

namespace {
QStringList distinctTexts(const RowSet& rows)
{
    QStringList out;
    for (const QVariantList& row : rows.rows) {
        const QString text = row.value(0).toString().trimmed();
        if (!text.isEmpty() && !out.contains(text)) out << text;
    }
    return out;
}

bool granted(const QVariant& flag) { return flag.toString().trimmed() == QStringLiteral("是"); }
}  // namespace

QStringList LoginService::departments() const
{
    return distinctTexts(m_db.select(QStringLiteral("SELECT 所属部门 FROM zgxx ORDER BY \"ID\"")));
}

QStringList LoginService::persons(const QString& department) const
{
    return distinctTexts(
        m_db.select(QStringLiteral("SELECT 姓名 FROM zgxx WHERE 所属部门 = ? ORDER BY \"ID\""), {department}));
}

LoginService::Result LoginService::authenticate(const QString& department, const QString& name,
                                                const QString& password) const
{
    if (department.trimmed().isEmpty() || name.trimmed().isEmpty())
        throw Refused(QStringLiteral("请选择部门或人员!"));
    const RowSet rows = m_db.select(
        QStringLiteral("SELECT \"ID\", 所属单位, 密码 FROM zgxx WHERE 所属部门 = ? AND 姓名 = ? ORDER BY \"ID\""),
        {department, name});
    // No matching employee is refused like a wrong password: nobody logs in
    // with a name cut down in the box or left over from another department.
    const QString wrong = QStringLiteral("密码不正确，请重新输入");
    const QString title = QStringLiteral("提示信息");
    if (rows.isEmpty()) throw Refused(wrong, title);
    if (!verifyPassword(password, rows.value(0, 2).toString())) throw Refused(wrong, title);

    Result r;
    r.employeeId = rows.value(0, 0).toLongLong();
    r.user.unit = rows.value(0, 1).toString().trimmed();
    r.user.department = department.trimmed();
    r.user.name = name.trimmed();
    r.permissions = permissionsOf(r.user.unit, r.user.department);
    return r;
}

Permissions LoginService::permissionsOf(const QString& unit, const QString& department) const
{
    const RowSet rows = m_db.select(
        QStringLiteral("SELECT 人员管理权限, 资金管理权限, 生产数据权限, 生产管理权限, 进销存管理权限, "
                       "客户关系管理权限 FROM bm WHERE 部门名称 = ? AND COALESCE(单位名称, '') = ? ORDER BY rid"),
        {department, unit});
    Permissions p;
    if (rows.isEmpty()) return p;
    p.personnel = granted(rows.value(0, 0));
    p.funds = granted(rows.value(0, 1));
    p.productionData = granted(rows.value(0, 2));
    p.productionManagement = granted(rows.value(0, 3));
    p.inventory = granted(rows.value(0, 4));
    p.customers = granted(rows.value(0, 5));
    return p;
}

}  // namespace arv
