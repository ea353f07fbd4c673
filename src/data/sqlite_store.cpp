#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "data/account_set_store.h"
#include "data/collation.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/ident.h"
#include "data/schema.h"

namespace arv {

namespace {

const QString kInUse = QStringLiteral("帐套正在被其他用户使用，无法删除！");

// A flock on <name>.lock: shared while a client has the account set open,
// exclusive while it is dropped or restored.
class LockFile {
public:
    LockFile(const QString& path, bool exclusive)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
        if (m_fd < 0) throw DbError(QStringLiteral("无法打开锁文件：") + path);
        if (::flock(m_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
            m_busy = true;
        }
    }
    ~LockFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

void removeDatabaseFiles(const QString& dbPath)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(dbPath + QLatin1String(suffix));
}

std::unique_ptr<Db> openFile(const QString& path, const QString& name, const QString& connection,
                             bool mustExist)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QString opts = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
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
        return QFileInfo::exists(dbPath(name));
    }

    void create(const QString& name) override
    {
        checkName(name);
        if (!QDir().mkpath(m_dir)) throw DbError(QStringLiteral("无法建立数据目录：") + m_dir);
        if (exists(name)) throw Refused(QStringLiteral("帐套“%1”已经存在！").arg(name));
        const QString part = dbPath(name) + QStringLiteral(".part");
        QFile marker(part);
        // NewOnly: two clients creating the same name cannot both get here.
        if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Refused(QStringLiteral("帐套“%1”正在被建立！").arg(name));
        marker.close();
        try {
            {
                std::unique_ptr<Db> db = openFile(part, name, newConnectionName(), false);
                buildSchema(*db, m_deploy.initialPassword);
                db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
                db->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            }
            // link() refuses an existing target, so a finished account set is never replaced.
            if (::link(QFile::encodeName(part).constData(), QFile::encodeName(dbPath(name)).constData()) != 0)
                throw Refused(QStringLiteral("帐套“%1”已经存在！").arg(name));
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
        if (lock.busy()) throw Refused(kInUse);
        removeDatabaseFiles(dbPath(name));
        QFile::remove(lockPath(name));
    }

    std::unique_ptr<Db> open(const QString& name) override
    {
        checkName(name);
        if (!exists(name)) throw DbError(QStringLiteral("帐套“%1”不存在！").arg(name));
        auto lock = std::make_shared<LockFile>(lockPath(name), false);
        if (lock->busy()) throw DbError(QStringLiteral("帐套“%1”正在维护，请稍后再试！").arg(name));
        std::unique_ptr<Db> db = openFile(dbPath(name), name, newConnectionName(), true);
        db->setGuard(lock);
        return db;
    }

private:
    QString dbPath(const QString& name) const { return m_dir + QLatin1Char('/') + name + QStringLiteral(".db"); }
    QString lockPath(const QString& name) const { return m_dir + QLatin1Char('/') + name + QStringLiteral(".lock"); }

    QString m_dir;
    DeploySettings m_deploy;
};

}  // namespace

std::unique_ptr<AccountSetStore> makeSqliteStore(const QString& dataDir, const DeploySettings& deploy)
{
    return std::make_unique<SqliteStore>(dataDir, deploy);
}

}  // namespace arv
