// arvcfg: tells the programs where the account sets are.
#include <QApplication>

#include "data/settings.h"
#include "tools/envconfig/envconfig_window.h"
#include "widgets/prompter.h"
#include "widgets/qt_translations.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    arv::useChineseForQt(app);
    QApplication::setApplicationName(QStringLiteral("Tilwen种植业管理系统（网络版）环境配置"));
    arv::DialogPrompter prompter;
    const QString programDir = QCoreApplication::applicationDirPath();
    arv::EnvConfigWindow window(arv::envConfigTarget(programDir), prompter, nullptr, arv::findSettingsFile(programDir));
    window.show();
    return QApplication::exec();
}
