#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace arv {
class Db;
}

namespace arv::test {

// Lets clients wait for each other; a client that fails drops out, so the
// others are never left waiting.
class ClientBarrier {
public:
    virtual ~ClientBarrier() = default;
    virtual void arriveAndWait() = 0;
};

// Runs `clients` clients of the account set on threads of their own, each
// with its own connection (opened before any starts), all starting at once:
// body(client, its connection, the barrier for meeting again). Returns the
// failures, one text per failed client (empty when all went through).
QStringList runClients(const QString& accountSet, int clients,
                       const std::function<void(int client, Db& db, ClientBarrier& barrier)>& body);

}  // namespace arv::test
