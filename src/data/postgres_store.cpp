#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "data/account_set_store.h"
#include "data/backup_file.h"
#include "data/db.h"
#include "data/schema_upgrade.h"
#include "data/errors.h"
#include "data/ident.h"
#include "data/schema.h"

namespace arv {

namespace {

const QString kInUse = QStringLiteral("帐套正在被其他用户使用，无法删除！");
// An account set is built under a name the listing rule hides and renamed
// when complete; the builder holds an advisory lock on that name meanwhile.
const QString kBuildPrefix = QStringLiteral("arv_creating_");

// Runs a statement outside the wrapper to see the server's error code (SQLSTATE).
bool execCoded(Db& db, const QString& sql, QString* code, QString* text = nullptr)
{
    QSqlQuery q(db.database());
    if (q.exec(sql)) return true;
    *code = q.lastError().nativeErrorCode();
    if (text) *text = q.lastError().text();
    return false;
}

// The refusal for a database other clients use, naming their connections
// (login, computer, program). Only client sessions count: an autovacuum
// worker or another server process on the database is no user.
void refuseWhileUsed(Db& db, const QString& name, const QString& refusal)
{
    const RowSet rs = db.select(QStringLiteral(
        "SELECT usename, host(client_addr), application_name FROM pg_stat_activity "
        "WHERE datname = ? AND backend_type = 'client backend' AND pid <> pg_backend_pid() ORDER BY backend_start"),
        {name});
    if (rs.isEmpty()) return;
    QStringList who;
    for (int r = 0; r < rs.size(); ++r) {
        const QString address = rs.value(r, 1).toString();
        const QString program = rs.value(r, 2).toString();
        QString one = QStringLiteral("%1（%2").arg(rs.value(r, 0).toString(),
                                                 address.isEmpty() ? QStringLiteral("本机") : address);
        if (!program.isEmpty()) one += QStringLiteral("，") + program;
        who << one + QStringLiteral("）");
    }
    who.removeDuplicates();
    throw Refused(refusal + QStringLiteral("\n正在使用的连接：") + who.join(QStringLiteral("、")));
}

class PostgresStore : public AccountSetStore {
public:
    PostgresStore(QString host, int port, DeploySettings deploy, QString dataDir)
        : m_host(std::move(host)), m_port(port), m_deploy(std::move(deploy)), m_dataDir(std::move(dataDir)) {}

    Engine engine() const override { return Engine::Postgres; }

    QStringList list() override
    {
        auto server = connect(QStringLiteral("postgres"));
        // By oid: a database another client drops meanwhile gives NULL (left
        // out) instead of failing the whole list.
        const RowSet rs = server->select(QStringLiteral(
            "SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate "
            "AND has_database_privilege(oid, 'CONNECT') ORDER BY oid"));
        QStringList names;
        for (const QVariantList& row : rs.rows) {
            const QString n = row.at(0).toString();
            if (isAccountSetName(n)) names << n;
        }
        return names;
    }

    bool exists(const QString& name) override
    {
        checkName(name);
        // Only what the list shows is an account set; any other database is left alone.
        if (!isAccountSetName(name)) return false;
        auto server = connect(QStringLiteral("postgres"));
        return server->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid();
    }

    void create(const QString& name, const std::function<void(Db&)>& fill) override
    {
        checkName(name);
        checkListable(name);
        auto server = connect(QStringLiteral("postgres"));
        if (server->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid())
            throw Refused(QStringLiteral("帐套“%1”已经存在！").arg(name));
        removeStaleBuilds(*server);
        const QString build = kBuildPrefix + QString::number(QRandomGenerator::system()->generate64(), 16);
        // Session lock: it ends with this process, however it ends.
        server->scalar(QStringLiteral("SELECT pg_advisory_lock(hashtextextended(?, 0))"), {build});
        // Sent alone: CREATE DATABASE cannot run inside a transaction block.
        server->exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(quoteIdentifier(build)));
        try {
            {
                auto db = connect(build);
                buildSchema(*db, m_deploy.initialPassword);
                db->exec(QStringLiteral("COMMENT ON DATABASE %1 IS 'arvimo schema %2'")
                             .arg(quoteIdentifier(build))
                             .arg(kSchemaVersion));
                if (fill) fill(*db);
            }
            QString code, text;
            // The build connection's server process may take a moment to end.
            for (int attempt = 0;; ++attempt) {
                if (execCoded(*server, QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                           .arg(quoteIdentifier(build), quoteIdentifier(name)), &code, &text))
                    break;
                // 42P04, or 23505 when the other rename is not yet committed.
                if (code == QLatin1String("42P04") || code == QLatin1String("23505"))
                    throw Refused(QStringLiteral("帐套“%1”已经存在！").arg(name));
                if (code != QLatin1String("55006") || attempt >= 50) throw DbError(text);
                QThread::msleep(100);
            }
        } catch (...) {
            dropQuietly(*server, build);
            throw;
        }
    }

