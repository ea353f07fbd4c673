#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/account_set_store.h"
#include "data/backup_file.h"
#include "data/collation.h"
#include "data/db.h"
#include "data/schema_upgrade.h"
#include "data/errors.h"
#include "data/file_reason.h"
#include "data/ident.h"
#include "data/schema.h"

namespace arv {

namespace {

const QString kInUse = QStringLiteral("帐套正在被其他用户使用，无法删除！");
// Account-set files hold salaries, ID numbers and password hashes: owner and group only.
constexpr mode_t kFileMode = 0640;

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

// A flock on <name>.lock: shared while a client has the account set open,
// exclusive while it is created, dropped or restored.
class LockFile {
public:
    LockFile(const QString& path, bool exclusive)
    {
        for (;;) {
            m_fd = ::open(nativePath(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
            if (m_fd < 0) {
                m_error = errno;
                return;
            }
            if (::flock(m_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
                release();
                m_busy = true;
                return;
            }
            // A drop removes the lock file: hold a lock on the file the path names now.
            struct stat held {}, named {};
            if (::fstat(m_fd, &held) == 0 && ::stat(nativePath(path).constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return;
            release();
        }
    }
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool busy() const { return m_busy; }
    // errno of a lock file that could not be opened or made, else 0.
    int error() const { return m_error; }

private:
    void release()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
    bool m_busy = false;
    int m_error = 0;
};

const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// The journal files SQLite keeps beside a database. Removed before the main
// file: a leftover -wal would be adopted by a new file of the same name.
bool removeSideFiles(const QString& dbPath)
{
    bool ok = true;
    for (const char* suffix : kSideSuffixes) {
        const QString p = dbPath + QLatin1String(suffix);
        if (QFileInfo::exists(p) && !QFile::remove(p)) ok = false;
    }
    return ok;
}

void removeDatabaseFiles(const QString& dbPath)
{
    removeSideFiles(dbPath);
    QFile::remove(dbPath);
}

std::unique_ptr<Db> openFile(const QString& path, const QString& name, const QString& connection,
                             bool mustExist, int busyTimeoutMs = 10000)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QString opts = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
        if (mustExist) {
            // mode=rw: a vanished file is an error, never a new empty account set.
            opts += QStringLiteral(";QSQLITE_OPEN_URI");
            db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?mode=rw"));
        } else {
            db.setDatabaseName(path);
        }
        db.setConnectOptions(opts);
        if (!db.open()) {
            const QString err = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw DbError(QStringLiteral("无法打开帐套 %1：%2").arg(name, err));
        }
    }
    auto opened = std::make_unique<Db>(connection, Engine::Sqlite, name);
    registerChineseCollation(opened->database());
    return opened;
}

bool isBusy(const QSqlError& e)
{
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6).
    return e.nativeErrorCode() == QLatin1String("5") || e.nativeErrorCode() == QLatin1String("6") ||
           e.databaseText().contains(QLatin1String("locked"));
}

class SqliteStore : public AccountSetStore {
public:
    SqliteStore(QString dataDir, DeploySettings deploy) : m_dir(std::move(dataDir)), m_deploy(std::move(deploy)) {}

    Engine engine() const override { return Engine::Sqlite; }

    QStringList list() override
    {
        QDir dir(m_dir);
        QFileInfoList files = dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files);
        // Creation order, as the server lists its databases.
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const QDateTime ta = a.birthTime().isValid() ? a.birthTime() : a.lastModified();
            const QDateTime tb = b.birthTime().isValid() ? b.birthTime() : b.lastModified();
            return ta == tb ? a.fileName() < b.fileName() : ta < tb;
        });
        QStringList names;
        for (const QFileInfo& f : files) {
            const QString n = f.completeBaseName();
            if (isAccountSetName(n) && accountSetNameProblem(n).isEmpty()) names << n;
        }
        return names;
    }

    bool exists(const QString& name) override
    {
        checkName(name);
        // Only what the list shows is an account set; any other file is left alone.
        return isAccountSetName(name) && QFileInfo(dbPath(name)).isFile();
    }

