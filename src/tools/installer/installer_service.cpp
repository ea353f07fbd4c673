/*
 * Runs the install steps of a server and its clients: installing PostgreSQL, starting it with a
 * login, creating the first account set, and copying the settings to a client. installerConfigFor
 * gathers the folders, rights and deployment settings once. Steps go through run, and start runs
 * one of them on a worker thread while reporting through the output, progress and finished
 * signals. External tools run through runTool, which echoes each command and its output. The steps
 * depend on each other's files: the second stores the login password in the deployment file. The
 * third copies that file and writes the settings into installerDir, and the client step copies
 * both from there.
 */
#include "tools/installer/installer_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/account_set_store.h"
#include "data/errors.h"
#include "data/file_reason.h"
#include "data/ini_file.h"
#include "data/password.h"
#include "tools/installer/local_address.h"

namespace arv {

namespace {

// This command is shown to a user who lacks the rights to install the server software.
const QString kInstallHint = QStringLiteral("sudo apt-get install --no-install-recommends postgresql");

// Builds a SQL string literal by doubling single quotes; for example o'k becomes 'o''k'.
QString sqlLiteral(const QString& text)
{
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Builds a quoted SQL identifier by doubling double quotes; for example a"b becomes "a""b".
QString sqlIdentifier(const QString& text)
{
    QString t = text;
    return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Control characters in the login or password are refused before either reaches the SQL text piped
// to psql.
bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

StepResult failed(const QString& message) { return {false, message}; }

// This limit applies only to a password typed for step two. A generated or stored one is not
// measured.
constexpr int kMinimumPasswordLength = 8;

// Writes a file that holds the server password: never readable by others, not
// even for a moment (made under a temporary name with its mode, then renamed).
bool writePrivateFile(const QString& path, const QByteArray& bytes, mode_t mode, QString* why)
{
    const QByteArray target = QFile::encodeName(path);
    // The temporary name sits beside the target so that rename stays within one file system and
    // replaces the target in one step.
    const QByteArray temp = target + ".new";
    ::unlink(temp.constData());
    // A stale temporary file is removed first, and O_EXCL then refuses to open any file already at
    // that name. The file starts at mode 0600 until fchmod sets the requested mode.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = fileErrorReason(errno);
        return false;
    }
    // The group of the programs' users reads it (root:arvimo on an installed system).
    struct stat old {};
    // The target's current group is kept, but the arvimo group wins when it exists. When neither
    // applies, the group is left alone.
    gid_t group = ::stat(target.constData(), &old) == 0 ? old.st_gid : gid_t(-1);
    if (const struct group* g = ::getgrnam("arvimo")) group = g->gr_gid;
    // A failed fchown fails the write only for root; a non-root user keeps their own group.
    bool ok = ::fchmod(fd, mode) == 0 && (group == gid_t(-1) || ::fchown(fd, uid_t(-1), group) == 0 || ::getuid() != 0);
    // The data is synced before the rename, so the new name never points at a file whose contents
    // are not yet on disk.
    ok = ok && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    // errno is captured before close, which may change it, so the reason reports the failing write
    // or fsync.
    const int err = errno;
    ::close(fd);
    // On any failure the temporary file is removed and the old target stays untouched.
    if (ok && ::rename(temp.constData(), target.constData()) == 0) return true;
    *why = fileErrorReason(ok ? errno : err);
    ::unlink(temp.constData());
    return false;
}

}  // namespace

InstallerConfig installerConfigFor(const QString& programDir, const QString& folder)
{
    InstallerConfig c;
    c.programDir = programDir;
    // Under /usr/ the program folder belongs to the packages, so the settings go to ~/arvinst even
    // when root could write there.
    const bool systemFolder = programDir.startsWith(QLatin1String("/usr/"));
    if (!folder.isEmpty())
        c.installerDir = QDir(folder).absolutePath();
    else if (!systemFolder && QFileInfo(programDir).isWritable())
        c.installerDir = programDir;
    else
        c.installerDir = QDir::homePath() + QStringLiteral("/arvinst");
    // The client settings go to the folder of the first search path, where the main program looks
    // first.
    c.clientConfigDir = QFileInfo(settingsSearchPaths(programDir).constFirst()).absolutePath();
    // The effective user decides administrator rights, so a run through sudo counts.
    c.administrator = ::geteuid() == 0;
    QString why;
    // When loading fails, deploy stays empty and deployProblem holds the reason. The steps that
    // need the login return that reason.
    c.deployPath = DeploySettings::findPath(programDir);
    c.deploy = DeploySettings::load(c.deployPath, &why);
    c.deployProblem = why;
    return c;
}

InstallerService::InstallerService(InstallerConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config))
{
}

// An unfinished step's thread is joined before the service goes away, since that thread still uses
// this object.
InstallerService::~InstallerService() { waitForIdle(); }

QString InstallerService::settingsFilePath() const
{
    return m_config.installerDir + QLatin1Char('/') + QString::fromLatin1(kSettingsFileName);
}

QString InstallerService::clientSettingsFilePath() const
{
    return m_config.clientConfigDir + QLatin1Char('/') + QString::fromLatin1(kSettingsFileName);
}

StepResult InstallerService::run(InstallStep step)
{
    switch (step) {
    case InstallStep::InstallServer: return installServer();
    case InstallStep::StartService: return startService();
    case InstallStep::CreateAccountSet: return createAccountSet();
    case InstallStep::InstallClient: return installClient();
    case InstallStep::ConfigureClient: return configureClient();
    }
    // This is reached only for a value outside the enumeration.
    return failed(QStringLiteral("未知的安装步骤"));
}

bool InstallerService::start(InstallStep step)
{
    // exchange sets the busy flag and returns its old value in one step, so a second start during
    // a running step returns false. The thread of the finished step is joined and deleted before a
    // new one is made.
    if (m_busy.exchange(true)) return false;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    m_thread = QThread::create([this, step] {
        const StepResult r = run(step);
        // The flag is cleared before finished is emitted, from the worker thread.
        m_busy = false;
        emit finished(static_cast<int>(step), r.ok, r.message);
    });
    m_thread->start();
    return true;
}

void InstallerService::waitForIdle()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

ProcessOutcome InstallerService::runTool(const QString& program, const QStringList& args, const QByteArray& input,
                                         int timeoutMs, const QProcessEnvironment& environment)
{
    // The command line is echoed before it runs, so the log shows each tool call ahead of its
    // output.
    emit output(QStringLiteral("$ ") + program + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
    ProcessRunner runner([this](const QString& line) { emit output(line); });
    return runner.run(program, args, input, timeoutMs, environment);
}

// psql runs as the postgres system account. -X skips any psqlrc, and ON_ERROR_STOP=1 makes psql
// stop and exit with an error at the first failed statement, so succeeded() reflects SQL failures
// too.
ProcessOutcome InstallerService::runAsPostgres(const QStringList& psqlArgs, const QByteArray& input)
{
    // The database superuser is reached through its own system account (peer login).
    const QStringList args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                         m_config.tools.psql, QStringLiteral("-X"), QStringLiteral("-q"),
                                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                         QStringLiteral("-p"), QString::number(m_config.port),
                                         QStringLiteral("-d"), QStringLiteral("postgres")}
                             + psqlArgs;
    return runTool(m_config.tools.runuser, args, input);
}

// Both the cluster control tool and at least one versioned bin/postgres under the library folder
// must be executable, whatever the version number.
bool InstallerService::serverSoftwareFound() const
{
    if (!QFileInfo(m_config.tools.pgCtlCluster).isExecutable()) return false;
    const QDir lib(m_config.tools.postgresLibDir);
    for (const QString& version : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo(lib.filePath(version + QStringLiteral("/bin/postgres"))).isExecutable()) return true;
    return false;
}

StepResult InstallerService::installServer()
{
    // Progress (0, 0) marks the step's length as unknown.
    emit progress(0, 0);
    if (serverSoftwareFound()) {
        emit output(QStringLiteral("数据库服务端软件 PostgreSQL 已安装。"));
        return {true, QStringLiteral("第一步成功完成！")};
    }
    if (!m_config.administrator)
        return failed(QStringLiteral("没有找到数据库服务端软件 PostgreSQL。\n请以管理员身份（sudo arvinst）运行本程序，"
                                     "或在终端执行：\n") + kInstallHint);
    emit output(QStringLiteral("正在安装数据库服务端软件 PostgreSQL……"));
    // No terminal to ask questions on: the packages take their defaults.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // --force-confold keeps existing configuration files when packages ask about replacing them.
    env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    // Timeouts are ten minutes for the list update and thirty for the install.
    ProcessOutcome r = runTool(m_config.tools.aptGet, {QStringLiteral("update")}, {}, 600000, env);
    if (!r.succeeded()) return failed(QStringLiteral("更新软件包列表失败：") + r.failureText(m_config.tools.aptGet));
    r = runTool(m_config.tools.aptGet,
                {QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("--no-install-recommends"),
                 QStringLiteral("-o"), QStringLiteral("Dpkg::Options::=--force-confold"), QStringLiteral("postgresql")},
                {}, 1800000, env);
    if (!r.succeeded()) return failed(QStringLiteral("安装数据库服务端软件失败：") + r.failureText(m_config.tools.aptGet));
    // The check is repeated because a successful package run does not by itself prove the server
    // binaries are in place.
    if (!serverSoftwareFound())
        return failed(QStringLiteral("安装程序已结束，但仍没有找到数据库服务端软件 PostgreSQL。"));
    return {true, QStringLiteral("第一步成功完成！")};
}

QString ServerCluster::label() const
{
    return QStringLiteral("PostgreSQL %1（%2），端口 %3，数据文件夹 %4").arg(version, name).arg(port).arg(dataDir);
}

QList<ServerCluster> InstallerService::clusters()
{
    QList<ServerCluster> out;
    // Without pg_lsclusters, or when it fails, the list is empty, and findCluster then reports no
    // cluster.
    if (!QFileInfo(m_config.tools.pgLsClusters).isExecutable()) return out;
    const ProcessOutcome r = runTool(m_config.tools.pgLsClusters, {QStringLiteral("-h")});
    if (!r.succeeded()) return out;
    // version, name, port, status, owner, data folder, log file
    for (const QString& line : r.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Columns are split on single spaces after simplified(). A line needs at least four
        // fields, and the data folder is empty when a sixth is missing.
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 4) continue;
        ServerCluster c{f[0], f[1], f[3], f.value(5), f[2].toInt()};
        // Lines whose port field is not a positive number are skipped.
        if (c.port > 0) out << c;
    }
    return out;
}

