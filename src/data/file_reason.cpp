/*
 * Turns errno values into short Chinese reasons and uses them to say why a folder cannot take new
 * files, creating the folder when it is missing.
 */
#include "data/file_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace arv {

QString fileErrorReason(int err)
{
    switch (err) {
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
    case EROFS: return QStringLiteral("位于只读的文件系统上");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("磁盘空间不足");
    case ENOENT: return QStringLiteral("不存在");
    case ENOTDIR: return QStringLiteral("不是文件夹");
    case EISDIR: return QStringLiteral("是一个文件夹");
    default: return QStringLiteral("系统错误：") + QString::fromLocal8Bit(std::strerror(err));
    }
}

QString folderProblem(const QString& dir)
{
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir()) return fileErrorReason(ENOTDIR);
    if (!info.exists()) {
        // The nearest existing ancestor says why it cannot be made.
        QString up = QFileInfo(dir).absolutePath();
        while (!QFileInfo::exists(up) && up != QDir::rootPath()) up = QFileInfo(up).absolutePath();
        if (!QFileInfo(up).isDir()) return QStringLiteral("无法建立（“%1”不是文件夹）").arg(up);
        if (QDir().mkpath(dir)) return {};
        // When errno is 0, the permission reason is given.
        return QStringLiteral("无法建立（“%1”%2）").arg(up, fileErrorReason(errno ? errno : EACCES));
    }
    // Creating files needs both write and search permission on the folder.
    if (::access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0) return fileErrorReason(errno);
    return {};
}

}  // namespace arv
