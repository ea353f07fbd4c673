// arvimo: the main management program.
#include <QApplication>

#include "data/settings.h"
#include "shell/app_shell.h"
#include "shell/main_window.h"
#include "widgets/prompter.h"
#include "widgets/qt_translations.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    arv::useChineseForQt(app);
    // The application title, which message boxes carry as their caption.
    QApplication::setApplicationName(arv::MainWindow::title());
    const QString programDir = QCoreApplication::applicationDirPath();

    arv::DialogPrompter prompter;
    arv::AppShell shell(programDir, arv::findSettingsFile(programDir), prompter);
    QObject::connect(&shell, &arv::AppShell::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    switch (shell.start()) {
    case arv::AppShell::Start::Ready:
        return QApplication::exec();
    case arv::AppShell::Start::NotConfigured:
        return 0;
    case arv::AppShell::Start::Failed:
        break;
    }
    return 1;
}
