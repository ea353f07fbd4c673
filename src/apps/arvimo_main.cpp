// arvimo: the main management program.
#include <QApplication>

#include "data/error_log.h"
#include "data/program_info.h"
#include "data/version.h"
#include "shell/main_window.h"
#include "shell/program_run.h"
#include "widgets/program_icon.h"
#include "widgets/prompter.h"
#include "widgets/qt_translations.h"

namespace {
arv::ProgramHelp help()
{
    arv::ProgramHelp h;
    h.program = QStringLiteral("arvimo");
    h.usage = QStringLiteral("[选项]");
    h.about = QStringLiteral(
        "Tilwen种植业管理系统：种植企业的人事工资、土地与种植、生产资料和产品的进销存、客户与供应商、"
        "种植成本、资金和固定资产的管理。\n"
        "启动后显示登录窗口。设置文件 arvcfgpz.ini 依次在 ~/.config/arvimo/、程序所在的文件夹和 "
        "/etc/arvimo/ 中查找，用 arvcfg 修改；还没有设置时会启动 arvcfg。\n"
        "使用说明书：系统 › 软件说明书，或 /usr/share/arvimo/docs/user-guide.md。");
    h.exitCodes = QStringLiteral("  0  正常退出（包括还没有设置数据库、转去运行 arvcfg 时）\n"
                                 "  1  无法启动：部署设置文件缺失，或数据库打不开（原因显示在窗口中）\n"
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
    arv::useProgramIcon(QStringLiteral("arvimo"));
    // The application title, which message boxes carry as their caption.
    QApplication::setApplicationName(arv::MainWindow::title());
    QApplication::setApplicationVersion(QString::fromLatin1(arv::programVersion()));
    // Earlier versions kept the error log in a folder named after the title.
    arv::adoptOlderErrorLog(arv::MainWindow::title());

    arv::DialogPrompter prompter;
    return arv::runArvimo(QCoreApplication::applicationDirPath(), prompter);
}
