/*
 * Tests the INI layer behind AppSettings and DeploySettings. IniFile matches names without regard
 * to case, keeps other sections and comments, and writes a file back in the encoding it was read
 * in. AppSettings picks the engine, parses the port and builds a problem() text that names the
 * file and key at fault. Each test writes its own file in arv::test::scratchDir(), loads it
 * through AppSettings::load, DeploySettings::load or IniFile, and compares the values or messages.
 * Some tests put a plain file where a folder or file belongs, because that fails even for root.
 * The permission cases branch on geteuid(), and the group case forks a child that runs as user
 * nobody.
 */
#include <QStringEncoder>
#include <QTemporaryDir>
#include "test_main.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/ini_file.h"
#include "data/settings.h"
#include "test_env.h"

using namespace arv;

class TstIniSettings : public QObject {
    Q_OBJECT
private slots:
    void writeTwiceLeavesOneLineEach();
    void otherSectionsSurvive();
    void readsGb18030FromWindows();
    void namesCompareCaseInsensitively();
    void missingFileReadsEmpty();
    void engineChoice_data();
    void engineChoice();
    void relativeDataDir();
    void unwritableFolderReportsFailure();
    void faultsNameTheFileAndKey_data();
    void faultsNameTheFileAndKey();
    void unreadableFilesNameTheFile();
    void deployOutsideTheGroupSaysWhom();
    void goodPortIsRead();

private:
    QString path(const QString& name) { return arv::test::scratchDir() + QLatin1Char('/') + name; }
    // Counts the lines whose trimmed text starts with the prefix; a result above one would mean a
    // save appended a key instead of replacing it.
    static int countLines(const QByteArray& bytes, const QByteArray& prefix)
    {
        int n = 0;
        for (const QByteArray& l : bytes.split('\n'))
            if (l.trimmed().startsWith(prefix)) ++n;
        return n;
    }
};

void TstIniSettings::writeTwiceLeavesOneLineEach()
{
    const QString p = path(QStringLiteral("twice.ini"));
    AppSettings s;
    s.serverAddress = QStringLiteral("192.168.1.10");
    s.serverName = QStringLiteral("SRV\\HOME");
    QVERIFY(s.save(p));
    s.serverAddress = QStringLiteral("192.168.1.11");
    // The second save rewrites the existing file and must replace the ip line.
    QVERIFY(s.save(p));
    QFile f(p);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(countLines(bytes, "ip="), 1);
    // The key is searched as UTF-8, the encoding of a file that this code created.
    QCOMPARE(countLines(bytes, QStringLiteral("服务器名称=").toUtf8()), 1);
    const AppSettings back = AppSettings::load(p);
    QCOMPARE(back.serverAddress, QStringLiteral("192.168.1.11"));
    QCOMPARE(back.serverName, QStringLiteral("SRV\\HOME"));  // the backslash is kept as it is
    // No engine key was set but an address is present, so the engine comes out as Postgres, as in
    // the "old file, address only" row below.
    QCOMPARE(back.engine(), std::optional<Engine>(Engine::Postgres));
}

void TstIniSettings::otherSectionsSurvive()
{
    const QString p = path(QStringLiteral("others.ini"));
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Uses CRLF line endings, a leading comment, an unrelated section and an extra key in the same
    // section, all of which must survive the save.
    f.write(QStringLiteral("; 注释\r\n[其他]\r\n键=值\r\n[服务器ip]\r\nip=10.0.0.1\r\n备注=留着\r\n").toUtf8());
    f.close();
    AppSettings s = AppSettings::load(p);
    s.serverAddress = QStringLiteral("10.0.0.2");
    s.serverName = QStringLiteral("PC\\HOME");
    QVERIFY(s.save(p));
    IniFile ini;
    QVERIFY(ini.load(p));
    QCOMPARE(ini.value(QStringLiteral("其他"), QStringLiteral("键")), QStringLiteral("值"));
    QCOMPARE(ini.value(QStringLiteral("服务器ip"), QStringLiteral("备注")), QStringLiteral("留着"));
    QCOMPARE(ini.value(QStringLiteral("服务器ip"), QStringLiteral("ip")), QStringLiteral("10.0.0.2"));
    // The comment stays at the top of the file.
    QVERIFY(QString::fromUtf8(ini.toBytes()).startsWith(QStringLiteral("; 注释")));
}

