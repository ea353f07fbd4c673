#include "data/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/ini_file.h"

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
    ini.load(path);
    AppSettings s;
    s.filePath = path;
    s.serverAddress = ini.value(kIpSection, kIpKey).trimmed();
    s.serverName = ini.value(kNameSection, kNameKey).trimmed();
    s.engineKey = ini.value(kEngineSection, kEngineKey).trimmed().toLower();
    s.dataDir = ini.value(kEngineSection, kDataDirKey).trimmed();
    bool ok = false;
    const int port = ini.value(kEngineSection, kPortKey).trimmed().toInt(&ok);
    if (ok && port > 0 && port < 65536) s.port = port;
    return s;
}

bool AppSettings::save(const QString& path, QString* error) const
{
    IniFile ini;
    if (!ini.load(path, error)) return false;
    ini.remove(kIpSection, kIpKey);
    ini.setValue(kIpSection, kIpKey, serverAddress);
    ini.setValue(kNameSection, kNameKey, serverName);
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
    if (engineKey.isEmpty() && !serverAddress.isEmpty()) return Engine::Postgres;
    return std::nullopt;
}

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

QString AppSettings::problem() const
{
    if (!filePath.isEmpty() && !QFileInfo::exists(filePath)) return QStringLiteral("没有找到设置文件");
    const auto e = engine();
    if (!e) return engineKey.isEmpty() ? QStringLiteral("没有服务器地址")
                                       : QStringLiteral("未知的数据库引擎：") + engineKey;
    if (*e == Engine::Postgres && serverAddress.isEmpty()) return QStringLiteral("没有服务器地址");
    if (*e == Engine::Sqlite) {
        const QString dir = resolvedDataDir();
        if (!QDir().mkpath(dir)) return QStringLiteral("无法建立数据目录：") + dir;
    }
    return {};
}

QStringList settingsSearchPaths(const QString& programDir)
{
    const QString name = QString::fromLatin1(kSettingsFileName);
    QStringList paths;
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
    return programDir + QLatin1Char('/') + QString::fromLatin1(kSettingsFileName);
}

std::optional<DeploySettings> DeploySettings::load(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("没有找到部署设置文件：") + path;
        return std::nullopt;
    }
    IniFile ini;
    if (!ini.load(path, error)) return std::nullopt;
    DeploySettings d;
    d.loginName = ini.value(QStringLiteral("server"), QStringLiteral("login"));
    d.loginPassword = ini.value(QStringLiteral("server"), QStringLiteral("password"));
    d.initialPassword = ini.value(QStringLiteral("account"), QStringLiteral("initial_password"));
    return d;
}

std::optional<DeploySettings> DeploySettings::find(const QString& programDir, QString* error)
{
    const QString local = programDir + QStringLiteral("/deploy.ini");
    if (QFileInfo::exists(local)) return load(local, error);
    return load(QStringLiteral("/etc/arvimo/deploy.ini"), error);
}

}  // namespace arv
