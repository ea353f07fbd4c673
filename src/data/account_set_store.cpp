/*
 * Holds the engine-independent parts of the account-set store. It picks the SQLite or PostgreSQL
 * store from the settings. It restores a set from a backup file after checking the name, that the
 * set exists, the file, and optionally the set name recorded in the file. It also decides whether
 * a database is one of this system's account sets, checks names, builds a new schema with seed
 * rows in one transaction, and hands out connection names. Restoring replaces the contents through
 * replaceContents; a disk-full failure is reworded to say the set kept its old data.
 */
#include "data/account_set_store.h"

#include <QAtomicInteger>
#include <QSet>

#include "data/backup_file.h"
#include "data/db.h"
#include "data/ddl.h"
#include "data/errors.h"
#include "data/ident.h"
#include "data/schema.h"
#include "data/seed.h"

namespace arv {

// A settings problem is thrown as DbError before any connection is tried.
std::unique_ptr<AccountSetStore> AccountSetStore::fromSettings(const AppSettings& settings,
                                                               const DeploySettings& deploy)
{
    const QString why = settings.problem();
    if (!why.isEmpty()) throw DbError(why);
    // The engine is dereferenced only after problem() came back empty.
    if (*settings.engine() == Engine::Sqlite) return makeSqliteStore(settings.resolvedDataDir(), deploy);
    return makePostgresStore(settings.serverAddress, settings.port, deploy, settings.resolvedDataDir());
}

void AccountSetStore::restore(const QString& name, const QString& file, const CopyFinish& finish,
                              const CopyProgress& progress, OtherName other)
{
    checkName(name);
    if (!exists(name)) throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
    if (const QString why = backupFileProblem(file); !why.isEmpty()) throw Refused(why);
    // With OtherName::Refuse, a backup of a different set, or one that names no set, is rejected
    // before anything is read.
    if (other == OtherName::Refuse)
        if (const QString why = otherNameRefusal(name, file); !why.isEmpty()) throw Refused(why);
    try {
        restoreChecked(name, file, finish, progress);
    } catch (const DbError& e) {
        // When diskFullMessage returns an empty string, the original error is rethrown unchanged.
        // Otherwise the message says the set still holds its previous data.
        const QString full = diskFullMessage(e.message(), e.sqlState());
        if (full.isEmpty()) throw;
        throw DbError(QStringLiteral("帐套“%1”没有恢复，仍是原来的数据：%2").arg(name, full));
    }
}

QString AccountSetStore::otherNameRefusal(const QString& name, const QString& file)
{
    // An empty set name in the backup is refused separately from a mismatching one.
    const BackupInfo info = readBackupInfo(file);
    if (info.accountSet.isEmpty())
        return QStringLiteral("备份文件“%1”没有记明是哪个帐套的备份（较早的版本所做），没有用它恢复帐套“%2”！").arg(file, name);
    if (info.accountSet != name)
        return QStringLiteral("备份文件“%1”是帐套“%2”的备份，不是帐套“%3”的备份，没有用它恢复帐套“%3”！")
            .arg(file, info.accountSet, name);
    return {};
}

void AccountSetStore::restoreChecked(const QString& name, const QString& file, const CopyFinish& finish,
                                     const CopyProgress& progress)
{
    const std::unique_ptr<Db> source = openBackupFile(file);
    replaceContents(name, *source, finish, progress);
}

QString AccountSetStore::accountSetProblem(const Db& db, const QString& name, bool markRequired)
{
    // Table names are read from the engine's catalog. On PostgreSQL only the current schema's
    // tables count.
    const RowSet rs = db.select(db.engine() == Engine::Sqlite
                                    ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                                    : QStringLiteral("SELECT tablename FROM pg_catalog.pg_tables "
                                                     "WHERE schemaname = current_schema()"));
    QSet<QString> present;
    // Names are lowercased so the comparison ignores case.
    for (const QVariantList& row : rs.rows) present.insert(row.at(0).toString().toLower());
    // The first schema table that is missing is named in the refusal.
    for (const TableDef& t : schemaTables()) {
        if (!present.contains(t.name.toLower()))
            return QStringLiteral("数据库“%1”不是本系统的帐套（没有数据表 %2），本系统不会使用、改写或删除它！")
                .arg(name, t.name);
    }
    // The state-table mark is checked only when markRequired is set.
    if (markRequired && !present.contains(QString::fromLatin1(kStateTable)))
        return QStringLiteral("数据库“%1”没有本系统帐套的标记（数据表 %2）：如果它是较早版本建立的帐套，"
                              "请先用本系统登录一次，再执行此操作！").arg(name, QString::fromLatin1(kStateTable));
    return {};
}

void AccountSetStore::requireAccountSet(const Db& db, const QString& name, bool markRequired)
{
    if (const QString why = accountSetProblem(db, name, markRequired); !why.isEmpty()) throw Refused(why);
}

void AccountSetStore::checkName(const QString& name)
{
    const QString why = accountSetNameProblem(name);
    if (!why.isEmpty()) throw Refused(why);
}

void AccountSetStore::checkListable(const QString& name)
{
    // A name failing isAccountSetName is refused, because a set created under it would not be
    // listed.
    if (!isAccountSetName(name))
        throw Refused(QStringLiteral("帐套名称“%1”不符合帐套的列出规则：名称中须有“种植业”且其后至少还有一个字，"
                                     "或含有“tilwen”（不分大小写），否则建立后不会列出！").arg(name));
}

void AccountSetStore::buildSchema(Db& db, const QString& initialPassword)
{
    // DDL and seed rows go in one transaction, so a failed build leaves no half-made schema.
    db.transaction([&] {
        for (const QString& sql : createSchemaSql(db.engine())) db.exec(sql);
        insertSeedRows(db, initialPassword);
    });
}

// Reading uses the same connection as open.
std::unique_ptr<Db> AccountSetStore::openToRead(const QString& name) { return open(name); }

QString AccountSetStore::newConnectionName()
{
    // A static atomic counter keeps names unique across threads in one process. The first name is
    // "arv-1".
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("arv-%1").arg(++counter);
}

}  // namespace arv
