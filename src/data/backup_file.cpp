#include "data/backup_file.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>

#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/collation.h"
#include "data/db.h"
#include "data/ddl.h"
#include "data/errors.h"
#include "data/file_reason.h"
#include "data/schema.h"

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
            db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?mode=ro&immutable=1"));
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

QString problemOfOpenFile(Db& db, const QString& path)
{
    const RowSet check = db.select(QStringLiteral("PRAGMA integrity_check"));
    if (check.size() != 1 || check.value(0, 0).toString() != QLatin1String("ok"))
        return QStringLiteral("备份文件“%1”已损坏，无法恢复！（%2）").arg(path, check.isEmpty() ? QString() : check.value(0, 0).toString());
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
    if (!tables.isEmpty()) return notOurs(path, QStringLiteral("含有多余的表“%1”").arg(tables.first()));
    const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    // Older versions differ only in column widths and indexes, which restore takes in its stride.
    if (version < 1 || version > kSchemaVersion)
        return QStringLiteral("备份文件“%1”的版本（%2）与本系统的帐套版本（%3）不符，无法恢复！").arg(path).arg(version).arg(kSchemaVersion);
    return {};
}

// A file beside the target, renamed over it when complete: a failed backup
// never leaves a half-written file under the chosen name. While it is being
// written it holds a lock on it, so that a backup killed part-way leaves a
// file the next backup into that folder recognises as stale and removes.
class TempBeside {
public:
    explicit TempBeside(const QString& target) : m_target(target)
    {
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
            m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (m_fd < 0) {
                if (errno == EEXIST) continue;
                throw DbError(QStringLiteral("无法写入文件“%1”：%2").arg(m_path, fileErrorReason(errno)));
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
        if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
            throw DbError(QStringLiteral("无法写入文件“%1”：%2").arg(m_target, fileErrorReason(errno)));
        m_done = true;
    }

private:
    QString m_target, m_path;
    int m_fd = -1;
    bool m_done = false;
};

// The mark a backup carries and a file in rollback-journal mode (no -wal beside it).
void finishFile(const QString& path)
{
    auto db = openSqliteFile(path, false);
    // Restoring builds them again; a backup must not depend on the collator's version.
    for (const QString& name : chineseOrderIndexNames()) db->exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(name));
    db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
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

QString backupFileProblem(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile()) return QStringLiteral("备份文件“%1”不存在！").arg(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("无法读取备份文件“%1”：%2").arg(path, f.errorString());
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) return notOurs(path, QStringLiteral("不是数据库文件"));
    f.close();
    try {
        auto db = openBackupFile(path);
        return problemOfOpenFile(*db, path);
    } catch (const DbError& e) {
        return QStringLiteral("备份文件“%1”已损坏，无法恢复！（%2）").arg(path, e.message());
    }
}

std::unique_ptr<Db> openBackupFile(const QString& path) { return openSqliteFile(path, true); }

void writeBackupByVacuum(Db& from, const QString& path)
{
    TempBeside temp(path);
    from.exec(QStringLiteral("VACUUM INTO ?"), {temp.path()});
    finishFile(temp.path());
    temp.commit();
}

void writeBackupByCopy(Db& from, const QString& path, const CopyProgress& progress)
{
    TempBeside temp(path);
    {
        auto file = openSqliteFile(temp.path(), false);
        file->transaction([&] {
            for (const QString& sql : createSchemaSql(Engine::Sqlite)) file->exec(sql);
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
    finishFile(temp.path());
    temp.commit();
}

}  // namespace arv