void TstIniSettings::readsGb18030FromWindows()
{
    const QString p = path(QStringLiteral("gbk.ini"));
    QStringEncoder gb("GB18030");
    // The bytes are GB18030, not UTF-8; load must decode them for the Chinese section and key
    // names to match.
    const QByteArray bytes = gb.encode(QStringLiteral("[服务器ip]\r\nip=192.168.0.5\r\n[SQL服务器名称]\r\n服务器名称=农场\\HOME\r\n"));
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    AppSettings s = AppSettings::load(p);
    QCOMPARE(s.serverAddress, QStringLiteral("192.168.0.5"));
    QCOMPARE(s.serverName, QStringLiteral("农场\\HOME"));
    // Written back in the encoding it came in.
    s.serverAddress = QStringLiteral("192.168.0.6");
    QVERIFY(s.save(p));
    IniFile ini;
    QVERIFY(ini.load(p));
    // After the save the file is still GB18030, and the backslash in the unchanged value is kept.
    QCOMPARE(ini.encoding(), IniFile::Encoding::Gb18030);
    QCOMPARE(ini.value(QStringLiteral("SQL服务器名称"), QStringLiteral("服务器名称")), QStringLiteral("农场\\HOME"));
}

void TstIniSettings::namesCompareCaseInsensitively()
{
    IniFile ini;
    // Has spaces around '=' and the same key in another section, which must not be mixed up.
    ini.parse("[Server IP]\nIP = 1.2.3.4\n[x]\nip=9\n");
    QCOMPARE(ini.value(QStringLiteral("server ip"), QStringLiteral("ip")), QStringLiteral("1.2.3.4"));
    // Differently cased names update the existing entry instead of adding one, and section x stays
    // untouched.
    ini.setValue(QStringLiteral("SERVER IP"), QStringLiteral("Ip"), QStringLiteral("5.6.7.8"));
    QCOMPARE(ini.value(QStringLiteral("Server IP"), QStringLiteral("IP")), QStringLiteral("5.6.7.8"));
    QCOMPARE(ini.value(QStringLiteral("x"), QStringLiteral("ip")), QStringLiteral("9"));
}

void TstIniSettings::missingFileReadsEmpty()
{
    const AppSettings s = AppSettings::load(path(QStringLiteral("none.ini")));
    QVERIFY(s.serverAddress.isEmpty());
    QVERIFY(!s.engine());
    // A missing file still reports a problem.
    QVERIFY(!s.problem().isEmpty());
}

void TstIniSettings::engineChoice_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("engine");  // -1 none, 0 sqlite, 1 postgres
    QTest::addColumn<bool>("usable");
    // A file without an engine section means Postgres only if it has an address. Sqlite needs no
    // address. Postgres without an address is chosen but not usable. An unknown engine yields
    // none.
    QTest::newRow("old two sections") << "[服务器ip]\nip=10.1.1.1\n[SQL服务器名称]\n服务器名称=A\\HOME\n" << 1 << true;
    QTest::newRow("old file, address only") << "[服务器ip]\nip=10.1.1.1\n" << 1 << true;
    QTest::newRow("no address, no engine") << "[SQL服务器名称]\n服务器名称=A\\HOME\n" << -1 << false;
    QTest::newRow("embedded without address") << "[数据库引擎]\n引擎=sqlite\n数据目录=data\n" << 0 << true;
    QTest::newRow("server without address") << "[数据库引擎]\n引擎=postgresql\n" << 1 << false;
    QTest::newRow("unknown engine") << "[数据库引擎]\n引擎=oracle\n" << -1 << false;
}

void TstIniSettings::engineChoice()
{
    QFETCH(QString, content);
    QFETCH(int, engine);
    QFETCH(bool, usable);
    // The data tag goes into the file name, so the rows do not share a file.
    const QString p = path(QStringLiteral("engine-%1.ini").arg(QTest::currentDataTag()));
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content.toUtf8());
    f.close();
    const AppSettings s = AppSettings::load(p);
    // Maps the optional engine onto the column's -1/0/1 codes.
    QCOMPARE(s.engine() ? int(*s.engine() == Engine::Postgres) : -1, engine);
    QCOMPARE(s.problem().isEmpty(), usable);
}

