#include "data/backup_file.h"

#include <QAtomicInteger>
#include <algorithm>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QtEndian>

#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include "data/collation.h"
#include "data/db.h"
#include "data/ddl.h"
#include "data/errors.h"
#include "data/file_reason.h"
#include "data/ident.h"
#include "data/schema.h"
#include "data/stored_values.h"

namespace arv {

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("arv-backup-%1").arg(++counter);
}

// Opens an SQLite file: read-only (a backup being checked) or for writing (one being made).
std::unique_ptr<Db> openSqliteFile(const QString& path, bool readOnly)
{
    const QString connection = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (readOnly) {
            // immutable: nothing is written beside the user's file, not even a -shm.
            db.setDatabaseName(backupFileUri(path));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        } else {
            db.setDatabaseName(path);
        }
        if (!db.open()) {
            const QString err = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw DbError(err);
        }
    }
    auto opened = std::make_unique<Db>(connection, Engine::Sqlite);
    registerChineseCollation(opened->database());
    return opened;
}

QString sqliteType(const ColumnDef& c)
{
    switch (c.type) {
    case ColumnType::Float: return QStringLiteral("REAL");
    case ColumnType::Int:
    case ColumnType::RowKey:
    case ColumnType::BigInt: return QStringLiteral("INTEGER");
    case ColumnType::Image: return QStringLiteral("BLOB");
    default: return QStringLiteral("TEXT");
    }
}

QString notOurs(const QString& path, const QString& why)
{
    return QStringLiteral("文件“%1”不是本系统的帐套备份文件（%2），无法恢复！").arg(path, why);
}

QString damaged(const QString& path) { return QStringLiteral("备份文件“%1”已损坏，无法恢复！").arg(path); }

const QString kInfoTable = QStringLiteral("arv_backup");
const QString kChecksumKey = QStringLiteral("校验");
// The description's keys, in the order the checksum takes them.
const QStringList kInfoKeys{QStringLiteral("帐套"), QStringLiteral("版本"), QStringLiteral("引擎"), QStringLiteral("时间")};

bool hasInfoTable(Db& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {kInfoTable})
               .toInt() > 0;
}

QString infoValue(Db& db, const QString& key)
{
    return db.scalar(QStringLiteral("SELECT 值 FROM arv_backup WHERE 键 = ?"), {key}).toString();
}

// `raw`: a text's bytes as stored (the engine's decoding of text forgives some
// invalid bytes, so the decoded text may hide a change).
void addValue(QCryptographicHash& hash, const QVariant& v, const QByteArray& raw = {})
{
    const auto addLength = [&](qsizetype n) {
        const quint32 be = qToBigEndian(quint32(n));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&be), sizeof be));
    };
    if (v.isNull()) {
        hash.addData(QByteArrayView("N"));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 be = qToBigEndian(v.toLongLong());
        hash.addData(QByteArrayView("I"));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&be), sizeof be));
        return;
    }
    case QMetaType::Double: {
        const QByteArray text = QByteArray::number(v.toDouble(), 'g', 17);
        hash.addData(QByteArrayView("R"));
        addLength(text.size());
        hash.addData(text);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        hash.addData(QByteArrayView("B"));
        addLength(b.size());
        hash.addData(b);
        return;
    }
    default: {
        const QByteArray t = raw.isNull() ? v.toString().toUtf8() : raw;
        hash.addData(QByteArrayView("T"));
        addLength(t.size());
        hash.addData(t);
    }
    }
}

sqlite3* sqliteHandle(Db& db)
{
    const QVariant handle = db.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

// One value as addValue takes it, from the engine's own storage class: what
// the driver would make of it (integer, real, blob, text) and, for a text,
// the bytes as stored. `decoded` is made only when asked (the row checks).
void addColumn(QCryptographicHash& hash, sqlite3_stmt* st, int i, QVariant* decoded, QByteArray* rawText)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        addValue(hash, QVariant());
        if (decoded) *decoded = QVariant(QMetaType::fromType<QString>());
        return;
    case SQLITE_INTEGER: {
        const QVariant v(qlonglong(sqlite3_column_int64(st, i)));
        addValue(hash, v);
        if (decoded) *decoded = v;
        return;
    }
    case SQLITE_FLOAT: {
        const QVariant v(sqlite3_column_double(st, i));
        addValue(hash, v);
        if (decoded) *decoded = v;
        return;
    }
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(st, i);
        const QVariant v(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(st, i)));
        addValue(hash, v);
        if (decoded) *decoded = v;
        return;
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const QByteArray raw(text ? text : "", sqlite3_column_bytes(st, i));
        // The same bytes addValue hashes for a text: its type, length and stored bytes.
        const quint32 be = qToBigEndian(quint32(raw.size()));
        hash.addData(QByteArrayView("T"));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&be), sizeof be));
        hash.addData(raw);
        if (decoded) {
            // As the driver reads it: the engine's own decoding of the bytes.
            const void* utf16 = sqlite3_column_text16(st, i);
            *decoded = QString(static_cast<const QChar*>(utf16), sqlite3_column_bytes16(st, i) / int(sizeof(QChar)));
            *rawText = raw;
        }
    }
    }
}

