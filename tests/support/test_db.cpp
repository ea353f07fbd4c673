#include "test_db.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>

#include "test_env.h"

namespace arv::test {

Engine engineUnderTest()
{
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

std::unique_ptr<AccountSetStore> testStore()
{
    if (engineUnderTest() == Engine::Sqlite) {
        const QString dir = scratchDir() + QStringLiteral("/data");
        QDir().mkpath(dir);
        return makeSqliteStore(dir, testDeploy());
    }
    return makePostgresStore(qEnvironmentVariable("PGHOST", QStringLiteral("localhost")),
                             qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt(), testDeploy());
}

QString uniqueAccountSetName(const QString& stem)
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("%1_%2_%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(++counter);
}

TestAccountSet::TestAccountSet() : m_store(testStore()), m_name(uniqueAccountSetName())
{
    m_store->create(m_name);
    m_db = m_store->open(m_name);
}

TestAccountSet::~TestAccountSet()
{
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
    s.db = m_db.get();
    s.accountSet = m_name;
    s.user = {QStringLiteral("Tilwen科技"), QStringLiteral("办公室"), QStringLiteral("系统管理员")};
    s.permissions = Permissions::all();
    s.deploy = testDeploy();
    s.clock = &m_clock;
    return s;
}

}  // namespace arv::test
