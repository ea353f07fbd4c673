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

std::unique_ptr<AccountSetStore> AccountSetStore::fromSettings(const AppSettings& settings,
                                                               const DeploySettings& deploy)
{
    const QString why = settings.problem();
    if (!why.isEmpty()) throw DbError(why);
    if (*settings.engine() == Engine::Sqlite) return makeSqliteStore(settings.resolvedDataDir(), deploy);
    return makePostgresStore(settings.serverAddress, settings.port, deploy);
}

void AccountSetStore::restore(const QString& name, const QString& file, const CopyFinish& finish,
                              const CopyProgress& progress)
{
    checkName(name);
    if (!exists(name)) throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
    if (const QString why = backupFileProblem(file); !why.isEmpty()) throw Refused(why);
    const std::unique_ptr<Db> source = openBackupFile(file);
    replaceContents(name, *source, finish, progress);
}

QString AccountSetStore::accountSetProblem(const Db& db, const QString& name, bool markRequired)
{
    const RowSet rs = db.select(db.engine() == Engine::Sqlite
                                    ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                                    : QStringLiteral("SELECT tablename FROM pg_catalog.pg_tables "
                                                     "WHERE schemaname = current_schema()"));
    QSet<QString> present;
    for (const QVariantList& row : rs.rows) present.insert(row.at(0).toString().toLower());
    for (const TableDef& t : schemaTables()) {
        if (!present.contains(t.name.toLower()))
            return QStringLiteral("数据库“%1”不是本系统的帐套（没有数据表 %2），本系统不会使用、改写或删除它！")
                .arg(name, t.name);
    }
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
    if (!isAccountSetName(name))
        throw Refused(QStringLiteral("帐套名称“%1”不符合帐套的列出规则：名称中须有“种植业”且其后至少还有一个字，"
                                     "或含有“tilwen”（不分大小写），否则建立后不会列出！").arg(name));
}

void AccountSetStore::buildSchema(Db& db, const QString& initialPassword)
{
    db.transaction([&] {
        for (const QString& sql : createSchemaSql(db.engine())) db.exec(sql);
        insertSeedRows(db, initialPassword);
    });
}

std::unique_ptr<Db> AccountSetStore::openToRead(const QString& name) { return open(name); }

QString AccountSetStore::newConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("arv-%1").arg(++counter);
}

}  // namespace arv
