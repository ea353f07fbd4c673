#pragma once
#include <QString>

#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// The kinds of field work (table lggz) offered by the work records and the
// temporary-worker wages. Every action needs the basic production data
// permission of the current user, which is what opens the screen.
class WorkTypeService {
public:
    explicit WorkTypeService(Session& session) : m_session(session) {}

    static QString noPermissionMessage();
    static QString emptyMessage();
    static QString existsMessage();
    static QString noRowMessage();

    // All work types in table order: 工作 and the row key rid.
    RowSet list() const;
    // Adds a work type; returns its key.
    qint64 add(const QString& name);
    // Deletes the row with this key; a key below 0 or an empty entry is
    // refused. Work records and wage rows keep the text.
    void remove(qint64 key);

private:
    void requirePermission() const;

    Session& m_session;
};

}  // namespace arv
