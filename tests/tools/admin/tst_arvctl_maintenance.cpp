/*
 * Runs the built arvctl program as a separate process for create, backup, restore, import, copy
 * and drop. It then opens the same account sets through a store to compare table contents before
 * and after. initTestCase writes three files: a settings file for the engine under test, a second
 * settings file that always uses SQLite in another data folder, and a deployment file with the
 * test login. arvctl() passes these on each call, and its optional config argument swaps the
 * settings file so a copy can run from the other side. The last two tests kill the program at
 * points within a timed full run and check that what remains is either whole or absent.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include "test_main.h"

#include "data/db.h"
#include "data/schema.h"
#include "table_contents.h"
#include "test_db.h"
#include "test_env.h"

using namespace arv;
using namespace arv::test;

// backup, restore, import and copy through the real program, on the engine under test.
class TstArvctlMaintenance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void backupAndRestore();
    void restoreAcrossNamesNeedsTheOption();
    void importItems();
    void copyToAnotherEngine();
    void killedRestoreLeavesOldOrNew();
    void killedCopyLeavesNothingListed();

private:
    struct Result {
        int code;
        QString out, err;
    };
    Result arvctl(const QStringList& args, const QString& config = {});
    std::unique_ptr<AccountSetStore> store();
    void writeConfig(const QString& path, Engine engine, const QString& dataDir);
    QString m_dir;
};

// Writes either an embedded-engine file naming the data folder or a server file whose address and
// port come from the PGHOST and PGPORT environment variables.
void TstArvctlMaintenance::writeConfig(const QString& path, Engine engine, const QString& dataDir)
{
    QFile ini(path);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    if (engine == Engine::Sqlite)
        ini.write(QStringLiteral("[数据库引擎]\n引擎=sqlite\n数据目录=%1\n").arg(dataDir).toUtf8());
    else
        ini.write(QStringLiteral("[服务器ip]\nip=%1\n[数据库引擎]\n引擎=postgresql\n端口=%2\n")
                      .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"))
                      .toUtf8());
}

void TstArvctlMaintenance::initTestCase()
{
    ARV_REQUIRE_ENGINE();
    m_dir = scratchDir() + QStringLiteral("/ctlm");
    QDir().mkpath(m_dir + QStringLiteral("/data"));
    QDir().mkpath(m_dir + QStringLiteral("/data2"));
    writeConfig(m_dir + QStringLiteral("/arvcfgpz.ini"), engineUnderTest(), m_dir + QStringLiteral("/data"));
    // The other engine's settings (on SQLite: another data folder).
    writeConfig(m_dir + QStringLiteral("/other.ini"), Engine::Sqlite, m_dir + QStringLiteral("/data2"));
    QFile deploy(m_dir + QStringLiteral("/deploy.ini"));
    QVERIFY(deploy.open(QIODevice::WriteOnly));
    // The server login and password come from the test deployment.
    deploy.write(QStringLiteral("[server]\nlogin=%1\npassword=%2\n[account]\ninitial_password=1\n")
                     .arg(testDeploy().loginName, testDeploy().loginPassword).toUtf8());
}

// Blocks for up to 120 seconds. Closing stdin first means any prompt for input reads end of file
// instead of waiting.
TstArvctlMaintenance::Result TstArvctlMaintenance::arvctl(const QStringList& args, const QString& config)
{
    QProcess p;
    p.start(QStringLiteral(ARVCTL_PATH),
            QStringList{QStringLiteral("--config"), config.isEmpty() ? m_dir + QStringLiteral("/arvcfgpz.ini") : config,
                        QStringLiteral("--deploy"), m_dir + QStringLiteral("/deploy.ini")} + args);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Returns a store that sees the same sets as arvctl does with the main settings: on SQLite, a
// store over this test's own data folder; otherwise, the test server store.
std::unique_ptr<AccountSetStore> TstArvctlMaintenance::store()
{
    if (engineUnderTest() == Engine::Sqlite) return makeSqliteStore(m_dir + QStringLiteral("/data"), testDeploy());
    return testStore();
}

void TstArvctlMaintenance::backupAndRestore()
{
    const QString name = uniqueAccountSetName(QStringLiteral("种植业_ctlb"));
    QCOMPARE(arvctl({QStringLiteral("create"), name}).code, 0);
    auto s = store();
    QStringList before;
    {
        auto db = s->open(name);
        // Every table gets content so backup and restore cover all of them. The snapshot is taken
        // while the handle is open, and the block closes the handle before arvctl runs, since
        // restore refuses a set in use.
        fillEveryTable(*db, 3, 1);
        before = contentsOfEveryTable(*db);
    }
    // A space in the file name checks that the path is passed as one argument and echoed back
    // unchanged.
    const QString file = m_dir + QStringLiteral("/备份 1.bak");
    Result r = arvctl({QStringLiteral("backup"), name, file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("已把帐套“%1”备份到“%2”。").arg(name, file));
    {
        auto db = s->open(name);
        // Emptying one table and changing every amount means a later match with the snapshot shows
        // that restore replaced the data.
        db->exec(QStringLiteral("DELETE FROM zgxx"));
        db->exec(QStringLiteral("UPDATE zj SET 金额 = 0.1"));
    }
    r = arvctl({QStringLiteral("restore"), name, file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("已处理")));
    {
        auto db = s->open(name);
        QStringList after = contentsOfEveryTable(*db);
        // State entries under funds. are left out, as elsewhere in this file where kept totals are
        // treated as recomputed. Everything else must match exactly.
        const auto noFunds = [](QStringList l) {
            l.removeIf([](const QString& x) { return x.startsWith(QStringLiteral("arv_state:t:funds.")); });
            return l;
        };
        QCOMPARE(noFunds(after), noFunds(before));

        // Refusals, each leaving the set as it is.
        r = arvctl({QStringLiteral("restore"), name, file});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("帐套正在被其他用户使用，无法恢复！")), qPrintable(r.err));
    }
    QFile text(m_dir + QStringLiteral("/notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a backup\n");
    text.close();
    // A plain text file is refused as not a backup of this system.
    r = arvctl({QStringLiteral("restore"), name, text.fileName()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("不是本系统的帐套备份文件")), qPrintable(r.err));
    r = arvctl({QStringLiteral("backup"), QStringLiteral("种植业_没有这个"), file});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("不存在")), qPrintable(r.err));
    // A refusal writes only to standard error.
    QVERIFY(r.out.isEmpty());
    // A backup with no file argument is a usage error, exit 2.
    r = arvctl({QStringLiteral("backup"), name});
    QCOMPARE(r.code, 2);
    QCOMPARE(arvctl({QStringLiteral("drop"), name}).code, 0);
}

void TstArvctlMaintenance::restoreAcrossNamesNeedsTheOption()
{
    const QString from = uniqueAccountSetName(QStringLiteral("种植业_ctla")), into = uniqueAccountSetName(QStringLiteral("种植业_ctlz"));
    QCOMPARE(arvctl({QStringLiteral("create"), from}).code, 0);
    QCOMPARE(arvctl({QStringLiteral("create"), into}).code, 0);
    auto s = store();
    {
        auto db = s->open(from);
        // Leaves a single department in the source while the target keeps the 4 a new set has, so
        // the row count shows which data a restore brought in.
        db->exec(QStringLiteral("DELETE FROM bm WHERE 部门名称 <> '办公室'"));
    }
    // Never into the data folder of the settings in effect, whichever engine they use.
    const QString inData = m_dir + QStringLiteral("/data/x.bak");
    // The data folder of the settings in effect is refused, and the check below shows nothing was
    // written there.
    Result r = arvctl({QStringLiteral("backup"), from, inData});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("备份文件不能放在帐套数据目录")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(inData));

    const QString file = m_dir + QStringLiteral("/across.bak");
    r = arvctl({QStringLiteral("backup"), from, file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // rw-r----- (Qt's user bits are the owner's as seen by the owner).
    QCOMPARE(int(QFileInfo(file).permissions() & 0x0777), 0x0640);
    r = arvctl({QStringLiteral("restore"), into, file});
    QCOMPARE(r.code, 1);
    // The message names the file, the set it came from and the target, and points to --other-name.
    // The target keeps its 4 departments.
    QCOMPARE(r.err.trimmed(), QStringLiteral("arvctl: 备份文件“%1”是帐套“%2”的备份，不是帐套“%3”的备份，没有用它恢复帐套“%3”！"
                                             "确实要用它恢复时，请加选项 --other-name。").arg(file, from, into));
    QCOMPARE(s->open(into)->scalar(QStringLiteral("SELECT count(*) FROM bm")).toInt(), 4);
    // With the option, the same file is accepted and the target ends with the source's single
    // department.
    r = arvctl({QStringLiteral("restore"), into, file, QStringLiteral("--other-name")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(s->open(into)->scalar(QStringLiteral("SELECT count(*) FROM bm")).toInt(), 1);
    QCOMPARE(arvctl({QStringLiteral("drop"), from}).code, 0);
    QCOMPARE(arvctl({QStringLiteral("drop"), into}).code, 0);
}

void TstArvctlMaintenance::importItems()
{
    const QString a = uniqueAccountSetName(QStringLiteral("种植业_ctla"));
    const QString b = uniqueAccountSetName(QStringLiteral("种植业_ctlb"));
    QCOMPARE(arvctl({QStringLiteral("create"), a}).code, 0);
    QCOMPARE(arvctl({QStringLiteral("create"), b}).code, 0);
    auto s = store();
    {
        auto db = s->open(a);
        fillEveryTable(*db, 3, 4);
    }
    // Two items are named, one by table name and one by item name. The comparison below shows the
    // item name covers the zgxx table.
    Result r = arvctl({QStringLiteral("import"), QStringLiteral("--from"), a, QStringLiteral("--to"), b,
                       QStringLiteral("bm"), QStringLiteral("职工信息")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("导入完成！"));
    {
        auto from = s->open(a);
        auto to = s->open(b);
        for (const char* t : {"bm", "zgxx"}) QCOMPARE(contents(*to, *findTable(QLatin1String(t))), contents(*from, *findTable(QLatin1String(t))));
        // A table outside the named items is not carried over, so its contents still differ
        // between the sets.
        QVERIFY(contents(*to, *findTable(QStringLiteral("kh"))) != contents(*from, *findTable(QStringLiteral("kh"))));
    }
    // Naming one set as both source and target is refused with exit 1.
    r = arvctl({QStringLiteral("import"), QStringLiteral("--from"), a, QStringLiteral("--to"), a});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("请选择不同的帐套！")));
    // zj is a table but not an importable item, so it is refused.
    r = arvctl({QStringLiteral("import"), QStringLiteral("--from"), a, QStringLiteral("--to"), b, QStringLiteral("zj")});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("“zj”不是可以导入的项目！")));
    // Without --to the command line is incomplete, exit 2.
    r = arvctl({QStringLiteral("import"), QStringLiteral("--from"), a});
    QCOMPARE(r.code, 2);
    QCOMPARE(arvctl({QStringLiteral("drop"), a}).code, 0);
    QCOMPARE(arvctl({QStringLiteral("drop"), b}).code, 0);
}

void TstArvctlMaintenance::copyToAnotherEngine()
{
    // On the server run this moves a set from the server to the embedded engine and back.
    const QString name = uniqueAccountSetName(QStringLiteral("种植业_ctlc"));
    QCOMPARE(arvctl({QStringLiteral("create"), name}).code, 0);
    auto s = store();
    QStringList before;
    {
        auto db = s->open(name);
        fillEveryTable(*db, 3, 6);
        before = contentsOfEveryTable(*db);
    }
    const QString other = m_dir + QStringLiteral("/other.ini");
    // The target is given by its settings file, the SQLite one in the second data folder. The
    // source is the set under the main settings.
    Result r = arvctl({QStringLiteral("copy"), name, QStringLiteral("--to-config"), other});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const auto otherStore = makeSqliteStore(m_dir + QStringLiteral("/data2"), testDeploy());
    // Kept totals are recomputed; the collator mark belongs to the engine that opens the set.
    const auto noFunds = [](QStringList l) {
        l.removeIf([](const QString& x) {
            return x.startsWith(QStringLiteral("arv_state:t:funds.")) || x.startsWith(QStringLiteral("arv_state:t:collation."));
        });
        return l;
    };
    {
        auto db = otherStore->open(name);
        QCOMPARE(noFunds(contentsOfEveryTable(*db)), noFunds(before));
    }
    // There is one there now: refused, the copy there unchanged.
    r = arvctl({QStringLiteral("copy"), name, QStringLiteral("--to-config"), other});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("已经存在")), qPrintable(r.err));
    // And back to the engine under test under the same name: already there, refused.
    r = arvctl({QStringLiteral("copy"), name, QStringLiteral("--to-config"), m_dir + QStringLiteral("/arvcfgpz.ini")}, other);
    QCOMPARE(r.code, 1);
    QCOMPARE(arvctl({QStringLiteral("drop"), name}).code, 0);
    // Once dropped here, it comes back from the other engine.
    r = arvctl({QStringLiteral("copy"), name, QStringLiteral("--to-config"), m_dir + QStringLiteral("/arvcfgpz.ini")}, other);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    {
        auto db = s->open(name);
        QCOMPARE(noFunds(contentsOfEveryTable(*db)), noFunds(before));
    }
    QCOMPARE(arvctl({QStringLiteral("drop"), name}).code, 0);
    // The copy in the second data folder is removed through its own store, since drop through
    // arvctl acts on the main settings.
    otherStore->drop(name);
}

void TstArvctlMaintenance::killedRestoreLeavesOldOrNew()
{
    const QString name = uniqueAccountSetName(QStringLiteral("种植业_ctlk"));
    QCOMPARE(arvctl({QStringLiteral("create"), name}).code, 0);
    auto s = store();
    QStringList backedUp, later;
    {
        auto db = s->open(name);
        fillEveryTable(*db, 2, 1);
        // 30000 extra rows make the restore last long enough for the kills below to land while it
        // runs.
        fillTable(*db, *findTable(QStringLiteral("jjgz")), 30000, 2);
        backedUp = contentsOfEveryTable(*db);
    }
    const QString file = m_dir + QStringLiteral("/kill.bak");
    // Unlike the lambdas earlier in this file, this one edits the list in place.
    const auto noFunds = [](QStringList& l) {
        l.removeIf([](const QString& x) { return x.startsWith(QStringLiteral("arv_state:t:funds.")); });
    };
    noFunds(backedUp);
    QCOMPARE(arvctl({QStringLiteral("backup"), name, file}).code, 0);
    {
        auto db = s->open(name);
        // Deleting the rows with even rid gives a state distinct from the backup. later is the
        // state a killed restore that took no effect must leave.
        db->exec(QStringLiteral("DELETE FROM jjgz WHERE rid % 2 = 0"));
        later = contentsOfEveryTable(*db);
        noFunds(later);
    }
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(arvctl({QStringLiteral("restore"), name, file}).code, 0);
    // The time of one uninterrupted restore sets when each kill is sent.
    const qint64 full = timer.elapsed();
    {
        auto db = s->open(name);
        // The full restore brought back the backup, so the same delete returns the set to the
        // later state before the kills start.
        db->exec(QStringLiteral("DELETE FROM jjgz WHERE rid % 2 = 0"));
    }
    int killedMidway = 0;
    // Kills go out at 30, 50, 70 and 90 percent of the measured time, after a sleep of at least 1
    // ms.
    for (const double at : {0.3, 0.5, 0.7, 0.9}) {
        QProcess p;
        p.start(QStringLiteral(ARVCTL_PATH), {QStringLiteral("--config"), m_dir + QStringLiteral("/arvcfgpz.ini"), QStringLiteral("--deploy"),
                                              m_dir + QStringLiteral("/deploy.ini"), QStringLiteral("restore"), name, file});
        QVERIFY(p.waitForStarted());
        QThread::msleep(qMax<qint64>(1, qint64(full * at)));
        // Only counted and logged, so a restore that finished before its kill still passes and the
        // test does not hinge on timing.
        if (p.state() == QProcess::Running) ++killedMidway;
        p.kill();  // no clean-up of any kind
        p.waitForFinished();
        // The server finishes (rolls back) the killed client's transaction on its own.
        for (int i = 0; i < 100; ++i) {
            try {
                auto probe = s->open(name);
                QStringList now = contentsOfEveryTable(*probe);
                now.removeIf([](const QString& x) { return x.startsWith(QStringLiteral("arv_state:t:funds.")); });
                // After each kill the set must be exactly the backup or exactly the state before
                // the restore. Anything else is a partial restore.
                QVERIFY2(now == backedUp || now == later, "a killed restore left a mixture");
                // A restore that did complete is undone with the same delete, so every kill starts
                // from the later state.
                if (now == backedUp) probe->exec(QStringLiteral("DELETE FROM jjgz WHERE rid % 2 = 0"));
                break;
            } catch (const std::exception&) {
                QThread::msleep(50);
            }
        }
    }
    qInfo("%d of 4 kills landed while the restore ran", killedMidway);
    // Nothing stays locked: a full restore goes through.
    QThread::msleep(500);
    // This final restore must succeed after the kills, which shows nothing remains locked.
    const Result r = arvctl({QStringLiteral("restore"), name, file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(arvctl({QStringLiteral("drop"), name}).code, 0);
}

void TstArvctlMaintenance::killedCopyLeavesNothingListed()
{
    const QString name = uniqueAccountSetName(QStringLiteral("种植业_ctlx"));
    QCOMPARE(arvctl({QStringLiteral("create"), name}).code, 0);
    {
        auto db = store()->open(name);
        fillEveryTable(*db, 2, 1);
        fillTable(*db, *findTable(QStringLiteral("jjgz")), 30000, 2);
    }
    const QString here = m_dir + QStringLiteral("/arvcfgpz.ini"), other = m_dir + QStringLiteral("/other.ini");
    const auto otherStore = makeSqliteStore(m_dir + QStringLiteral("/data2"), testDeploy());
    // One copy direction: the source's settings, the target's settings and the store that sees the
    // target.
    struct Way {
        QString fromConfig, toConfig;
        AccountSetStore* target;
    };
    // The first way always copies from the main settings into the SQLite folder.
    QList<Way> ways{{here, other, otherStore.get()}};
    const auto s = store();
    // On the server run the set also goes back: the server is the target.
    if (engineUnderTest() == Engine::Postgres) ways << Way{other, here, s.get()};
    for (const Way& way : ways) {
        // Copying back: the copy made on the other engine is the source now.
        if (way.target == s.get()) s->drop(name);
        QElapsedTimer timer;
        timer.start();
        Result r = arvctl({QStringLiteral("copy"), name, QStringLiteral("--to-config"), way.toConfig}, way.fromConfig);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const qint64 full = timer.elapsed();
        QStringList whole;
        {
            // The contents after the uninterrupted copy are what every later listed copy must
            // equal. The target is then dropped so each kill starts from no set.
            auto db = way.target->open(name);
            whole = contentsOfEveryTable(*db);
        }
        way.target->drop(name);
        int killedMidway = 0;
        for (int kill = 0; kill < 4; ++kill) {
            QProcess p;
            p.start(QStringLiteral(ARVCTL_PATH),
                    {QStringLiteral("--config"), way.fromConfig, QStringLiteral("--deploy"), m_dir + QStringLiteral("/deploy.ini"),
                     QStringLiteral("copy"), name, QStringLiteral("--to-config"), way.toConfig});
            QVERIFY(p.waitForStarted());
            // Each kill comes after a random delay between 1 ms and the measured copy time.
            QThread::msleep(1 + QRandomGenerator::global()->bounded(qMax<qint64>(1, full)));
            if (p.state() == QProcess::Running) ++killedMidway;
            p.kill();  // SIGKILL: no clean-up of any kind
            p.waitForFinished();
            // Whole or absent: a listed copy holds every row.
            if (way.target->list().contains(name)) {
                auto db = way.target->open(name);
                QCOMPARE(contentsOfEveryTable(*db), whole);
                // The handle is released before drop, so the set is no longer open when it is
                // removed.
                db.reset();
                way.target->drop(name);
            }
            // exists is checked as well as list, so a set left present but not listed fails here.
            QVERIFY(!way.target->exists(name));
        }
        qInfo("%d of 4 kills landed while the copy ran", killedMidway);
        // A new copy is not refused as "already there" and lands whole.
        r = arvctl({QStringLiteral("copy"), name, QStringLiteral("--to-config"), way.toConfig}, way.fromConfig);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        {
            auto db = way.target->open(name);
            QCOMPARE(contentsOfEveryTable(*db), whole);
        }
    }
    // Both sides end without the set: the main store and the second data folder.
    s->drop(name);
    otherStore->drop(name);
}

ARV_TEST_GUILESS_MAIN(TstArvctlMaintenance)
#include "tst_arvctl_maintenance.moc"