void TstIniSettings::relativeDataDir()
{
    AppSettings s;
    s.engineKey = QStringLiteral("sqlite");
    s.filePath = QStringLiteral("/opt/arvimo/arvcfgpz.ini");
    // An empty dataDir resolves to "data" beside the settings file.
    QCOMPARE(s.resolvedDataDir(), QStringLiteral("/opt/arvimo/data"));
    s.dataDir = QStringLiteral("../var");
    // A relative dataDir is resolved against the settings file's folder: /opt/arvimo plus ../var
    // gives /opt/var.
    QCOMPARE(s.resolvedDataDir(), QStringLiteral("/opt/var"));
    s.dataDir = QStringLiteral("/srv/arv");
    QCOMPARE(s.resolvedDataDir(), QStringLiteral("/srv/arv"));
    s.dataDir = QStringLiteral("~/.local/share/arvimo/data");
    // A leading ~ is expanded to the home folder.
    QCOMPARE(s.resolvedDataDir(), QDir::homePath() + QStringLiteral("/.local/share/arvimo/data"));
}

void TstIniSettings::unwritableFolderReportsFailure()
{
    // A "folder" that is a plain file cannot be written into, not even by root.
    const QString notADir = path(QStringLiteral("plainfile"));
    QFile f(notADir);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    AppSettings s;
    s.serverAddress = QStringLiteral("1.1.1.1");
    QString error;
    // save returns false and fills in the error text instead of failing silently.
    QVERIFY(!s.save(notADir + QStringLiteral("/arvcfgpz.ini"), &error));
    QVERIFY(!error.isEmpty());
}

void TstIniSettings::faultsNameTheFileAndKey_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("fault");  // after "设置文件“<path>”中"
    const QString server = QStringLiteral("[服务器ip]\nip=10.0.0.1\n[数据库引擎]\n引擎=postgresql\n");
    QTest::newRow("unknown engine") << "[数据库引擎]\n引擎=oracle\n" << "[数据库引擎]的“引擎”无效：“oracle”";
    // The port rows show that out-of-range values, zero, negative values, trailing letters and
    // decimals are all rejected; goodPortIsRead shows a valid port.
    QTest::newRow("port too big") << server + "端口=99999\n" << "[数据库引擎]的“端口”无效：“99999”";
    QTest::newRow("port zero") << server + "端口=0\n" << "[数据库引擎]的“端口”无效：“0”";
    QTest::newRow("port negative") << server + "端口=-1\n" << "[数据库引擎]的“端口”无效：“-1”";
    QTest::newRow("port not a number") << server + "端口=54x32\n" << "[数据库引擎]的“端口”无效：“54x32”";
    QTest::newRow("port with decimals") << server + "端口=5432.5\n" << "[数据库引擎]的“端口”无效：“5432.5”";
    // A plain file where the data folder should be: not even root can use it.
    QTest::newRow("data folder is a file") << "[数据库引擎]\n引擎=sqlite\n数据目录=plainfile\n"
                                           << "[数据库引擎]的“数据目录”无法使用：";
    // A path that passes through a plain file cannot be used either.
    QTest::newRow("data folder under a file") << "[数据库引擎]\n引擎=sqlite\n数据目录=plainfile/data\n"
                                              << "[数据库引擎]的“数据目录”无法使用：";
    QTest::newRow("server without address") << "[数据库引擎]\n引擎=postgresql\n" << "[服务器ip]的“ip”为空";
}