// Reads every row of the file once: the SHA-256 of the description, the
// version and every row of every table (tables in the system's order, rows in
// the file's row order, columns in table order, each value with its type and
// length), and, when `rowProblem` is given, the first row input would refuse.
// Rows are read through the engine's own interface: a backup of a million
// rows is read in a fraction of the time the driver's values take.
QByteArray scanContents(Db& db, const QString& path, QString* rowProblem)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("arvimo backup 1\n"));
    const bool described = hasInfoTable(db);
    for (const QString& key : kInfoKeys) {
        addValue(hash, key);
        addValue(hash, described ? infoValue(db, key) : QString());
    }
    addValue(hash, db.scalar(QStringLiteral("PRAGMA user_version")).toLongLong());
    sqlite3* h = sqliteHandle(db);
    if (!h) throw DbError(damaged(path));
    for (const TableDef* t : accountSetTables()) {
        addValue(hash, t->name);
        QStringList cols;
        for (const ColumnDef& c : t->columns) cols << sqlName(c.name);
        const int n = int(t->columns.size());
        const QString key = t->keyColumn().isEmpty() ? t->columns.first().name : t->keyColumn();
        const int keyIndex = int(std::find_if(t->columns.begin(), t->columns.end(),
                                              [&](const ColumnDef& c) { return c.name == key; }) - t->columns.begin());
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(cols.join(QLatin1Char(',')), t->name).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            throw DbError(damaged(path));
        }
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(st, sqlite3_finalize);
        qint64 row = 0;
        int rc = SQLITE_ROW;
        QVariant v;
        QByteArray raw;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++row;
            for (int i = 0; i < n; ++i) {
                const bool check = rowProblem && rowProblem->isEmpty();
                raw.clear();
                addColumn(hash, st, i, check ? &v : nullptr, &raw);
                if (!check) continue;
                QString why = storedValueProblem(*t, t->columns.at(i), v);
                if (why.isEmpty() && !raw.isNull() && raw != v.toString().toUtf8())
                    why = QStringLiteral("“%1”中含有无效的文字编码").arg(t->columns.at(i).name);
                if (!why.isEmpty()) {
                    const unsigned char* keyText = sqlite3_column_text(st, keyIndex);
                    const QString keyShown = keyText ? QString::fromUtf8(reinterpret_cast<const char*>(keyText)) : QString();
                    *rowProblem = QStringLiteral("备份文件“%1”中表“%2”的第 %3 行（%4为 %5）%6，无法恢复！")
                                      .arg(path, t->name)
                                      .arg(row)
                                      .arg(key, keyShown.left(60), why);
                }
            }
        }
        if (rc != SQLITE_DONE) throw DbError(damaged(path));
    }
    return hash.result().toHex();
}

