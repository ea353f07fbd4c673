#pragma once
#include <memory>
#include "data/rights.h"
#include <QString>
#include <QStringList>
#include <optional>

#include "data/paged_list.h"
#include "data/row_set.h"

namespace arv {

class Db;
struct Session;

// Unit, department and staff type of an employee: the three filters of the
// personnel screen, the three lists of a transfer, and (with the name) the
// link between an employee record and his salary row.
struct StaffPlace {
    QString unit;        // 所属单位
    QString department;  // 所属部门
    QString type;        // 所属类型
};

// The seven typed fields of an employee record.
struct EmployeeInput {
    QString name;       // 姓名
    QString sex;        // 性别
    QString birth;      // 出生年月
    QString post;       // 职务
    QString title;      // 职称
    QString education;  // 学历
    QString idCard;     // 身份证
};

// Employee records (zgxx) with their salary rows (gzxx): listing, adding,
// changing, transferring and deleting. Each action is one transaction and
// needs the personnel permission.
class PersonnelService {
public:
    explicit PersonnelService(Session& session);

    static QString missingInputMessage() { return QStringLiteral("请输入职工信息！"); }
    static QString birthFormatMessage() { return QStringLiteral("出生年月格式错误，正确格式“2015-01-01”"); }
    static QString lastEmployeeMessage()
    {
        return QStringLiteral("系统管理员请建立新单位、部门后调动和修改，否则将无法登陆系统！");
    }
    static QString noSelectionMessage() { return QStringLiteral("请选择一条职工信息！"); }
    static QString noPermissionMessage() { return rightRefusal(Right::Personnel); }
    static QString noReadPermissionMessage()
    {
        return QStringLiteral("您没有人员管理或资金管理权限，不能查看职工信息！");
    }
    static QString unitMissingMessage() { return QStringLiteral("请选择职工所属的单位！"); }
    static QString unknownPlaceMessage(const QString& unit, const QString& department);
    static QString unknownTypeMessage(const QString& type);
    static QString idCardMessage() { return QStringLiteral("身份证号码应为15位或18位数字（18位的最后一位可以是X）！"); }
    static QString lastPersonnelHolderMessage()
    {
        return QStringLiteral("这是最后一个有人员管理权限的职工，不能调离或删除，否则将无人能管理人员！");
    }

    // The columns a list shows: every column of zgxx but the password.
    static QStringList listColumns();

    // Employees who hold the personnel permission through the department row
    // of their unit, leaving out one employee and one department row (-1: none).
    static qint64 personnelHolders(Db& db, qint64 exceptEmployee = -1, qint64 exceptDepartmentRow = -1);

    // The reads need the personnel or the funds permission, like the menu.
    // All employees, in table order.
    RowSet employees() const;
    // The employees of exactly this unit, department and type.
    RowSet employees(const StaffPlace& place) const;
    // The employees the list shows, paged (all, or exactly this place),
    // in ID order until a title is clicked.
    ListQuery employeeList(const std::optional<StaffPlace>& place) const;
    // The same list, read from the account set.
    std::shared_ptr<PagedList> employeePages(const std::optional<StaffPlace>& place) const;
    // One employee by key (no row when it is gone).
    RowSet employee(qint64 id) const;

    // Filter lists: the unit of every department row (a unit once per
    // department), the departments of one unit, the staff types.
    QStringList unitPerDepartmentRow() const;
    QStringList departmentsOf(const QString& unit) const;
    QStringList staffTypes() const;
    // Transfer lists: each unit, each department (of any unit), each type once.
    QStringList distinctUnits() const;
    QStringList distinctDepartments() const;
    QStringList distinctStaffTypes() const;

    // Adds an employee at `place` (a unit-department pair of bm and a staff
    // type of rylx) with the initial password and a salary row of zeros dated
    // today; returns his ID.
    qint64 addEmployee(const StaffPlace& place, const EmployeeInput& input);
    // Writes the typed fields into employee `id` (none when id < 0) and
    // renames his salary row.
    void modifyEmployee(qint64 id, const EmployeeInput& input);
    // Moves employee `id` and his salary row to another existing place; the
    // last holder of the personnel permission cannot move out of it.
    void transferEmployee(qint64 id, const StaffPlace& to);
    // Deletes employee `id` and his salary row; the last employee of the
    // account set and the last holder of the personnel permission stay.
    void deleteEmployee(qint64 id);

private:
    void requirePermission() const;
    void requireReadPermission() const;
    static void checkBirth(const QString& birth);
    static void checkIdCard(const QString& idCard);
    // Refuses a place whose unit-department pair or staff type does not exist.
    void checkPlace(const StaffPlace& place) const;
    // Key of the salary row linked to this employee row, -1 without one.
    qint64 salaryRowOf(const RowSet& employee) const;

    Session& m_session;
};

}  // namespace arv
