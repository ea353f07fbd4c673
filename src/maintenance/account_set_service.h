#pragma once
#include <QString>
#include <QStringList>

#include "data/account_set_copy.h"

namespace arv {

class AccountSetStore;
struct Session;

// The account-set maintenance of the data menu: the list, creation and
// deletion of account sets, backup and restore. Every action needs the
// production-data right, the right that enables the menu.
class AccountSetService {
public:
    AccountSetService(const Session& session, AccountSetStore& store) : m_session(session), m_store(store) {}

    static QString prefix() { return QStringLiteral("种植业_"); }
    static QString currentSetMessage() { return QStringLiteral("不能删除当前正在使用的帐套！"); }

    QStringList list();
    // Creates "种植业_" + the typed text; returns the message to show.
    QString create(const QString& typed);
    // The refusals of a deletion, before its question is asked.
    void checkDrop(const QString& name, int listed);
    // Deletes the chosen account set (`listed`: how many the list shows); returns the message to show.
    QString drop(const QString& name, int listed);

    // Backup of the current account set to `file`.
    void backup(const QString& file, const CopyProgress& progress = {});
    // Checks a backup file for a restore into `name` without touching anything
    // (Refused with the reason). Returns the question to ask first when the
    // file is the backup of another account set or names none, else empty.
    QString previewRestore(const QString& name, const QString& file);
    // Replaces the account set with the backup file; the kept funds totals are
    // recomputed in the same transaction. `otherNameConfirmed`: the user said
    // yes to the question of previewRestore (without it such a file is refused).
    // The caller has released its own connections to the account set first.
    void restore(const QString& name, const QString& file, bool otherNameConfirmed,
                 const CopyProgress& progress = {});

private:
    const Session& m_session;
    AccountSetStore& m_store;
};

}  // namespace arv
