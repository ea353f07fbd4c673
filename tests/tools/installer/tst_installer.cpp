/*
 * Tests the installer's process runner, service steps, window and default folders by pointing an
 * InstallerConfig's tool paths at small shell scripts written into a per-test temporary folder.
 * Each test starts from baseConfig() and overrides only the tools, flags or files its case needs.
 * The scripts either print fixed lines or append their arguments to a "marks" file, so a test can
 * check both the StepResult and whether a tool was run at all. init() must run before each test,
 * because script(), fakeServerSoftware() and baseConfig() all write into m_dir. Tests that need a
 * real PostgreSQL skip themselves unless the engine or environment allows them.
 */
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QLabel>
#include "test_main.h"

#include "data/errors.h"
#include "recording_prompter.h"
#include "test_db.h"
#include "tools/installer/installer_service.h"
#include "tools/installer/installer_window.h"
#include "tools/installer/process_runner.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace arv;

// The installer's steps with stand-ins for the system's programs, and server
// steps 2 and 3 against the throwaway PostgreSQL of the test run.
class TstInstaller : public QObject {
    Q_OBJECT
private slots:
    void init();

    void runnerStartsOnlyAbsolutePaths();
    void installServerFound();
    void installServerMissing_data();
    void installServerMissing();
    void installServerInstallsAsAdministrator();
    void serverStepWithoutRootSaysSo();
    void severalClustersAsked();
    void serverPasswordMadeOrTyped();
    void startServiceFailures_data();
    void startServiceFailures();
    void createAccountSetTwice();
    void serverStepsWithTheSystemTools();
    void createAccountSetServerUnreachable();
    void createAccountSetWithoutDeploySettings();
    void installClient();
    void configureClient_data();
    void configureClient();
    void windowReportsFailureAsError();
    void defaultFolders();

private:
    // An executable script standing in for an outside program.
    QString script(const QString& name, const QByteArray& body);
    // A PostgreSQL installation that looks present (or not).
    void fakeServerSoftware(bool present);
    // Config whose folders all lie inside m_dir, whose tools succeed or fail harmlessly, and whose
    // deployment login is also written to a deploy.ini on disk.
    InstallerConfig baseConfig();

