/*
 * Provides helpers the main window uses for desktop programs outside this one. It finds an
 * installed calculator by searching PATH for a fixed list of names, starts it, and locates the
 * user guide. startCalculator reports a missing or failed calculator through the prompter instead
 * of failing silently.
 */
#include "shell/desktop_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "widgets/prompter.h"

namespace arv {

QStringList calculatorCandidates()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),        QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"),    QStringLiteral("mate-calc"),    QStringLiteral("xfce4-calculator"),
            QStringLiteral("xcalc")};
}

QString findCalculator(const QStringList& candidates)
{
    for (const QString& name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) return path;
    }
    return {};
}

void startCalculator(Prompter& prompter, QWidget* parent)
{
    const QString program = findCalculator();
    if (program.isEmpty()) {
        prompter.inform(parent, QStringLiteral("没有找到计算器程序，请安装 gnome-calculator、kcalc 或 galculator。"));
        return;
    }
    // The calculator is started detached and with no arguments, so it keeps running after this
    // program quits; a false return means it could not be started.
    if (!QProcess::startDetached(program, {}))
        prompter.error(parent, QStringLiteral("无法启动计算器：") + program);
}

QString userGuidePath(const QString& programDir)
{
    const QString beside = programDir + QStringLiteral("/docs/user-guide.md");
    // An installed package keeps it in its shared data folder.
    const QString installed = QDir::cleanPath(programDir + QStringLiteral("/../share/arvimo/docs/user-guide.md"));
    // The installed copy is chosen only when nothing exists beside the program; when neither file
    // exists, the path beside the program is still returned.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

}  // namespace arv
