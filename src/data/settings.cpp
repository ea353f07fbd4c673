/*
 * Reads and writes the two INI files the program needs. AppSettings::load never fails: it stores
 * trimmed values, keeps an unusable port as text and records a read failure in readError, so that
 * problem() and unconfigured() can judge the result later. save rewrites only its own keys in the
 * existing file. For both the settings file and deploy.ini, a list of search paths gives the first
 * existing file, with a fixed fallback when none exists. DeploySettings::load returns nullopt with
 * a message instead of partial values.
 */
#include "data/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/file_reason.h"
#include "data/ini_file.h"

#include <cerrno>
#include <unistd.h>

namespace arv {

namespace {
const QString kIpSection = QStringLiteral("服务器ip");
const QString kIpKey = QStringLiteral("ip");
const QString kNameSection = QStringLiteral("SQL服务器名称");
const QString kNameKey = QStringLiteral("服务器名称");
const QString kEngineSection = QStringLiteral("数据库引擎");
const QString kEngineKey = QStringLiteral("引擎");
const QString kDataDirKey = QStringLiteral("数据目录");
const QString kPortKey = QStringLiteral("端口");
}  // namespace

AppSettings AppSettings::load(const QString& path)
{
    IniFile ini;
    AppSettings s;
    s.filePath = path;
    ini.load(path, &s.readError);
    s.serverAddress = ini.value(kIpSection, kIpKey).trimmed();
    s.serverName = ini.value(kNameSection, kNameKey).trimmed();
    // Lowercased, so "SQLite" or "PostgreSQL" match the comparisons in engine() and save().
    s.engineKey = ini.value(kEngineSection, kEngineKey).trimmed().toLower();
    s.dataDir = ini.value(kEngineSection, kDataDirKey).trimmed();
    const QString portText = ini.value(kEngineSection, kPortKey).trimmed();
    bool ok = false;
    const int port = portText.toInt(&ok);
    // "5433" sets port to 5433. "70000" or "abc" is kept in portText and port stays 5432. An empty
    // value leaves both at their defaults.
    if (ok && port > 0 && port < 65536) s.port = port;
    else if (!portText.isEmpty()) s.portText = portText;
    return s;
}

bool AppSettings::save(const QString& path, QString* error) const
{
    IniFile ini;
    // The file is read first so that other sections and keys survive. If it cannot be read,
    // nothing is written.
    if (!ini.load(path, error)) return false;
    ini.remove(kIpSection, kIpKey);
    ini.setValue(kIpSection, kIpKey, serverAddress);
    ini.setValue(kNameSection, kNameKey, serverName);
    // With no engine key, no engine keys are written, and engine() then decides from the address
    // alone. For PostgreSQL the port is always written, which is 5432 if none was ever set.
    if (!engineKey.isEmpty()) {
        ini.setValue(kEngineSection, kEngineKey, engineKey);
        if (engineKey == QLatin1String("sqlite"))
            ini.setValue(kEngineSection, kDataDirKey, dataDir.isEmpty() ? QStringLiteral("data") : dataDir);
        else
            ini.setValue(kEngineSection, kPortKey, QString::number(port));
    }
    return ini.save(path, error);
}

std::optional<Engine> AppSettings::engine() const
{
    if (engineKey == QLatin1String("sqlite")) return Engine::Sqlite;
    if (engineKey == QLatin1String("postgresql")) return Engine::Postgres;
    // A file with an address but no 引擎 is read as PostgreSQL.
    if (engineKey.isEmpty() && !serverAddress.isEmpty()) return Engine::Postgres;
    return std::nullopt;
}

// With an empty dataDir and a filePath of /opt/a/arvcfgpz.ini, this gives /opt/a/data. "~/sets"
// gives the home folder plus /sets. "~x" does not start with "~/", so it is taken as relative.
QString AppSettings::resolvedDataDir() const
{
    const QString dir = dataDir.isEmpty() ? QStringLiteral("data") : dataDir;
    // "~/…" is the user's home: one shipped file gives every user a data folder of their own.
    if (dir == QLatin1String("~") || dir.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(QDir::homePath() + dir.mid(1));
    if (QDir::isAbsolutePath(dir)) return QDir::cleanPath(dir);
    const QString base = filePath.isEmpty() ? QDir::currentPath() : QFileInfo(filePath).absolutePath();
    return QDir::cleanPath(base + QLatin1Char('/') + dir);
}

// Checks run in a fixed order and the first failure wins: read error, missing file, unknown engine
// key, no engine or no address, bad port (PostgreSQL only), then an unusable data folder (SQLite
// only).
QString AppSettings::problem() const
{
    const QString file = filePath.isEmpty() ? QStringLiteral("（未指定）") : filePath;
    const auto badKey = [&](const QString& section, const QString& key, const QString& what) {
        return QStringLiteral("设置文件“%1”中[%2]的“%3”%4！").arg(file, section, key, what);
    };
    if (!readError.isEmpty()) return QStringLiteral("无法读取设置文件：%1！").arg(readError);
    if (!filePath.isEmpty() && !QFileInfo::exists(filePath)) return QStringLiteral("没有找到设置文件“%1”！").arg(file);
    const auto e = engine();
    if (!e && !engineKey.isEmpty())
        return badKey(kEngineSection, kEngineKey,
                      QStringLiteral("无效：“%1”（应为 sqlite 或 postgresql）").arg(engineKey));
    // After this check e always holds a value. It reaches here empty only when both 引擎 and ip are
    // empty, so the message points at ip.
    if (!e || (*e == Engine::Postgres && serverAddress.isEmpty()))
        return badKey(kIpSection, kIpKey, QStringLiteral("为空：没有服务器地址"));
    if (*e == Engine::Postgres && !portText.isEmpty())
        return badKey(kEngineSection, kPortKey,
                      QStringLiteral("无效：“%1”（应为 1 到 65535 的整数）").arg(portText));
    if (*e == Engine::Sqlite) {
        const QString dir = resolvedDataDir();
        const QString why = folderProblem(dir);
        if (!why.isEmpty())
            return badKey(kEngineSection, kDataDirKey, QStringLiteral("无法使用：“%1”%2").arg(dir, why));
    }
    return {};
}

// Read errors and unknown engine keys count as faults, not as unconfigured. A missing file does
// count as unconfigured.
bool AppSettings::unconfigured() const
{
    if (!readError.isEmpty()) return false;
    if (!filePath.isEmpty() && !QFileInfo::exists(filePath)) return true;
    if (!engineKey.isEmpty() && !engine()) return false;
    const auto e = engine();
    return !e || (*e == Engine::Postgres && serverAddress.isEmpty());
}

QStringList settingsSearchPaths(const QString& programDir)
{
    const QString name = QString::fromLatin1(kSettingsFileName);
    QStringList paths;
    // Left out when Qt reports no writable config location.
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!user.isEmpty()) paths << user + QStringLiteral("/arvimo/") + name;
    paths << programDir + QLatin1Char('/') + name;
    paths << QStringLiteral("/etc/arvimo/") + name;
    return paths;
}

QString findSettingsFile(const QString& programDir)
{
    for (const QString& p : settingsSearchPaths(programDir))
        if (QFileInfo::exists(p)) return p;
    // The fallback path makes a later load and problem() report the missing file against the
    // program folder.
    return programDir + QLatin1Char('/') + QString::fromLatin1(kSettingsFileName);
}

std::optional<DeploySettings> DeploySettings::load(const QString& path, QString* error)
{
    // Tested first so that a missing file gets its own message rather than a read error.
    if (!QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("没有找到部署设置文件：") + path;
        return std::nullopt;
    }
    IniFile ini;
    QString why;
    if (!ini.load(path, &why)) {
        if (error) {
            *error = QStringLiteral("无法读取部署设置文件：%1！").arg(why);
            // The installed file is readable by the group arvimo only.
            if (::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES)
                *error += QStringLiteral("\n只有用户组 arvimo 的成员才能使用本系统：请系统管理员把您的用户加入该组"
                                         "（sudo adduser 用户名 arvimo），然后注销并重新登录。");
        }
        return std::nullopt;
    }
    DeploySettings d;
    // The login and passwords are taken exactly as written, spaces included. Only feedbackUrl is
    // trimmed.
    d.loginName = ini.value(QStringLiteral("server"), QStringLiteral("login"));
    d.loginPassword = ini.value(QStringLiteral("server"), QStringLiteral("password"));
    d.initialPassword = ini.value(QStringLiteral("account"), QStringLiteral("initial_password"));
    d.feedbackUrl = ini.value(QStringLiteral("links"), QStringLiteral("feedback_url")).trimmed();
    return d;
}

QStringList DeploySettings::searchPaths(const QString& programDir)
{
    QStringList paths;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!user.isEmpty()) paths << user + QStringLiteral("/arvimo/deploy.ini");
    paths << programDir + QStringLiteral("/deploy.ini") << QStringLiteral("/etc/arvimo/deploy.ini");
    return paths;
}

QString DeploySettings::findPath(const QString& programDir)
{
    const QStringList paths = searchPaths(programDir);
    for (const QString& p : paths)
        if (QFileInfo::exists(p)) return p;
    // When nothing exists this is /etc/arvimo/deploy.ini, so load's missing-file message names
    // that path.
    return paths.constLast();
}

std::optional<DeploySettings> DeploySettings::find(const QString& programDir, QString* error)
{
    return load(findPath(programDir), error);
}

}  // namespace arv
