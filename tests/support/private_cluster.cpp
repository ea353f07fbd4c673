/*
 * Builds, starts, stops and restarts a PostgreSQL server of the test's own in a temporary folder,
 * using the installed initdb and pg_ctl. Every tool call goes through run(), which switches to
 * user postgres under root and strips PG variables from the child environment. start() writes a
 * random password to a file for initdb, removes it, then tries random ports until pg_ctl starts
 * the server. m_running records whether a stop is owed, so the destructor stops the server before
 * the temporary folder is deleted.
 */
#include "private_cluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace arv::test {

namespace {

// PGVERSION picks the version when its initdb exists; otherwise the numerically highest folder
// wins, e.g. "13" and "16" give ".../16/bin". Empty when no version folder exists.
QString binDir()
{
    const QString root = QStringLiteral("/usr/lib/postgresql");
    const QString version = qEnvironmentVariable("PGVERSION");
    if (!version.isEmpty() && QFile::exists(root + QLatin1Char('/') + version + QStringLiteral("/bin/initdb")))
        return root + QLatin1Char('/') + version + QStringLiteral("/bin");
    QStringList versions = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : root + QLatin1Char('/') + versions.last() + QStringLiteral("/bin");
}

// Hands the folder tree to user postgres when running as root (the server refuses to run as root).
bool giveToServerUser(const QString& path)
{
    if (::geteuid() != 0) return true;
    const passwd* pw = ::getpwnam("postgres");
    if (!pw) return false;
    return ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0;
}

}  // namespace

// QTemporaryDir replaces the XXXXXX with a unique suffix and deletes the tree when destroyed.
PrivateCluster::PrivateCluster() : m_dir(QDir::tempPath() + QStringLiteral("/arv-cluster-XXXXXX")) {}

PrivateCluster::~PrivateCluster()
{
    // run() accepts a null `why`; the server must stop before m_dir deletes its data folder.
    if (m_running) stop(nullptr);
}

bool PrivateCluster::available(QString* why)
{
    if (binDir().isEmpty() || !QFile::exists(binDir() + QStringLiteral("/pg_ctl"))) {
        *why = QStringLiteral("no PostgreSQL server tools under /usr/lib/postgresql");
        return false;
    }
    if (::geteuid() == 0 && !::getpwnam("postgres")) {
        *why = QStringLiteral("running as root without a user postgres");
        return false;
    }
    return true;
}

DeploySettings PrivateCluster::deploy() const
{
    DeploySettings d;
    d.loginName = QStringLiteral("arvtest");
    d.loginPassword = m_password;
    d.initialPassword = QStringLiteral("1");
    return d;
}

bool PrivateCluster::run(const QString& tool, const QStringList& args, QString* why) const
{
    QProcess p;
    QStringList all = args;
    QString program = binDir() + QLatin1Char('/') + tool;
    if (::geteuid() == 0) {
        // runuser runs the tool as postgres, so arguments follow "--" and the real program path
        // becomes its argument.
        all = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
        program = QStringLiteral("/usr/sbin/runuser");
    }
    // Merged channels let the failure text in `why` include what the tool wrote to stderr.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    // The shared cluster's variables must not steer the private one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& v : env.keys())
        if (v.startsWith(QLatin1String("PG"))) env.remove(v);
    p.setProcessEnvironment(env);
    p.start(program, all);
    // A tool that does not finish within 120 seconds, crashes or exits non-zero counts as failed.
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && why) *why = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
    return ok;
}

bool PrivateCluster::start(QString* why)
{
    if (!m_dir.isValid() || !giveToServerUser(m_dir.path())) {
        *why = QStringLiteral("cannot prepare ") + m_dir.path();
        return false;
    }
    // A 64-bit random value in base 36, up to 13 characters, becomes the login password.
    m_password = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString pwFile = m_dir.filePath(QStringLiteral("pw"));
    {
        QFile f(pwFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(m_password.toUtf8() + '\n') <= 0) {
            *why = QStringLiteral("cannot write ") + pwFile;
            return false;
        }
    }
    giveToServerUser(pwFile);
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"), deploy().loginName,
              QStringLiteral("--pwfile=") + pwFile, QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")},
             why))
        return false;
    // The password file is only needed by initdb and is removed once the cluster exists.
    QFile::remove(pwFile);
    // A port of its own: another test process may be trying ports at the same time.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Ports fall in 20000 to 49999; up to 8 tries, and `why` keeps the last failure.
        m_port = 20000 + int(QRandomGenerator::system()->bounded(30000));
        if (startServer(why)) return true;
    }
    return false;
}

bool PrivateCluster::startServer(QString* why)
{
    // -k puts the socket in the private folder, the server listens only on loopback, and fsync is
    // off because the data is thrown away.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                .arg(m_port)
                                .arg(m_dir.path());
    m_running = run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                     m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-t"),
                     QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                    why);
    return m_running;
}

bool PrivateCluster::stop(QString* why)
{
    const bool ok = run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                        why);
    // On failure m_running stays true, so the destructor tries to stop the server once more.
    if (ok) m_running = false;
    return ok;
}

// Reuses the port and data folder from start(), so callers keep the same host, port and password.
bool PrivateCluster::restart(QString* why) { return startServer(why); }

}  // namespace arv::test