QString problemOfOpenFile(Db& db, const QString& path)
{
    const RowSet check = db.select(QStringLiteral("PRAGMA integrity_check"));
    if (check.size() != 1 || check.value(0, 0).toString() != QLatin1String("ok")) return damaged(path);
    const RowSet objects = db.select(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view', 'trigger')"));
    QStringList tables;
    for (const QVariantList& row : objects.rows) {
        const QString type = row.at(0).toString(), name = row.at(1).toString();
        if (type != QLatin1String("table")) return notOurs(path, QStringLiteral("含有视图或触发器“%1”").arg(name));
        if (!name.startsWith(QLatin1String("sqlite_"))) tables << name;
    }
    for (const TableDef* t : accountSetTables()) {
        if (!tables.removeOne(t->name)) return notOurs(path, QStringLiteral("缺少表“%1”").arg(t->name));
        const RowSet info = db.select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {t->name});
        bool same = info.size() == t->columns.size();
        for (int i = 0; same && i < info.size(); ++i)
            same = info.value(i, 0).toString() == t->columns.at(i).name &&
                   info.value(i, 1).toString().toUpper() == sqliteType(t->columns.at(i));
        if (!same) return notOurs(path, QStringLiteral("表“%1”的列与本系统不符").arg(t->name));
    }
    const bool described = tables.removeOne(kInfoTable);
    if (!tables.isEmpty()) return notOurs(path, QStringLiteral("含有多余的表“%1”").arg(tables.first()));
    const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    // Older versions differ only in column widths and indexes, which restore takes in its stride.
    if (version < 1 || version > kSchemaVersion)
        return QStringLiteral("备份文件“%1”的版本（%2）与本系统的帐套版本（%3）不符，无法恢复！").arg(path).arg(version).arg(kSchemaVersion);
    QString stored;
    if (described) {
        const RowSet info = db.select(QStringLiteral("SELECT name FROM pragma_table_info('arv_backup') ORDER BY cid"));
        if (info.size() != 2 || info.value(0, 0).toString() != QStringLiteral("键") ||
            info.value(1, 0).toString() != QStringLiteral("值"))
            return notOurs(path, QStringLiteral("表“arv_backup”的列与本系统不符"));
        stored = infoValue(db, kChecksumKey);
        // A description without its checksum is a changed file, not an older one.
        if (stored.isEmpty()) return damaged(path);
    }
    QString rowProblem;
    const QByteArray sum = scanContents(db, path, &rowProblem);
    if (described && sum != stored.toLatin1())
        return QStringLiteral("备份文件“%1”的内容与它的校验值不符（文件已被改动或损坏），无法恢复！").arg(path);
    return rowProblem;
}

constexpr mode_t kBackupMode = 0640;

// A file beside the target, renamed over it when complete: a failed backup
// never leaves a half-written file under the chosen name. While it is being
// written it holds a lock on it, so that a backup killed part-way leaves a
// file the next backup into that folder recognises as stale and removes.
class TempBeside {
public:
    TempBeside(const QString& target, const QString& dataDir) : m_target(target), m_dataDir(dataDir)
    {
        if (const QString why = backupTargetProblem(target, dataDir); !why.isEmpty()) throw Refused(why);
        const QFileInfo info(target);
        // The chosen folder is never made here: a mistyped path is an error.
        if (!QFileInfo(info.absolutePath()).isDir())
            throw DbError(QStringLiteral("文件夹“%1”不存在！").arg(info.absolutePath()));
        if (const QString why = folderProblem(info.absolutePath()); !why.isEmpty())
            throw DbError(QStringLiteral("无法写入文件夹“%1”：%2").arg(info.absolutePath(), why));
        removeStaleBackupParts(info.absolutePath());
        for (;;) {
            m_path = QStringLiteral("%1/.%2.%3.part").arg(info.absolutePath(), info.fileName())
                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
            const QByteArray native = QFile::encodeName(m_path);
            // Backups hold salaries, ID numbers and password hashes: owner and group only.
            m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kBackupMode);
            if (m_fd < 0) {
                if (errno == EEXIST) continue;
                throw DbError(QStringLiteral("无法写入文件“%1”：%2").arg(m_path, fileErrorReason(errno)));
            }
            if (::fchmod(m_fd, kBackupMode) != 0) {
                const int err = errno;
                ::close(m_fd);
                QFile::remove(m_path);
                throw DbError(QStringLiteral("无法写入文件“%1”：%2").arg(m_path, fileErrorReason(err)));
            }
            ::flock(m_fd, LOCK_EX);
            // A cleaner may have taken the file between its creation and the lock.
            struct stat byName {}, byFd {};
            if (::stat(native.constData(), &byName) == 0 && ::fstat(m_fd, &byFd) == 0 && byName.st_ino == byFd.st_ino &&
                byName.st_dev == byFd.st_dev)
                break;
            ::close(m_fd);
        }
    }
    ~TempBeside()
    {
        if (!m_done) {
            QFile::remove(m_path);
            QFile::remove(m_path + QStringLiteral("-journal"));
        }
        if (m_fd >= 0) ::close(m_fd);
    }
    const QString& path() const { return m_path; }
    void commit()
    {
        // Checked again: a database may have appeared there meanwhile.
        if (const QString why = backupTargetProblem(m_target, m_dataDir); !why.isEmpty()) throw Refused(why);
        if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
            throw DbError(QStringLiteral("无法写入文件“%1”：%2").arg(m_target, fileErrorReason(errno)));
        m_done = true;
    }