    // Replaced in init() before every test function, so files left by one test never reach the
    // next; QTemporaryDir deletes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls init() before each test function, and the old temporary folder goes away when the
// pointer is replaced.
void TstInstaller::init() { m_dir = std::make_unique<QTemporaryDir>(); }

// Returns the script's absolute path, or an empty string when the file cannot be opened, for
// example when its parent folder does not exist yet. Callers create nested folders such as "bin"
// or "lib/15/bin" first.
QString TstInstaller::script(const QString& name, const QByteArray& body)
{
    const QString path = m_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // The body follows the interpreter line unchanged, so callers supply the whole script text,
    // including any exit status.
    f.write("#!/bin/sh\n" + body + '\n');
    f.close();
    // Owner-only read, write and execute. A test that runs a script as another user widens these
    // bits itself.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The version folder is created in both cases, so "missing" and "present" differ only by the
// postgres file inside it.
void TstInstaller::fakeServerSoftware(bool present)
{
    QDir().mkpath(m_dir->filePath(QStringLiteral("lib/15/bin")));
    if (present) script(QStringLiteral("lib/15/bin/postgres"), "exit 0");
}

InstallerConfig TstInstaller::baseConfig()
{
    InstallerConfig c;
    c.programDir = m_dir->filePath(QStringLiteral("bin"));
    c.installerDir = m_dir->filePath(QStringLiteral("inst"));
    c.clientConfigDir = m_dir->filePath(QStringLiteral("home/.config/arvimo"));
    c.tools.postgresLibDir = m_dir->filePath(QStringLiteral("lib"));
    // Starting a cluster reports success, installing packages and running as another user report
    // failure, and no cluster lister is set. A test that needs one of these tools to work swaps in
    // its own script.
    c.tools.pgCtlCluster = QStringLiteral("/bin/true");
    c.tools.pgLsClusters.clear();
    c.tools.aptGet = QStringLiteral("/bin/false");
    c.tools.runuser = QStringLiteral("/bin/false");
    // Address and name show up again in the settings file that step 3 writes, where
    // createAccountSetTwice checks them.
    c.localAddress = QStringLiteral("192.168.1.10");
    c.computerName = QStringLiteral("SRV");
    // 1500 ms is the wait that the "started, no answer" case expects to see reported as 1 second.
    c.readyTimeoutMs = 1500;
    c.deploy = test::testDeploy();
    // The file on disk matches c.deploy, so anything that reloads it sees the same login and
    // password as the in-memory settings. If it cannot be opened, the file is simply left absent.
    c.deployPath = m_dir->filePath(QStringLiteral("etc/deploy.ini"));
    QDir().mkpath(m_dir->filePath(QStringLiteral("etc")));
    QFile deploy(c.deployPath);
    if (deploy.open(QIODevice::WriteOnly))
        deploy.write(QStringLiteral("[server]\nlogin=%1\npassword=%2\n[account]\ninitial_password=1\n")
                         .arg(c.deploy->loginName, c.deploy->loginPassword).toUtf8());
    return c;
}

// Checks that the runner refuses relative names and missing files, passes arguments untouched, and
// stops a process that runs past its timeout.
void TstInstaller::runnerStartsOnlyAbsolutePaths()
{
    ProcessRunner runner;
    // A bare name would be searched in PATH; it is not started at all.
    QVERIFY(!runner.run(QStringLiteral("true"), {}).started);
    // An absolute path that does not exist is not started either.
    QVERIFY(!runner.run(m_dir->filePath(QStringLiteral("missing")), {}).started);
    const ProcessOutcome echoed = runner.run(QStringLiteral("/bin/echo"), {QStringLiteral("a;b $(x)")});
    QVERIFY(echoed.succeeded());
    // Arguments reach the program as they are: no shell interprets them.
    QCOMPARE(echoed.output, QStringLiteral("a;b $(x)\n"));
    // exec makes the sleep replace the shell, so the process that overruns is the sleep itself.
    const QString slow = script(QStringLiteral("slow"), "exec /bin/sleep 30");
    // The 300 ms limit against a 30 s sleep guarantees the timeout is hit.
    const ProcessOutcome cut = runner.run(slow, {}, {}, 300);
    QVERIFY(cut.timedOut);
    QVERIFY(!cut.succeeded());
}

void TstInstaller::installServerFound()
{
    // The default apt-get is /bin/false, so this step succeeds with only the software that is
    // already present.
    fakeServerSoftware(true);
    InstallerService service(baseConfig());
    const StepResult r = service.run(InstallStep::InstallServer);
    QVERIFY(r.ok);
    QCOMPARE(r.message, QStringLiteral("第一步成功完成！"));
}

// Three failures with the software absent. A plain user gets the command to type; an administrator
// whose apt-get exits 100 gets the update failure; and an administrator whose apt-get succeeds but
// installs nothing is told the software is still missing.
void TstInstaller::installServerMissing_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QByteArray>("aptGet");
    QTest::addColumn<QString>("message");
    QTest::newRow("user") << false << QByteArray("exit 0")
                          << QStringLiteral("sudo apt-get install --no-install-recommends postgresql");
    QTest::newRow("apt-get fails") << true << QByteArray("echo 'E: Unable to locate package'; exit 100")
                                   << QStringLiteral("更新软件包列表失败：程序");
    QTest::newRow("nothing installed") << true << QByteArray("exit 0")
                                       << QStringLiteral("安装程序已结束，但仍没有找到数据库服务端软件 PostgreSQL。");
}

void TstInstaller::installServerMissing()
{
    QFETCH(bool, administrator);
    QFETCH(QByteArray, aptGet);
    QFETCH(QString, message);
    fakeServerSoftware(false);
    InstallerConfig c = baseConfig();
    c.administrator = administrator;
    // The script is named apt-get inside m_dir and replaces the default /bin/false.
    c.tools.aptGet = script(QStringLiteral("apt-get"), aptGet);
    InstallerService service(c);
    const StepResult r = service.run(InstallStep::InstallServer);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(message), qPrintable(r.message));
    // A failed install must leave the service's own record of the software unchanged.
    QVERIFY(!service.serverSoftwareFound());
}

// Here the fake apt-get really "installs" the package: the install call creates an executable
// postgres file in the version folder, so the check made after installing finds it.
void TstInstaller::installServerInstallsAsAdministrator()
{
    fakeServerSoftware(false);
    InstallerConfig c = baseConfig();
    c.administrator = true;
    // The package tool's output reaches the window line by line.
    c.tools.aptGet = script(QStringLiteral("apt-get"),
                            "echo \"apt-get $* ($DEBIAN_FRONTEND)\"\n"
                            "[ \"$1\" = install ] || exit 0\n"
                            "printf '#!/bin/sh\\n' > '" + m_dir->filePath(QStringLiteral("lib/15/bin/postgres")).toUtf8()
                                + "'\nchmod 700 '" + m_dir->filePath(QStringLiteral("lib/15/bin/postgres")).toUtf8()
                                + "'\necho 'Setting up postgresql'");
    InstallerService service(c);
    // Each emission of output carries one line as its first argument, and the loop below collects
    // them in order.
    QSignalSpy lines(&service, &InstallerService::output);
    const StepResult r = service.run(InstallStep::InstallServer);
    QVERIFY2(r.ok, qPrintable(r.message));
    QStringList shown;
    for (const auto& args : lines) shown << args.at(0).toString();
    // Both calls must have run with DEBIAN_FRONTEND set to noninteractive.
    QVERIFY(shown.contains(QStringLiteral("apt-get update (noninteractive)")));
    QVERIFY(shown.contains(QStringLiteral(
        "apt-get install -y --no-install-recommends -o Dpkg::Options::=--force-confold postgresql (noninteractive)")));
    QVERIFY(shown.contains(QStringLiteral("Setting up postgresql")));
}

