#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include "test_main.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "data/backup_file.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/schema.h"
#include "data/state_store.h"
#include "finance/funds_ledger.h"
#include "maintenance/account_set_service.h"
#include "table_contents.h"
#include "test_db.h"
#include "test_env.h"

using namespace arv;
using namespace arv::test;

class TstBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void init() { ARV_REQUIRE_ENGINE(); }
    void cycleGivesEqualContents();
    void restoreReplacesChangedContents();
    void refusedFiles_data();
    void refusedFiles();
    void refusedWhileAnotherClientUsesTheSet();
    void backupReplacesAnOlderFileAndFailsCleanly();
    void killedBackupLeavesNoLastingTempFile();
    void crossEngine();
    void serviceRefusesDroppingTheCurrentSet();
};

void TstBackupRestore::cycleGivesEqualContents()
{
    // create → fill → back up → drop → create again → restore: every table, every column equal.
    TestAccountSet set;
    fillEveryTable(set.db(), 4, 1);
    // Kept funds totals that disagree with the ledger: a restore recomputes them.
    set.db().transaction([&] { StateStore(set.db()).set(QStringLiteral("funds.income"), 123); });
    const QStringList before = contentsOfEveryTable(set.db());
    const FundsTotals ledger = FundsLedger(set.db()).ledgerTotals();
    const QString file = backupPath(QStringLiteral("cycle"));
    set.store().backup(set.name(), file);
    QVERIFY(backupFileProblem(file).isEmpty());

    set.closeConnection();
    set.store().drop(set.name());
    set.store().create(set.name());
    int calls = 0;
    qint64 lastDone = -1, lastTotal = -1;
    set.store().restore(set.name(), file, [](Db& db) { FundsLedger(db).recomputeTotals(); },
                        [&](qint64 done, qint64 total) {
                            ++calls;
                            lastDone = done;
                            lastTotal = total;
                        });
    QVERIFY(calls > 0);
    QCOMPARE(lastDone, lastTotal);
    Db& db = set.reconnect();
    QStringList after = contentsOfEveryTable(db);
    // The kept totals are the only rows that differ: recomputed from the ledger.
    const auto withoutFunds = [](QStringList l) {
        l.removeIf([](const QString& s) { return s.startsWith(QStringLiteral("arv_state:t:funds.")); });
        return l;
    };
    QCOMPARE(withoutFunds(after), withoutFunds(before));
    QCOMPARE(FundsLedger(db).totals(), ledger);

    // A backup holds no index in Chinese order (that follows the collator's
    // version); the restored set has it again.
    const QString zhIndex = QStringLiteral("cpzz_土地编号_zh");
    QCOMPARE(openBackupFile(file)->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {zhIndex}).toInt(), 0);
    QCOMPARE(db.scalar(db.engine() == Engine::Sqlite ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?")
                                                      : QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = ?"),
                       {zhIndex})
                 .toInt(),
             1);

    // New rows are numbered after the highest restored key.
    const qint64 maxId = db.scalar(QStringLiteral("SELECT max(\"ID\") FROM zgxx")).toLongLong();
    const qint64 id = db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("新人")}});
    QCOMPARE(id, maxId + 1);
    const qint64 maxLg = db.scalar(QStringLiteral("SELECT max(编号) FROM lg")).toLongLong();
    QCOMPARE(db.insert(QStringLiteral("lg"), {{QStringLiteral("姓名"), QStringLiteral("零工")}}), maxLg + 1);
    const qint64 maxRid = db.scalar(QStringLiteral("SELECT max(rid) FROM bm")).toLongLong();
    QCOMPARE(db.insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), QStringLiteral("新部门")}}), maxRid + 1);
}

