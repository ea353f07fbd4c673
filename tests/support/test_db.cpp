/*
 * Chooses the database engine for the tests from the environment and provides stores, connections
 * and settings files that point at it. Creating an account set is costly, so the first
 * TestAccountSet creates one template set per process under a mutex. Every set copies that
 * template, as files on SQLite or as a database template on PostgreSQL. A post routine drops the
 * template when the application object goes away. Each TestAccountSet drops its own copy on
 * destruction.
 */
#include "test_db.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <mutex>

#include "data/errors.h"
#include "data/ident.h"
#include "test_env.h"

namespace arv::test {

Engine engineUnderTest()
{
    // Any value other than exactly "postgresql", including unset, selects SQLite.
    return qEnvironmentVariable("ARV_TEST_ENGINE") == QLatin1String("postgresql") ? Engine::Postgres
                                                                                  : Engine::Sqlite;
}

QString engineLabel() { return engineUnderTest() == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"); }

bool engineRequired()
{
    return qEnvironmentVariable("CI") == QLatin1String("true") || qEnvironmentVariableIsSet("ARV_REQUIRE_PG");
}

bool engineReady(QString* why)
{
    if (engineUnderTest() == Engine::Sqlite) return true;
    if (!qEnvironmentVariableIsSet("PGHOST")) {
        *why = QStringLiteral("PostgreSQL: PGHOST is not set (run under pg_virtualenv)");
        return false;
    }
    // The first call probes the server by listing its sets and caches the outcome; later calls
    // report it without connecting, and `why` is empty on success.
    static int state = -1;
    static QString reason;
    if (state < 0) {
        try {
            testStore()->list();
            state = 1;
        } catch (const std::exception& e) {
            state = 0;
            reason = QStringLiteral("PostgreSQL unreachable: ") + QString::fromUtf8(e.what());
        }
    }
    *why = reason;
    return state == 1;
}

DeploySettings testDeploy()
{
    DeploySettings d;
    d.loginName = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    d.loginPassword = qEnvironmentVariable("PGPASSWORD");
    d.initialPassword = QStringLiteral("1");
    return d;
}

namespace {

// On SQLite the template lives in a folder of its own, so that a store of the
// test data folder (and a login window over it) lists only the test's sets.
QString templateDir() { return scratchDir() + QStringLiteral("/templates"); }

}  // namespace

std::unique_ptr<AccountSetStore> testStore()
{
    if (engineUnderTest() == Engine::Sqlite) {
        const QString dir = scratchDir() + QStringLiteral("/data");
        QDir().mkpath(dir);
        // SQLite sets live as files under the scratch folder's data subfolder, created here when
        // missing.
        return makeSqliteStore(dir, testDeploy());
    }
    return makePostgresStore(qEnvironmentVariable("PGHOST", QStringLiteral("localhost")),
                             qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt(), testDeploy());
}

QString uniqueAccountSetName(const QString& stem)
{
    static QAtomicInteger<int> counter;
    // Stem, process id and a per-process counter, e.g. "x_4312_7", keep names apart across
    // parallel test processes and within one.
    return QStringLiteral("%1_%2_%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(++counter);
}

std::unique_ptr<Db> serverConnection()
{
    static QAtomicInteger<int> counter;
    const QString name = QStringLiteral("arv_test_server_%1").arg(++counter);
    {
        // A fresh connection name on each call keeps concurrent callers from sharing one Qt
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(qEnvironmentVariable("PGHOST", QStringLiteral("localhost")));
        db.setPort(qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt());
        db.setUserName(testDeploy().loginName);
        db.setPassword(testDeploy().loginPassword);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            const QString err = db.lastError().text();
            // The handle is released before removeDatabase, which Qt expects once no QSqlDatabase
            // refers to the connection.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(err);
        }
    }
    return std::make_unique<Db>(name, Engine::Postgres);
}

namespace {

// One account set made by the real creation code per test process; every
// TestAccountSet is a copy of it (a password hash and the schema cost far
// more than copying a file or a database).
QString g_template;


void dropTemplate()
{
    // Nothing to drop when no test created the template.
    if (g_template.isEmpty()) return;
    try {
        if (engineUnderTest() == Engine::Sqlite)
            makeSqliteStore(templateDir(), testDeploy())->drop(g_template);
        else
            testStore()->drop(g_template);
    } catch (const std::exception& e) {
        qWarning("could not drop the template account set %s: %s", qPrintable(g_template), e.what());
    }
    g_template.clear();
}

QString templateAccountSet()
{
    static std::mutex mutex;
    // Serialises threads such as runClients clients, so only one template is created per process.
    std::lock_guard<std::mutex> guard(mutex);
    if (g_template.isEmpty()) {
        const QString name = uniqueAccountSetName(QStringLiteral("种植业_模板"));
        if (engineUnderTest() == Engine::Sqlite) {
            QDir().mkpath(templateDir());
            makeSqliteStore(templateDir(), testDeploy())->create(name);
        } else {
            testStore()->create(name);
        }
        g_template = name;
        // dropTemplate runs when the QCoreApplication is destroyed, after all tests of the
        // process.
        qAddPostRoutine(dropTemplate);
    }
    return g_template;
}

void cloneAccountSet(const QString& from, const QString& to)
{
    if (engineUnderTest() == Engine::Sqlite) {
        const QString dir = scratchDir() + QStringLiteral("/data/");
        // The WAL file is copied only when present; QFile::copy refuses an existing target, which
        // then throws.
        for (const char* suffix : {".db", ".db-wal"}) {
            const QString source = templateDir() + QLatin1Char('/') + from + QLatin1String(suffix);
            if (QFile::exists(source) && !QFile::copy(source, dir + to + QLatin1String(suffix)))
                throw DbError(QStringLiteral("cannot copy the template account set to ") + to);
        }
        return;
    }
    auto server = serverConnection();
    server->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quoteIdentifier(to), quoteIdentifier(from)));
    // The schema mark is a comment on the database, which a copy does not carry.
    const QString mark = server->scalar(QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database "
                                                       "WHERE datname = ?"),
                                        {from}).toString();
    if (!mark.isEmpty()) {
        QString literal = mark;
        // Single quotes are doubled for the SQL literal, so a mark O'x is written as 'O''x'.
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        server->exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(quoteIdentifier(to), literal));
    }
}

}  // namespace