private:
    QString m_target, m_dataDir, m_path;
    int m_fd = -1;
    bool m_done = false;
};

// The mark a backup carries and a file in rollback-journal mode (no -wal beside it).
void finishFile(const QString& path, const Db& from)
{
    auto db = openSqliteFile(path, false);
    // Restoring builds them again; a backup must not depend on the collator's version.
    for (const QString& name : chineseOrderIndexNames()) db->exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(name));
    db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    const QStringList values{from.accountSet(), QString::number(kSchemaVersion),
                             from.engine() == Engine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    db->transaction([&] {
        db->exec(QStringLiteral("CREATE TABLE arv_backup (键 TEXT PRIMARY KEY, 值 TEXT NOT NULL)"));
        for (int i = 0; i < kInfoKeys.size(); ++i)
            db->exec(QStringLiteral("INSERT INTO arv_backup (键, 值) VALUES (?, ?)"), {kInfoKeys.at(i), values.at(i)});
    });
    const QByteArray sum = scanContents(*db, path, nullptr);
    db->transaction([&] {
        db->exec(QStringLiteral("INSERT INTO arv_backup (键, 值) VALUES (?, ?)"), {kChecksumKey, QString::fromLatin1(sum)});
    });
}

// A failure of the engine while writing, in Chinese where it is a full disk.
[[noreturn]] void rethrowWriting(const DbError& e, const QString& target)
{
    const QString full = diskFullMessage(e.message(), e.sqlState());
    if (!full.isEmpty()) throw DbError(QStringLiteral("无法写入备份文件“%1”：%2").arg(target, full));
    throw e;
}

}  // namespace

int removeStaleBackupParts(const QString& folder)
{
    // ".<file name>.<hex>.part" and its "-journal".
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{1,16}\\.part(-journal)?$"));
    int removed = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*.part"), QStringLiteral(".*.part-journal")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    // Sorted by name: a part comes before its journal.
    for (const QString& name : names) {
        if (!pattern.match(name).hasMatch()) continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (name.endsWith(QStringLiteral("-journal"))) {
            // The journal of a part that is gone.
            if (!QFileInfo::exists(path.chopped(8)) && QFile::remove(path)) ++removed;
            continue;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // A part still being written is locked by its writer.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFile::remove(path)) ++removed;
        ::close(fd);
    }
    return removed;
}

namespace {
// The file found good last: a restore checks the file its preview checked,
// and reading a large backup twice doubles the wait. Device, inode, size and
// the change time (which any write moves and no user can set back) tell
// whether it is still that file. Only a file unchanged for a while before it
// was read is remembered: the clock behind file times is coarse, and a change
// soon after must not keep the time it had.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    struct timespec changed {};
    struct timespec modified {};
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

bool identify(const QString& path, FileIdentity* out)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *out = {st.st_dev, st.st_ino, st.st_size, st.st_ctim, st.st_mtim};
    return true;
}

QMutex g_checkedMutex;
FileIdentity g_checked;  // size -1: none

QString checkBackupFile(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile()) return QStringLiteral("备份文件“%1”不存在！").arg(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("无法读取备份文件“%1”：%2").arg(path, f.errorString());
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) return notOurs(path, QStringLiteral("不是数据库文件"));
    f.close();
    try {
        auto db = openBackupFile(path);
        return problemOfOpenFile(*db, path);
    } catch (const DbError&) {
        // The engine's own text names no table a user knows of.
        return damaged(path);
    }
}
}  // namespace

QString backupFileProblem(const QString& path)
{
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    FileIdentity before;
    const bool known = identify(path, &before);
    if (known) {
        const QMutexLocker lock(&g_checkedMutex);
        if (g_checked.size >= 0 && g_checked == before) return {};
    }
    const QString why = checkBackupFile(path);
    FileIdentity after;
    // Remembered only when the file did not change while it was read.
    if (why.isEmpty() && known && identify(path, &after) && after == before &&
        qint64(after.changed.tv_sec) < started - 2 && qint64(after.modified.tv_sec) < started - 2) {
        const QMutexLocker lock(&g_checkedMutex);
        g_checked = after;
    }
    return why;
}