// Step 2 run without administrator rights must fail with the needsAdministratorMessage text before
// touching any tool or the deploy file. When the test itself runs as root, a forked child gives up
// root first.
void TstInstaller::serverStepWithoutRootSaysSo()
{
    fakeServerSoftware(true);
    InstallerConfig base = baseConfig();
    // Any call of these would be work done; they leave a mark instead.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("open"))));
    QVERIFY(::chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("open"))).constData(), 0777) == 0);
    const QString marks = m_dir->filePath(QStringLiteral("open/marks"));
    base.tools.pgCtlCluster = script(QStringLiteral("pg_ctlcluster"), "echo \"$@\" >>" + marks.toUtf8());
    base.tools.runuser = script(QStringLiteral("runuser"), "echo \"$@\" >>" + marks.toUtf8());
    // The scripts are written owner-only; 0755 lets the unprivileged child execute them.
    for (const QString& tool : {base.tools.pgCtlCluster, base.tools.runuser})
        QVERIFY(::chmod(QFile::encodeName(tool).constData(), 0755) == 0);
    // One cluster that is down, which would call for a start if the rights check let the step get
    // that far.
    base.tools.pgLsClusters = script(QStringLiteral("pg_lsclusters"), "echo '15 main 5432 down postgres /d /l'");
    // Snapshot of the deploy file, compared at the end to prove the step did not rewrite it.
    const QByteArray deployBefore = [&] {
        QFile f(base.deployPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Only the administrator flag comes from installerConfigFor. Tools and deploy settings are
    // copied from base, so the rights check is the only thing that differs from the other tests.
    // An "administrator" result fails the comparison below.
    const auto runAsThisUser = [&]() -> QString {
        // The real check: whoever runs the program, as arvinst computes it.
        InstallerConfig c = installerConfigFor(base.programDir, base.installerDir);
        if (c.administrator) return QStringLiteral("administrator");
        c.tools = base.tools;
        c.deploy = base.deploy;
        c.deployPath = base.deployPath;
        InstallerService service(c);
        const StepResult r = service.run(InstallStep::StartService);
        return (r.ok ? QStringLiteral("ok:") : QStringLiteral("failed:")) + r.message;
    };
    QString outcome;
    if (::geteuid() != 0) {
        outcome = runAsThisUser();
    } else {
        // As root (CI): the step runs in a child that has become the user nobody.
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
        // The child's outcome string comes back to the parent through this pipe.
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(fds[0]);
            // Groups and gid are dropped before uid, because once the uid is no longer root the
            // process may not change them. If any call fails, the child sends a text that cannot
            // match the expected outcome.
            const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
            const QByteArray text = dropped ? runAsThisUser().toUtf8() : QByteArray("could not drop root");
            // _exit skips the exit handlers and Qt teardown that the child shares as a copy of the
            // test process.
            const ssize_t written = ::write(fds[1], text.constData(), size_t(text.size()));
            ::_exit(written == text.size() ? 0 : 1);
        }
        ::close(fds[1]);
        QByteArray text;
        char buffer[4096];
        // The parent closed its own write end, so read returns 0 once the child has exited and its
        // copy is closed.
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        outcome = QString::fromUtf8(text);
    }
    QCOMPARE(outcome, QStringLiteral("failed:") + InstallerService::needsAdministratorMessage());
    QVERIFY(outcome.contains(QStringLiteral("sudo arvinst")));
    // Any run of either fake tool would have created the marks file.
    QVERIFY2(!QFileInfo::exists(marks), "the step ran a tool without the rights");
    QFile after(base.deployPath);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), deployBefore);
}

