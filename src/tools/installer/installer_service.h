#pragma once
#include <QObject>
#include <QString>
#include <atomic>
#include <optional>

#include "data/settings.h"
#include "tools/installer/process_runner.h"

namespace arv {

// The installer's five steps: three on the server, two on every client.
enum class InstallStep { InstallServer, StartService, CreateAccountSet, InstallClient, ConfigureClient };

// A database cluster on this computer, as pg_lsclusters lists it.
struct ServerCluster {
    QString version, name, status, dataDir;
    int port = 0;
    QString key() const { return version + QLatin1Char('/') + name; }
    // What the administrator chooses from: version, port and data folder.
    QString label() const;
};

struct StepResult {
    bool ok = false;
    QString message;
};

// Outside programs the server steps use, by absolute path.
struct ServerTools {
    QString postgresLibDir = QStringLiteral("/usr/lib/postgresql");  // <version>/bin/postgres
    QString aptGet = QStringLiteral("/usr/bin/apt-get");
    QString pgLsClusters = QStringLiteral("/usr/bin/pg_lsclusters");
    QString pgCtlCluster = QStringLiteral("/usr/bin/pg_ctlcluster");
    QString pgIsReady = QStringLiteral("/usr/bin/pg_isready");
    QString runuser = QStringLiteral("/usr/sbin/runuser");
    QString psql = QStringLiteral("/usr/bin/psql");
};

struct InstallerConfig {
    QString programDir;       // where the client program arvimo is installed
    QString installerDir;     // step 3 writes the settings file here; client step 2 copies it from here
    QString clientConfigDir;  // where client step 2 puts the settings file
    QString serverHost = QStringLiteral("localhost");  // how the server steps reach this computer's server
    int port = 5432;
    QString localAddress;     // written into the settings file; empty: detected
    QString computerName;     // empty: detected
    QString accountSetName = QStringLiteral("种植业_测试账套");
    bool administrator = false;  // root: installs, starts the service and sets up the server login
    QString cluster;          // ServerCluster::key() of the chosen cluster; empty: the only one
    int readyTimeoutMs = 60000;
    ServerTools tools;
    std::optional<DeploySettings> deploy;
    QString deployProblem;    // why deploy is missing
    QString deployPath;       // the deployment settings file deploy was read from
    QString typedPassword;    // a server login password the administrator typed; empty: keep or generate
};

// The configuration of a run: folder is the --folder argument (may be empty).
// The settings file goes to folder, else the program folder when it is
// writable and not a system folder, else ~/arvinst; the client's copy goes to
// the user's configuration folder, which the programs read first.
InstallerConfig installerConfigFor(const QString& programDir, const QString& folder);

// The steps of the installer, without widgets. Each step does the real work
// and reports success only when it was done.
class InstallerService : public QObject {
    Q_OBJECT
public:
    explicit InstallerService(InstallerConfig config, QObject* parent = nullptr);
    ~InstallerService() override;

    const InstallerConfig& config() const { return m_config; }
    QString settingsFilePath() const;
    QString clientSettingsFilePath() const;

    // Runs one step to its end in the calling thread.
    StepResult run(InstallStep step);
    // Runs one step in a worker thread; finished() reports the outcome.
    // False when another step is still running.
    bool start(InstallStep step);
    bool busy() const { return m_busy; }
    // Blocks until a step started with start() has ended.
    void waitForIdle();

    // Whether the database server software is on this computer.
    bool serverSoftwareFound() const;
    // The clusters on this computer; with more than one, the administrator
    // chooses (chooseCluster) before the server steps.
    QList<ServerCluster> clusters();
    void chooseCluster(const QString& key) { m_config.cluster = key; }
    void setTypedPassword(const QString& password) { m_config.typedPassword = password; }
    static QString needsAdministratorMessage();

signals:
    void output(const QString& line);
    // maximum 0: busy without a known end.
    void progress(int value, int maximum);
    void finished(int step, bool ok, const QString& message);

private:
    using Cluster = ServerCluster;
    StepResult installServer();
    StepResult startService();
    StepResult createAccountSet();
    StepResult installClient();
    StepResult configureClient();

    // The chosen cluster, or the only one; nullopt with the reason otherwise.
    std::optional<Cluster> findCluster(QString* why = nullptr);
    bool waitUntilReady();
    StepResult prepareServerLogin(const Cluster& cluster);
    ProcessOutcome runTool(const QString& program, const QStringList& args, const QByteArray& input = {},
                           int timeoutMs = 120000, const QProcessEnvironment& environment = {});
    ProcessOutcome runAsPostgres(const QStringList& psqlArgs, const QByteArray& input = {});

    InstallerConfig m_config;
    std::atomic_bool m_busy{false};
    class QThread* m_thread = nullptr;
};

}  // namespace arv
