#include "data/error_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/values.h"

namespace arv {

namespace {

QString stateFolder()
{
    // Relative paths in XDG variables are invalid and ignored.
    const QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!base.isEmpty() && QDir::isAbsolutePath(base)) return base;
    const QString home = QDir::homePath();
    return home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          : home + QStringLiteral("/.local/state");
}

// Opens the log for appending; a new log is readable by the user only,
// since statements name people's tables.
bool openLog(QFile& f)
{
    QDir().mkpath(QFileInfo(f.fileName()).absolutePath());
    const bool isNew = !f.exists();
    if (!f.open(QIODevice::Append)) return false;
    if (isNew) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

}  // namespace

QString errorLogPath() { return stateFolder() + QStringLiteral("/arvimo/errors.log"); }

void logError(const QString& action, const QString& message, const QString& statement)
{
    QFile f(errorLogPath());
    if (!openLog(f)) return;
    QString record = QStringLiteral("[%1] 操作：%2\n  错误：%3\n")
                         .arg(dateTimeText(QDateTime::currentDateTime()),
                              action.isEmpty() ? QStringLiteral("（未命名）") : action,
                              QString(message).replace(QLatin1Char('\n'), QStringLiteral("\n         ")));
    if (!statement.isEmpty()) record += QStringLiteral("  语句：") + statement + QLatin1Char('\n');
    f.write(record.toUtf8());
}

void adoptOlderErrorLog(const QString& folderName)
{
    if (folderName.isEmpty() || folderName.contains(QLatin1Char('/')) || folderName == QLatin1String("arvimo")) return;
    const QString folder = stateFolder() + QLatin1Char('/') + folderName;
    QFile old(folder + QStringLiteral("/errors.log"));
    if (!old.exists() || !old.open(QIODevice::ReadOnly)) return;
    const QByteArray records = old.readAll();
    old.close();
    QFile f(errorLogPath());
    // The old file goes only once its records are safely in the one log.
    if (!openLog(f) || f.write(records) != records.size() || !f.flush()) return;
    f.close();
    if (old.remove()) QDir().rmdir(folder);
}

}  // namespace arv