// With two clusters and none chosen, step 2 lists both and starts none. Through the window, the
// chooser callback picks one, and that cluster's version and name go to pg_ctlcluster.
void TstInstaller::severalClustersAsked()
{
    fakeServerSoftware(true);
    InstallerConfig c = baseConfig();
    c.administrator = true;
    const QString marks = m_dir->filePath(QStringLiteral("marks"));
    c.tools.pgCtlCluster = script(QStringLiteral("pg_ctlcluster"), "echo \"$@\" >>" + marks.toUtf8());
    c.tools.pgLsClusters = script(QStringLiteral("pg_lsclusters"),
                                  "echo '15 main 5432 online postgres /var/lib/postgresql/15/main /l'\n"
                                  "echo '16 test 5433 down postgres /srv/pg/16/test /l'");
    c.serverHost = QStringLiteral("127.0.0.1");
    // Keeps the wait for the started cluster short, since nothing actually listens once the fake
    // pg_ctlcluster only records its arguments.
    c.readyTimeoutMs = 500;
    InstallerService service(c);
    // No cluster chosen: none is touched.
    StepResult r = service.run(InstallStep::StartService);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QStringLiteral("本机有多个数据库集群，请选择要使用的一个")), qPrintable(r.message));
    QVERIFY(r.message.contains(QStringLiteral("PostgreSQL 16（test），端口 5433，数据文件夹 /srv/pg/16/test")));
    QVERIFY(r.message.contains(QStringLiteral("PostgreSQL 15（main），端口 5432，数据文件夹 /var/lib/postgresql/15/main")));
    QVERIFY(!QFileInfo::exists(marks));

    // The window asks, showing version, port and data folder; cancelling starts nothing.
    test::RecordingPrompter prompter;
    InstallerWindow window(service, prompter);
    QStringList shown;
    int answer = -1;
    // The window hands the chooser the cluster labels and takes back an index, with -1 meaning
    // cancel.
    window.setClusterChooser([&](const QStringList& labels) {
        shown = labels;
        return answer;
    });
    window.stepButton(1)->click();
    QCOMPARE(shown.size(), 2);
    // Index 1 is the version 16 cluster, which is why the answer 1 set below chooses "16 test".
    QCOMPARE(shown.at(1), QStringLiteral("PostgreSQL 16（test），端口 5433，数据文件夹 /srv/pg/16/test"));
    QVERIFY(!service.busy());
    // After a cancel, nothing with the step's "—— " marker reaches the log, and the service is not
    // busy.
    QVERIFY(!window.log()->toPlainText().contains(QStringLiteral("—— ")));
    // The chosen one is the one started.
    answer = 1;
    window.stepButton(1)->click();
    // The step runs in the background, so QTRY waits until it has finished and reported its one
    // error.
    QTRY_COMPARE(prompter.errors.size(), 1);
    QFile f(marks);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().trimmed(), QByteArray("16 test start"));
    // The service's config takes the chosen cluster's port, 5433, instead of its default.
    QCOMPARE(service.config().port, 5433);
}

