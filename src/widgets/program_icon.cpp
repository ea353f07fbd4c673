/*
 * Sets the application window icon from whichever built-in PNG sizes exist, falls back to the
 * theme icon of that name, and records the desktop file name.
 */
#include "widgets/program_icon.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>

namespace arv {

void useProgramIcon(const QString& program)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/%1/%2.png").arg(size).arg(program);
        if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
    }
    if (icon.isNull()) icon = QIcon::fromTheme(program);
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(program);
}

}  // namespace arv
