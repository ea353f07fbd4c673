// arvcfg: tells the programs where the account sets are.
#include <QApplication>

#include "data/program_info.h"
#include "data/settings.h"
#include "tools/envconfig/envconfig_window.h"
#include "widgets/program_icon.h"
#include "widgets/prompter.h"
#include "widgets/qt_translations.h"

namespace {
// Help text printed by --help before any window opens.
arv::ProgramHelp help()
{
    arv::ProgramHelp h;
    h.program = QStringLiteral("arvcfg");
    h.usage = QStringLiteral("[选项]");
    h.about = QStringLiteral(
        "Tilwen种植业管理系统的环境配置：选择数据库引擎（单机的嵌入式数据库或网络版的 PostgreSQL 服务器），"
        "填写数据目录或服务器的地址和端口，保存到设置文件 arvcfgpz.ini。\n"
        "程序依次在 ~/.config/arvimo/、程序所在的文件夹和 /etc/arvimo/ 中查找设置文件；"
        "写入的文件显示在窗口下方，通常是 ~/.config/arvimo/arvcfgpz.ini"
        "（/etc/arvimo/ 中的共用设置文件只有管理员可以修改）。");
    // Exit codes listed under --help.
    h.exitCodes = QStringLiteral("  0  窗口关闭\n"
                                 "  2  命令行有误\n");
    return h;
}
}  // namespace

int main(int argc, char* argv[])
{
    // Before any window: --help and --version work without a display.
    if (const auto done = arv::answerInfoOptions(argc, argv, help())) return *done;
    QApplication app(argc, argv);
    arv::useChineseForQt(app);
    arv::useProgramIcon(QStringLiteral("arvcfg"));
    QApplication::setApplicationName(QStringLiteral("Tilwen种植业管理系统（网络版）环境配置"));
    arv::DialogPrompter prompter;
    const QString programDir = QCoreApplication::applicationDirPath();
    // The window gets the target worked out from the program's folder, plus the settings file
    // found for it.
    arv::EnvConfigWindow window(arv::envConfigTarget(programDir), prompter, nullptr, arv::findSettingsFile(programDir));
    window.show();
    // Runs until the window is closed.
    return QApplication::exec();
}
