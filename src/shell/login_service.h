#pragma once
#include <QStringList>

#include "data/session.h"

namespace arv {

class Db;

// Who may log in to an account set: the employees of zgxx, with the flags of
// their department in bm.
class LoginService {
public:
    explicit LoginService(Db& db) : m_db(db) {}

    // Departments that have employees, each once, in order of first occurrence.
    QStringList departments() const;
    // Names of a department's employees, each once, in order of first occurrence.
    QStringList persons(const QString& department) const;

    struct Result {
        qint64 employeeId = -1;
        CurrentUser user;
        Permissions permissions;
    };
    // Refuses with the login's messages when a box is empty, no employee
    // matches or the password is wrong; the first employee row decides.
    Result authenticate(const QString& department, const QString& name, const QString& password) const;

    // The flags of a department of a unit; none set without a bm row.
    Permissions permissionsOf(const QString& unit, const QString& department) const;

private:
    Db& m_db;
};

}  // namespace arv
