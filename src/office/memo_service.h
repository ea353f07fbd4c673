#pragma once
#include <QDate>
#include <QString>

#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// The personal memo (bwl): every user sees and changes only the entries
// whose 人员 is the user's own name.
class MemoService {
public:
    explicit MemoService(Session& session) : m_session(session) {}

    // The user's entries of every day: 标题, 内容, 日期 and the row key rid, in table order.
    RowSet all() const;
    // The user's entries of one day.
    RowSet ofDay(const QDate& day) const;

    // Records an entry on the day; an equal entry (title, content, day) of
    // the user is refused. Returns its key.
    qint64 record(const QDate& day, const QString& title, const QString& content);
    // Changes title and content of the user's entry with this key; false when
    // there is no entry to change (no key).
    bool modify(qint64 key, const QString& title, const QString& content);
    // Deletes the user's entry with this key.
    void remove(qint64 key);

    static QString incompleteMessage();
    static QString duplicateMessage();
    static QString noEntryMessage();

private:
    RowSet entries(const QString& where, const QVariantList& params) const;
    void requireFilled(const QString& title, const QString& content) const;

    Session& m_session;
};

}  // namespace arv