void TstBackupRestore::restoreReplacesChangedContents()
{
    TestAccountSet set;
    fillEveryTable(set.db(), 2, 2);
    const QStringList before = contentsOfEveryTable(set.db());
    const QString file = backupPath(QStringLiteral("change"));
    set.store().backup(set.name(), file);
    // Later work: rows added, changed and removed; higher keys used.
    fillTable(set.db(), *findTable(QStringLiteral("zgxx")), 3, 7);
    set.db().exec(QStringLiteral("DELETE FROM bm"));
    set.db().exec(QStringLiteral("UPDATE td SET 面积 = 0.3"));
    set.closeConnection();
    set.store().restore(set.name(), file);
    Db& db = set.reconnect();
    QCOMPARE(contentsOfEveryTable(db), before);
    // Numbering continues after the highest restored key, not the later higher one.
    const qint64 maxId = db.scalar(QStringLiteral("SELECT max(\"ID\") FROM zgxx")).toLongLong();
    QCOMPARE(db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("新人")}}), maxId + 1);
}

void TstBackupRestore::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << "不存在！";
    QTest::newRow("empty") << "empty" << "不是本系统的帐套备份文件（不是数据库文件）";
    QTest::newRow("text file") << "text" << "不是本系统的帐套备份文件（不是数据库文件）";
    QTest::newRow("truncated") << "truncated" << "已损坏，无法恢复！";
    QTest::newRow("other database") << "other" << "不是本系统的帐套备份文件（缺少表“bm”）";
    QTest::newRow("table missing") << "dropped" << "不是本系统的帐套备份文件（缺少表“kh”）";
    QTest::newRow("column changed") << "column" << "不是本系统的帐套备份文件（表“td”的列与本系统不符）";
    QTest::newRow("extra table") << "extra" << "不是本系统的帐套备份文件（含有多余的表“x”）";
    QTest::newRow("view") << "view" << "含有视图或触发器“v”";
    QTest::newRow("trigger") << "trigger" << "含有视图或触发器“t”";
    QTest::newRow("newer version") << "version" << "的版本（99）与本系统的帐套版本（";
}

void TstBackupRestore::refusedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    static SharedAccountSet shared;
    TestAccountSet& set = shared.get();
    static QString good;
    if (good.isEmpty()) {
        fillEveryTable(set.db(), 2, 3);
        good = backupPath(QStringLiteral("good"));
        set.store().backup(set.name(), good);
    }
    const QStringList before = contentsOfEveryTable(set.db());
    const QString file = backupPath(kind);
    if (kind != QLatin1String("missing") && kind != QLatin1String("empty") && kind != QLatin1String("text") &&
        kind != QLatin1String("other"))
        QVERIFY(QFile::copy(good, file));
    if (kind == QLatin1String("empty")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("text")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("部门名称,人员管理权限\n办公室,是\n");
    } else if (kind == QLatin1String("truncated")) {
        QFile f(file);
        QVERIFY(f.resize(f.size() / 2));
    } else if (kind == QLatin1String("other")) {
        rawSqlite(file, {QStringLiteral("CREATE TABLE notes(x)"), QStringLiteral("INSERT INTO notes VALUES (1)")});
    } else if (kind == QLatin1String("dropped")) {
        rawSqlite(file, {QStringLiteral("DROP TABLE kh")});
    } else if (kind == QLatin1String("column")) {
        rawSqlite(file, {QStringLiteral("ALTER TABLE td ADD COLUMN 多余 TEXT")});
    } else if (kind == QLatin1String("extra")) {
        rawSqlite(file, {QStringLiteral("CREATE TABLE x(a)")});
    } else if (kind == QLatin1String("view")) {
        rawSqlite(file, {QStringLiteral("CREATE VIEW v AS SELECT * FROM bm")});
    } else if (kind == QLatin1String("trigger")) {
        rawSqlite(file, {QStringLiteral("CREATE TRIGGER t AFTER INSERT ON bm BEGIN DELETE FROM zgxx; END")});
    } else if (kind == QLatin1String("version")) {
        rawSqlite(file, {QStringLiteral("PRAGMA user_version = 99")});
    }
    // Refused before anything is touched, even though this client holds the set.
    try {
        set.store().restore(set.name(), file);
        QFAIL("restored a file that is no backup");
    } catch (const Refused& r) {
        QVERIFY2(r.message().contains(message), qPrintable(r.message()));
    }
    QCOMPARE(contentsOfEveryTable(set.db()), before);
}