void TstIniSettings::faultsNameTheFileAndKey()
{
    QFETCH(QString, content);
    QFETCH(QString, fault);
    // Created beside the INI files, so the relative data folder "plainfile" resolves to this file.
    QFile plain(path(QStringLiteral("plainfile")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString p = path(QStringLiteral("fault-%1.ini").arg(QTest::currentDataTag()));
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content.toUtf8());
    f.close();
    const AppSettings s = AppSettings::load(p);
    const QString why = s.problem();
    // Uses startsWith because the data-folder messages continue with a reason that is not checked
    // here; QVERIFY2 prints the actual text on failure.
    QVERIFY2(why.startsWith(QStringLiteral("设置文件“%1”中").arg(p) + fault), qPrintable(why));
}

void TstIniSettings::unreadableFilesNameTheFile()
{
    // A folder where the file should be cannot be read, not even by root.
    const QString settings = path(QStringLiteral("settings-dir.ini"));
    QVERIFY(QDir().mkpath(settings));
    const AppSettings s = AppSettings::load(settings);
    // A file that cannot be read is a fault, not an unconfigured system.
    QVERIFY(!s.unconfigured());
    QCOMPARE(s.problem(), QStringLiteral("无法读取设置文件：“%1”是一个文件夹！").arg(settings));

    const QString deploy = path(QStringLiteral("deploy-dir.ini"));
    QVERIFY(QDir().mkpath(deploy));
    QString why;
    QVERIFY(!DeploySettings::load(deploy, &why));
    QCOMPARE(why, QStringLiteral("无法读取部署设置文件：“%1”是一个文件夹！").arg(deploy));

    // Root can read a file without permissions, so this case runs only for other users.
    if (::geteuid() != 0) {
        const QString locked = path(QStringLiteral("locked.ini"));
        QFile f(locked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::Permissions()));
        QCOMPARE(AppSettings::load(locked).problem(), QStringLiteral("无法读取设置文件：没有读取“%1”的权限！").arg(locked));
    }
}

void TstIniSettings::goodPortIsRead()
{
    const QString p = path(QStringLiteral("port.ini"));
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Spaces around the port value are trimmed before parsing.
    f.write("[服务器ip]\nip=10.0.0.1\n[数据库引擎]\n引擎=postgresql\n端口= 6543 \n");
    f.close();
    const AppSettings s = AppSettings::load(p);
    QCOMPARE(s.port, 6543);
    QCOMPARE(s.problem(), QString());
    QVERIFY(!s.unconfigured());
}

// A user outside the group arvimo cannot read the deployment settings: the
// message says to ask for membership. As root the reading runs in a child
// process as user nobody.
void TstIniSettings::deployOutsideTheGroupSaysWhom()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Others may enter the folder, so the file is reached and rejected for its own permissions.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString file = dir.filePath(QStringLiteral("deploy.ini"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[server]\nlogin=sa\n");
    }
    const bool root = ::geteuid() == 0;
    // As root the file is readable only by its owner and group, neither of which includes nobody.
    // For other users it has no permissions at all.
    QVERIFY(QFile::setPermissions(file, root ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                             : QFileDevice::Permissions()));
    QString why;
    if (!root) {
        QVERIFY(!DeploySettings::load(file, &why));
    } else {
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(fds[0]);
            // Drops the supplementary groups first, then the group, then the user, because after
            // setuid the process can no longer change its groups; exit code 2 means the drop
            // failed.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            QString text;
            // The child reports the message through the pipe and exits with 0 only if loading
            // failed and the whole message was written.
            const bool loaded = DeploySettings::load(file, &text).has_value();
            const QByteArray bytes = text.toUtf8();
            const bool written = ::write(fds[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
            ::_exit(!loaded && written ? 0 : 1);
        }
        ::close(fds[1]);
        QByteArray bytes;
        char buf[1024];
        // Reads until end of file, which arrives when the child exits because the parent has
        // already closed its own write end.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) bytes.append(buf, n);
        ::close(fds[0]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The child's output is shown if it failed or crashed.
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, bytes.constData());
        why = QString::fromUtf8(bytes);
    }
    // The message names the file and tells the user to ask for membership in the arvimo group.
    QCOMPARE(why, QStringLiteral("无法读取部署设置文件：没有读取“%1”的权限！\n只有用户组 arvimo 的成员才能使用本系统："
                                 "请系统管理员把您的用户加入该组（sudo adduser 用户名 arvimo），然后注销并重新登录。")
                      .arg(file));
}

ARV_TEST_GUILESS_MAIN(TstIniSettings)
#include "tst_ini_settings.moc"