// Step 2 either generates a server password or takes one typed by the administrator. It sends that
// password to the server as SQL and writes it back into deploy.ini, keeping the other keys and
// restricting the file's permissions.
void TstInstaller::serverPasswordMadeOrTyped()
{
    fakeServerSoftware(true);
    InstallerConfig c = baseConfig();
    c.administrator = true;
    c.tools.pgLsClusters = script(QStringLiteral("pg_lsclusters"), "echo '15 main 5432 online postgres /d /l'");
    c.tools.pgIsReady = QStringLiteral("/bin/true");
    // The server's superuser session: answers the two questions, keeps the statements it was sent.
    const QString sent = m_dir->filePath(QStringLiteral("sent.sql")), hba = m_dir->filePath(QStringLiteral("pg_hba.conf"));
    // The fake runuser prints '*' for the listen_addresses query and the hba path for the hba_file
    // query. Anything else is SQL on standard input, which it appends to sent.sql.
    c.tools.runuser = script(QStringLiteral("runuser"),
                             "case \"$*\" in *listen_addresses*) echo '*';; *hba_file*) echo '" + hba.toUtf8() +
                                 "';; *) cat >>" + sent.toUtf8() + ";; esac");
    // As shipped: a login and no password.
    c.deploy->loginPassword.clear();
    QFile shipped(c.deployPath);
    QVERIFY(shipped.open(QIODevice::WriteOnly));
    shipped.write("; shipped\n[server]\nlogin=sa\npassword=\n[account]\ninitial_password=1\n");
    shipped.close();
    const auto fileSays = [&] { return DeploySettings::load(c.deployPath)->loginPassword; };
    const auto sentText = [&] {
        QFile f(sent);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    {
        InstallerService service(c);
        const StepResult r = service.run(InstallStep::StartService);
        QVERIFY2(r.ok, qPrintable(r.message));
    }
    const QString made = fileSays();
    // A generated password is exactly 24 ASCII letters and digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{24}$")).match(made).hasMatch(), qPrintable(made));
    QVERIFY(sentText().contains(QStringLiteral("PASSWORD '%1'").arg(made)));
    // Nothing for others and read access for the group, as checked on the next line.
    QCOMPARE(QFileInfo(c.deployPath).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    QVERIFY(QFileInfo(c.deployPath).permissions() & QFile::ReadGroup);
    // Rewriting the password must keep the [account] key from the shipped file.
    QVERIFY(DeploySettings::load(c.deployPath)->initialPassword == QStringLiteral("1"));
    // A second server gets another one.
    {
        // The file again has an empty password, while c.deploy's password is still empty in
        // memory, so a new one is generated and must differ from the first.
        shipped.open(QIODevice::WriteOnly);
        shipped.write("[server]\nlogin=sa\npassword=\n");
        shipped.close();
        InstallerService service(c);
        QVERIFY(service.run(InstallStep::StartService).ok);
        QVERIFY(fileSays() != made);
    }
    // A run with a password in place keeps it.
    const QString kept = fileSays();
    // With a password both in memory and on disk, the step keeps it.
    c.deploy->loginPassword = kept;
    {
        InstallerService service(c);
        QVERIFY(service.run(InstallStep::StartService).ok);
        QCOMPARE(fileSays(), kept);
    }
    // One the administrator types: too short is refused and changes nothing, a good one is taken.
    {
        InstallerService service(c);
        // Five characters, fewer than the 8 the message demands; the file keeps its old value.
        service.setTypedPassword(QStringLiteral("short"));
        const StepResult r = service.run(InstallStep::StartService);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("服务器登录密码太短：至少要 8 个字符。"));
        QCOMPARE(fileSays(), kept);
        // Fourteen characters, including a space and a non-ASCII letter, reach both the SQL and
        // the file unchanged.
        service.setTypedPassword(QStringLiteral("Feld-2024 grün"));
        QVERIFY(service.run(InstallStep::StartService).ok);
        QCOMPARE(fileSays(), QStringLiteral("Feld-2024 grün"));
        QVERIFY(sentText().contains(QStringLiteral("PASSWORD 'Feld-2024 grün'")));
    }
}

// Each row fails step 2 at a different point: no software, a plain user with a cluster down or
// with no lister, an empty cluster list, a failing pg_ctlcluster, and a start that never answers
// within baseConfig's 1500 ms.
void TstInstaller::startServiceFailures_data()
{
    QTest::addColumn<bool>("software");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QByteArray>("clusters");
    QTest::addColumn<QString>("ctl");
    QTest::addColumn<QString>("message");
    QTest::newRow("no software") << false << true << QByteArray() << QStringLiteral("/bin/true")
                                 << QStringLiteral("没有找到数据库服务端软件 PostgreSQL，请先执行第一步！");
    QTest::newRow("user, server down") << true << false << QByteArray("echo '15 main 1 down postgres /d /l'")
                                       << QStringLiteral("/bin/true") << QStringLiteral("第二步需要管理员权限");
    QTest::newRow("user, no answer") << true << false << QByteArray() << QStringLiteral("/bin/true")
                                     << QStringLiteral("第二步需要管理员权限");
    QTest::newRow("no cluster") << true << true << QByteArray("exit 0") << QStringLiteral("/bin/true")
                                << QStringLiteral("没有找到数据库集群。");
    QTest::newRow("start fails") << true << true << QByteArray("echo '15 main 1 down postgres /d /l'")
                                 << QStringLiteral("/bin/false") << QStringLiteral("启动数据库服务失败：");
    QTest::newRow("started, no answer") << true << true << QByteArray("echo '15 main 1 down postgres /d /l'")
                                        << QStringLiteral("/bin/true")
                                        << QStringLiteral("数据库服务已启动，但在 1 秒内没有响应。");
}

void TstInstaller::startServiceFailures()
{
    QFETCH(bool, software);
    QFETCH(bool, administrator);
    QFETCH(QByteArray, clusters);
    QFETCH(QString, ctl);
    QFETCH(QString, message);
    fakeServerSoftware(software);
    InstallerConfig c = baseConfig();
    c.administrator = administrator;
    c.tools.pgCtlCluster = ctl;
    // With no script given, pgLsClusters stays empty as baseConfig left it.
    if (!clusters.isEmpty()) c.tools.pgLsClusters = script(QStringLiteral("pg_lsclusters"), clusters);
    // Port 1 on the loopback never answers.
    c.serverHost = QStringLiteral("127.0.0.1");
    c.port = 1;
    // Without software, pg_ctlcluster points at a file that does not exist, so an attempt to start
    // could never succeed.
    if (!software) c.tools.pgCtlCluster = m_dir->filePath(QStringLiteral("no-such-program"));
    InstallerService service(c);
    const StepResult r = service.run(InstallStep::StartService);
    QVERIFY(!r.ok);
    // startsWith lets the rows give only the fixed start of messages that carry tool output or
    // details after it.
    QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
}

// Step 3 against the test run's PostgreSQL: the first run writes the settings file, copies the
// deploy login and creates the account set. A second run rewrites the settings but leaves the
// existing account set untouched.
void TstInstaller::createAccountSetTwice()
{
    if (test::engineUnderTest() != Engine::Postgres) QSKIP("server step 3 needs PostgreSQL");
    ARV_REQUIRE_ENGINE();
    InstallerConfig c = baseConfig();
    c.serverHost = qEnvironmentVariable("PGHOST");
    c.port = qEnvironmentVariableIntValue("PGPORT");
    const QString name = c.accountSetName;
    QCOMPARE(name, QStringLiteral("种植业_测试账套"));
    auto store = makePostgresStore(c.serverHost, c.port, *c.deploy);
    // Removes an account set left behind by an earlier interrupted run, so the first run below
    // starts from nothing.
    if (store->exists(name)) store->drop(name);

    InstallerService service(c);
    StepResult r = service.run(InstallStep::CreateAccountSet);
    QVERIFY2(r.ok, qPrintable(r.message));
    // The initial password '1' in the message comes from the deploy settings written by
    // baseConfig.
    QCOMPARE(r.message, QStringLiteral("成功创建新帐套：种植业_测试账套！初始用户'系统管理员'密码为'1'"));
    AppSettings written = AppSettings::load(service.settingsFilePath());
    QCOMPARE(written.serverAddress, QStringLiteral("192.168.1.10"));
    QCOMPARE(written.serverName, QStringLiteral("SRV"));
    QCOMPARE(written.engine(), std::optional<Engine>(Engine::Postgres));
    QCOMPARE(written.port, c.port);
    // The server login goes with the settings to the clients, unreadable for others.
    const QString login = c.installerDir + QStringLiteral("/deploy.ini");
    QCOMPARE(DeploySettings::load(login)->loginPassword, c.deploy->loginPassword);
    QCOMPARE(QFileInfo(login).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    QVERIFY(store->list().contains(name));
    {
        // Leaves a visible change in the administrator's row, which the second run must not
        // overwrite by recreating the account set.
        auto db = store->open(name);
        db->exec(QStringLiteral("UPDATE zgxx SET 职务 = ? WHERE 姓名 = ?"),
                 {QStringLiteral("留下的记号"), QStringLiteral("系统管理员")});
    }

    // The second run rewrites the settings file, then refuses on the existing account set.
    QVERIFY(QFile::remove(service.settingsFilePath()));
    r = service.run(InstallStep::CreateAccountSet);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QStringLiteral("帐套“种植业_测试账套”已经存在！\n设置文件已写入：") + service.settingsFilePath());
    QCOMPARE(AppSettings::load(service.settingsFilePath()).serverAddress, QStringLiteral("192.168.1.10"));
    {
        auto db = store->open(name);
        QCOMPARE(db->scalar(QStringLiteral("SELECT 职务 FROM zgxx WHERE 姓名 = ?"), {QStringLiteral("系统管理员")}).toString(),
                 QStringLiteral("留下的记号"));
        // Still exactly one row, so the refused run added no users.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toInt(), 1);
    }
    store->drop(name);
}

// Stops the throwaway cluster, then step 2 starts it with the real tools, sets
// up the login of the deployment settings and restarts it; step 3 logs in with
// that login. It restarts the cluster, so it runs only when asked for
// (ARV_INSTALLER_SYSTEM_TEST=1, as root, alone under pg_virtualenv).
void TstInstaller::serverStepsWithTheSystemTools()
{
    if (qEnvironmentVariableIntValue("ARV_INSTALLER_SYSTEM_TEST") != 1 || ::geteuid() != 0
        || qEnvironmentVariableIsEmpty("PG_CLUSTER_CONF_ROOT"))
        QSKIP("runs alone, as root, under pg_virtualenv with ARV_INSTALLER_SYSTEM_TEST=1");
    InstallerConfig c = baseConfig();
    // Default ServerTools, meaning the system's real programs instead of the fake scripts.
    c.tools = ServerTools{};
    c.administrator = true;
    c.readyTimeoutMs = 60000;
    c.accountSetName = QStringLiteral("种植业_安装测试");
    c.deploy = DeploySettings{QStringLiteral("arv_inst_sa"), QStringLiteral("p'w\\\"; $1"), QStringLiteral("1"), {}};
    ProcessRunner runner;
    // Stops the "regress" cluster of PGVERSION, so step 2 has to start it again.
    const ProcessOutcome stop = runner.run(QStringLiteral("/usr/bin/pg_ctlcluster"),
                                           {qEnvironmentVariable("PGVERSION"), QStringLiteral("regress"), QStringLiteral("stop")});
    QVERIFY2(stop.succeeded(), qPrintable(stop.output));

    InstallerService service(c);
    StepResult r = service.run(InstallStep::StartService);
    QVERIFY2(r.ok, qPrintable(r.message));
    {
        // A second run changes nothing: a connected client stays connected.
        QSqlDatabase client = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("client"));
        client.setHostName(c.serverHost);
        client.setPort(service.config().port);
        client.setDatabaseName(QStringLiteral("postgres"));
        client.setUserName(c.deploy->loginName);
        client.setPassword(c.deploy->loginPassword);
        QVERIFY2(client.open(), qPrintable(client.lastError().text()));
        r = service.run(InstallStep::StartService);
        QVERIFY2(r.ok, qPrintable(r.message));
        QSqlQuery q(client);
        QVERIFY2(q.exec(QStringLiteral("SELECT 1")), qPrintable(q.lastError().text()));
        client.close();
    }
    // Removed only after the block has closed and dropped the QSqlDatabase and QSqlQuery objects
    // that used it.
    QSqlDatabase::removeDatabase(QStringLiteral("client"));
    r = service.run(InstallStep::CreateAccountSet);
    QVERIFY2(r.ok, qPrintable(r.message));
    // Logs in with the login that step 2 set up, on the port the service settled on.
    auto store = makePostgresStore(c.serverHost, service.config().port, *c.deploy);
    QVERIFY(store->list().contains(c.accountSetName));
    store->drop(c.accountSetName);
}