void TstBackupRestore::refusedWhileAnotherClientUsesTheSet()
{
    TestAccountSet set;
    fillEveryTable(set.db(), 2, 4);
    const QString file = backupPath(QStringLiteral("busy"));
    set.store().backup(set.name(), file);
    set.db().exec(QStringLiteral("DELETE FROM kh"));
    const QStringList before = contentsOfEveryTable(set.db());
    set.closeConnection();
    {
        const std::unique_ptr<Db> other = set.secondClient();
        try {
            set.store().restore(set.name(), file);
            QFAIL("restored under another client");
        } catch (const Refused& r) {
            // The server also names the connections in use, on lines of their own.
            QCOMPARE(r.message().section(QLatin1Char('\n'), 0, 0), QStringLiteral("帐套正在被其他用户使用，无法恢复！"));
        }
        QCOMPARE(contentsOfEveryTable(*other), before);
    }
    // Alone again: the restore goes through.
    set.store().restore(set.name(), file);
    QVERIFY(contentsOfEveryTable(set.reconnect()) != before);
}

void TstBackupRestore::backupReplacesAnOlderFileAndFailsCleanly()
{
    TestAccountSet set;
    const QString file = backupPath(QStringLiteral("older"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an older file of the same name");
    }
    set.store().backup(set.name(), file);
    QVERIFY(backupFileProblem(file).isEmpty());
    if (engineUnderTest() == Engine::Sqlite) {
        // Never over an account set: the data folder is refused.
        const QString own = scratchDir() + QStringLiteral("/data/") + set.name() + QStringLiteral(".db");
        try {
            set.store().backup(set.name(), own);
            QFAIL("backed up over the account set");
        } catch (const Refused& r) {
            QVERIFY2(r.message().startsWith(QStringLiteral("备份文件不能放在帐套数据目录")), qPrintable(r.message()));
        }
        QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM bm")).toInt(), 4);
    }
    // A folder that does not exist: an error, nothing written anywhere.
    const QString nowhere = scratchDir() + QStringLiteral("/no/such\x01folder/x.bak");
    QVERIFY_THROWS_EXCEPTION(DbError, set.store().backup(set.name(), nowhere));
    QVERIFY(!QFileInfo::exists(nowhere));
    // Nothing but the finished backups in the folder: no temporary files left.
    const QStringList left = QDir(scratchDir()).entryList({QStringLiteral(".*.part*")}, QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

// The temporary files of backups killed part-way are removed by the next
// backup into that folder; one still being written and other files stay.
void TstBackupRestore::killedBackupLeavesNoLastingTempFile()
{
    TestAccountSet set;
    const QString dir = scratchDir() + QStringLiteral("/killed-%1").arg(QCoreApplication::applicationPid());
    QVERIFY(QDir().mkpath(dir));
    const auto make = [&](const QString& name) {
        QFile f(dir + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3");
    };
    const QStringList stale{QStringLiteral(".农场.bak.00c0ffee12345678.part"), QStringLiteral(".old.bak.1f2e.part"),
                            QStringLiteral(".old.bak.1f2e.part-journal"), QStringLiteral(".gone.bak.abcd.part-journal")};
    const QStringList kept{QStringLiteral(".busy.bak.0123456789abcdef.part"), QStringLiteral(".notes.part"),
                           QStringLiteral("keep.part"), QStringLiteral(".x.bak.nothex.part")};
    for (const QString& n : stale + kept) make(n);
    // Another backup is still writing this one.
    const int held = ::open(QFile::encodeName(dir + QStringLiteral("/.busy.bak.0123456789abcdef.part")).constData(), O_RDWR);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);

    const QString file = dir + QStringLiteral("/农场.bak");
    set.store().backup(set.name(), file);
    ::close(held);
    QVERIFY(backupFileProblem(file).isEmpty());
    QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = kept + QStringList{QStringLiteral("农场.bak")};
    expected.sort();
    QCOMPARE(left, expected);
    // Nothing held any more: the next cleaning takes the last one.
    QCOMPARE(removeStaleBackupParts(dir), 1);
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/.busy.bak.0123456789abcdef.part")));
}

void TstBackupRestore::crossEngine()
{
    if (engineUnderTest() != Engine::Postgres) QSKIP("needs both engines: run with the server");
    // The embedded engine: a data folder of its own.
    const QString dir = scratchDir() + QStringLiteral("/cross");
    QDir().mkpath(dir);
    const auto lite = makeSqliteStore(dir, testDeploy());
    const QString name = uniqueAccountSetName(QStringLiteral("种植业_cross"));
    lite->create(name);
    QStringList liteContents;
    {
        auto db = lite->open(name);
        fillEveryTable(*db, 3, 5);
        liteContents = contentsOfEveryTable(*db);
    }
    const QString fromLite = backupPath(QStringLiteral("lite"));
    lite->backup(name, fromLite);

    // Embedded → server.
    TestAccountSet server;
    server.closeConnection();
    // Another account set's backup (the names differ): with the consent.
    server.store().restore(server.name(), fromLite, {}, {}, AccountSetStore::OtherName::Allow);
    QCOMPARE(contentsOfEveryTable(server.reconnect()), liteContents);

    // Server (changed) → embedded.
    fillTable(server.db(), *findTable(QStringLiteral("zj")), 5, 9);
    const QStringList serverContents = contentsOfEveryTable(server.db());
    const QString fromServer = backupPath(QStringLiteral("server"));
    server.store().backup(server.name(), fromServer);
    lite->restore(name, fromServer, {}, {}, AccountSetStore::OtherName::Allow);
    {
        auto db = lite->open(name);
        QCOMPARE(contentsOfEveryTable(*db), serverContents);
    }
    lite->drop(name);
}

void TstBackupRestore::serviceRefusesDroppingTheCurrentSet()
{
    TestAccountSet set;
    Session s = set.session();
    AccountSetService service(s, set.store());
    const auto refused = [&](const QString& name, int listed, const QString& message) {
        try {
            service.drop(name, listed);
            QFAIL("dropped");
        } catch (const Refused& r) {
            QCOMPARE(r.message(), message);
        }
    };
    refused(set.name(), 3, AccountSetService::currentSetMessage());
    refused(set.name(), 1, QStringLiteral("现在是最后一个帐套了，请先增加一个有效帐套后再删除，否则将无法登陆系统！"));
    refused(QString(), 3, QStringLiteral("请先选择帐套，然后删除帐套！"));
    QVERIFY(set.store().exists(set.name()));
    try {
        service.create(QStringLiteral("  "));
        QFAIL("created");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), QStringLiteral("请输入帐套名称！"));
    }
    // The name is typed without its prefix 种植业_.
    const QString taken = set.name().mid(AccountSetService::prefix().size());
    try {
        service.create(taken);
        QFAIL("created twice");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), QStringLiteral("要增加的帐套已经存在，请重新输入'帐套名称'！"));
    }
    // The right that enables the data menu decides, not the personnel right.
    s.permissions = Permissions{};
    s.permissions.personnel = true;
    try {
        service.backup(backupPath(QStringLiteral("noright")));
        QFAIL("backed up without the production-data right");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), rightRefusal(Right::ProductionData));
    }
    QVERIFY(!QFile::exists(backupPath(QStringLiteral("noright"))));
    s.permissions = Permissions{};
    s.permissions.productionData = true;
    QVERIFY(service.list().contains(set.name()));
}

ARV_TEST_GUILESS_MAIN(TstBackupRestore)
#include "tst_backup_restore.moc"
