/*
 * Runs the real arvctl program as a child process against the engine under test and checks its
 * exit codes, its standard output and error, its error log, and what its store then holds.
 * initTestCase must run first: it fills m_dir with the settings and deployment files every run
 * passes, and sets the state folder the children inherit. arvctl() runs one command to completion,
 * while startArvctl() returns a still-running process for the kill and race cases. store(),
 * unfinishedBuilds() and awaitServerSideOfKilledClient() look at the outcome from outside the
 * program.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include "test_main.h"

#include "test_db.h"
#include "test_env.h"

#include <unistd.h>

using namespace arv::test;

// Runs the real program with a settings file and deployment file of the engine under test.
class TstArvctl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void createListDrop();
    void refusals_data();
    void refusals();
    void help();
    void otherDatabasesAreLeftAlone();
    void killedCreateLeavesNothing();
    void simultaneousCreates();
    void readOnlyDataFolder();

private:
    // The store arvctl works on, for looking at the outcome.
    std::unique_ptr<arv::AccountSetStore> store();
    // Starts without waiting; the process belongs to parent unless the caller deletes it first.
    QProcess* startArvctl(const QStringList& args, QObject* parent);
    // PostgreSQL: databases still being built (or left by a killed build).
    static int unfinishedBuilds();
    static void awaitServerSideOfKilledClient();
    // Exit code and both output streams, decoded as UTF-8.
    struct Result {
        int code;
        QString out, err;
    };
    Result arvctl(const QStringList& args);
    // Holds arvcfgpz.ini, deploy.ini, the state folder and, for SQLite, the data folder.
    QString m_dir;
};

void TstArvctl::initTestCase()
{
    ARV_REQUIRE_ENGINE();
    // The program reads deploy.ini beside itself; the config names the engine.
    m_dir = scratchDir() + QStringLiteral("/ctl");
    // With data folder "data", store() and the SQLite checks below look for account sets under
    // m_dir/data.
    writeTestSettings(m_dir, QStringLiteral("data"));
    // The error log of the runs, which the program finds through the state folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir + QStringLiteral("/state")));
}

TstArvctl::Result TstArvctl::arvctl(const QStringList& args)
{
    QProcess p;
    // The test cluster's login comes in through a deployment file of its own.
    QStringList full{QStringLiteral("--config"), m_dir + QStringLiteral("/arvcfgpz.ini"),
                     QStringLiteral("--deploy"), m_dir + QStringLiteral("/deploy.ini")};
    p.start(QStringLiteral(ARVCTL_PATH), full + args);
    // Closing stdin gives the program end-of-input at once if it reads it.
    p.closeWriteChannel();
    // Waits up to 60 seconds for the program to finish.
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void TstArvctl::createListDrop()
{
    const QString name = uniqueAccountSetName(QStringLiteral("种植业_ctl"));
    Result r = arvctl({QStringLiteral("create"), name});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("成功创建新帐套：%1！初始用户'系统管理员'密码为'1'").arg(name));
    r = arvctl({QStringLiteral("list")});
    QCOMPARE(r.code, 0);
    // Output is split into lines and matched whole, so a longer name that merely contains this one
    // does not count.
    QVERIFY(r.out.split(QLatin1Char('\n')).contains(name));
    r = arvctl({QStringLiteral("create"), name});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("帐套“%1”已经存在！").arg(name)));
    // A failed command is also in the error log, with its command line.
    QFile log(m_dir + QStringLiteral("/state/arvimo/errors.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(QStringLiteral(" create %1\n  错误：帐套“%1”已经存在！").arg(name)), qPrintable(logged));
    r = arvctl({QStringLiteral("drop"), name});
    QCOMPARE(r.code, 0);
    r = arvctl({QStringLiteral("list")});
    QVERIFY(!r.out.split(QLatin1Char('\n')).contains(name));
}

void TstArvctl::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Command-line mistakes exit with 2; refusals of a well-formed command exit with 1.
    QTest::newRow("no command") << QStringList{} << 2 << "用法";
    QTest::newRow("unknown") << QStringList{"rename"} << 2 << "未知的命令：rename";
    QTest::newRow("create without name") << QStringList{"create"} << 2 << "用法";
    QTest::newRow("bad name") << QStringList{"create", "种植业_../x"} << 1 << "帐套名称只能包含文字、数字、下划线和减号！";
    QTest::newRow("drop missing") << QStringList{"drop", "种植业_没有这个"} << 1 << "帐套“种植业_没有这个”不存在！";
    QTest::newRow("drop unlisted") << QStringList{"drop", "postgres"} << 1 << "帐套“postgres”不存在！";
    QTest::newRow("create hidden") << QStringList{"create", "-种植业"} << 1 << "不符合帐套的列出规则";
    QTest::newRow("create option-like") << QStringList{"create", "--help"} << 1 << "不符合帐套的列出规则";
}

void TstArvctl::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Result r = arvctl(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A refusal writes nothing to standard output, only to standard error.
    QVERIFY(r.out.isEmpty());
}

void TstArvctl::help()
{
    const Result r = arvctl({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("create 名称")));
}

std::unique_ptr<arv::AccountSetStore> TstArvctl::store()
{
    // SQLite needs the store on the same data folder arvctl's settings name; PostgreSQL reaches
    // the same server through testStore().
    if (engineUnderTest() == arv::Engine::Sqlite) return arv::makeSqliteStore(m_dir + QStringLiteral("/data"), testDeploy());
    return testStore();
}

QProcess* TstArvctl::startArvctl(const QStringList& args, QObject* parent)
{
    auto* p = new QProcess(parent);
    p->start(QStringLiteral(ARVCTL_PATH), QStringList{QStringLiteral("--config"), m_dir + QStringLiteral("/arvcfgpz.ini"),
                                                      QStringLiteral("--deploy"), m_dir + QStringLiteral("/deploy.ini")} + args);
    p->closeWriteChannel();
    return p;
}

int TstArvctl::unfinishedBuilds()
{
    // The backslashes make the underscores literal in LIKE, where an unescaped underscore matches
    // any one character.
    return serverConnection()
        ->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE 'arv\\_creating\\_%'"))
        .toInt();
}

// A killed client's server process finishes the statement it was running
// (the final rename among them) before it notices the client is gone.
void TstArvctl::awaitServerSideOfKilledClient()
{
    auto server = serverConnection();
    // Polls at most 200 times, 50 ms apart, about 10 seconds, then returns even if work is still
    // under way.
    for (int i = 0; i < 200; ++i) {
        // Counts other sessions, its own excluded, that are either connected to a database being
        // built or running an active statement that names one.
        const int working = server
                                ->scalar(QStringLiteral(
                                    "SELECT count(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                                    "AND (datname LIKE 'arv\\_creating\\_%' OR "
                                    "(state = 'active' AND query LIKE '%arv\\_creating\\_%'))"))
                                .toInt();
        if (working == 0) return;
        QThread::msleep(50);
    }
}

void TstArvctl::otherDatabasesAreLeftAlone()
{
    // Another program's database on the same server, or its file in the data folder.
    const QString other = uniqueAccountSetName(QStringLiteral("otherapp"));
    QSqlDatabase raw;
    if (engineUnderTest() == arv::Engine::Sqlite) {
        // The data folder may not exist yet if no create has run in this process.
        QDir().mkpath(m_dir + QStringLiteral("/data"));
        raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(m_dir + QStringLiteral("/data/") + other + QStringLiteral(".db"));
        QVERIFY(raw.open());
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE keep(x)")));
    } else {
        raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raw"));
        raw.setHostName(qEnvironmentVariable("PGHOST"));
        raw.setPort(qEnvironmentVariable("PGPORT").toInt());
        raw.setUserName(testDeploy().loginName);
        raw.setPassword(testDeploy().loginPassword);
        raw.setDatabaseName(QStringLiteral("postgres"));
        QVERIFY(raw.open());
        // The database name is made by uniqueAccountSetName with a stem that is not an account-set
        // prefix, so arvctl must not treat it as one.
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(other)));
    }
    const Result r = arvctl({QStringLiteral("drop"), other});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("帐套“%1”不存在！").arg(other)), qPrintable(r.err));
    if (engineUnderTest() == arv::Engine::Sqlite) {
        QSqlQuery q(raw);
        // The table still being there shows the file was not removed or replaced by the refused
        // drop.
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM keep")));
        raw.close();
        QFile::remove(m_dir + QStringLiteral("/data/") + other + QStringLiteral(".db"));
    } else {
        QSqlQuery q(raw);
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(other);
        QVERIFY(q.exec() && q.next());
        // The first query's result is released before the same query object runs the DROP.
        q.finish();
        QVERIFY(q.exec(QStringLiteral("DROP DATABASE \"%1\"").arg(other)));
        raw.close();
    }
    // The handle is dropped before removeDatabase so no copy of the connection is still in use
    // when it is removed.
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

void TstArvctl::killedCreateLeavesNothing()
{
    // How long one creation takes here, start-up included.
    QElapsedTimer timer;
    timer.start();
    const QString probe = uniqueAccountSetName(QStringLiteral("种植业_kill"));
    QCOMPARE(arvctl({QStringLiteral("create"), probe}).code, 0);
    // The time of one complete create, program start-up included, sets the kill moments below.
    const qint64 full = timer.elapsed();
    QCOMPARE(arvctl({QStringLiteral("drop"), probe}).code, 0);

    int midway = 0;
    // Kills land at these fractions of that time, e.g. with 800 ms the first is at 40 ms and the
    // last at 800 ms.
    const QList<double> moments{0.05, 0.2, 0.35, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    for (const double at : moments) {
        const QString name = uniqueAccountSetName(QStringLiteral("种植业_kill"));
        QProcess* p = startArvctl({QStringLiteral("create"), name}, this);
        QVERIFY(p->waitForStarted());
        QThread::msleep(qMax<qint64>(1, qint64(full * at)));
        // Checked before the kill: only a kill that found the program still running can count
        // toward midway.
        const bool running = p->state() == QProcess::Running;
        p->kill();  // SIGKILL: no clean-up of any kind
        p->waitForFinished();
        delete p;
        // The server may still finish the killed client's statements, so the checks below wait for
        // it first.
        if (engineUnderTest() == arv::Engine::Postgres) awaitServerSideOfKilledClient();
        if (running) {
            // A half-built account set shows up as a .db.part file for SQLite, or as a database
            // with the build prefix for PostgreSQL.
            const bool leftovers = engineUnderTest() == arv::Engine::Sqlite
                ? QFileInfo::exists(m_dir + QStringLiteral("/data/") + name + QStringLiteral(".db.part"))
                : unfinishedBuilds() > 0;
            if (leftovers) ++midway;
        }
        auto s = store();
        if (s->list().contains(name)) {
            // Finished before the kill: complete, never half-built.
            auto db = s->open(name);
            // A listed account set must hold its complete seeded rows: one in zgxx and four in bm.
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toInt(), 1);
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bm")).toInt(), 4);
        } else {
            // The name is free at once: no "being created", no "already exists".
            QVERIFY(!s->exists(name));
            // A new create under the same name must succeed despite whatever the kill left behind.
            const Result again = arvctl({QStringLiteral("create"), name});
            QVERIFY2(again.code == 0, qPrintable(QStringLiteral("%1 after a kill at %2: %3").arg(name).arg(at).arg(again.err)));
        }
        // The drop must also clear leftovers of the killed run, which the file check below
        // confirms for SQLite.
        QCOMPARE(arvctl({QStringLiteral("drop"), name}).code, 0);
        QVERIFY(!s->list().contains(name));
        if (engineUnderTest() == arv::Engine::Sqlite) {
            const QStringList left = QDir(m_dir + QStringLiteral("/data")).entryList({name + QStringLiteral("*")}, QDir::Files);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
        }
    }
    // Fails when every kill fell before or after the build, as then the partial-build path was not
    // exercised.
    QVERIFY2(midway > 0, "no kill landed during a creation");
    qInfo("%d of %lld kills left a half-built file behind to clean up", midway, qint64(moments.size()));
}

void TstArvctl::simultaneousCreates()
{
    // Three rounds, each with two processes started back to back with the same new name.
    for (int round = 0; round < 3; ++round) {
        const QString name = uniqueAccountSetName(QStringLiteral("种植业_race"));
        QProcess* a = startArvctl({QStringLiteral("create"), name}, this);
        QProcess* b = startArvctl({QStringLiteral("create"), name}, this);
        QVERIFY(a->waitForFinished(60000));
        QVERIFY(b->waitForFinished(60000));
        const QList<QProcess*> both{a, b};
        int won = 0;
        for (QProcess* p : both) {
            const QString err = QString::fromUtf8(p->readAllStandardError());
            if (p->exitCode() == 0) {
                ++won;
                continue;
            }
            QCOMPARE(p->exitCode(), 1);
            // A clear refusal, never the server's raw error.
            const bool clear = err.trimmed() == QStringLiteral("arvctl: 帐套“%1”已经存在！").arg(name) ||
                (engineUnderTest() == arv::Engine::Sqlite &&
                 err.trimmed() == QStringLiteral("arvctl: 帐套“%1”正在被建立！").arg(name));
            QVERIFY2(clear, qPrintable(err));
        }
        // Exactly one of the two may succeed.
        QCOMPARE(won, 1);
        delete a;
        delete b;
        // Clears the winner's account set so each round ends with nothing left.
        QCOMPARE(arvctl({QStringLiteral("drop"), name}).code, 0);
    }
}

void TstArvctl::readOnlyDataFolder()
{
    if (engineUnderTest() != arv::Engine::Sqlite) QSKIP("the data folder is the embedded engine's");
    // Root writes anywhere: run the program as an unprivileged user then.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/arv-ro-XXXXXX"));
    QVERIFY(dir.isValid());
    // Mode 755 lets another user traverse the folder and read the copied files.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    const QString data = dir.path() + QStringLiteral("/data");
    QVERIFY(QDir().mkpath(data));
    QFile::copy(m_dir + QStringLiteral("/arvcfgpz.ini"), dir.path() + QStringLiteral("/arvcfgpz.ini"));
    QFile::copy(m_dir + QStringLiteral("/deploy.ini"), dir.path() + QStringLiteral("/deploy.ini"));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(dir.path() + QStringLiteral("/arvcfgpz.ini"), readable);
    QFile::setPermissions(dir.path() + QStringLiteral("/deploy.ini"), readable);
    // Mode 555: nobody but root can write into the data folder.
    QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QStringList command{QStringLiteral(ARVCTL_PATH)};
    // Root ignores permission bits, so the program then runs as uid and gid 65534 with no
    // supplementary groups.
    if (::geteuid() == 0)
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), QStringLiteral("--")} + command;
    QProcess p;
    p.start(command.first(), command.mid(1) + QStringList{QStringLiteral("--config"), dir.path() + QStringLiteral("/arvcfgpz.ini"),
                                                          QStringLiteral("--deploy"), dir.path() + QStringLiteral("/deploy.ini"),
                                                          QStringLiteral("create"), QStringLiteral("种植业_只读")});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    // The real reason, naming the folder; never "being created".
    QVERIFY2(err.contains(QStringLiteral("数据目录")) && err.contains(QStringLiteral("“%1”没有写入权限").arg(data)), qPrintable(err));
    QVERIFY(!err.contains(QStringLiteral("正在被建立")));
    // The refused create leaves no file in the data folder.
    QVERIFY(QDir(data).entryList(QDir::Files).isEmpty());
}

ARV_TEST_GUILESS_MAIN(TstArvctl)
#include "tst_arvctl.moc"
