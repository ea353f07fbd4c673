// Times arvimo's start-up: from program start to the login window with its
// account-set list, and from pressing 登陆 to the main window standing.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>
#include <algorithm>

#include "data/account_set_store.h"
#include "data/password.h"
#include "shell/app_shell.h"
#include "shell/login_window.h"
#include "shell/main_window.h"

using namespace arv;

namespace {
// Message boxes would block a benchmark; none is expected on this road.
class SilentPrompter : public Prompter {
public:
    // Messages are collected rather than shown, so a failed start or login can print them.
    void inform(QWidget*, const QString& text, const QString& = {}) override { said << text; }
    void error(QWidget*, const QString& text) override { said << text; }
    // Every question is answered yes, so no confirmation stops the run.
    bool ask(QWidget*, const QString&, const QString&, bool) override { return true; }
    QStringList said;
};

// Events are pumped in 5 ms slices until the window is exposed, or for at most 5 seconds. A final
// processEvents lets pending paints run before the time is taken.
void waitExposed(QWidget* w)
{
    QElapsedTimer guard;
    guard.start();
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper middle value: {1, 2, 3, 4} gives 3.
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}
}  // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Offscreen is used only when neither a platform nor a display is given, so on a desktop the
    // real windows are drawn.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // A program folder as the build lays it out, with the seeded account set.
    QTemporaryDir dir;
    // Per-user configuration is pointed into the temporary folder, so the runs neither read nor
    // change the user's own.
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    const QString program = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(program + QStringLiteral("/data"));
    const QString settings = program + QStringLiteral("/arvcfgpz.ini");
    {
        QFile f(settings);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write("[数据库引擎]\n引擎=sqlite\n数据目录=data\n");
        QFile d(program + QStringLiteral("/deploy.ini"));
        if (!d.open(QIODevice::WriteOnly)) return 1;
        d.write("[server]\nlogin=sa\npassword=x\n[account]\ninitial_password=1\n");
    }
    // Account-set creation is timed apart and subtracted from the first run's time from main().
    const qint64 setupStart = sinceStart.elapsed();
    DeploySettings deploy;
    deploy.initialPassword = QStringLiteral("1");
    makeSqliteStore(program + QStringLiteral("/data"), deploy)->create(QStringLiteral("种植业_测试账套"));
    const qint64 setupTime = sinceStart.elapsed() - setupStart;

    // At least one run; a non-numeric argument reads as 0 and becomes 1.
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QList<double> toLogin, toMain, hashOnly;
    qint64 firstFromMain = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        SilentPrompter prompter;
        // A new shell on each run, so every run pays the whole start-up again.
        AppShell shell(program, settings, prompter);
        if (shell.start() != AppShell::Start::Ready) {
            out << "start-up failed: " << prompter.said.join(QLatin1Char(' ')) << '\n';
            return 1;
        }
        waitExposed(shell.loginWindow());
        toLogin << double(t.nsecsElapsed()) / 1e6;
        // The first run from main() on, application object included, as a real start.
        if (i == 0) firstFromMain = sinceStart.elapsed() - setupTime;

        LoginWindow* login = shell.loginWindow();
        login->connectAccountSet();
        login->departmentBox()->setEditText(QStringLiteral("办公室"));
        login->personBox()->setEditText(QStringLiteral("系统管理员"));
        login->passwordEdit()->setText(QStringLiteral("1"));
        // The clock restarts after the fields are filled, so only login() and the main window
        // appearing are measured.
        t.restart();
        if (!login->login()) {
            out << "login failed: " << prompter.said.join(QLatin1Char(' ')) << '\n';
            return 1;
        }
        waitExposed(shell.mainWindow());
        toMain << double(t.nsecsElapsed()) / 1e6;

        // The hash is made outside the timing, so only its verification is measured.
        const QString stored = hashPassword(QStringLiteral("1"));
        t.restart();
        verifyPassword(QStringLiteral("1"), stored);
        hashOnly << double(t.nsecsElapsed()) / 1e6;
    }
    out << "platform: " << QGuiApplication::platformName() << ", runs: " << runs << '\n';
    out << "account set creation (setup, not counted): " << setupTime << " ms\n";
    out << "start -> login window, first run from main(): " << firstFromMain << " ms\n";
    out << "start -> login window, median: " << median(toLogin) << " ms\n";
    out << "login -> main window, median: " << median(toMain) << " ms\n";
    out << "  of which password check, median: " << median(hashOnly) << " ms\n";
    return 0;
}
