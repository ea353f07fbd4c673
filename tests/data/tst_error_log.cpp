/*
 * Tests the shared error log: where errorLogPath() points, how logError() writes a record and
 * limits who can read it, and how adoptOlderErrorLog() moves a per-program log into it. init()
 * gives each test a fresh temporary state folder through XDG_STATE_HOME, so every expected path is
 * built from m_state. cleanupTestCase() clears the variable when the tests finish. The helpers
 * read and write raw bytes, so file contents are compared exactly.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/error_log.h"

using namespace arv;

namespace {
// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of aborting the test.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void write(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folders first, so an older per-program folder can be planted before
    // adoptOlderErrorLog looks for it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A folder name with non-ASCII characters and two consecutive spaces, passed to adoptOlderErrorLog
// as a single path segment.
const QString kOldFolder = QStringLiteral("Tilwen种植业管理系统  v64");
}  // namespace

// One error log for all the programs, in the user's state folder.
class TstErrorLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase() { qunsetenv("XDG_STATE_HOME"); }
    void pathInStateFolder();
    void relativeStateHomeIgnored();
    void recordReadableByUserOnly();
    void olderLogMovedOnce();
    void olderLogJoinsExistingLog();
    void olderLogKeptWhenTheLogCannotBeWritten();
    void noOlderLogNoFile();

private:
    // Replaced in each init(), so the previous test's folder and log are deleted when the old
    // QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_state;
};

void TstErrorLog::init()
{
    m_state = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
}

void TstErrorLog::pathInStateFolder()
{
    // Not named after any program's title: the same file whichever program writes.
    QCOMPARE(errorLogPath(), m_state->path() + QStringLiteral("/arvimo/errors.log"));
    // Changing the application name must leave the path unchanged.
    QCoreApplication::setApplicationName(QStringLiteral("Tilwen软件安装程序"));
    QCOMPARE(errorLogPath(), m_state->path() + QStringLiteral("/arvimo/errors.log"));
    // With the variable unset, the path falls back to ~/.local/state.
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(errorLogPath(), QDir::homePath() + QStringLiteral("/.local/state/arvimo/errors.log"));
}

void TstErrorLog::relativeStateHomeIgnored()
{
    // A relative value is handled as if the variable were unset.
    qputenv("XDG_STATE_HOME", "state");
    QCOMPARE(errorLogPath(), QDir::homePath() + QStringLiteral("/.local/state/arvimo/errors.log"));
}

void TstErrorLog::recordReadableByUserOnly()
{
    logError(QStringLiteral("arvctl backup 种植业_测试账套 /x.db"), QStringLiteral("磁盘已满\n第二行"));
    const QString text = QString::fromUtf8(contents(errorLogPath()));
    // Uses contains, not equality, so anything written before the operation line is not checked;
    // the second line of the error is indented by nine spaces.
    QVERIFY(text.contains(QStringLiteral("操作：arvctl backup 种植业_测试账套 /x.db\n  错误：磁盘已满\n         第二行\n")));
    // Masks out everything but the group and other read bits; an empty result means only the owner
    // may read the log.
    QCOMPARE(QFile(errorLogPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

void TstErrorLog::olderLogMovedOnce()
{
    const QString old = m_state->path() + QLatin1Char('/') + kOldFolder + QStringLiteral("/errors.log");
    write(old, "[2024-05-13 08:00:00] 操作：保存\n  错误：旧的记录\n");
    // Moves the records and removes the old folder once it is empty.
    adoptOlderErrorLog(kOldFolder);
    QCOMPARE(contents(errorLogPath()), QByteArray("[2024-05-13 08:00:00] 操作：保存\n  错误：旧的记录\n"));
    QVERIFY(!QFile::exists(old));
    QVERIFY(!QDir(m_state->path() + QLatin1Char('/') + kOldFolder).exists());
    QCOMPARE(QFile(errorLogPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The next start finds nothing to move: the records are not doubled.
    adoptOlderErrorLog(kOldFolder);
    // Calling adoptOlderErrorLog again finds no old file, so the contents stay the same.
    QCOMPARE(contents(errorLogPath()), QByteArray("[2024-05-13 08:00:00] 操作：保存\n  错误：旧的记录\n"));
}

void TstErrorLog::olderLogJoinsExistingLog()
{
    logError(QStringLiteral("新"), QStringLiteral("新的记录"));
    const QByteArray before = contents(errorLogPath());
    const QString oldFolder = m_state->path() + QLatin1Char('/') + kOldFolder;
    write(oldFolder + QStringLiteral("/errors.log"), "旧的记录\n");
    write(oldFolder + QStringLiteral("/other.txt"), "x");
    adoptOlderErrorLog(kOldFolder);
    // The old records are appended after the ones already logged.
    QCOMPARE(contents(errorLogPath()), before + "旧的记录\n");
    // A folder holding other files stays.
    QVERIFY(QFile::exists(oldFolder + QStringLiteral("/other.txt")));
    QVERIFY(!QFile::exists(oldFolder + QStringLiteral("/errors.log")));
}

void TstErrorLog::olderLogKeptWhenTheLogCannotBeWritten()
{
    const QString old = m_state->path() + QLatin1Char('/') + kOldFolder + QStringLiteral("/errors.log");
    write(old, "旧的记录\n");
    // A plain file named arvimo blocks creation of the log folder, so the move cannot happen and
    // the old log must keep its contents.
    write(m_state->path() + QStringLiteral("/arvimo"), "a file where the folder belongs");
    adoptOlderErrorLog(kOldFolder);
    QCOMPARE(contents(old), QByteArray("旧的记录\n"));
}

void TstErrorLog::noOlderLogNoFile()
{
    adoptOlderErrorLog(kOldFolder);
    // Neither a missing old folder nor a path leading out of the state folder may create the log
    // file.
    adoptOlderErrorLog(QStringLiteral("../elsewhere"));
    QVERIFY(!QFile::exists(errorLogPath()));
}

ARV_TEST_GUILESS_MAIN(TstErrorLog)
#include "tst_error_log.moc"
