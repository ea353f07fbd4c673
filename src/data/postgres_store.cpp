#include <QSqlDatabase>
#include <QSqlError>

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/ident.h"
#include "data/schema.h"

namespace arv {

namespace {

const QString kInUse = QStringLiteral("帐套正在被其他用户使用，无法删除！");

class PostgresStore : public AccountSetStore {
public:
    PostgresStore(QString host, int port, DeploySettings deploy)
        : m_host(std::move(host)), m_port(port), m_deploy(std::move(deploy)) {}

    Engine engine() const override { return Engine::Postgres; }

    QStringList list() override
    {
        auto server = connect(QStringLiteral("postgres"));
        const RowSet rs = server->select(QStringLiteral(
            "SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate "
            "AND has_database_privilege(datname, 'CONNECT') ORDER BY oid"));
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
        auto server = connect(QStringLiteral("postgres"));
        return server->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid();
    }

    void create(const QString& name) override
    {
        checkName(name);
        {
            auto server = connect(QStringLiteral("postgres"));
            if (server->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid())
                throw Refused(QStringLiteral("帐套“%1”已经存在！").arg(name));
            // Sent alone: CREATE DATABASE cannot run inside a transaction block.
            server->exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                             .arg(quoteIdentifier(name)));
        }
        try {
            auto db = connect(name);
            buildSchema(*db, m_deploy.initialPassword);
            db->exec(QStringLiteral("COMMENT ON DATABASE %1 IS 'arvimo schema %2'")
                         .arg(quoteIdentifier(name))
                         .arg(kSchemaVersion));
        } catch (...) {
            try {
                auto server = connect(QStringLiteral("postgres"));
                server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(name)));
            } catch (const DbError&) {
            }
            throw;
        }
    }

    void drop(const QString& name) override
    {
        checkName(name);
        auto server = connect(QStringLiteral("postgres"));
        if (!server->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid())
            throw Refused(QStringLiteral("帐套“%1”不存在！").arg(name));
        const int others = server->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ?"),
                                          {name}).toInt();
        if (others > 0) throw Refused(kInUse);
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
        return connect(name);
    }

private:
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
                const QString err = db.lastError().text();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(connection);
                throw DbError(QStringLiteral("无法连接数据库服务器：") + err);
            }
        }
        return std::make_unique<Db>(connection, Engine::Postgres,
                                    database == QLatin1String("postgres") ? QString() : database);
    }

    QString m_host;
    int m_port;
    DeploySettings m_deploy;
};

}  // namespace

std::unique_ptr<AccountSetStore> makePostgresStore(const QString& host, int port, const DeploySettings& deploy)
{
    return std::make_unique<PostgresStore>(host, port, deploy);
}

}  // namespace arv