// Port 1 on the loopback refuses the connection, so step 3 fails after writing the settings file,
// and its message names that file.
void TstInstaller::createAccountSetServerUnreachable()
{
    InstallerConfig c = baseConfig();
    c.serverHost = QStringLiteral("127.0.0.1");
    c.port = 1;
    InstallerService service(c);
    const StepResult r = service.run(InstallStep::CreateAccountSet);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QStringLiteral("无法建立帐套：")), qPrintable(r.message));
    QVERIFY(r.message.endsWith(QStringLiteral("设置文件已写入：") + service.settingsFilePath()));
    // The settings file was written before the server was asked.
    QCOMPARE(AppSettings::load(service.settingsFilePath()).serverAddress, QStringLiteral("192.168.1.10"));
}

// Without deploy settings, step 3 returns deployProblem word for word.
void TstInstaller::createAccountSetWithoutDeploySettings()
{
    InstallerConfig c = baseConfig();
    c.deploy.reset();
    c.deployProblem = QStringLiteral("没有找到部署设置文件：/nowhere/deploy.ini");
    InstallerService service(c);
    const StepResult r = service.run(InstallStep::CreateAccountSet);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, c.deployProblem);
}

// A service built before bin/arvimo exists fails. A second service, built after an executable is
// placed there, succeeds with the note pointing to the next step.
void TstInstaller::installClient()
{
    InstallerConfig c = baseConfig();
    InstallerService missing(c);
    StepResult r = missing.run(InstallStep::InstallClient);
    QVERIFY(!r.ok);
    QVERIFY(r.message.startsWith(QStringLiteral("没有找到客户端程序 ")));
    QDir().mkpath(c.programDir);
    script(QStringLiteral("bin/arvimo"), "exit 0");
    InstallerService present(c);
    r = present.run(InstallStep::InstallClient);
    QVERIFY(r.ok);
    QCOMPARE(r.message, QStringLiteral("完成'1、安装客户端'后，请运行'2、自动环境配置！'"));
}