std::optional<InstallerService::Cluster> InstallerService::findCluster(QString* why)
{
    const QList<Cluster> all = clusters();
    // Exactly one cluster is taken only when none was configured; otherwise the configured key
    // must match.
    if (all.size() == 1 && m_config.cluster.isEmpty()) return all.first();
    for (const Cluster& c : all)
        if (c.key() == m_config.cluster) return c;
    // Another cluster may serve something else entirely: never pick one for the administrator.
    if (why && all.size() > 1) {
        QStringList labels;
        for (const Cluster& c : all) labels << c.label();
        *why = QStringLiteral("本机有多个数据库集群，请选择要使用的一个后再执行本步骤：\n") + labels.join(QLatin1Char('\n'));
    }
    // why is filled only when there are several clusters. With none, or with one cluster whose key
    // does not match, it stays empty and the caller gives its own message.
    return std::nullopt;
}

QString InstallerService::needsAdministratorMessage()
{
    return QStringLiteral("第二步需要管理员权限：它要启动数据库服务、建立服务器登录并允许局域网中的客户端连接。"
                          "本次没有做任何设置。\n请关闭本程序，在终端执行 sudo arvinst，再运行第二步。");
}

bool InstallerService::waitUntilReady()
{
    // Asks the server until it accepts connections or the time is up.
    const QDeadlineTimer deadline(m_config.readyTimeoutMs);
    // For example, with a 30000 ms timeout and 5000 ms gone, progress reports (5000, 30000).
    const int total = m_config.readyTimeoutMs;
    ProcessRunner quiet;
    while (true) {
        // Each attempt waits at most two seconds for a connection, and the tool itself is stopped
        // after ten seconds.
        const ProcessOutcome r = quiet.run(m_config.tools.pgIsReady,
                                           {QStringLiteral("-q"), QStringLiteral("-h"), m_config.serverHost,
                                            QStringLiteral("-p"), QString::number(m_config.port),
                                            QStringLiteral("-t"), QStringLiteral("2")},
                                           {}, 10000);
        if (r.succeeded()) return true;
        // A tool that cannot be started will not start on a retry either, so the loop ends at
        // once.
        if (!r.started) {
            emit output(r.failureText(m_config.tools.pgIsReady));
            return false;
        }
        // The deadline is checked after an attempt, so even a zero timeout makes one try.
        if (deadline.hasExpired()) return false;
        emit progress(total - int(deadline.remainingTime()), total);
        QThread::msleep(250);
    }
}

