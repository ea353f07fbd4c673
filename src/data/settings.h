#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "data/engine.h"

namespace arv {

// The settings file arvcfgpz.ini: where the account sets live.
struct AppSettings {
    QString serverAddress;   // [服务器ip] ip
    QString serverName;      // [SQL服务器名称] 服务器名称
    QString engineKey;       // [数据库引擎] 引擎: "sqlite", "postgresql" or empty
    QString dataDir;         // [数据库引擎] 数据目录, as written
    int port = 5432;         // [数据库引擎] 端口 (5432 when not written)
    QString portText;        // 端口 as written, when it is not a port number
    QString filePath;        // the file these were read from
    QString readError;       // why the file exists but could not be read

    static AppSettings load(const QString& path);
    // The writing procedure of the tools: ip is removed and written again, then
    // the server name, then the engine keys when an engine is chosen. Other
    // sections and keys stay. False with a reason when nothing could be written.
    bool save(const QString& path, QString* error = nullptr) const;

    // The engine to use; nullopt when the file does not say (no 引擎 and no ip).
    std::optional<Engine> engine() const;
    // The embedded engine's data folder, relative paths against the file's folder,
    // a leading "~/" against the user's home.
    QString resolvedDataDir() const;
    // Empty when the configuration can be used, else why not, naming the
    // file and the key at fault.
    QString problem() const;
    // Nothing is configured yet (no file, or no server address and no engine):
    // the case for the configuration tool's hand-over text rather than a fault.
    bool unconfigured() const;
};

inline constexpr const char* kSettingsFileName = "arvcfgpz.ini";

// Where the settings file is looked for, in order: the user's folder, the
// program folder, /etc/arvimo.
QStringList settingsSearchPaths(const QString& programDir);
// The first of those that exists, or the program folder's path when none does.
QString findSettingsFile(const QString& programDir);

// Deployment settings kept apart from arvcfgpz.ini (file deploy.ini, mode 0640).
struct DeploySettings {
    QString loginName;       // server login name
    QString loginPassword;   // server login password
    QString initialPassword; // initial login password of new employees
    QString feedbackUrl;     // [links] feedback_url: opened from the login window; may be empty

    // Reads the first of searchPaths() that exists.
    static std::optional<DeploySettings> find(const QString& programDir, QString* error = nullptr);
    // Where deploy.ini is looked for, in order: the user's folder (a client's
    // copy from the server), beside the program, /etc/arvimo.
    static QStringList searchPaths(const QString& programDir);
    // The first of those that exists, or /etc/arvimo/deploy.ini.
    static QString findPath(const QString& programDir);
    static std::optional<DeploySettings> load(const QString& path, QString* error = nullptr);
};

}  // namespace arv
