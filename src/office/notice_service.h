#pragma once
#include <QDate>
#include <QString>

#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// Notices to every user of the account set (tz). Publishing and withdrawing
// need the production-data right; reading does not.
class NoticeService {
public:
    explicit NoticeService(Session& session) : m_session(session) {}

    // Every notice in table order: 时间 (the day, yyyy-MM-dd), 标题, 内容 and the row key rid.
    RowSet all() const;
    // Publishes a notice dated today; returns its key.
    qint64 publish(const QString& title, const QString& text);
    // Withdraws the notice with this key (no key, or an entry without a title: refused).
    void withdraw(qint64 key);

    // The notices of the last seven days and today, whatever the user picked.
    struct Recent {
        QDate from;
        QDate to;
        RowSet rows;  // 时间, 标题, 内容, rid in table order
    };
    Recent recent() const;

    static QString emptyMessage();
    static QString nothingToWithdrawMessage();

private:
    Session& m_session;
};

}  // namespace arv
