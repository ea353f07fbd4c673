// arvimo: the main management program.
#include <QApplication>

#include "shell/main_window.h"
#include "shell/program_run.h"
#include "widgets/prompter.h"
#include "widgets/qt_translations.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    arv::useChineseForQt(app);
    // The application title, which message boxes carry as their caption.
    QApplication::setApplicationName(arv::MainWindow::title());

    arv::DialogPrompter prompter;
    return arv::runArvimo(QCoreApplication::applicationDirPath(), prompter);
}
