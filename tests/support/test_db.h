#pragma once
#include <QString>
#include <QtTest>
#include <memory>

#include "data/account_set_store.h"
#include "data/clock.h"
#include "data/db.h"
#include "data/engine.h"
#include "data/session.h"

namespace arv::test {

// The engine this run of a service test covers (ARV_TEST_ENGINE=sqlite|postgresql).
Engine engineUnderTest();
QString engineLabel();
// Whether the engine can be reached; why not, otherwise.
bool engineReady(QString* why);
// In CI a PostgreSQL test that cannot reach its server fails instead of skipping.
bool engineRequired();

// Deployment settings for tests: the PG* variables of the throwaway cluster,
// initial password "1".
DeploySettings testDeploy();
// A store of the engine under test (SQLite: a scratch data folder of its own).
std::unique_ptr<AccountSetStore> testStore();
// A connection to the server's maintenance database "postgres" (PostgreSQL only),
// for tests that look at or make databases beside the account sets.
std::unique_ptr<Db> serverConnection();
// Writes dir/arvcfgpz.ini for the engine under test (SQLite: data folder
// `dataDir`) and dir/deploy.ini with the test login, for the programs that
// take --config/--deploy.
void writeTestSettings(const QString& dir, const QString& dataDir);
// A fresh unique account-set name.
QString uniqueAccountSetName(const QString& stem = QStringLiteral("种植业_t"));

// A fresh account set made by the real creation code, dropped at the end.
class TestAccountSet {
public:
    TestAccountSet();
    ~TestAccountSet();

    Db& db() { return *m_db; }
    const QString& name() const { return m_name; }
    AccountSetStore& store() { return *m_store; }
    // Lets go of the fixture's own connection (for actions that need the
    // account set to themselves) and takes a new one.
    void closeConnection() { m_db.reset(); }
    Db& reconnect()
    {
        m_db = m_store->open(m_name);
        return *m_db;
    }
    // Another client's connection to the same account set.
    std::unique_ptr<Db> secondClient() { return m_store->open(m_name); }
    // A session of the seeded administrator (办公室, all six permissions) at a fixed time.
    Session session();
    FixedClock& clock() { return m_clock; }

private:
    std::unique_ptr<AccountSetStore> m_store;
    QString m_name;
    std::unique_ptr<Db> m_db;
    FixedClock m_clock{QDateTime(QDate(2024, 5, 20), QTime(9, 30, 0))};
};

// One account set made on first use and kept for the whole test case: for
// refusals, which write nothing.
class SharedAccountSet {
public:
    TestAccountSet& get()
    {
        if (!m_set) m_set = std::make_unique<TestAccountSet>();
        return *m_set;
    }
    void reset() { m_set.reset(); }

private:
    std::unique_ptr<TestAccountSet> m_set;
};

}  // namespace arv::test

// Start of a service test case: skips, or fails in CI, when the engine is unreachable.
#define ARV_REQUIRE_ENGINE()                                                   \
    do {                                                                       \
        QString arvWhy_;                                                       \
        if (!arv::test::engineReady(&arvWhy_)) {                               \
            if (arv::test::engineRequired()) QFAIL(qPrintable(arvWhy_));       \
            QSKIP(qPrintable(arvWhy_));                                        \
        }                                                                      \
    } while (0)
