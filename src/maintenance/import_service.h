#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "data/account_set_copy.h"

namespace arv {

class AccountSetStore;
struct Session;

// One item of the base-data import: its check box and the table it copies.
struct ImportItem {
    QString caption;
    QString table;
};

// Copies base data from one account set into another: each chosen item's
// table in the target is emptied and filled with the source's rows, keys
// included, all in one transaction on the target; numbering continues after
// the highest copied key. Nobody else may have the target open meanwhile.
class ImportService {
public:
    ImportService(const Session& session, AccountSetStore& store) : m_session(session), m_store(store) {}

    // The nine items in the order they are copied.
    static const QList<ImportItem>& items();
    static QString doneMessage() { return QStringLiteral("导入完成！"); }
    // The refusals of a choice, before its question is asked.
    static void checkChoice(const QString& source, const QString& target, const QStringList& tables);

    static QString currentSetMessage() { return QStringLiteral("不能导入到当前正在使用的帐套！请登录其他帐套后再导入。"); }
    // The refusals of a choice for this session: the right, the choice, the current set as target.
    void check(const QString& source, const QString& target, const QStringList& tables) const;

    // `tables`: the chosen items' tables, in any order. Refused while another
    // client has the target open. Returns the done message after the commit.
    QString importItems(const QString& source, const QString& target, const QStringList& tables,
                        const CopyProgress& progress = {});

private:
    const Session& m_session;
    AccountSetStore& m_store;
};

// The same without a session (arvctl): no right to check.
QString importBaseData(AccountSetStore& store, const QString& source, const QString& target, const QStringList& tables,
                       const CopyProgress& progress = {});

}  // namespace arv
