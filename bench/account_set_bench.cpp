// Times the creation of an account set (tables, seed rows, administrator hash).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "data/account_set_store.h"
#include "data/password.h"

using namespace arv;

// The server login comes from PGUSER, falling back to "postgres", and from PGPASSWORD; every set
// created below gets the same initial administrator password.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    DeploySettings deploy;
    deploy.loginName = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    deploy.loginPassword = qEnvironmentVariable("PGPASSWORD");
    deploy.initialPassword = QStringLiteral("1");

    QElapsedTimer t;
    t.start();
    // One hash is timed on its own first, so its share of each create timed below can be read off;
    // its result is thrown away.
    hashPassword(QStringLiteral("1"));
    out << "password hash: " << t.elapsed() << " ms\n";

    // The SQLite sets are made in a temporary directory that QTemporaryDir removes again when main
    // returns.
    QTemporaryDir dir;
    auto sqlite = makeSqliteStore(dir.path(), deploy);
    for (int i = 0; i < 5; ++i) {
        t.restart();
        sqlite->create(QStringLiteral("种植业_bench%1").arg(i));
        out << "sqlite create: " << t.elapsed() << " ms\n";
    }
    t.restart();
    const int n = int(sqlite->list().size());
    out << "sqlite list of " << n << ": " << t.elapsed() << " ms\n";

    // The PostgreSQL part runs only when PGHOST is set; an unset or non-numeric PGPORT gives port
    // 0 through toInt.
    if (qEnvironmentVariableIsSet("PGHOST")) {
        auto pg = makePostgresStore(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT").toInt(), deploy);
        for (int i = 0; i < 3; ++i) {
            // The process id in the name keeps parallel runs on one server apart. Each set is
            // dropped right after its create, and the drop lies outside the timed span.
            const QString name = QStringLiteral("种植业_bench%1_%2").arg(QCoreApplication::applicationPid()).arg(i);
            t.restart();
            pg->create(name);
            out << "postgresql create: " << t.elapsed() << " ms\n";
            pg->drop(name);
        }
    }
    return 0;
}
