#pragma once
#include <QString>

#include "data/rights.h"
#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// A one-column list of names (staff types, work types, ...): the table, the
// right it needs, its messages and how its screen looks. Each list is one
// such description; NameListService and NameListScreen do the rest.
struct NameList {
    QString table;                          // e.g. rylx
    QString column;                         // its one column, e.g. 人员类型
    Right right = Right::Personnel;         // the permission every action needs
    QString emptyMessage;                   // adding an empty name
    QString existsMessage;                  // adding a name that is there
    QString noRowMessage;                   // deleting without a row or an empty entry
    // Staff types look for the name first, so a stored empty entry answers an
    // empty input as a duplicate; work types refuse the empty input first.
    bool emptyCheckFirst = true;

    // The screen.
    QString objectName;
    QString caption;                        // window caption
    QString heading = {};                   // bold red line on top (none: no line)
    QString headingHint = {};
    QString group = {};                      // group box around list and inputs (none: no box)
    QString inputLabel;
    QString hint = {};                       // hover hint of the list, input and buttons
    QString exitCaption;
    int gridWidth = 240;
    int gridHeight = 200;
    bool minimizeButton = false;
    bool showListAfterDuplicate = false;    // a refused duplicate shows the whole list again
    QString addCaption = QStringLiteral("新增");
    bool onTop = true;                      // the window stays on top of the others
    // A second list shown right of this one in the same window (each in its
    // group box); the window then has one exit button below both.
    const NameList* beside = nullptr;
};

// Lists, adds and deletes the names of one NameList.
class NameListService {
public:
    NameListService(Session& session, const NameList& list) : m_session(session), m_list(list) {}

    // All names in table order: the list's column and the row key rid.
    RowSet list() const;
    // Adds the name, blanks around it removed; returns its key.
    qint64 add(const QString& name);
    // Deletes the row with this key; a key below 0 or an empty entry is
    // refused. Rows elsewhere that name the entry keep the text.
    void remove(qint64 key);

private:
    void requireRight() const;

    Session& m_session;
    const NameList& m_list;
};

}  // namespace arv
