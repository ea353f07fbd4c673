/*
 * Remembers the main window's background picture path in an INI file. setPicture always writes the
 * copy in the user's configuration folder. picture reads that copy first, then the one beside the
 * program, and returns the first value that is not blank. Each call loads the file again, so
 * nothing is cached between calls.
 */
#include "shell/background_setting.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/ini_file.h"

namespace arv {

namespace {
const QString kFile = QStringLiteral("bjtp.ini");
const QString kSection = QStringLiteral("背景图片");
const QString kKey = QStringLiteral("图片");
}  // namespace

QString BackgroundSetting::writePath() const
{
    // The same user folder the settings file is looked for in first.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/arvimo/")
           + kFile;
}

QStringList BackgroundSetting::readPaths() const { return {writePath(), m_programDir + QLatin1Char('/') + kFile}; }

QString BackgroundSetting::picture() const
{
    // A file that is missing, cannot be loaded or holds only blanks under the key falls through to
    // the next path; when none has a value, the result is empty.
    for (const QString& path : readPaths()) {
        if (!QFileInfo::exists(path)) continue;
        IniFile ini;
        if (!ini.load(path)) continue;
        const QString value = ini.value(kSection, kKey).trimmed();
        if (!value.isEmpty()) return value;
    }
    return {};
}

bool BackgroundSetting::setPicture(const QString& path, QString* error) const
{
    const QString file = writePath();
    const QString dir = QFileInfo(file).absolutePath();
    // mkpath also succeeds when the folder already exists; on failure the message names the folder
    // that could not be made.
    if (!QDir().mkpath(dir)) {
        if (error) *error = QStringLiteral("无法建立文件夹 ") + dir;
        return false;
    }
    IniFile ini;
    // Loading first keeps every other entry of an existing file, so only this key is replaced on
    // save.
    if (!ini.load(file, error)) return false;
    ini.remove(kSection, kKey);
    ini.setValue(kSection, kKey, path);
    return ini.save(file, error);
}

}  // namespace arv
