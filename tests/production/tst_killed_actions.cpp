// A client process killed at a random moment while it plants, deletes
// plantings and records work with material: whatever it was doing is either
// wholly there or wholly absent. Material is never lost or made up, every
// planting and work record keeps its one issue row, no voucher number is
// given twice, and the next client works on.
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <cstdio>

#include "data/db.h"
#include "data/errors.h"
#include "production/planting_service.h"
#include "production/work_record_service.h"
#include "test_db.h"
#include "test_env.h"

using namespace arv;
using namespace arv::test;

namespace {

const QString kSeed = QStringLiteral("郑麦9023");
const QString kFertiliser = QStringLiteral("复合肥");
constexpr int kLands = 24;
constexpr double kStock = 500;

qint64 lineOf(Db& db, const QString& type, const QString& name, const QString& unit)
{
    return db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QStringLiteral("SPRK202401011")},
                                             {QStringLiteral("商品类型"), type},
                                             {QStringLiteral("商品名称"), name},
                                             {QStringLiteral("商品规格"), QStringLiteral("一级")},
                                             {QStringLiteral("商品数量"), kStock},
                                             {QStringLiteral("商品单位"), unit},
                                             {QStringLiteral("商品单价"), 4.0},
                                             {QStringLiteral("金额"), kStock * 4.0},
                                             {QStringLiteral("入库时间"), QStringLiteral("2024-01-01")}});
}

std::unique_ptr<Db> openForChild(const QString& name)
{
    if (engineUnderTest() == Engine::Sqlite)
        return makeSqliteStore(qEnvironmentVariable("ARV_KILL_DIR"), testDeploy())->open(name);
    return testStore()->open(name);
}

// The largest sprk line of a material (the one planting and work take from).
qint64 biggestLine(Db& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT rid FROM sprk WHERE 商品名称 = ? ORDER BY 商品数量 DESC, rid LIMIT 1"), {name})
        .toLongLong();
}

// The client that gets killed: plants one unit on a land and deletes the
// planting again (putting the seed back as a new line or into the lot), and
// records work with one bag of fertiliser and deletes it, round after round,
// saying after each action that it is done.
int runChild()
{
    auto db = openForChild(qEnvironmentVariable("ARV_KILL_CHILD"));
    FixedClock clock(QDateTime(QDate(2024, 1, 1).addDays(qEnvironmentVariableIntValue("ARV_KILL_ROUND") * 500), QTime(8, 0)));
    Session s;
    s.db = db.get();
    s.user.name = QStringLiteral("张三");
    s.permissions = Permissions::all();
    s.clock = &clock;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    const auto done = [] {
        std::fputs("done\n", stdout);
        std::fflush(stdout);
    };
    const qint64 firstLand = db->scalar(QStringLiteral("SELECT min(rid) FROM td")).toLongLong();
    for (int i = 0;; ++i) {
        clock.set(clock.now().addDays(1));
        try {
            PlantingService planting(s);
            const PlantingOutcome p = planting.add(
                {firstLand + i % kLands, biggestLine(*db, kSeed), QStringLiteral("1"), QDate(2030, 1, 1)});
            done();
            if (i % 2 == 0)
                planting.removeAndReceive(p.key);
            else
                planting.removeAndMerge(p.key, biggestLine(*db, kSeed));
            done();
        } catch (const Refused&) {
            // A land left planted by an earlier killed client.
        }
        try {
            WorkRecordService work(s);
            const WorkOutcome w = work.record({QString::number(i % kLands + 1), QStringLiteral("施肥"), QStringLiteral("2"),
                                               QStringLiteral("张三"), QStringLiteral("未完成"), {}, QStringLiteral("1"),
                                               biggestLine(*db, kFertiliser)});
            done();
            work.remove(w.key);
            done();
        } catch (const Refused&) {
        }
    }
}

double sum(Db& db, const QString& sql, const QVariantList& params)
{
    return db.scalar(sql, params).toDouble();
}

int count(Db& db, const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params).toInt(); }

}  // namespace

class TstKilledActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void killedClientLeavesWholeActions();
};

void TstKilledActions::killedClientLeavesWholeActions()
{
    TestAccountSet set;
    Db& db = set.db();
    for (int i = 1; i <= kLands; ++i)
        db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QString::number(i)},
                                         {QStringLiteral("面积"), 1.0},
                                         {QStringLiteral("土地类型"), QStringLiteral("自营地")},
                                         {QStringLiteral("所属单位"), QStringLiteral("一分场")},
                                         {QStringLiteral("备注"), QStringLiteral("土地编号")}});
    lineOf(db, QStringLiteral("种子"), kSeed, QStringLiteral("公斤"));
    lineOf(db, QStringLiteral("化肥"), kFertiliser, QStringLiteral("袋"));

    int actions = 0;
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ARV_KILL_CHILD"), set.name());
        env.insert(QStringLiteral("ARV_KILL_ROUND"), QString::number(round));
        env.insert(QStringLiteral("ARV_KILL_DIR"), scratchDir() + QStringLiteral("/data"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList{});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Let it get going, then kill it at a moment nobody chose.
        QByteArray said;
        while (!said.contains("done") && child.state() == QProcess::Running) {
            child.waitForReadyRead(2000);
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains("done"), said.constData());
        QTest::qWait(int(QRandomGenerator::global()->bounded(5, 60)));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        said += child.readAllStandardOutput();
        actions += int(said.count("done"));

        // Material neither lost nor made up: stock plus what is planted or used.
        const double seed = sum(db, QStringLiteral("SELECT sum(商品数量) FROM sprk WHERE 商品名称 = ?"), {kSeed}) +
                            sum(db, QStringLiteral("SELECT COALESCE(sum(数量), 0) FROM cpzz WHERE 名称 = ?"), {kSeed});
        QCOMPARE(seed, kStock);
        const double fertiliser =
            sum(db, QStringLiteral("SELECT sum(商品数量) FROM sprk WHERE 商品名称 = ?"), {kFertiliser}) +
            sum(db, QStringLiteral("SELECT COALESCE(sum(数量), 0) FROM gzjd WHERE 生产资料 = ?"), {kFertiliser});
        QCOMPARE(fertiliser, kStock);
        // Each planting and work record with its one issue row, no other.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM spck WHERE 商品名称 = ?"), {kSeed}),
                 count(db, QStringLiteral("SELECT count(*) FROM cpzz WHERE 名称 = ?"), {kSeed}));
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM spck WHERE 商品名称 = ?"), {kFertiliser}),
                 count(db, QStringLiteral("SELECT count(*) FROM gzjd WHERE 生产资料 = ?"), {kFertiliser}));
        // No voucher number twice.
        QCOMPARE(count(db, QStringLiteral("SELECT count(DISTINCT 出库单号) FROM spck")),
                 count(db, QStringLiteral("SELECT count(*) FROM spck")));
        QCOMPARE(count(db, QStringLiteral("SELECT count(DISTINCT 入库单号) FROM sprk WHERE 入库单号 <> 'SPRK202401011'")),
                 count(db, QStringLiteral("SELECT count(*) FROM sprk WHERE 入库单号 <> 'SPRK202401011'")));
    }
    // The clients got work done, and the set still takes a planting.
    QVERIFY2(actions > 0, "the killed clients did nothing");
    Session s = set.session();
    const qint64 free = db.scalar(QStringLiteral("SELECT min(rid) FROM td WHERE 土地编号 NOT IN (SELECT 土地编号 FROM cpzz)"))
                            .toLongLong();
    const PlantingOutcome last = PlantingService(s).add({free, biggestLine(db, kSeed), QStringLiteral("1"), QDate(2030, 1, 1)});
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM spck WHERE 出库单号 = ?"), {last.voucher}), 1);
    if (db.engine() == Engine::Sqlite) QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ARV_KILL_CHILD")) return runChild();
    TstKilledActions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killed_actions.moc"