// Rows: plain copy; an existing client file that is kept and reported; no settings file in the
// installer folder; and a file standing where the client folder must be created.
void TstInstaller::configureClient_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<QByteArray>("existing");   // empty: no file at the destination
    QTest::addColumn<bool>("blockedFolder");    // a file where the folder should be
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("copied") << true << QByteArray() << false << true
                            << QStringLiteral("已完成自动环境配置，现在可以使用系统了！");
    QTest::newRow("existing kept") << true << QByteArray("[服务器ip]\r\nip=10.0.0.9\r\n") << false << false
                                   << QStringLiteral("本机已有设置文件 ");
    QTest::newRow("no source") << false << QByteArray() << false << false << QStringLiteral("没有找到设置文件 ");
    QTest::newRow("folder blocked") << true << QByteArray() << true << false << QStringLiteral("无法建立文件夹 ");
}

void TstInstaller::configureClient()
{
    QFETCH(bool, source);
    QFETCH(QByteArray, existing);
    QFETCH(bool, blockedFolder);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    InstallerConfig c = baseConfig();
    InstallerService service(c);
    const QByteArray serverFile = "[服务器ip]\r\nip=192.168.1.10\r\n";
    const QByteArray serverLogin = "[server]\nlogin=sa\npassword=Gx7pQ2mZ\n";
    if (source) {
        QDir().mkpath(c.installerDir);
        QFile f(service.settingsFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(serverFile);
        QFile login(c.installerDir + QStringLiteral("/deploy.ini"));
        QVERIFY(login.open(QIODevice::WriteOnly));
        login.write(serverLogin);
    }
    if (!existing.isEmpty()) {
        QDir().mkpath(c.clientConfigDir);
        QFile f(service.clientSettingsFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(existing);
    }
    if (blockedFolder) {
        // Creates the parent folder and a plain file at the client folder's own path, so that
        // folder cannot be made.
        QDir().mkpath(QFileInfo(c.clientConfigDir).absolutePath());
        QFile f(c.clientConfigDir);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const StepResult r = service.run(InstallStep::ConfigureClient);
    QCOMPARE(r.ok, ok);
    QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
    // The server login comes with the settings, for this user's eyes only (also when the settings stay).
    QFile login(c.clientConfigDir + QStringLiteral("/deploy.ini"));
    // deploy.ini reaches the client whenever there is a source and the folder can be made,
    // including when the existing settings are kept.
    if (source && !blockedFolder) {
        QVERIFY(login.open(QIODevice::ReadOnly));
        QCOMPARE(login.readAll(), serverLogin);
        // Any permission bit outside owner and user read or write fails the comparison.
        QCOMPARE(QFileInfo(login).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
    } else {
        QVERIFY(!login.exists());
    }
    QFile target(service.clientSettingsFilePath());
    // On success the file is a byte-for-byte copy, an existing file stays as it was, and otherwise
    // no file appears.
    if (ok) {
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), serverFile);
    } else if (!existing.isEmpty()) {
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), existing);
    } else {
        QVERIFY(!target.exists());
    }
}