    void create(const QString& name, const std::function<void(Db&)>& fill) override
    {
        checkName(name);
        checkListable(name);
        if (const QString why = folderProblem(m_dir); !why.isEmpty()) throw DbError(cannotCreate(name, why));
        if (exists(name)) throw Refused(QStringLiteral("帐套“%1”已经存在！").arg(name));
        LockFile lock(lockPath(name), true);
        if (lock.error()) throw DbError(cannotCreate(name, fileErrorReason(lock.error())));
        if (lock.busy() || exists(name)) {
            if (exists(name)) throw Refused(QStringLiteral("帐套“%1”已经存在！").arg(name));
            throw Refused(QStringLiteral("帐套“%1”正在被建立！").arg(name));
        }
        // Under the exclusive lock, whatever an earlier killed creation or a
        // deleted account set of this name left behind is stale.
        const QString part = dbPath(name) + QStringLiteral(".part");
        removeDatabaseFiles(part);
        if (!removeSideFiles(dbPath(name)))
            throw DbError(cannotCreate(name, QStringLiteral("无法删除旧的“%1-wal/-shm/-journal”文件").arg(dbPath(name))));
        makeEmptyFile(name, part);
        try {
            {
                std::unique_ptr<Db> db = openFile(part, name, newConnectionName(), true);
                buildSchema(*db, m_deploy.initialPassword);
                db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
                db->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
                if (fill) fill(*db);
            }
            // link() refuses an existing target, so a finished account set is never replaced.
            if (::link(nativePath(part).constData(), nativePath(dbPath(name)).constData()) != 0) {
                const int err = errno;
                if (err == EEXIST) throw Refused(QStringLiteral("帐套“%1”已经存在！").arg(name));
                throw DbError(cannotCreate(name, fileErrorReason(err)));
            }
            removeDatabaseFiles(part);
        } catch (...) {
            removeDatabaseFiles(part);
            throw;
        }
    }

    void drop(const QString& name) override
    {
        checkName(name);
        if (!exists(name)) throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
        LockFile lock(lockPath(name), true);
        if (lock.error())
            throw DbError(QStringLiteral("无法删除帐套“%1”：数据目录“%2”%3！").arg(name, m_dir, fileErrorReason(lock.error())));
        if (lock.busy()) throw Refused(kInUse);
        if (!exists(name)) throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
        refuseWhileWriting(name);
        refuseForeign(name);
        removeDatabaseFiles(dbPath(name));
        removeDatabaseFiles(dbPath(name) + QStringLiteral(".part"));
        QFile::remove(lockPath(name));
    }

    std::unique_ptr<Db> open(const QString& name) override { return openSet(name, true); }

    std::unique_ptr<Db> openToRead(const QString& name) override
    {
        std::unique_ptr<Db> db = openSet(name, false);
        // Grouping a large table sorts in memory instead of temporary files.
        db->exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
        return db;
    }

    std::unique_ptr<Db> openSet(const QString& name, bool checkFile)
    {
        checkName(name);
        if (!exists(name)) throw DbError(QStringLiteral("帐套“%1”不存在！").arg(name));
        auto lock = std::make_shared<LockFile>(lockPath(name), false);
        if (lock->error())
            throw DbError(QStringLiteral("无法打开帐套“%1”：数据目录“%2”%3！").arg(name, m_dir, fileErrorReason(lock->error())));
        if (lock->busy()) throw DbError(QStringLiteral("帐套“%1”正在维护，请稍后再试！").arg(name));
        const QString path = dbPath(name);
        struct stat opened {};
        if (::stat(nativePath(path).constData(), &opened) != 0) throw DbError(QStringLiteral("帐套“%1”不存在！").arg(name));
        std::unique_ptr<Db> db = openFile(path, name, newConnectionName(), true);
        if (checkFile) checkIntact(*db, path);
        // Another program's file under an account-set name is left untouched.
        if (const QString why = accountSetProblem(*db, name, false); !why.isEmpty()) throw DbError(why);
        upgradeSchema(*db);  // sets made by an earlier build
        db->setGuard(lock);
        // A file removed or replaced behind our back would swallow every later write.
        db->setWriteCheck([path, dev = opened.st_dev, ino = opened.st_ino] {
            struct stat now {};
            if (::stat(nativePath(path).constData(), &now) != 0 || now.st_dev != dev || now.st_ino != ino)
                throw DbError(QStringLiteral("帐套文件“%1”已被删除或替换，本次操作没有保存！请重新登录。").arg(path));
        });
        return db;
    }

    void backup(const QString& name, const QString& file, const CopyProgress& progress) override
    {
        // A file renamed over an account set there would silently take its place.
        if (const QString why = backupTargetProblem(file, m_dir); !why.isEmpty()) throw Refused(why);
        const std::unique_ptr<Db> db = open(name);
        if (progress) progress(0, 1);
        writeBackupByVacuum(*db, file, m_dir);
        if (progress) progress(1, 1);
    }

    void replaceContents(const QString& name, const Db& source, const CopyFinish& finish,
                         const CopyProgress& progress) override
    {
        Exclusive target = exclusive(name);
        replaceAllTables(source, *target.db, progress, finish);
    }