    void drop(const QString& name) override
    {
        checkName(name);
        // Only what the list shows is an account set; any other database is left alone.
        if (!isAccountSetName(name)) throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
        auto server = connect(QStringLiteral("postgres"));
        if (!server->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid())
            throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
        {
            // Looked at from inside; that connection has ended before anything is counted.
            std::unique_ptr<Db> db = connect(name);
            const QVariant pid = db->scalar(QStringLiteral("SELECT pg_backend_pid()"));
            const QString why = accountSetProblem(*db, name);
            db.reset();
            waitForSessionEnd(*server, pid);
            if (!why.isEmpty()) throw Refused(why);
        }
        refuseWhileUsed(*server, name, kInUse);
        try {
            server->exec(QStringLiteral("DROP DATABASE %1").arg(quoteIdentifier(name)));
        } catch (const DbError& e) {
            // 55006: another session connected in the meantime.
            if (server->database().lastError().nativeErrorCode() == QLatin1String("55006") ||
                e.message().contains(QLatin1String("being accessed")))
                throw Refused(kInUse);
            throw;
        }
    }

    std::unique_ptr<Db> open(const QString& name) override
    {
        checkName(name);
        if (!isAccountSetName(name)) throw DbError(QStringLiteral("帐套“%1”不存在！").arg(name));
        try {
            std::unique_ptr<Db> db = connect(name);
            // Another program's database under an account-set name is left untouched.
            if (const QString why = accountSetProblem(*db, name, false); !why.isEmpty()) throw DbError(why);
            upgradeSchema(*db);  // sets made by an earlier build
            return db;
        } catch (const DbError& e) {
            if (e.sqlState() == QLatin1String("3D000"))
                throw DbError(QStringLiteral("帐套“%1”不存在！").arg(name));
            throw;
        }
    }

    void backup(const QString& name, const QString& file, const CopyProgress& progress) override
    {
        // Never into the embedded engine's data folder: a file there would replace a live account set.
        if (const QString why = backupTargetProblem(file, m_dataDir); !why.isEmpty()) throw Refused(why);
        const std::unique_ptr<Db> db = open(name);
        writeBackupByCopy(*db, file, m_dataDir, progress);
    }

    void replaceContents(const QString& name, const Db& source, const CopyFinish& finish,
                         const CopyProgress& progress) override
    {
        changeAlone(name, [&](Db& db) { replaceAllTables(source, db, progress, finish); }, inUseForRestoreMessage());
    }

    void changeAlone(const QString& name, const std::function<void(Db&)>& work, const QString& inUse) override
    {
        checkName(name);
        if (!exists(name)) throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
        std::unique_ptr<Db> db = connect(name);
        requireAccountSet(*db, name);
        refuseWhileUsed(*db, name, inUse);
        upgradeSchema(*db);  // the target takes today's columns and indexes
        // Another client's open transaction must not keep the change waiting for long.
        db->exec(QStringLiteral("SET lock_timeout = '5s'"));
        try {
            work(*db);
        } catch (const DbError& e) {
            // 55P03: a client that connected meanwhile holds a table.
            if (e.sqlState() == QLatin1String("55P03")) throw Refused(inUse);
            throw;
        }
    }

private:
    static void dropQuietly(Db& server, const QString& database)
    {
        QString code;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (execCoded(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdentifier(database)), &code))
                return;
            if (code != QLatin1String("55006")) return;
            QThread::msleep(100);
        }
    }

    // A server process ends a moment after its client closed the connection.
    static void waitForSessionEnd(Db& server, const QVariant& pid)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (!server.scalar(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {pid}).isValid()) return;
            QThread::msleep(100);
        }
    }

    // Builds whose creator has gone (killed mid-way) no longer hold their lock.
    static void removeStaleBuilds(Db& server)
    {
        const RowSet rs = server.select(QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, ?)"),
                                        {kBuildPrefix});
        for (const QVariantList& row : rs.rows) {
            const QString build = row.at(0).toString();
            if (!server.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtextextended(?, 0))"), {build}).toBool())
                continue;
            QString code;
            execCoded(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdentifier(build)), &code);
            server.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtextextended(?, 0))"), {build});
        }
    }

    std::unique_ptr<Db> connect(const QString& database)
    {
        const QString connection = newConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(m_host);
            db.setPort(m_port);
            db.setUserName(m_deploy.loginName);
            db.setPassword(m_deploy.loginPassword);
            db.setDatabaseName(database);
            // Fixed options only: the account-set name never goes in here.
            db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=arvimo"));
            if (!db.open()) {
                const QString err = db.lastError().databaseText() + QLatin1Char(' ') + db.lastError().driverText();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(connection);
                // 3D000: the database is missing, which open() reports as such.
                const bool missing = err.contains(QLatin1String("database \"")) && err.contains(QLatin1String("does not exist"));
                throw DbError(QStringLiteral("无法连接数据库服务器 %1:%2：%3！")
                                  .arg(m_host).arg(m_port).arg(serverConnectionReason(err)),
                              {}, DbError::Kind::Failed, missing ? QStringLiteral("3D000") : QString(), err);
            }
        }
        return std::make_unique<Db>(connection, Engine::Postgres,
                                    database == QLatin1String("postgres") ? QString() : database);
    }

    QString m_host;
    int m_port;
    DeploySettings m_deploy;
    QString m_dataDir;
};

}  // namespace

std::unique_ptr<AccountSetStore> makePostgresStore(const QString& host, int port, const DeploySettings& deploy,
                                                   const QString& dataDir)
{
    return std::make_unique<PostgresStore>(host, port, deploy, dataDir);
}

}  // namespace arv
