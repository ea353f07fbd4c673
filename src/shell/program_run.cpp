#include "shell/program_run.h"

#include <QCoreApplication>

#include "data/settings.h"
#include "shell/app_shell.h"
#include "shell/login_window.h"
#include "shell/main_window.h"

namespace arv {

int runArvimo(const QString& programDir, Prompter& prompter, const std::function<void(AppShell&)>& started)
{
    AppShell shell(programDir, findSettingsFile(programDir), prompter);
    // Leaving ends the event loop directly: quit() would first ask every
    // window to close, and the windows refuse closing by design.
    QObject::connect(
        &shell, &AppShell::quitRequested, &shell,
        [&shell] {
            if (shell.mainWindow()) shell.mainWindow()->hide();
            if (shell.loginWindow()) shell.loginWindow()->hide();
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    switch (shell.start()) {
    case AppShell::Start::Ready:
        if (started) started(shell);
        return QCoreApplication::exec();
    case AppShell::Start::NotConfigured:
        return 0;
    case AppShell::Start::Failed:
        break;
    }
    return 1;
}

}  // namespace arv
