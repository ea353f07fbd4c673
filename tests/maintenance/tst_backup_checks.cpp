#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include "test_main.h"
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/backup_file.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/schema.h"
#include "maintenance/account_set_service.h"
#include "table_contents.h"
#include "refusal.h"
#include "test_db.h"
#include "test_env.h"

using namespace arv;
using namespace arv::test;

// What a backup file records and what a restore checks before it replaces anything.

namespace {

QStringList withoutFunds(QStringList l)
{
    l.removeIf([](const QString& s) { return s.startsWith(QStringLiteral("arv_state:t:funds.")); });
    return l;
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}  // namespace

class TstBackupChecks : public QObject {
    Q_OBJECT
private slots:
    void init() { ARV_REQUIRE_ENGINE(); }
    void restoreAcrossNamesNeedsConsent();
    void olderBackupRestoresAfterTheQuestion();
    void neverIntoADataFolderOrOntoAnAccountSetFile();
    void backupFileIsOwnerAndGroupOnly();
    void fullDiskSaysSoAndLeavesNothing();
    void flippedBytesAreRefused();
    void fileChangedAfterItsCheckIsCheckedAgain();
    void hostileRowsRefused_data();
    void hostileRowsRefused();
};

void TstBackupChecks::restoreAcrossNamesNeedsConsent()
{
    TestAccountSet a, b;
    fillEveryTable(a.db(), 2, 1);
    const QStringList contentsOfA = contentsOfEveryTable(a.db());
    const QString file = backupPath(QStringLiteral("a"));
    a.store().backup(a.name(), file);
    const BackupInfo info = readBackupInfo(file);
    QCOMPARE(info.accountSet, a.name());
    QVERIFY(info.checksummed);
    QCOMPARE(info.engine, engineUnderTest() == Engine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
    QVERIFY(!info.time.isEmpty());

    // The window asks first; its own backup asks nothing.
    Session s = b.session();
    AccountSetService service(s, b.store());
    QCOMPARE(service.previewRestore(a.name(), file), QString());
    const QString question = service.previewRestore(b.name(), file);
    QVERIFY2(question.startsWith(QStringLiteral("这是帐套“%1”的备份（%2备份），不是帐套“%3”的备份。").arg(a.name(), info.time, b.name())),
             qPrintable(question));
    QVERIFY(question.endsWith(QStringLiteral("确实要用这份备份恢复帐套“%1”吗？").arg(b.name())));

    // Without the consent: refused, b as it was.
    const QStringList contentsOfB = contentsOfEveryTable(b.db());
    b.closeConnection();
    QCOMPARE(refusal([&] { b.store().restore(b.name(), file); }),
             QStringLiteral("备份文件“%1”是帐套“%2”的备份，不是帐套“%3”的备份，没有用它恢复帐套“%3”！").arg(file, a.name(), b.name()));
    QCOMPARE(refusal([&] { service.restore(b.name(), file, false); }), AccountSetStore::otherNameRefusal(b.name(), file));
    QCOMPARE(contentsOfEveryTable(b.reconnect()), contentsOfB);
    // With it: b holds a's rows.
    b.closeConnection();
    service.restore(b.name(), file, true);
    QCOMPARE(withoutFunds(contentsOfEveryTable(b.reconnect())), withoutFunds(contentsOfA));
}

void TstBackupChecks::olderBackupRestoresAfterTheQuestion()
{
    // A backup made before backups named their account set and held a checksum.
    TestAccountSet set;
    fillEveryTable(set.db(), 3, 2);
    const QStringList before = contentsOfEveryTable(set.db());
    const QString file = backupPath(QStringLiteral("older"));
    set.store().backup(set.name(), file);
    // A file made by another program: no width checks of its own.
    rawSqlite(file, {QStringLiteral("PRAGMA ignore_check_constraints = ON"), QStringLiteral("DROP TABLE arv_backup"), QStringLiteral("VACUUM")});
    QVERIFY(backupFileProblem(file).isEmpty());
    QCOMPARE(readBackupInfo(file).accountSet, QString());
    QVERIFY(!readBackupInfo(file).checksummed);

    Session s = set.session();
    AccountSetService service(s, set.store());
    const QString question = service.previewRestore(set.name(), file);
    QVERIFY2(question.startsWith(QStringLiteral("这份备份没有记明是哪个帐套的备份（较早的版本所做），无法确认它是帐套“%1”的备份。")
                                     .arg(set.name())),
             qPrintable(question));
    set.db().exec(QStringLiteral("DELETE FROM bm"));
    set.closeConnection();
    QVERIFY(refusal([&] { set.store().restore(set.name(), file); }).contains(QStringLiteral("没有记明是哪个帐套的备份")));
    service.restore(set.name(), file, true);
    QCOMPARE(withoutFunds(contentsOfEveryTable(set.reconnect())), withoutFunds(before));
    // The backup was read alone: nothing was written beside it.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-shm")));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
}

void TstBackupChecks::neverIntoADataFolderOrOntoAnAccountSetFile()
{
    TestAccountSet set;
    // A folder the embedded engine keeps a live account set in (another
    // program's settings, or this one's while the server is used).
    static int n = 0;
    const QString live = scratchDir() + QStringLiteral("/live-%1").arg(++n);
    QVERIFY(QDir().mkpath(live));
    const auto lite = makeSqliteStore(live, testDeploy());
    const QString liteName = uniqueAccountSetName(QStringLiteral("种植业_live"));
    lite->create(liteName);
    {
        auto db = lite->open(liteName);
        db->exec(QStringLiteral("INSERT INTO kh (姓名) VALUES ('张三')"));
    }
    const QString setFile = live + QLatin1Char('/') + liteName + QStringLiteral(".db");
    const QString inDataFolder = QStringLiteral("备份文件不能放在帐套数据目录“%1”中，请选择其他位置！").arg(QFileInfo(live).canonicalFilePath());
    QCOMPARE(refusal([&] { set.store().backup(set.name(), setFile); }), inDataFolder);
    QCOMPARE(refusal([&] { set.store().backup(set.name(), live + QStringLiteral("/其他.bak")); }), inDataFolder);
    QVERIFY(!QFileInfo::exists(live + QStringLiteral("/其他.bak")));
    {
        auto db = lite->open(liteName);
        QCOMPARE(db->scalar(QStringLiteral("SELECT 姓名 FROM kh")).toString(), QStringLiteral("张三"));
    }

    // The data folder of the settings in effect, even while the server is used.
    const QString empty = scratchDir() + QStringLiteral("/unused-data-%1").arg(n);
    QVERIFY(QDir().mkpath(empty));
    const auto configured = engineUnderTest() == Engine::Sqlite
                                ? makeSqliteStore(empty, testDeploy())
                                : makePostgresStore(qEnvironmentVariable("PGHOST", QStringLiteral("localhost")),
                                                    qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt(),
                                                    testDeploy(), empty);
    QCOMPARE(backupTargetProblem(empty + QStringLiteral("/x.bak"), empty),
             QStringLiteral("备份文件不能放在帐套数据目录“%1”中，请选择其他位置！").arg(empty));
    if (engineUnderTest() == Engine::Postgres)
        QVERIFY(refusal([&] { configured->backup(set.name(), empty + QStringLiteral("/x.bak")); }).startsWith(QStringLiteral("备份文件不能放在帐套数据目录")));

    // Onto an account-set file elsewhere (a copied data folder), or a file with a log beside it.
    const QString elsewhere = scratchDir() + QStringLiteral("/elsewhere-%1").arg(n);
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::copy(setFile, elsewhere + QStringLiteral("/copy.db")));
    QCOMPARE(refusal([&] { set.store().backup(set.name(), elsewhere + QStringLiteral("/copy.db")); }),
             QStringLiteral("文件“%1”是帐套的数据库文件，不能用备份覆盖，请选择其他位置！").arg(elsewhere + QStringLiteral("/copy.db")));
    QFile wal(elsewhere + QStringLiteral("/b.bak-wal"));
    QVERIFY(wal.open(QIODevice::WriteOnly));
    wal.close();
    QVERIFY(refusal([&] { set.store().backup(set.name(), elsewhere + QStringLiteral("/b.bak")); })
                .startsWith(QStringLiteral("文件“%1”旁边有数据库日志文件“b.bak-wal”").arg(elsewhere + QStringLiteral("/b.bak"))));
    QVERIFY(!QFileInfo::exists(elsewhere + QStringLiteral("/b.bak")));
    lite->drop(liteName);
}

void TstBackupChecks::backupFileIsOwnerAndGroupOnly()
{
    TestAccountSet set;
    const QString fresh = backupPath(QStringLiteral("mode"));
    const QString older = backupPath(QStringLiteral("mode"));
    {
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    QVERIFY(QFile::setPermissions(older, QFileDevice::Permissions(0x6666)));  // rw for everyone
    const mode_t mask = ::umask(0);
    set.store().backup(set.name(), fresh);
    set.store().backup(set.name(), older);
    ::umask(mask);
    QCOMPARE(modeOf(fresh), 0640);
    QCOMPARE(modeOf(older), 0640);
}

// A backup onto a disk that fills up fails in Chinese and leaves no file.
void TstBackupChecks::fullDiskSaysSoAndLeavesNothing()
{
    if (::geteuid() != 0) QSKIP("mounting a small disk needs root");
    TestAccountSet set;  // its backup file alone is larger than the disk
    const QString dir = scratchDir() + QStringLiteral("/full");
    QVERIFY(QDir().mkpath(dir));
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=16k") != 0)
        QSKIP("no small disk could be mounted here");
    struct Unmount {
        QString dir;
        ~Unmount() { ::umount(QFile::encodeName(dir).constData()); }
    } unmount{dir};
    const QString file = dir + QStringLiteral("/full.bak");
    QString message;
    try {
        set.store().backup(set.name(), file);
    } catch (const Refused& r) {
        message = r.message();
    } catch (const DbError& e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("磁盘空间不足")), qPrintable(message));
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TstBackupChecks::flippedBytesAreRefused()
{
    TestAccountSet set;
    fillEveryTable(set.db(), 3, 3);
    set.db().insert(QStringLiteral("kh"), {{QStringLiteral("姓名"), QStringLiteral("MARKERXYZ")}});
    const QString good = backupPath(QStringLiteral("flip"));
    set.store().backup(set.name(), good);
    QFile in(good);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    const QStringList original = contentsOfEveryTable(*openBackupFile(good));

    // One flipped letter of a row: refused before anything is replaced.
    const QString flipped = backupPath(QStringLiteral("flip"));
    {
        QByteArray changed = bytes;
        const qsizetype at = changed.indexOf("MARKERXYZ");
        QVERIFY(at > 0);
        changed[at + 3] = char(changed.at(at + 3) ^ 0x01);
        QFile out(flipped);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(changed);
    }
    const QStringList before = contentsOfEveryTable(set.db());
    set.closeConnection();
    QCOMPARE(refusal([&] { set.store().restore(set.name(), flipped); }),
             QStringLiteral("备份文件“%1”的内容与它的校验值不符（文件已被改动或损坏），无法恢复！").arg(flipped));
    QCOMPARE(contentsOfEveryTable(set.reconnect()), before);

    // A flip anywhere: refused in Chinese, or (in unused space) the same rows.
    for (int i = 0; i < 40; ++i) {
        QByteArray changed = bytes;
        const qsizetype at = 100 + (changed.size() - 101) * i / 40;
        changed[at] = char(changed.at(at) ^ 0x10);
        const QString file = backupPath(QStringLiteral("anyflip"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(changed);
        out.close();
        const QString why = backupFileProblem(file);
        if (why.isEmpty()) {
            QCOMPARE(contentsOfEveryTable(*openBackupFile(file)), original);
        } else {
            QVERIFY2(why.startsWith(QStringLiteral("备份文件“%1”").arg(file)) || why.startsWith(QStringLiteral("文件“%1”").arg(file)),
                     qPrintable(why));
            QVERIFY2(!why.contains(QLatin1String("malformed")) && !why.contains(QLatin1String("database")), qPrintable(why));
        }
        QFile::remove(file);
    }
}

// A file found good is not read again for the restore that follows, unless
// it changed meanwhile, even in place, keeping its size.
void TstBackupChecks::fileChangedAfterItsCheckIsCheckedAgain()
{
    if (engineUnderTest() != Engine::Sqlite) QSKIP("the file check is the same for both engines");
    TestAccountSet set;
    set.db().insert(QStringLiteral("kh"), {{QStringLiteral("姓名"), QStringLiteral("MARKERXYZ")}});
    const QString file = backupPath(QStringLiteral("settled"));
    set.store().backup(set.name(), file);
    // Only a file that has not changed for a while counts as the same file.
    QTest::qSleep(3500);
    QCOMPARE(backupFileProblem(file), QString());
    QCOMPARE(backupFileProblem(file), QString());
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("MARKERXYZ");
        QVERIFY(at > 0);
        QVERIFY(f.seek(at + 3));
        QCOMPARE(f.write(QByteArray(1, char(bytes.at(at + 3) ^ 0x01))), qint64(1));
    }
    QCOMPARE(backupFileProblem(file),
             QStringLiteral("备份文件“%1”的内容与它的校验值不符（文件已被改动或损坏），无法恢复！").arg(file));
    set.closeConnection();
    QCOMPARE(refusal([&] { set.store().restore(set.name(), file); }),
             QStringLiteral("备份文件“%1”的内容与它的校验值不符（文件已被改动或损坏），无法恢复！").arg(file));
}

void TstBackupChecks::hostileRowsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");
    QTest::newRow("control character") << "kh" << "姓名" << "'张' || char(1)" << "含有不允许的控制字符";
    QTest::newRow("line break in a name") << "bm" << "部门名称" << "'办公' || char(10) || '室'" << "含有不允许的控制字符";
    QTest::newRow("empty password") << "zgxx" << "密码" << "''" << "为空或不是有效的密码";
    QTest::newRow("no password") << "zgxx" << "密码" << "NULL" << "为空或不是有效的密码";
    QTest::newRow("plain password") << "zgxx" << "密码" << "'123456'" << "为空或不是有效的密码";
    QTest::newRow("negative pay") << "gzxx" << "基础工资" << "-4900" << "是负数";
    QTest::newRow("negative wage") << "jsgz" << "工资" << "-1" << "是负数";
    QTest::newRow("bad date") << "zj" << "时间" << "'2024-13-45'" << "不是有效的日期";
    QTest::newRow("date out of range") << "zj" << "时间" << "'1000-01-01 00:00:00'" << "不是有效的日期";
    QTest::newRow("infinite amount") << "zj" << "金额" << "9e999" << "不是有效的数字";
    QTest::newRow("invalid UTF-8") << "kh" << "姓名" << "CAST(X'E5BCA0FF' AS TEXT)" << "含有无效的文字编码";
    QTest::newRow("too long") << "kh" << "姓名" << "'一二三四五六七八九十十一'" << "的内容太长";
}

void TstBackupChecks::hostileRowsRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, why);
    static SharedAccountSet shared;
    TestAccountSet& set = shared.get();
    static QString good;
    if (good.isEmpty()) {
        fillEveryTable(set.db(), 2, 4);
        good = backupPath(QStringLiteral("rows"));
        set.store().backup(set.name(), good);
    }
    const QStringList before = contentsOfEveryTable(set.db());
    const QString file = backupPath(QStringLiteral("hostile"));
    QVERIFY(QFile::copy(good, file));
    // Changed with its checksum gone, as an older backup: the rows are checked all the same.
    // A file made by another program: no width checks of its own.
    rawSqlite(file, {QStringLiteral("PRAGMA ignore_check_constraints = ON"), QStringLiteral("DROP TABLE arv_backup"),
                     QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = (SELECT min(rowid) FROM %1)").arg(table, field, value)});
    const QString message = refusal([&] { set.store().restore(set.name(), file, {}, {}, AccountSetStore::OtherName::Allow); });
    QVERIFY2(message.startsWith(QStringLiteral("备份文件“%1”中表“%2”的第 1 行（").arg(file, table)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("“%1”").arg(field)) && message.contains(why), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("，无法恢复！")), qPrintable(message));
    QCOMPARE(contentsOfEveryTable(set.db()), before);
}

ARV_TEST_GUILESS_MAIN(TstBackupChecks)
#include "tst_backup_checks.moc"
