/*
 * Runs the program's start. It loads the settings, and when they are missing or broken says so and
 * launches arvcfg from the program folder. Otherwise it finds the deployment settings and opens
 * the account-set store. On SQLite it may offer a first account set. It then builds the login
 * window, main window and screens, which share one ScreenContext holding the shell's Session, the
 * Prompter and callbacks into the shell. loggedIn leads to handOver, and quit requests from either
 * window are forwarded as quitRequested.
 */
#include "shell/app_shell.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/screen_catalog.h"
#include "shell/screens.h"

namespace arv {

QString AppShell::notConfiguredText()
{
    return QStringLiteral("没有找到环境配置信息，请运行 ‘‘arvcfg’’ 输入服务端信息后再运行此系统！");
}

AppShell::AppShell(QString programDir, QString settingsPath, Prompter& prompter)
    : m_settingsPath(std::move(settingsPath)), m_screens(std::make_unique<Screens>())
{
    m_context.session = &m_session;
    m_context.prompter = &prompter;
    m_context.programDir = std::move(programDir);
    // Programs start detached by default, so they outlive this one; setLauncher replaces this.
    m_launcher = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

AppShell::~AppShell()
{
    // Screens go before the connection they work on.
    m_screens.reset();
    m_main.reset();
    m_login.reset();
}

AppShell::Start AppShell::start()
{
    // Closing a screen only hides it; the program ends through 退出.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Prompter& prompter = *m_context.prompter;

    // A non-empty problem() means the settings cannot be used; unconfigured() picks between the
    // hand-over text and the specific error.
    m_session.settings = AppSettings::load(m_settingsPath);
    if (const QString why = m_session.settings.problem(); !why.isEmpty()) {
        // Nothing configured yet: the hand-over text; otherwise what is wrong, naming file and key.
        prompter.inform(nullptr, m_session.settings.unconfigured()
                                     ? notConfiguredText()
                                     : why + QStringLiteral("\n请运行 ‘‘arvcfg’’ 修改设置后再运行此系统！"));
        const QString tool = m_context.programDir + QStringLiteral("/arvcfg");
        // A failed launch is reported too, yet the result stays NotConfigured.
        if (!m_launcher(tool, {})) prompter.error(nullptr, QStringLiteral("无法启动环境配置程序：") + tool);
        return Start::NotConfigured;
    }
    QString why;
    // On failure, why holds the message to show.
    const auto deploy = DeploySettings::find(m_context.programDir, &why);
    if (!deploy) {
        prompter.error(nullptr, why);
        return Start::Failed;
    }
    m_session.deploy = *deploy;
    // Database and refusal errors while opening the store are both shown and end the start with
    // Failed.
    try {
        m_store = AccountSetStore::fromSettings(m_session.settings, m_session.deploy);
    } catch (const DbError& e) {
        prompter.error(nullptr, e.message());
        return Start::Failed;
    } catch (const Refused& e) {
        prompter.error(nullptr, e.message());
        return Start::Failed;
    }

    // Offered only for the SQLite engine.
    if (m_store->engine() == Engine::Sqlite) offerFirstAccountSet();

    m_login = std::make_unique<LoginWindow>(m_context, *m_store);
    m_main = std::make_unique<MainWindow>(m_context, *m_screens);
    // Both callbacks capture this and reach m_login and m_context, so they depend on the windows
    // made just above.
    m_context.releaseMainConnection = [this] { m_login->releaseConnection(); };
    // After a restore the program starts itself again, on the restored data.
    m_context.endProgram = [this] {
        const QString self = QCoreApplication::applicationFilePath();
        // The program restarts with its own arguments minus the program name; quitRequested is
        // emitted even if the relaunch fails, after its error is shown.
        if (!m_launcher(self, QCoreApplication::arguments().mid(1)))
            m_context.prompter->error(nullptr, QStringLiteral("无法重新启动本系统，请手动启动：") + self);
        emit quitRequested();
    };
    createScreens(*m_screens, m_context);

    connect(m_login.get(), &LoginWindow::loggedIn, this, &AppShell::handOver);
    connect(m_login.get(), &LoginWindow::quitRequested, this, &AppShell::quitRequested);
    connect(m_main.get(), &MainWindow::quitRequested, this, &AppShell::quitRequested);
    // Only the login window is shown; the main window stays hidden until handOver.
    m_login->show();
    return Start::Ready;
}

void AppShell::offerFirstAccountSet()
{
    // A fresh embedded installation has no account set yet: offer the first one.
    Prompter& prompter = *m_context.prompter;
    const QString name = firstAccountSetName();
    try {
        // An existing account set means nothing is offered; errors while listing are shown and
        // start goes on to the login.
        if (!m_store->list().isEmpty()) return;
        if (!prompter.ask(nullptr, QStringLiteral("建立帐套"),
                          QStringLiteral("还没有帐套。现在建立第一个帐套“%1”吗？").arg(name), true))
            return;
        // On success the message names the set and the initial password from the deployment
        // settings.
        m_store->create(name);
        prompter.inform(nullptr, QStringLiteral("成功创建新帐套：%1！初始用户'系统管理员'密码为'%2'")
                                     .arg(name, m_session.deploy.initialPassword));
    } catch (const Refused& e) {
        prompter.error(nullptr, e.message());
    } catch (const DbError& e) {
        prompter.error(nullptr, e.message());
    }
}

void AppShell::handOver()
{
    // The login is applied and the screens readied before the main window appears. The login
    // window is hidden only after the main window is shown, and afterShown runs once it is
    // visible.
    m_main->applyLogin();
    m_screens->afterLogin();
    m_main->showMaximized();
    m_login->hide();
    m_main->afterShown();
    emit mainWindowShown();
}

}  // namespace arv
