#include <QProcess>
#include <QtTest>

#include "test_db.h"
#include "test_env.h"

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

private:
    struct Result {
        int code;
        QString out, err;
    };
    Result arvctl(const QStringList& args);
    QString m_dir;
};

void TstArvctl::initTestCase()
{
    ARV_REQUIRE_ENGINE();
    // The program reads deploy.ini beside itself; the config names the engine.
    m_dir = scratchDir() + QStringLiteral("/ctl");
    QDir().mkpath(m_dir);
    QFile ini(m_dir + QStringLiteral("/arvcfgpz.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    if (engineUnderTest() == arv::Engine::Sqlite)
        ini.write("[\xe6\x95\xb0\xe6\x8d\xae\xe5\xba\x93\xe5\xbc\x95\xe6\x93\x8e]\n"  // 数据库引擎
                  "\xe5\xbc\x95\xe6\x93\x8e=sqlite\n"                                // 引擎
                  "\xe6\x95\xb0\xe6\x8d\xae\xe7\x9b\xae\xe5\xbd\x95=data\n");       // 数据目录
    else
        ini.write(QStringLiteral("[服务器ip]\nip=%1\n[数据库引擎]\n引擎=postgresql\n端口=%2\n")
                      .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"))
                      .toUtf8());
    ini.close();
    QFile deploy(m_dir + QStringLiteral("/deploy.ini"));
    QVERIFY(deploy.open(QIODevice::WriteOnly));
    deploy.write(QStringLiteral("[server]\nlogin=%1\npassword=%2\n[account]\ninitial_password=1\n")
                     .arg(testDeploy().loginName, testDeploy().loginPassword).toUtf8());
}

TstArvctl::Result TstArvctl::arvctl(const QStringList& args)
{
    QProcess p;
    // The test cluster's login comes in through a deployment file of its own.
    QStringList full{QStringLiteral("--config"), m_dir + QStringLiteral("/arvcfgpz.ini"),
                     QStringLiteral("--deploy"), m_dir + QStringLiteral("/deploy.ini")};
    p.start(QStringLiteral(ARVCTL_PATH), full + args);
    p.closeWriteChannel();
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
    QVERIFY(r.out.split(QLatin1Char('\n')).contains(name));
    r = arvctl({QStringLiteral("create"), name});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("帐套“%1”已经存在！").arg(name)));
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
    QTest::newRow("no command") << QStringList{} << 2 << "用法";
    QTest::newRow("unknown") << QStringList{"rename"} << 1 << "未知的命令：rename";
    QTest::newRow("create without name") << QStringList{"create"} << 2 << "用法";
    QTest::newRow("bad name") << QStringList{"create", "种植业_../x"} << 1 << "帐套名称只能包含文字、数字、下划线和减号！";
    QTest::newRow("drop missing") << QStringList{"drop", "种植业_没有这个"} << 1 << "帐套“种植业_没有这个”不存在！";
}

void TstArvctl::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Result r = arvctl(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TstArvctl::help()
{
    const Result r = arvctl({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("create 名称")));
}

QTEST_GUILESS_MAIN(TstArvctl)
#include "tst_arvctl.moc"
