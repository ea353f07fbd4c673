/*
 * Tests AppShell's start-up paths. A RecordingPrompter collects messages and supplies answers, and
 * a launcher callback records what is started. A missing or unusable settings file must end in
 * NotConfigured with one message and a launch of arvcfg. A prepared program folder must show the
 * login window, hand over to a maximized main window after login, and build screens only when
 * first opened. Ending the program after a restore must relaunch the program itself and request
 * quit whether or not the launch works.
 */
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/account_set_store.h"
#include "recording_prompter.h"
#include "test_env.h"
#include "shell/app_shell.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "test_db.h"

using namespace arv;

class TstAppShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unusableConfigurationStartsArvcfg_data();
    void unusableConfigurationStartsArvcfg();
    void loginHandsOverToMainWindow();
    void endAfterRestoreStartsTheProgramAgain_data();
    void endAfterRestoreStartsTheProgramAgain();

private:
    QTemporaryDir m_dir;
};

void TstAppShell::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the per-user config location into the temporary folder, so the tests never read or
    // write the real user settings.
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
}

void TstAppShell::unusableConfigurationStartsArvcfg_data()
{
    QTest::addColumn<QByteArray>("settings");  // empty: no file at all
    QTest::addColumn<QString>("fault");        // empty: nothing configured yet
    QTest::newRow("no file") << QByteArray() << QString();
    // A blank ip and no engine section count as not configured yet, so only the generic message
    // appears.
    QTest::newRow("no address, no engine") << QByteArray("[服务器ip]\nip=\n[SQL服务器名称]\n服务器名称=SRV\\HOME\n") << QString();
    QTest::newRow("server engine without address") << QByteArray("[数据库引擎]\n引擎=postgresql\n") << QString();
    // An unknown engine or a port above 65535 is a fault, reported with the file and key rather
    // than the generic message.
    QTest::newRow("unknown engine") << QByteArray("[数据库引擎]\n引擎=oracle\n")
                                    << QStringLiteral("[数据库引擎]的“引擎”无效：“oracle”");
    QTest::newRow("port out of range") << QByteArray("[服务器ip]\nip=10.0.0.1\n[数据库引擎]\n引擎=postgresql\n端口=99999\n")
                                       << QStringLiteral("[数据库引擎]的“端口”无效：“99999”");
}

