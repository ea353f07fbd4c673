/*
 * Runs a test body on several threads at once, each with its own connection to the same account
 * set, and collects failures as text. A std::barrier sized to the client count holds every thread
 * until all have opened their connection. Each thread arrives exactly once at that first meeting,
 * even when opening threw, and then drops out, so later waits inside body count only the clients
 * still running.
 */
#include "clients.h"

#include <QMutex>
#include <QThread>
#include <barrier>
#include <memory>
#include <vector>

#include "data/account_set_store.h"
#include "data/db.h"
#include "test_db.h"

namespace arv::test {

namespace {

class StdBarrier : public ClientBarrier {
public:
    explicit StdBarrier(int n) : m_barrier(n) {}
    void arriveAndWait() override { m_barrier.arrive_and_wait(); }
    void drop() { m_barrier.arrive_and_drop(); }

private:
    std::barrier<> m_barrier;
};

}  // namespace

QStringList runClients(const QString& accountSet, int clients,
                       const std::function<void(int, Db&, ClientBarrier&)>& body)
{
    StdBarrier barrier(clients);
    QMutex mutex;
    QStringList failures;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            bool arrived = false;
            try {
                auto store = testStore();
                auto db = store->open(accountSet);
                // Every client is connected before any begins.
                barrier.arriveAndWait();
                arrived = true;
                body(i, *db, barrier);
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                failures << QStringLiteral("client %1: %2").arg(i).arg(QString::fromUtf8(e.what()));
            }
            // A thread that threw before arriving still arrives here, or the others would wait
            // forever at the start.
            if (!arrived) barrier.arriveAndWait();
            barrier.drop();
        }));
    }
    for (auto& t : threads) t->start();
    for (auto& t : threads) t->wait();
    return failures;
}

}  // namespace arv::test