// baseConfig writes no settings file into the installer folder, so the client-configuration step
// fails. The window must show this as an error, not as information, and enable its buttons again
// afterwards.
void TstInstaller::windowReportsFailureAsError()
{
    InstallerService service(baseConfig());
    test::RecordingPrompter prompter;
    InstallerWindow window(service, prompter);
    QCOMPARE(window.windowTitle(), QStringLiteral("Tilwen软件安装程序"));
    // Clients install the package and get the settings file; nobody copies a program folder.
    const QString clientNote = window.findChild<QLabel*>(QStringLiteral("clientNote"))->text();
    QVERIFY(clientNote.contains(QStringLiteral("安装软件包 arvimo")));
    QVERIFY(clientNote.contains(QStringLiteral("运行 arvcfg")) && clientNote.contains(QStringLiteral("arvcfgpz.ini")));
    QVERIFY(!clientNote.contains(QStringLiteral("程序目录")));
    // stepButton(4) is the client's configuration step, whose failure is the one expected here.
    QCOMPARE(window.stepButton(4)->text(), QStringLiteral("第二步：自动环境配置"));
    window.stepButton(4)->click();
    // The step runs in the background; the buttons wait for it.
    QVERIFY(!window.quitButton()->isEnabled() || !prompter.errors.isEmpty());
    QTRY_COMPARE(prompter.errors.size(), 1);
    QVERIFY(prompter.errors.first().startsWith(QStringLiteral("没有找到设置文件 ")));
    QVERIFY(prompter.informed.isEmpty());
    QVERIFY(window.quitButton()->isEnabled());
    QVERIFY(window.stepButton(0)->isEnabled());
}

// A program in /usr/bin uses ~/arvinst and the folder of the first settings search path. A program
// anywhere else uses its own folder, and an explicit installer folder overrides both.
void TstInstaller::defaultFolders()
{
    const InstallerConfig installed = installerConfigFor(QStringLiteral("/usr/bin"), {});
    QCOMPARE(installed.installerDir, QDir::homePath() + QStringLiteral("/arvinst"));
    QCOMPARE(installed.clientConfigDir,
             QFileInfo(settingsSearchPaths(QStringLiteral("/usr/bin")).constFirst()).absolutePath());
    const InstallerConfig copied = installerConfigFor(m_dir->path(), {});
    QCOMPARE(copied.installerDir, m_dir->path());
    const InstallerConfig chosen = installerConfigFor(QStringLiteral("/usr/bin"), m_dir->filePath(QStringLiteral("usb")));
    QCOMPARE(chosen.installerDir, m_dir->filePath(QStringLiteral("usb")));
}

ARV_TEST_MAIN(TstInstaller)
#include "tst_installer.moc"
