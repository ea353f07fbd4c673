#pragma once
#include <QString>

#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// The staff types employees are given (table rylx). Every action needs the
// personnel permission of the current user.
class StaffTypeService {
public:
    explicit StaffTypeService(Session& session) : m_session(session) {}

    static QString noPermissionMessage();
    static QString existsMessage();
    static QString emptyMessage();
    static QString noRowMessage();

    // All staff types in table order: 人员类型 and the row key rid.
    RowSet list() const;
    // Adds a staff type; returns its key. The duplicate check comes before the
    // empty check, so a stored empty type answers an empty input as a duplicate.
    qint64 add(const QString& name);
    // Deletes the row with this key; a key below 0 or an empty type is refused.
    // Employees of the type keep the text.
    void remove(qint64 key);

private:
    void requirePermission() const;

    Session& m_session;
};

}  // namespace arv
