// The program ends when the user leaves it: each way out runs in a child
// process on the real QApplication event loop, and the child must end by
// itself with exit code 0.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include "data/account_set_store.h"
#include "recording_prompter.h"
#include "test_env.h"
#include "shell/app_shell.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/program_run.h"
#include "shell/screen_ids.h"

using namespace arv;

namespace {

// Its presence marks a run as the child (see main), and its value picks the way out.
const char* kModeVar = "ARV_PROGRAM_END_MODE";
const char* kDirVar = "ARV_PROGRAM_END_DIR";

// Fills in the login window as a user does: Tab out of the account set box, choose department 办公室
// and person 系统管理员, type password 1, then press the login button.
void logIn(LoginWindow* login)
{
    QTest::keyClick(login->accountSetBox(), Qt::Key_Tab);
    login->departmentBox()->setCurrentIndex(login->departmentBox()->findText(QStringLiteral("办公室")));
    login->personBox()->setFocus(Qt::TabFocusReason);
    login->personBox()->setCurrentIndex(login->personBox()->findText(QStringLiteral("系统管理员")));
    QTest::keyClicks(login->passwordEdit(), QStringLiteral("1"));
    login->loginButton()->click();
}

// The child: arvimo's own run, driven through its windows.
int childMain(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(MainWindow::title());
    const QByteArray mode = qgetenv(kModeVar);
    QTextStream out(stdout);
    test::RecordingPrompter prompter;
    // runArvimo's result is the child's exit code, which the parent expects to be 0; the callback
    // gets the shell to drive its windows.
    const int code = runArvimo(qEnvironmentVariable(kDirVar), prompter, [&](AppShell& shell) {
        LoginWindow* login = shell.loginWindow();
        MainWindow* main = shell.mainWindow();
        // The steps wait for the event loop to run; they capture locals by reference, which stay
        // alive because runArvimo runs the loop inside childMain.
        QTimer::singleShot(50, login, [&, login, main] {
            if (mode == "login-quit") return login->quitButton()->click();
            if (mode == "login-close") return void(login->close());
            logIn(login);
            out << "main shown: " << main->isVisible() << Qt::endl;
            // An open screen does not keep the program alive.
            main->action(screen_id::personnel)->trigger();
            // Answers for the two exit questions in turn: false cancels the first, true confirms
            // the second.
            prompter.answers = {false, true};
            main->action(action_id::exit)->trigger();  // Cancel
            // A longer pause leaves time to take a picture of the running program.
            const int pause = qEnvironmentVariableIntValue("ARV_PROGRAM_END_PAUSE_MS");
            // At least 300 ms between the cancelled and the confirmed exit.
            QTimer::singleShot(std::max(pause, 300), main, [&, main] {
                out << "shown after cancel: " << main->isVisible() << Qt::endl;
                main->action(action_id::exit)->trigger();  // OK
            });
        });
    });
    // Printed after the run ends; the parent compares stdout line by line, so any unexpected
    // question or message fails the test.
    for (const QString& q : prompter.asked) out << "asked: " << q << Qt::endl;
    for (const QString& e : prompter.errors + prompter.informed) out << "message: " << e << Qt::endl;
    return code;
}

}  // namespace

class TstProgramEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachWayOutEndsTheProgram_data();
    void eachWayOutEndsTheProgram();

private:
    QTemporaryDir m_dir;
};

// Prepares the config folder used as XDG_CONFIG_HOME and a program folder with one account set for
// every child run.
void TstProgramEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/config")));
    test::makeProgramFolder(m_dir.path(), {QStringLiteral("种植业_测试账套")});
}

void TstProgramEnd::eachWayOutEndsTheProgram_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QStringList>("expectedLines");
    // Leaving from the login window asks nothing and prints nothing.
    QTest::newRow("login window 退出") << QByteArray("login-quit") << QStringList();
    QTest::newRow("login window closed") << QByteArray("login-close") << QStringList();
    // Expected twice, once for the cancelled exit and once for the confirmed one, after the shown
    // lines because questions are printed only after the run.
    const QString ask = QStringLiteral("asked: 退出？|你确定要退出本系统？");
    QTest::newRow("main window 退出 with a screen open, Cancel then OK")
        << QByteArray("main-quit")
        << QStringList{QStringLiteral("main shown: 1"), QStringLiteral("shown after cancel: 1"), ask, ask};
}

void TstProgramEnd::eachWayOutEndsTheProgram()
{
    QFETCH(QByteArray, mode);
    QFETCH(QStringList, expectedLines);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kModeVar), QString::fromLatin1(mode));
    env.insert(QString::fromLatin1(kDirVar), m_dir.path() + QStringLiteral("/bin"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    // With ARV_PROGRAM_END_PAUSE_MS set the child uses the real display so a picture can be taken;
    // otherwise it runs offscreen.
    if (!env.contains(QStringLiteral("ARV_PROGRAM_END_PAUSE_MS")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // The child's stderr goes to the test's own output, while stdout is kept for comparison.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same executable; the mode variable in its environment makes main run childMain.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // A run that does not end is a failure: no left-over process either.
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the program did not end");
    }
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // SkipEmptyParts drops the empty piece after the last line end.
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, expectedLines);
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(kModeVar)) return childMain(argc, argv);
    QApplication app(argc, argv);
    TstProgramEnd tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_program_end.moc"