    void changeAlone(const QString& name, const std::function<void(Db&)>& work, const QString& inUse) override
    {
        Exclusive target = exclusive(name, inUse);
        work(*target.db);
    }

protected:
    // A backup file is read by the engine itself (attached), far faster than row by row.
    void restoreChecked(const QString& name, const QString& file, const CopyFinish& finish,
                        const CopyProgress& progress) override
    {
        Exclusive target = exclusive(name);
        Db& db = *target.db;
        // The whole copy is one transaction: a larger page cache keeps index
        // inserts from spilling to and re-reading the log (measured in bench_maintenance).
        db.exec(QStringLiteral("PRAGMA cache_size = -131072"));
        // The file alone, as it was checked: never a -wal beside it.
        db.exec(QStringLiteral("ATTACH DATABASE ? AS backup"), {QVariant(backupFileUri(file))});
        const QList<const TableDef*> tables = accountSetTables();
        try {
            int done = 0;
            if (progress) progress(0, tables.size());
            db.transaction([&] {
                for (const TableDef* t : tables) db.exec(QStringLiteral("DELETE FROM main.") + t->name);
                refillWithoutIndexes(db, [&] {
                    for (const TableDef* t : tables) {
                        const QString cols = t->columnList(true);
                        db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%1").arg(t->name, cols));
                        continueNumbering(db, *t);
                        if (progress) progress(++done, tables.size());
                    }
                });
                if (finish) finish(db);
            });
        } catch (...) {
            db.exec(QStringLiteral("DETACH DATABASE backup"));
            throw;
        }
        db.exec(QStringLiteral("DETACH DATABASE backup"));
    }

private:
    // The account set to this process alone: the exclusive lock, held as long as the connection.
    struct Exclusive {
        std::unique_ptr<LockFile> lock;
        std::unique_ptr<Db> db;
    };
    Exclusive exclusive(const QString& name, const QString& inUse = inUseForRestoreMessage())
    {
        checkName(name);
        if (!exists(name)) throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
        // Held until the new contents are committed: no client opens the set meanwhile.
        auto lock = std::make_unique<LockFile>(lockPath(name), true);
        if (lock->error())
            throw DbError(QStringLiteral("无法恢复帐套“%1”：数据目录“%2”%3！").arg(name, m_dir, fileErrorReason(lock->error())));
        if (lock->busy()) throw Refused(inUse);
        refuseWhileWriting(name, inUse);
        std::unique_ptr<Db> db = openFile(dbPath(name), name, newConnectionName(), true);
        registerChineseCollation(db->database());
        requireAccountSet(*db, name);
        upgradeSchema(*db);  // the target takes today's columns and indexes
        return {std::move(lock), std::move(db)};
    }

    QString dbPath(const QString& name) const { return m_dir + QLatin1Char('/') + name + QStringLiteral(".db"); }
    QString lockPath(const QString& name) const { return m_dir + QLatin1Char('/') + name + QStringLiteral(".lock"); }

    QString cannotCreate(const QString& name, const QString& why) const
    {
        return QStringLiteral("无法建立帐套“%1”：数据目录“%2”%3！").arg(name, m_dir, why);
    }

    // The file SQLite then fills: made here so it and its -wal/-shm get kFileMode.
    void makeEmptyFile(const QString& name, const QString& path) const
    {
        const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
        if (fd < 0) throw DbError(cannotCreate(name, fileErrorReason(errno)));
        const bool ok = ::fchmod(fd, kFileMode) == 0;
        const int err = errno;
        ::close(fd);
        if (!ok) {
            QFile::remove(path);
            throw DbError(cannotCreate(name, fileErrorReason(err)));
        }
    }

    // Another program may write the file without our lock file: take the
    // database's own write lock too, without waiting.
    void refuseWhileWriting(const QString& name, const QString& inUse = kInUse)
    {
        std::unique_ptr<Db> db;
        try {
            db = openFile(dbPath(name), name, newConnectionName(), true, 0);
        } catch (const DbError&) {
            return;  // not even openable: nothing can be writing it
        }
        QSqlQuery q(db->database());
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            if (isBusy(q.lastError())) throw Refused(inUse);
            return;  // a damaged file may still be dropped
        }
        q.exec(QStringLiteral("ROLLBACK"));
    }

    // A readable database without the account-set tables is another
    // program's; one that cannot be read at all is a damaged account set,
    // which may still be dropped.
    void refuseForeign(const QString& name)
    {
        QString why;
        try {
            const std::unique_ptr<Db> db = openFile(dbPath(name), name, newConnectionName(), true, 0);
            why = accountSetProblem(*db, name);
        } catch (const DbError&) {
            return;
        }
        if (!why.isEmpty()) throw Refused(why);
    }

    // At every open a cheap look: the header and schema can be read and every
    // table's root page opens. It costs a page per table, not a read of the
    // whole file; the whole file is checked by backup, restore and
    // `arvctl check`.
    static void checkIntact(Db& db, const QString& path)
    {
        QString why;
        try {
            const RowSet tables = db.select(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
            for (int r = 0; r < tables.size(); ++r) {
                QString name = tables.value(r, 0).toString();
                name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                db.select(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(name));
            }
        } catch (const DbError& e) {
            why = e.message();
        }
        if (!why.isEmpty())
            throw DbError(QStringLiteral("帐套文件“%1”已损坏，无法使用！（%2）").arg(path, why));
    }

    QString m_dir;
    DeploySettings m_deploy;
};

}  // namespace

std::unique_ptr<AccountSetStore> makeSqliteStore(const QString& dataDir, const DeploySettings& deploy)
{
    return std::make_unique<SqliteStore>(dataDir, deploy);
}

}  // namespace arv
