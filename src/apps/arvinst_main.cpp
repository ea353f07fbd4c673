// arvinst: sets up the database server and points clients at it.
#include <QApplication>
#include <QCommandLineParser>

#include "tools/installer/installer_service.h"
#include "tools/installer/installer_window.h"
#include "widgets/prompter.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tilwen软件安装程序"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("存放和读取设置文件 arvcfgpz.ini 的文件夹"), QStringLiteral("文件夹"));
    parser.addOption(folder);
    parser.process(app);

    arv::InstallerService service(arv::installerConfigFor(QCoreApplication::applicationDirPath(), parser.value(folder)));
    arv::DialogPrompter prompter;
    arv::InstallerWindow window(service, prompter);
    window.show();
    return QApplication::exec();
}
