// Backup and restore of an account set of 1,000,000 rows in all, beside the
// engine's own copy (SQLite VACUUM INTO; PostgreSQL pg_dump -Fc / pg_restore),
// and the account-set summary over five such sets.
//   ARV_BENCH_ENGINE=sqlite|postgresql  ARV_BENCH_ROWS (default 1000000)
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include "data/account_set_copy.h"
#include "data/account_set_store.h"
#include "data/backup_file.h"
#include "data/db.h"
#include "data/schema.h"
#include "data_generator.h"
#include "maintenance/summary_service.h"

using namespace arv;

namespace {

// Converts the timer's nanosecond count to seconds.
double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    // ARV_BENCH_ROWS counts only when positive; unset, zero or non-numeric values fall back to
    // 1,000,000, because the Qt call returns 0 on failure.
    const qint64 rows = qEnvironmentVariableIntValue("ARV_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("ARV_BENCH_ROWS") : 1000000;
    // The backup file and the engine's own copies go here, and they are removed when dir is
    // destroyed at the end of main.
    QTemporaryDir dir;
    bench::ScratchAccountSet set(engine);
    QElapsedTimer t;
    t.start();
    bench::fillFarm(set.db(), rows);
    out << (engine == Engine::Sqlite ? "sqlite" : "postgresql") << ", " << rows << " rows generated in " << seconds(t) << " s\n";

    DeploySettings deploy;
    deploy.loginName = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    deploy.loginPassword = qEnvironmentVariable("PGPASSWORD");
    deploy.initialPassword = QStringLiteral("1");
    // The SQLite store sits under a temp directory named with the process id, so parallel runs do
    // not share it. PostgreSQL takes host and port from PGHOST/PGPORT, and an unset port becomes 0
    // through toInt().
    const auto store = engine == Engine::Sqlite
                           ? makeSqliteStore(QDir::tempPath() + QStringLiteral("/arv_bench_%1").arg(QCoreApplication::applicationPid()), deploy)
                           : makePostgresStore(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT").toInt(), deploy);

    const QString file = dir.path() + QStringLiteral("/backup.mdf");
    // The timer is restarted right before each measured step, so each figure covers that step
    // alone.
    t.restart();
    store->backup(set.name(), file);
    const double backup = seconds(t);
    // The size is printed in whole MiB by integer division by 1048576.
    out << "backup:  " << backup << " s (" << QFile(file).size() / 1048576 << " MiB)\n";

    double own = 0, ownRestore = 0;
    if (engine == Engine::Sqlite) {
        const QString raw = dir.path() + QStringLiteral("/raw.db");
        t.restart();
        // VACUUM INTO writes a compacted copy of the open SQLite database to the bound path and
        // serves as the engine's own reference for the backup time.
        set.db().exec(QStringLiteral("VACUUM INTO ?"), {raw});
        own = seconds(t);
        out << "VACUUM INTO: " << own << " s   ratio backup/VACUUM INTO " << backup / own << "\n";
    } else {
        const QString dump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
        // Without pg_dump on PATH, own stays 0 and every ratio against it below is skipped.
        if (!dump.isEmpty()) {
            t.restart();
            // -Fc writes the custom archive format, which pg_restore reads back below.
            QProcess::execute(dump, {QStringLiteral("-Fc"), QStringLiteral("-f"), dir.path() + QStringLiteral("/dump"), set.name()});
            own = seconds(t);
            out << "pg_dump -Fc: " << own << " s   ratio backup/pg_dump " << backup / own << "\n";
        }
    }

    // A restore starts from a backup made earlier: one settled for a few
    // seconds, so the restore after the preview's check need not read it again.
    QThread::sleep(3);
    t.restart();
    // The timing covers the whole file check, and the returned text is printed as it is.
    const QString problem = backupFileProblem(file);
    out << "file check (integrity, tables, version): " << seconds(t) << " s " << problem << "\n";

    // Restore needs the account set to itself.
    const QString name = set.name();
    {
        // The scratch set keeps its connection: restore into a second set.
        const QString target = name + QStringLiteral("_r");
        // The target set is created before restore is called on it.
        store->create(target);
        t.restart();
        store->restore(target, file, {}, {}, AccountSetStore::OtherName::Allow);
        const double restore = seconds(t);
        out << "restore (after the file check above): " << restore << " s\n";
        // pg_restore runs only when pg_dump produced a dump, which own > 0 shows.
        if (engine == Engine::Postgres && own > 0) {
            const QString pgRestore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
            const QString target2 = name + QStringLiteral("_p");
            store->create(target2);
            t.restart();
            // --clean with --if-exists drops objects first without failing when they are absent,
            // --single-transaction commits the restore as one unit, and --no-owner omits ownership
            // commands.
            QProcess::execute(pgRestore, {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                                          QStringLiteral("--no-owner"), QStringLiteral("-d"), target2, dir.path() + QStringLiteral("/dump")});
            ownRestore = seconds(t);
            out << "pg_restore --single-transaction: " << ownRestore << " s   ratio restore/pg_restore " << restore / ownRestore << "\n";
            // Only the pg_restore copy is dropped here; target and the extra sets are dropped
            // after the summary.
            store->drop(target2);
        } else if (engine == Engine::Sqlite && own > 0) {
            out << "ratio restore/VACUUM INTO " << restore / own << "\n";
        }

        // The summary over five such account sets.
        QStringList five{name, target};
        // Three more restores of the same file join name and target, so all five sets hold the
        // same rows.
        for (int i = 0; i < 3; ++i) {
            const QString extra = name + QStringLiteral("_s%1").arg(i);
            store->create(extra);
            store->restore(extra, file, {}, {}, AccountSetStore::OtherName::Allow);
            five << extra;
        }
        t.restart();
        const QList<SummaryTab> tabs = SummaryService(*store).summarize(five);
        // The row count of the sixth tab is printed as the number of fund types.
        out << "summary over 5 sets of " << rows << " rows: " << seconds(t) << " s (" << tabs.at(5).rows.size() << " fund types)\n";
        // mid(1) drops every set except name, which is the scratch set itself.
        for (const QString& n : five.mid(1)) store->drop(n);
    }
    return 0;
}
