#include "data/error_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/values.h"

namespace arv {

QString errorLogPath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty()) {
        const QString home = QDir::homePath();
        base = home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                              : home + QStringLiteral("/.local/state");
    }
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty()) program = QStringLiteral("arvimo");
    return base + QLatin1Char('/') + program + QStringLiteral("/errors.log");
}

void logError(const QString& action, const QString& message, const QString& statement)
{
    const QString path = errorLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    const bool isNew = !f.exists();
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    // Statements name people's tables: readable by the user only.
    if (isNew) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString record = QStringLiteral("[%1] 操作：%2\n  错误：%3\n")
                         .arg(dateTimeText(QDateTime::currentDateTime()),
                              action.isEmpty() ? QStringLiteral("（未命名）") : action,
                              QString(message).replace(QLatin1Char('\n'), QStringLiteral("\n         ")));
    if (!statement.isEmpty()) record += QStringLiteral("  语句：") + statement + QLatin1Char('\n');
    f.write(record.toUtf8());
}

}  // namespace arv
