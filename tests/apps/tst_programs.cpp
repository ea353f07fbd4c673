/*
 * Starts each built program as a child process with no display and checks how it answers
 * --version, --help, -h and wrong options. Each check covers the exit code and the exact or
 * expected texts on standard output and standard error. Help and wrong command lines must also
 * leave the temporary state home untouched. run() gathers a program's exit code and both outputs,
 * and path() maps a program name to its built file. The last test checks the window icon and
 * desktop file name that the shared icon helper sets.
 */
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include "test_main.h"

#include "data/error_log.h"
#include "data/version.h"
#include "widgets/program_icon.h"

using namespace arv;

namespace {

// code -1 stands for a program that timed out or crashed, so every exit-code comparison fails for
// it.
struct Run {
    int code = -1;
    QString out, err;
};

// Runs a program as in a terminal without a desktop: no display of any kind.
Run run(const QString& program, const QStringList& args, const QString& stateHome = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these removed no display is reachable, so each program must answer without a window
    // system.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(v));
    // Points the programs' state files, including the error log, into a folder the test owns and
    // can inspect.
    if (!stateHome.isEmpty()) env.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Standard input is closed, so a program that reads it sees its end instead of waiting.
    p.closeWriteChannel();
    // A program still running after 30 seconds is killed and reported as a default Run.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString path(const QString& name)
{
    if (name == QLatin1String("arvimo")) return QStringLiteral(ARVIMO_PATH);
    if (name == QLatin1String("arvcfg")) return QStringLiteral(ARVCFG_PATH);
    if (name == QLatin1String("arvinst")) return QStringLiteral(ARVINST_PATH);
    // Every other name, arvctl included, gives arvctl's path.
    return QStringLiteral(ARVCTL_PATH);
}

}  // namespace

class TstPrograms : public QObject {
    Q_OBJECT
private slots:
    void version_data();
    void version();
    void help_data();
    void help();
    void wrongCommandLine_data();
    void wrongCommandLine();
    void windowIconFromPng();
};

void TstPrograms::version_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    for (const char* p : {"arvimo", "arvcfg", "arvinst", "arvctl"}) {
        QTest::newRow(p) << QString::fromLatin1(p) << QStringList{QStringLiteral("--version")};
        // A second row for each program, named after the program and the short option, such as
        // "arvcfg -v".
        QTest::newRow(QByteArray(QByteArray(p) + " -v").constData()) << QString::fromLatin1(p) << QStringList{QStringLiteral("-v")};
    }
    // Options before the command are arvctl's own; --version among them still answers.
    QTest::newRow("arvctl after --config") << QStringLiteral("arvctl")
                                           << QStringList{QStringLiteral("--config"), QStringLiteral("x.ini"),
                                                          QStringLiteral("--version")};
}

void TstPrograms::version()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    const Run r = run(path(program), args);
    QCOMPARE(r.code, 0);
    // The one version of the project, which the package and 关于 show as well.
    QCOMPARE(r.out, program + QLatin1Char(' ') + QString::fromLatin1(programVersion()) + QLatin1Char('\n'));
    // The version must start with two dot-separated numbers, such as 1.2.
    QVERIFY(QString::fromLatin1(programVersion()).contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+"))));
    QCOMPARE(r.err, QString());
}

void TstPrograms::help_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("own");  // what only this program's help says
    QTest::newRow("arvimo") << QStringLiteral("arvimo") << QStringList{QStringLiteral("Tilwen种植业管理系统"),
                                                                       QStringLiteral("arvcfgpz.ini"),
                                                                       QStringLiteral("1  无法启动")};
    QTest::newRow("arvcfg") << QStringLiteral("arvcfg") << QStringList{QStringLiteral("环境配置"),
                                                                       QStringLiteral("~/.config/arvimo/arvcfgpz.ini")};
    QTest::newRow("arvinst") << QStringLiteral("arvinst")
                             << QStringList{QStringLiteral("--folder 文件夹"), QStringLiteral("安装软件包 arvimo"),
                                            QStringLiteral("标准错误输出")};
    QTest::newRow("arvctl") << QStringLiteral("arvctl")
                            << QStringList{QStringLiteral("create 名称"), QStringLiteral("--config 设置文件"),
                                           QStringLiteral("3  check")};
}

void TstPrograms::help()
{
    QFETCH(QString, program);
    QFETCH(QStringList, own);
    // A fresh, empty state home for each program, so anything the program writes shows up in the
    // isEmpty check below.
    const QTemporaryDir state;
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Run r = run(path(program), {option}, state.path());
        QCOMPARE(r.code, 0);
        // The output must begin with the usage lead, the program name and a space; on failure the
        // whole output is printed.
        QVERIFY2(r.out.startsWith(QStringLiteral("用法：") + program + QLatin1Char(' ')), qPrintable(r.out));
        QCOMPARE(r.err, QString());
        for (const QString& text : own) QVERIFY2(r.out.contains(text), qPrintable(text));
        // Every help names its options, exit codes and where errors are logged.
        for (const QString& text : QStringList{QStringLiteral("--help"), QStringLiteral("--version"), QStringLiteral("退出状态："),
                                    QStringLiteral("0  "), QStringLiteral("2  命令行有误"),
                                    state.path() + QStringLiteral("/arvimo/errors.log")})
            QVERIFY2(r.out.contains(text), qPrintable(text));
        // Answering --help writes nothing anywhere.
        QVERIFY(QDir(state.path()).isEmpty());
    }
}

void TstPrograms::wrongCommandLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    for (const char* p : {"arvimo", "arvcfg", "arvinst"})
        QTest::newRow(p) << QString::fromLatin1(p) << QStringList{QStringLiteral("--no-such-option")}
                         << QStringLiteral("%1：未知的选项 --no-such-option").arg(QString::fromLatin1(p));
    // A --folder with no value after it is a separate error with its own message.
    QTest::newRow("arvinst folder without value") << QStringLiteral("arvinst") << QStringList{QStringLiteral("--folder")}
                                                  << QStringLiteral("arvinst：选项 --folder 缺少值");
    // For arvctl, the message names an unknown command rather than an unknown option.
    QTest::newRow("arvctl unknown command") << QStringLiteral("arvctl") << QStringList{QStringLiteral("--no-such-option")}
                                            << QStringLiteral("未知的命令：--no-such-option");
}

void TstPrograms::wrongCommandLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QTemporaryDir state;
    const Run r = run(path(program), args, state.path());
    // Exit code 2, the same code every help lists for a wrong command line.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The error text must also point to the program's own --help.
    QVERIFY(r.err.contains(program + QStringLiteral(" --help")));
    QCOMPARE(r.out, QString());
    // A mistyped command line is no failed action: the error log stays empty.
    QVERIFY(!QFile::exists(state.path() + QStringLiteral("/arvimo/errors.log")));
}

void TstPrograms::windowIconFromPng()
{
    // Called before the window exists; the window has no icon of its own, so its windowIcon comes
    // from the application.
    useProgramIcon(QStringLiteral("arvimo"));
    QWidget window;
    const QIcon icon = window.windowIcon();
    QVERIFY(!icon.isNull());
    // From the built-in PNGs, in the sizes task bars and window lists ask for.
    for (const int size : {16, 32, 48, 256}) QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    QVERIFY(!icon.pixmap(32, 32).isNull());
    // The helper also sets the desktop file name to the program name.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("arvimo"));
}

ARV_TEST_MAIN(TstPrograms)
#include "tst_programs.moc"
