#include "test_main.h"

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "private_cluster.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

// Recovery after a server outage, on a cluster of the test's own: stopping
// the run's shared cluster would break the tests running beside this one.
class TstReconnect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void actionsThroughAnOutage();
    void restartWhileIdle();

private:
    // Runs an action that adds one notice titled `title`; the number of times the action body ran.
    int addNotice(const QString& title, QString* refusal = nullptr);
    int notices(const QString& title);
    QString serverDown() const;

    std::unique_ptr<PrivateCluster> m_cluster;
    std::unique_ptr<AccountSetStore> m_store;
    std::unique_ptr<Db> m_db;
    const QString m_name = QStringLiteral("种植业_断线");
};

void TstReconnect::initTestCase()
{
    QString why;
    if (!PrivateCluster::available(&why)) {
        if (engineRequired()) QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    m_cluster = std::make_unique<PrivateCluster>();
    QVERIFY2(m_cluster->start(&why), qPrintable(why));
    m_store = makePostgresStore(m_cluster->host(), m_cluster->port(), m_cluster->deploy());
    m_store->create(m_name);
    m_db = m_store->open(m_name);
}

void TstReconnect::cleanupTestCase()
{
    m_db.reset();
    m_store.reset();
    m_cluster.reset();
}

int TstReconnect::addNotice(const QString& title, QString* refusal)
{
    int runs = 0;
    try {
        m_db->runAction([&] {
            ++runs;
            m_db->transaction([&] { m_db->insert(QStringLiteral("tz"), {{QStringLiteral("标题"), title}}); });
        });
    } catch (const DbError& e) {
        if (!refusal || !e.connectionLost()) throw;
        *refusal = e.message();
    }
    return runs;
}

int TstReconnect::notices(const QString& title)
{
    int n = -1;
    m_db->runAction([&] { n = m_db->scalar(QStringLiteral("SELECT count(*) FROM tz WHERE 标题 = ?"), {title}).toInt(); });
    return n;
}

QString TstReconnect::serverDown() const
{
    return serverDownMessage(QStringLiteral("127.0.0.1:%1").arg(m_cluster->port()),
                             QStringLiteral("服务器没有运行，或不接受连接"));
}

// Refused while the server is down (every time, naming the server and why);
// once it is back, the next action reconnects and is kept exactly once.
void TstReconnect::actionsThroughAnOutage()
{
    QCOMPARE(addNotice(QStringLiteral("停机前")), 1);
    QString why;
    QVERIFY2(m_cluster->stop(&why), qPrintable(why));
    for (const QString& title : {QStringLiteral("停机中一"), QStringLiteral("停机中二")}) {
        QString refusal;
        QVERIFY(addNotice(title, &refusal) <= 1);
        QCOMPARE(refusal, serverDown());
    }
    QVERIFY2(m_cluster->restart(&why), qPrintable(why));
    QCOMPARE(addNotice(QStringLiteral("恢复后")), 1);
    QCOMPARE(notices(QStringLiteral("停机前")), 1);
    QCOMPARE(notices(QStringLiteral("恢复后")), 1);
    QCOMPARE(notices(QStringLiteral("停机中一")) + notices(QStringLiteral("停机中二")), 0);
}

// A server restarted between two actions: the next one notices before sending
// anything, reconnects and runs once.
void TstReconnect::restartWhileIdle()
{
    QString why;
    QVERIFY2(m_cluster->stop(&why), qPrintable(why));
    QVERIFY2(m_cluster->restart(&why), qPrintable(why));
    QCOMPARE(addNotice(QStringLiteral("重启后")), 1);
    QCOMPARE(notices(QStringLiteral("重启后")), 1);
}

ARV_TEST_GUILESS_MAIN(TstReconnect)
#include "tst_reconnect.moc"
