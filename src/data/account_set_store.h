#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "data/account_set_copy.h"
#include "data/engine.h"
#include "data/settings.h"

namespace arv {

class Db;

// The account sets of one engine. Every name is checked before it touches
// the disk or the server.
class AccountSetStore {
public:
    virtual ~AccountSetStore() = default;

    virtual Engine engine() const = 0;
    // Names that count as account sets, in creation order.
    virtual QStringList list() = 0;
    // Only names the listing rule shows count: drop and open refuse any other
    // database or file as "不存在".
    virtual bool exists(const QString& name) = 0;
    // Tables and seed rows in one step: a failure leaves nothing behind.
    // `fill` runs on the new set before it is listed (a copy's rows): the set
    // is listed whole or not at all, also when the process is killed.
    virtual void create(const QString& name, const std::function<void(Db&)>& fill = {}) = 0;
    // Refused while another client has the account set open.
    virtual void drop(const QString& name) = 0;
    // An open connection to the account set (an error when it does not exist).
    virtual std::unique_ptr<Db> open(const QString& name) = 0;
    // A connection that only reads (the summary): as open(), without the
    // whole-file check a writing client gets (damage shows as a read error).
    virtual std::unique_ptr<Db> openToRead(const QString& name);

    // Writes a backup file of the account set at `file` (see backup_file.h),
    // never into a data folder or over a database file; a failure leaves no
    // file behind and an older file there untouched.
    virtual void backup(const QString& name, const QString& file, const CopyProgress& progress = {}) = 0;
    // Replaces every table of the account set with the contents of `source`
    // in one transaction, `finish` running inside it. Refused while another
    // client, this process included, has the account set open.
    virtual void replaceContents(const QString& name, const Db& source, const CopyFinish& finish = {},
                                 const CopyProgress& progress = {}) = 0;
    // Whether a restore takes the backup of another account set, or one that
    // names none (made before backups named theirs).
    enum class OtherName { Refuse, Allow };
    // Checks the backup file before anything is touched (Refused with the
    // reason, also for the backup of another account set unless allowed), then
    // replaces the contents with it. A full disk fails in Chinese and changes nothing.
    void restore(const QString& name, const QString& file, const CopyFinish& finish = {},
                 const CopyProgress& progress = {}, OtherName other = OtherName::Refuse);
    static QString inUseForRestoreMessage() { return QStringLiteral("帐套正在被其他用户使用，无法恢复！"); }
    // Empty when `file` (checked) is a backup of the account set `name`, else
    // why a restore needs the explicit consent.
    static QString otherNameRefusal(const QString& name, const QString& file);
    // Runs `work` on a connection to the account set while no other client,
    // this process included, has it open; Refused with `inUse` otherwise (also
    // when a client that connected meanwhile holds a table). On the embedded
    // engine no client can open the set until `work` has ended.
    virtual void changeAlone(const QString& name, const std::function<void(Db&)>& work, const QString& inUse) = 0;
    static QString inUseForImportMessage() { return QStringLiteral("帐套正在被其他用户使用，无法导入！"); }

    // Why the open database `name` is not an account set of this system, or
    // empty when it is: it has the schema's tables and, with `markRequired`,
    // the internal state table (the mark; open() adds it to sets made before
    // it existed). Drop, restore, import and copy act only on account sets.
    static QString accountSetProblem(const Db& db, const QString& name, bool markRequired = true);
    // Refuses (Refused) what accountSetProblem() finds.
    static void requireAccountSet(const Db& db, const QString& name, bool markRequired = true);

    // The store the settings describe; throws DbError when they are unusable.
    static std::unique_ptr<AccountSetStore> fromSettings(const AppSettings& settings,
                                                         const DeploySettings& deploy);

protected:
    // The restore of a checked backup file.
    virtual void restoreChecked(const QString& name, const QString& file, const CopyFinish& finish,
                                const CopyProgress& progress);
    // Refuses a name that may not be used (Refused with the reason).
    static void checkName(const QString& name);
    // Refuses a name the listing rule would hide: it could be made but never listed.
    static void checkListable(const QString& name);
    // Creates the tables and seed rows on an open, empty database.
    static void buildSchema(Db& db, const QString& initialPassword);
    static QString newConnectionName();
};

std::unique_ptr<AccountSetStore> makeSqliteStore(const QString& dataDir, const DeploySettings& deploy);
// `dataDir`: the embedded engine's data folder of the same settings, where no backup may go.
std::unique_ptr<AccountSetStore> makePostgresStore(const QString& host, int port, const DeploySettings& deploy,
                                                   const QString& dataDir = {});

}  // namespace arv