StepResult InstallerService::prepareServerLogin(const Cluster& cluster)
{
    if (!m_config.deploy) return failed(m_config.deployProblem);
    const QString login = m_config.deploy->loginName;
    // A password typed for this run replaces the stored one.
    QString password = m_config.typedPassword.isEmpty() ? m_config.deploy->loginPassword : m_config.typedPassword;
    if (login.isEmpty() || hasControlCharacters(login) || hasControlCharacters(password))
        return failed(QStringLiteral("部署设置中的服务器登录名为空，或登录名、密码含有控制字符，无法建立服务器登录。"));
    // No password ships with the programs: each server gets its own.
    const bool fresh = password.isEmpty() || !m_config.typedPassword.isEmpty();
    if (password.isEmpty()) password = randomPassword();
    if (fresh) {
        // Written before the server takes it: a failure later leaves the file right for a new try.
        IniFile ini;
        QString why = m_config.deployPath.isEmpty() ? QStringLiteral("没有部署设置文件") : QString();
        if (why.isEmpty() && ini.load(m_config.deployPath, &why)) {
            ini.setValue(QStringLiteral("server"), QStringLiteral("password"), password);
            if (writePrivateFile(m_config.deployPath, ini.toBytes(), 0640, &why)) why.clear();
        }
        if (!why.isEmpty())
            return failed(QStringLiteral("无法把服务器登录密码写入部署设置文件 %1：%2").arg(m_config.deployPath, why));
        // The typed password is cleared after it is stored, so a repeated step reuses the stored
        // one and does not write the file again.
        m_config.deploy->loginPassword = password;
        m_config.typedPassword.clear();
        emit output(QStringLiteral("新的服务器登录密码已写入 %1（只有管理员和 arvimo 组的用户可以读取）。").arg(m_config.deployPath));
    }
    ProcessOutcome r = runAsPostgres({QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"),
                                      QStringLiteral("SHOW listen_addresses")});
    // Only "*" counts as listening on the network; any other value, or a failed query, leads to a
    // restart below.
    const bool listening = r.succeeded() && r.output.trimmed() == QLatin1String("*");
    emit output(QStringLiteral("正在建立服务器登录 ") + login + QStringLiteral("……"));
    // The password goes through standard input, never on a command line, and
    // this session logs no statements, so it never reaches the server log.
    const QString sql =
        QStringLiteral("SET log_statement = 'none';\n"
                       "SET log_min_duration_statement = -1;\n"
                       "SET log_min_error_statement = 'panic';\n"
                       "SELECT 'CREATE ROLE ' || quote_ident(%1) WHERE NOT EXISTS "
                       "(SELECT 1 FROM pg_roles WHERE rolname = %1) \\gexec\n"
                       "ALTER ROLE %2 LOGIN CREATEDB PASSWORD %3;\n"
                       "ALTER SYSTEM SET listen_addresses = '*';\n")
            .arg(sqlLiteral(login), sqlIdentifier(login), sqlLiteral(password));
    // The generated CREATE ROLE runs through \gexec only when the role is missing, so repeating
    // the step only resets its rights and password.
    r = runAsPostgres({}, sql.toUtf8());
    if (!r.succeeded()) return failed(QStringLiteral("建立服务器登录失败：") + r.failureText(m_config.tools.psql));

    // Clients on this computer's networks may log in with that login.
    r = runAsPostgres({QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"), QStringLiteral("SHOW hba_file")});
    const QString hbaPath = r.output.trimmed();
    if (!r.succeeded() || !QDir::isAbsolutePath(hbaPath))
        return failed(QStringLiteral("无法确定数据库的访问控制文件。"));
    // The exact line is compared below, so a repeated step finds its own rule and adds no second
    // copy.
    const QByteArray rule = QStringLiteral("host all %1 samenet scram-sha-256").arg(sqlIdentifier(login)).toUtf8();
    QFile hba(hbaPath);
    if (!hba.open(QIODevice::ReadWrite | QIODevice::Append))
        return failed(QStringLiteral("无法修改访问控制文件 %1：%2").arg(hbaPath, hba.errorString()));
    // The file opens in append mode, so it is read from the start and then written at the end.
    hba.seek(0);
    const QByteArray text = hba.readAll();
    const bool admitted = text.split('\n').contains(rule);
    if (!admitted) {
        hba.seek(hba.size());
        if (hba.write("\n# arvimo clients\n" + rule + '\n') < 0 || !hba.flush())
            return failed(QStringLiteral("无法修改访问控制文件 %1：%2").arg(hbaPath, hba.errorString()));
    }
    hba.close();
    // Listening on the network takes a restart, a new access rule a reload;
    // a server that has both already keeps its clients connected.
    const QString action = !listening ? QStringLiteral("restart") : !admitted ? QStringLiteral("reload") : QString();
    if (action.isEmpty()) return {true, {}};
    r = runTool(m_config.tools.pgCtlCluster, {cluster.version, cluster.name, action});
    if (!r.succeeded()) return failed(QStringLiteral("重新启动数据库服务失败：") + r.failureText(m_config.tools.pgCtlCluster));
    // After a restart or reload, the step succeeds only once the server accepts connections again.
    if (!waitUntilReady()) return failed(QStringLiteral("数据库服务重新启动后没有响应。"));
    return {true, {}};
}

StepResult InstallerService::startService()
{
    emit progress(0, 0);
    // Without the rights nothing of this step can be done: say so, never report success.
    if (!m_config.administrator) return failed(needsAdministratorMessage());
    if (!serverSoftwareFound()) return failed(QStringLiteral("没有找到数据库服务端软件 PostgreSQL，请先执行第一步！"));
    // An empty typed password means the stored or generated one is used, so the length check is
    // skipped.
    if (!m_config.typedPassword.isEmpty() && m_config.typedPassword.size() < kMinimumPasswordLength)
        return failed(QStringLiteral("服务器登录密码太短：至少要 %1 个字符。").arg(kMinimumPasswordLength));
    QString why;
    const auto cluster = findCluster(&why);
    if (!cluster) {
        if (!why.isEmpty()) return failed(why);
        return failed(QStringLiteral("没有找到数据库集群。请在终端执行：sudo pg_createcluster --start 15 main"));
    }
    // The cluster's port replaces the configured one for waitUntilReady, runAsPostgres and the
    // later steps.
    m_config.port = cluster->port;
    // Only a cluster whose status field is exactly "online" is left as it is; any other status is
    // started.
    if (cluster->status != QLatin1String("online")) {
        emit output(QStringLiteral("正在启动数据库服务……"));
        const ProcessOutcome r =
            runTool(m_config.tools.pgCtlCluster, {cluster->version, cluster->name, QStringLiteral("start")});
        if (!r.succeeded())
            return failed(QStringLiteral("启动数据库服务失败：") + r.failureText(m_config.tools.pgCtlCluster));
    }
    emit output(QStringLiteral("正在等待数据库服务响应（端口 %1）……").arg(m_config.port));
    if (!waitUntilReady())
        return failed(QStringLiteral("数据库服务已启动，但在 %1 秒内没有响应。").arg(m_config.readyTimeoutMs / 1000));
    emit output(QStringLiteral("数据库服务正在运行。"));
    const StepResult login = prepareServerLogin(*cluster);
    if (!login.ok) return login;
    return {true, QStringLiteral("第二步成功完成！")};
}

StepResult InstallerService::createAccountSet()
{
    emit progress(0, 0);
    if (!m_config.deploy) return failed(m_config.deployProblem);
    // Without the listing tool or administrator rights, the configured port is kept. Several
    // clusters with none chosen stop the step.
    if (QFileInfo(m_config.tools.pgLsClusters).isExecutable() && m_config.administrator) {
        QString why;
        if (const auto cluster = findCluster(&why)) m_config.port = cluster->port;
        else if (!why.isEmpty()) return failed(why);
    }
    // An address or computer name set in the configuration wins over the detected one.
    const QString address = m_config.localAddress.isEmpty() ? primaryLocalAddress() : m_config.localAddress;
    if (address.isEmpty()) return failed(QStringLiteral("无法确定本机的IP地址，请先设置好网络。"));
    const QString computer = m_config.computerName.isEmpty() ? QSysInfo::machineHostName() : m_config.computerName;

    AppSettings settings;
    settings.serverAddress = address;
    settings.serverName = computer;
    settings.engineKey = QStringLiteral("postgresql");
    settings.port = m_config.port;
    const QString path = settingsFilePath();
    QString why;
    // The settings are written before the password check and before the account set is created, so
    // a later failure leaves them in place, as the messages below say.
    if (!QDir().mkpath(m_config.installerDir) || !settings.save(path, &why))
        return failed(QStringLiteral("无法写入设置文件 %1：%2").arg(path, why));
    emit output(QStringLiteral("已写入设置文件 %1（服务器IP %2，服务器名称 %3）").arg(path, address, computer));
    // The clients take the server login with the settings (client step 2).
    if (m_config.deploy->loginPassword.isEmpty())
        return failed(QStringLiteral("部署设置文件 %1 中还没有服务器登录密码，请先以管理员身份执行第二步。").arg(m_config.deployPath));
    QFile deployFile(m_config.deployPath);
    const QString deployCopy = m_config.installerDir + QStringLiteral("/deploy.ini");
    // The deployment file is copied into installerDir beside the settings, unless it already is
    // that file.
    if (QFileInfo(deployFile).absoluteFilePath() != QFileInfo(deployCopy).absoluteFilePath()) {
        if (!deployFile.open(QIODevice::ReadOnly) || !writePrivateFile(deployCopy, deployFile.readAll(), 0640, &why))
            return failed(QStringLiteral("无法写入部署设置文件 %1：%2").arg(deployCopy, why.isEmpty() ? deployFile.errorString() : why));
        emit output(QStringLiteral("已写入部署设置文件 %1（含服务器登录密码，请妥善保管）").arg(deployCopy));
    }

    emit output(QStringLiteral("正在建立帐套 %1……").arg(m_config.accountSetName));
    try {
        // Refused and DbError are caught separately so that each message can note that the
        // settings file was already written.
        auto store = makePostgresStore(m_config.serverHost, m_config.port, *m_config.deploy);
        store->create(m_config.accountSetName);
    } catch (const Refused& e) {
        return failed(e.message() + QStringLiteral("\n设置文件已写入：") + path);
    } catch (const DbError& e) {
        return failed(QStringLiteral("无法建立帐套：") + e.message() + QStringLiteral("\n设置文件已写入：") + path);
    }
    return {true, QStringLiteral("成功创建新帐套：%1！初始用户'系统管理员'密码为'%2'")
                      .arg(m_config.accountSetName, m_config.deploy->initialPassword)};
}

StepResult InstallerService::installClient()
{
    // This step only checks that the client program is there; it installs nothing.
    const QString program = m_config.programDir + QStringLiteral("/arvimo");
    if (!QFileInfo(program).isExecutable())
        return failed(QStringLiteral("没有找到客户端程序 %1。\n请先安装软件包 arvimo：sudo apt install ./arvimo_*.deb").arg(program));
    emit output(QStringLiteral("客户端程序已安装：") + program);
    return {true, QStringLiteral("完成'1、安装客户端'后，请运行'2、自动环境配置！'")};
}

StepResult InstallerService::configureClient()
{
    const QString source = settingsFilePath();
    const QString target = clientSettingsFilePath();
    if (!QFileInfo::exists(source))
        return failed(QStringLiteral("没有找到设置文件 %1。\n请先在服务端执行“第三步：建立初始账套”，"
                                     "再把服务端的这个文件复制到本程序的文件夹。").arg(source));
    if (!QDir().mkpath(m_config.clientConfigDir))
        return failed(QStringLiteral("无法建立文件夹 ") + m_config.clientConfigDir);
    // The server login comes with the settings; a newer one from the server (a changed password) replaces an older copy.
    const QString deploySource = m_config.installerDir + QStringLiteral("/deploy.ini");
    const QString deployTarget = m_config.clientConfigDir + QStringLiteral("/deploy.ini");
    // The deployment file is copied with mode 0600 even when the client already has settings, so a
    // changed password still reaches this client.
    const bool withLogin = QFileInfo::exists(deploySource);
    if (withLogin) {
        QFile deployFile(deploySource);
        QString why;
        if (!deployFile.open(QIODevice::ReadOnly) || !writePrivateFile(deployTarget, deployFile.readAll(), 0600, &why))
            return failed(QStringLiteral("复制部署设置文件失败：") + (why.isEmpty() ? deployFile.errorString() : why));
        emit output(QStringLiteral("已复制部署设置文件到 ") + deployTarget);
    }
    // Existing client settings are never replaced. The step reports failure, adding that the login
    // was updated when it was copied.
    if (QFileInfo::exists(target))
        return failed(QStringLiteral("本机已有设置文件 %1，没有替换。\n如要改用服务端的设置，请运行 arvcfg 修改它。").arg(target)
                      + (withLogin ? QStringLiteral("\n服务器登录（%1）已更新。").arg(deployTarget) : QString()));
    QFile file(source);
    // QFile::copy does not overwrite an existing file, and the check above has already ruled one
    // out.
    if (!file.copy(target)) return failed(QStringLiteral("复制设置文件失败：") + file.errorString());
    emit output(QStringLiteral("已复制设置文件到 ") + target);
    return {true, QStringLiteral("已完成自动环境配置，现在可以使用系统了！")};
}

}  // namespace arv
