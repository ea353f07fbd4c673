#pragma once
#include <QString>
#include <QTemporaryDir>

#include "data/settings.h"

namespace arv::test {

// A PostgreSQL cluster of the test's own (initdb/pg_ctl of the installed
// server, as user postgres when run as root), listening on 127.0.0.1 at a
// port of its own with a random password: a test may stop and start it
// without disturbing other tests that share the run's throwaway cluster.
// Removed when the object goes.
class PrivateCluster {
public:
    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    // Whether the server tools exist; why not, otherwise.
    static bool available(QString* why);

    // Starts a fresh cluster; false with `why` when it cannot.
    bool start(QString* why);
    bool stop(QString* why);
    // Starts it again after stop().
    bool restart(QString* why);

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    DeploySettings deploy() const;

private:
    bool run(const QString& tool, const QStringList& args, QString* why) const;
    bool startServer(QString* why);

    QTemporaryDir m_dir;
    QString m_password;
    int m_port = 0;
    bool m_running = false;
};

}  // namespace arv::test
