#pragma once
#include <QString>
#include <QStringList>

#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// What 新增 takes: a unit, one of its departments and the unit's address.
struct NewDepartment {
    QString unit;        // 单位名称
    QString department;  // 部门名称
    QString address;     // 单位地址
};

// Units, their departments and the six permission flags of each (table bm).
// Every action needs the personnel permission of the current user.
class DepartmentService {
public:
    explicit DepartmentService(Session& session) : m_session(session) {}

    static QString noPermissionMessage();
    static QString incompleteMessage();
    static QString existsMessage();
    static QString inUseMessage();
    static QString noRowMessage();
    static QString lastPersonnelRightsMessage();

    // The flag columns in the order of the six check boxes.
    static const QStringList& flagColumns();
    // A flag grants only when it holds "是" (empty and NULL do not).
    static bool isGranted(const QVariant& value);
    static Permissions flagsOf(const RowSet& rows, int row);

    // All departments in table order: 单位名称, 部门名称, the six flags,
    // 单位地址 and the row key rid.
    RowSet list() const;
    // Adds a unit-department pair with every flag granted; returns its key.
    qint64 add(const NewDepartment& input);
    // Writes the six flags ("是"/"否") into the row with this key; the
    // personnel flag stays while no other department's employee holds it.
    void saveFlags(qint64 key, const Permissions& flags);
    // Deletes the row with this key unless an employee or a salary row still
    // names its unit and department.
    void remove(qint64 key);

private:
    void requirePermission() const;

    Session& m_session;
};

}  // namespace arv
