#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/paged_list.h"
#include "data/session.h"

namespace arv {

class Db;

// What other areas may read of personnel's tables (zgxx, bm): names for
// their choice lists, the login row and a department's rights. No right is
// checked here: the caller's own action has checked it (the login has none).
namespace staff {

// Departments that have employees, each once, in order of first occurrence.
QStringList departmentsWithStaff(Db& db);
// Names of a department's employees, each once, in order of first occurrence.
QStringList namesIn(Db& db, const QString& department);
// Every unit of the department list (bm), each once, in table order.
QStringList unitNames(Db& db);
// Every department of the department list (bm), each once, in table order.
QStringList departmentNames(Db& db);
// The address of a unit (its first department row); empty when unknown.
QString unitAddress(Db& db, const QString& unit);
// The name of an employee who has one; empty when the employee is gone.
QString employeeName(Db& db, qint64 id);

// Employees who have a name (ID, 姓名, 所属部门, 所属单位; key ID), for
// choosing one.
ListQuery namedEmployeeListQuery();

// The first employee row of a department and name: what a login checks.
struct LoginRow {
    bool found = false;
    qint64 id = -1;
    QString unit;
    QVariant storedPassword;  // the stored hash; NULL when none was ever set
};
LoginRow loginRow(Db& db, const QString& department, const QString& name);
// Writes a new password hash over the value that was checked; false when the
// row changed meanwhile (another client) or is gone.
bool replacePassword(Db& db, qint64 id, const QVariant& checked, const QString& hash);
// The rights of a department of a unit; none without a department row.
Permissions departmentRights(Db& db, const QString& unit, const QString& department);

}  // namespace staff
}  // namespace arv
