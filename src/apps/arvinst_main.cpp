// arvinst: sets up the database server and points clients at it.
#include <QApplication>
#include <QPushButton>
#include <cstdio>

#include "data/error_log.h"
#include "data/program_info.h"
#include "tools/installer/installer_service.h"
#include "tools/installer/installer_window.h"
#include "widgets/program_icon.h"
#include "widgets/prompter.h"
#include "widgets/qt_translations.h"

namespace {
// Help text with the one option, --folder.
arv::ProgramHelp help()
{
    arv::ProgramHelp h;
    h.program = QStringLiteral("arvinst");
    h.usage = QStringLiteral("[--folder 文件夹]");
    h.about = QStringLiteral(
        "Tilwen种植业管理系统网络版的安装程序（单机版不需要）。\n"
        "服务端（用 sudo 运行）：安装并启动 PostgreSQL，把本机地址写入设置文件 arvcfgpz.ini，建立第一个帐套。\n"
        "客户端：先在每台客户端计算机上安装软件包 arvimo，再运行 arvcfg 填写服务器地址，"
        "或把服务端的 arvcfgpz.ini 复制到客户端（“自动环境配置”把它复制到 ~/.config/arvimo/）。\n"
        "失败的步骤除了显示在窗口中，也写到标准错误输出和错误日志。");
    h.options = {{QStringLiteral("--folder 文件夹"),
                  QStringLiteral("存放和读取设置文件 arvcfgpz.ini 的文件夹（软件包安装时默认为 ~/arvinst）"), true}};
    h.exitCodes = QStringLiteral("  0  窗口关闭\n"
                                 "  2  命令行有误\n");
    return h;
}

// Accepts "--folder X" or "--folder=X"; the first match wins. A trailing --folder with no value is
// skipped. With no folder given the result is an empty string.
QString folderArgument(const QStringList& args)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--folder") && i + 1 < args.size()) return args.at(i + 1);
        // mid(9) skips the nine characters of "--folder=".
        if (args.at(i).startsWith(QLatin1String("--folder="))) return args.at(i).mid(9);
    }
    return {};
}
}  // namespace

int main(int argc, char* argv[])
{
    // Before any window: --help and --version work without a display.
    if (const auto done = arv::answerInfoOptions(argc, argv, help())) return *done;
    QApplication app(argc, argv);
    arv::useChineseForQt(app);
    arv::useProgramIcon(QStringLiteral("arvinst"));
    QApplication::setApplicationName(QStringLiteral("Tilwen软件安装程序"));

    // The installer's settings folder comes from the program's folder and --folder.
    arv::InstallerService service(
        arv::installerConfigFor(QCoreApplication::applicationDirPath(), folderArgument(app.arguments())));
    arv::DialogPrompter prompter;
    arv::InstallerWindow window(service, prompter);
    // A failed step also goes to standard error and the error log, for whoever set up the server.
    QObject::connect(&service, &arv::InstallerService::finished, &window,
                     [&window](int step, bool ok, const QString& message) {
                         // Only failed steps are reported.
                         if (ok) return;
                         const QString action = QStringLiteral("arvinst ") + window.stepButton(step)->text();
                         // mid(8) drops the 8-character "arvinst " prefix. A step button "安装"
                         // failing with message m gives "arvinst：安装：m" on standard error.
                         std::fputs(qPrintable(QStringLiteral("arvinst：%1：%2\n").arg(action.mid(8), message)), stderr);
                         // The error log gets the whole action, prefix included.
                         arv::logError(action, message);
                     });
    window.show();
    return QApplication::exec();
}
