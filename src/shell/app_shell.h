#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "data/session.h"
#include "widgets/screen.h"

namespace arv {

class AccountSetStore;
class LoginWindow;
class MainWindow;
class Screens;

// The run of arvimo: reads the configuration, creates the login window, the
// hidden main window and every screen, and hands over to the main window
// after the login.
class AppShell : public QObject {
    Q_OBJECT
public:
    enum class Start { Ready, NotConfigured, Failed };
    // Starts a program by absolute path with an argument list, without a shell.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    static QString notConfiguredText();
    static QString firstAccountSetName() { return QStringLiteral("种植业_测试账套"); }

    AppShell(QString programDir, QString settingsPath, Prompter& prompter);
    ~AppShell() override;

    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }

    // Without a usable configuration: says so, starts arvcfg from the program
    // folder and returns NotConfigured; the caller then ends the program.
    Start start();

    Session& session() { return m_session; }
    ScreenContext& context() { return m_context; }
    Screens& screens() { return *m_screens; }
    LoginWindow* loginWindow() const { return m_login.get(); }
    MainWindow* mainWindow() const { return m_main.get(); }

signals:
    // The main window stands (after a successful login).
    void mainWindowShown();
    void quitRequested();

private:
    void handOver();
    void offerFirstAccountSet();

    QString m_settingsPath;
    Session m_session;
    ScreenContext m_context;
    Launcher m_launcher;
    std::unique_ptr<AccountSetStore> m_store;
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<LoginWindow> m_login;
};

}  // namespace arv