void TstAppShell::unusableConfigurationStartsArvcfg()
{
    QFETCH(QByteArray, settings);
    QTemporaryDir program;
    const QString path = program.path() + QStringLiteral("/arvcfgpz.ini");
    // Empty settings mean no file is written at all.
    if (!settings.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    test::RecordingPrompter prompter;
    AppShell shell(program.path(), path, prompter);
    QStringList started;
    shell.setLauncher([&](const QString& p, const QStringList& arguments) {
        started << p;
        if (!arguments.isEmpty()) return false;
        return true;
    });
    QFETCH(QString, fault);
    QCOMPARE(shell.start(), AppShell::Start::NotConfigured);
    if (fault.isEmpty()) {
        QCOMPARE(prompter.informed,
                 QStringList{QStringLiteral("没有找到环境配置信息，请运行 ‘‘arvcfg’’ 输入服务端信息后再运行此系统！")});
    } else {
        // The real reason, naming the file and the key.
        QCOMPARE(prompter.informed.size(), 1);
        QVERIFY2(prompter.informed.first().contains(QStringLiteral("设置文件“%1”中").arg(path) + fault),
                 qPrintable(prompter.informed.first()));
    }
    // arvcfg is launched from the program folder in every case, and neither window is created.
    QCOMPARE(started, QStringList{program.path() + QStringLiteral("/arvcfg")});
    QVERIFY(!shell.loginWindow());
    QVERIFY(!shell.mainWindow());
}

void TstAppShell::loginHandsOverToMainWindow()
{
    // The prepared folder holds the one account set named here, and the settings path is taken
    // inside it.
    const QString program = test::makeProgramFolder(m_dir.path(), {QStringLiteral("种植业_测试账套")});
    const QString settings = program + QStringLiteral("/arvcfgpz.ini");

    test::RecordingPrompter prompter;
    AppShell shell(program, settings, prompter);
    QCOMPARE(shell.start(), AppShell::Start::Ready);
    LoginWindow* login = shell.loginWindow();
    MainWindow* main = shell.mainWindow();
    QVERIFY(login->isVisible());
    QVERIFY(!main->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QCOMPARE(login->accountSetBox()->currentText(), QStringLiteral("种植业_测试账套"));
    // Every screen is registered before the login, none is built yet (the
    // login window does not wait for them).
    QVERIFY(shell.screens().contains(screen_id::calendar));
    QVERIFY(shell.screens().contains(screen_id::userGuide));
    QVERIFY(shell.screens().contains(screen_id::costBudget));
    QVERIFY(shell.screens().contains(screen_id::plantingCost));
    // built returns a screen only once it exists, so none may exist before login.
    for (const QString& id : shell.screens().ids())
        QVERIFY2(!shell.screens().built<QWidget>(id), qPrintable(id));

    QSignalSpy shown(&shell, &AppShell::mainWindowShown);
    QTest::keyClick(login->accountSetBox(), Qt::Key_Tab);
    login->departmentBox()->setCurrentIndex(login->departmentBox()->findText(QStringLiteral("办公室")));
    login->personBox()->setFocus(Qt::TabFocusReason);
    login->personBox()->setCurrentIndex(login->personBox()->findText(QStringLiteral("系统管理员")));
    QTest::keyClicks(login->passwordEdit(), QStringLiteral("1"));
    login->loginButton()->click();
    // One mainWindowShown signal and no message mean the login with password 1 succeeded.
    QCOMPARE(shown.count(), 1);
    QVERIFY(prompter.informed.isEmpty());
    QVERIFY(main->isVisible());
    QVERIFY(main->isMaximized());
    QVERIFY(!login->isVisible());
    // The password field is cleared once the main window takes over.
    QVERIFY(login->passwordEdit()->text().isEmpty());
    QCOMPARE(shell.session().user.name, QStringLiteral("系统管理员"));
    QCOMPARE(shell.session().accountSet, QStringLiteral("种植业_测试账套"));
    QVERIFY(shell.session().db);
    QVERIFY(main->action(screen_id::calendar)->isEnabled());
    // A screen first opened after the login has the login's presets: the
    // purchase request is made in the user's name.
    main->action(screen_id::purchaseRequests)->trigger();
    // Triggering the action builds the screen, since no screen existed before the login.
    auto* requests = shell.screens().built<QWidget>(screen_id::purchaseRequests);
    QVERIFY(requests && requests->isVisible());
    auto* requester = requests->findChild<QComboBox*>(QStringLiteral("requesterList"));
    QVERIFY(requester);
    QCOMPARE(requester->currentText(), QStringLiteral("系统管理员"));
    requests->close();

    QSignalSpy quit(&shell, &AppShell::quitRequested);
    // The one queued answer is yes, so the exit confirmation goes through and quitRequested is
    // emitted once.
    prompter.answers = {true};
    main->action(action_id::exit)->trigger();
    QCOMPARE(quit.count(), 1);

    QVERIFY(QTest::qWaitForWindowExposed(main));
    // A picture of the main window is saved to the temp folder and its path logged for inspection
    // by hand.
    const QString out = QDir::tempPath() + QStringLiteral("/arvimo-after-login.png");
    QVERIFY(main->grab().save(out));
    qInfo("main window after login: %s", qPrintable(out));
}

void TstAppShell::endAfterRestoreStartsTheProgramAgain_data()
{
    QTest::addColumn<bool>("started");
    QTest::newRow("started again") << true;
    QTest::newRow("cannot start") << false;
}

void TstAppShell::endAfterRestoreStartsTheProgramAgain()
{
    QFETCH(bool, started);
    QTemporaryDir root;
    const QString program = test::makeProgramFolder(root.path(), {QStringLiteral("种植业_测试账套")});
    test::RecordingPrompter prompter;
    AppShell shell(program, program + QStringLiteral("/arvcfgpz.ini"), prompter);
    QCOMPARE(shell.start(), AppShell::Start::Ready);
    QStringList launched;
    shell.setLauncher([&](const QString& p, const QStringList& arguments) {
        launched << p << arguments;
        // The launcher returns the data column, covering both a relaunch that starts and one that
        // cannot.
        return started;
    });
    QSignalSpy quit(&shell, &AppShell::quitRequested);
    // What the restore calls once it is done (its message says the system starts again).
    shell.context().endProgram();
    // The program's own absolute path and its arguments; this run ends either way.
    QCOMPARE(launched, QStringList{QCoreApplication::applicationFilePath()} + QCoreApplication::arguments().mid(1));
    QVERIFY(QFileInfo(launched.first()).isAbsolute());
    QCOMPARE(quit.count(), 1);
    // Only a failed relaunch reports an error, naming the program's path so the user can start it
    // by hand.
    QCOMPARE(prompter.errors, started ? QStringList()
                                      : QStringList{QStringLiteral("无法重新启动本系统，请手动启动：") + launched.first()});
}

ARV_TEST_MAIN(TstAppShell)
#include "tst_app_shell.moc"