TestAccountSet::TestAccountSet() : m_store(testStore()), m_name(uniqueAccountSetName())
{
    cloneAccountSet(templateAccountSet(), m_name);
    m_db = m_store->open(m_name);
}

TestAccountSet::~TestAccountSet()
{
    // The connection is closed before the set is dropped, so drop() does not find it still in use
    // by this object.
    m_db.reset();
    try {
        m_store->drop(m_name);
    } catch (const std::exception& e) {
        qWarning("could not drop %s: %s", qPrintable(m_name), e.what());
    }
}

Session TestAccountSet::session()
{
    Session s;
    // The session borrows the connection and clock, so it must not outlive this TestAccountSet.
    s.db = m_db.get();
    s.accountSet = m_name;
    s.user = {QStringLiteral("Tilwen科技"), QStringLiteral("办公室"), QStringLiteral("系统管理员")};
    s.permissions = Permissions::all();
    s.deploy = testDeploy();
    s.clock = &m_clock;
    return s;
}

void writeTestSettings(const QString& dir, const QString& dataDir)
{
    QDir().mkpath(dir);
    const QByteArray ini =
        engineUnderTest() == Engine::Sqlite
            ? QStringLiteral("[数据库引擎]\n引擎=sqlite\n数据目录=%1\n").arg(dataDir).toUtf8()
            : QStringLiteral("[服务器ip]\nip=%1\n[数据库引擎]\n引擎=postgresql\n端口=%2\n")
                  .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"))
                  .toUtf8();
    const QByteArray deploy = QStringLiteral("[server]\nlogin=%1\npassword=%2\n[account]\ninitial_password=1\n")
                                  .arg(testDeploy().loginName, testDeploy().loginPassword)
                                  .toUtf8();
    for (const auto& [name, text] : {std::pair{QStringLiteral("/arvcfgpz.ini"), ini},
                                     std::pair{QStringLiteral("/deploy.ini"), deploy}}) {
        QFile f(dir + name);
        // A short or failed write aborts the test run, since a partial settings file would mislead
        // later steps.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) qFatal("cannot write %s", qPrintable(f.fileName()));
    }
}

}  // namespace arv::test