BackupInfo readBackupInfo(const QString& path)
{
    BackupInfo info;
    auto db = openBackupFile(path);
    if (!hasInfoTable(*db)) return info;
    info.accountSet = infoValue(*db, kInfoKeys.at(0));
    info.engine = infoValue(*db, kInfoKeys.at(2));
    info.time = infoValue(*db, kInfoKeys.at(3));
    info.checksummed = !infoValue(*db, kChecksumKey).isEmpty();
    return info;
}

std::unique_ptr<Db> openBackupFile(const QString& path) { return openSqliteFile(path, true); }

QString backupFileUri(const QString& path)
{
    // immutable: the file alone (never a -wal beside it), and nothing written beside it, not even a -shm.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro&immutable=1");
}

QString backupTargetProblem(const QString& path, const QString& dataDir)
{
    const QFileInfo target(path);
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return {};  // a missing folder is refused by the writer
    const QString inDataFolder = QStringLiteral("备份文件不能放在帐套数据目录“%1”中，请选择其他位置！");
    if (!dataDir.isEmpty() && folder == QFileInfo(dataDir).canonicalFilePath()) return inDataFolder.arg(dataDir);
    // Any folder the embedded engine keeps an account set in: a file <name>.db
    // the listing shows, with the lock file every account set has beside it.
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden)) {
        const QString base = file.chopped(3);
        if (isAccountSetName(base) && dir.exists(base + QStringLiteral(".lock"))) return inDataFolder.arg(folder);
    }
    // A database in use keeps a -wal/-shm beside it, which a new file there would take for its own.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return QStringLiteral("文件“%1”旁边有数据库日志文件“%2”，它可能是正在使用的数据库，不能用作备份文件，请选择其他位置！")
                .arg(path, target.fileName() + QLatin1String(suffix));
    }
    // An account-set file is in WAL mode (header bytes 18 and 19 are 2); a backup never is.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray head = f.read(20);
        if (head.size() == 20 && head.startsWith(QByteArray("SQLite format 3\0", 16)) && (head.at(18) == 2 || head.at(19) == 2))
            return QStringLiteral("文件“%1”是帐套的数据库文件，不能用备份覆盖，请选择其他位置！").arg(path);
    }
    return {};
}

QString diskFullMessage(const QString& engineText, const QString& sqlState)
{
    // SQLITE_FULL, PostgreSQL's 53100 and its "No space left on device".
    if (sqlState == QLatin1String("53100") || engineText.contains(QLatin1String("disk is full"), Qt::CaseInsensitive) ||
        engineText.contains(QLatin1String("No space left"), Qt::CaseInsensitive))
        return QStringLiteral("磁盘空间不足！");
    return {};
}

namespace {

void copyInto(Db& from, const QString& tempPath, const CopyProgress& progress)
{
    {
        auto file = openSqliteFile(tempPath, false);
        file->transaction([&] {
            // No index: nothing looks rows up in a backup, and a restore builds them.
            for (const QString& sql : createTablesSql(Engine::Sqlite)) file->exec(sql);
        });
        const QList<const TableDef*> tables = accountSetTables();
        // One snapshot of every table, however long the copy takes.
        const bool snapshot = from.engine() == Engine::Postgres && !from.inTransaction();
        if (snapshot) from.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        try {
            const qint64 total = progress ? countRows(from, tables) : 0;
            qint64 done = 0;
            if (progress) progress(0, total);
            file->transaction([&] {
                for (const TableDef* t : tables) {
                    copyTableRows(from, *file, *t, [&](qint64 n) {
                        done += n;
                        if (progress) progress(done, total);
                    });
                }
            });
        } catch (...) {
            if (snapshot) from.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        if (snapshot) from.exec(QStringLiteral("COMMIT"));
    }
}

}  // namespace

void writeBackupByVacuum(Db& from, const QString& path, const QString& dataDir)
{
    TempBeside temp(path, dataDir);
    try {
        from.exec(QStringLiteral("VACUUM INTO ?"), {temp.path()});
        finishFile(temp.path(), from);
    } catch (const DbError& e) {
        rethrowWriting(e, path);
    }
    temp.commit();
}

void writeBackupByCopy(Db& from, const QString& path, const QString& dataDir, const CopyProgress& progress)
{
    TempBeside temp(path, dataDir);
    try {
        copyInto(from, temp.path(), progress);
        finishFile(temp.path(), from);
    } catch (const DbError& e) {
        rethrowWriting(e, path);
    }
    temp.commit();
}


}  // namespace arv
