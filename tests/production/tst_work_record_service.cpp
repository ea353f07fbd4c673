/*
 * Tests recording and deleting work records through WorkRecordService on a test database, checking
 * the rows it writes to the work table gzjd, the issue table spck and the stock lines in sprk.
 * Each test builds its own TestAccountSet, takes a Session from it and drives the service. The
 * helpers insert stock lines and count or read rows by direct SQL, so the checks do not go through
 * the service. The set's clock supplies the recorded time and decides which records count as
 * same-day duplicates, so tests set it before recording. The last test runs two clients on one
 * database at once to check that stock cannot be overdrawn.
 */
#include "test_main.h"
#include <QMutex>

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/paged_list.h"
#include "production/work_record_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// Inserts one stock line into sprk and returns its key. Every line shares the same voucher number
// and product name, so lines in one test differ only in spec, type, quantity and price. The amount
// is quantity times price, e.g. 10 at 8 gives 80.
qint64 line(Db& db, double quantity, double price, const QString& spec = QStringLiteral("50%"),
            const QString& type = QStringLiteral("化肥"))
{
    return db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QStringLiteral("SPRK202405011")},
                                             {QStringLiteral("供应商名称"), QStringLiteral("绿源农资")},
                                             {QStringLiteral("商品类型"), type},
                                             {QStringLiteral("商品名称"), QStringLiteral("复合肥")},
                                             {QStringLiteral("商品规格"), spec},
                                             {QStringLiteral("商品数量"), quantity},
                                             {QStringLiteral("商品单位"), QStringLiteral("袋")},
                                             {QStringLiteral("商品单价"), price},
                                             {QStringLiteral("金额"), quantity * price},
                                             {QStringLiteral("入库时间"), QStringLiteral("2024-05-01")}});
}

// Counts the rows of a table, adding a WHERE clause with bound params only when where is
// non-empty.
int count(Db& db, const QString& table, const QString& where = {}, const QVariantList& params = {})
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     params)
        .toInt();
}

double stockOf(Db& db, qint64 key)
{
    return db.scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE rid = ?"), {key}).toDouble();
}

// Builds a work input for land 12 with three participants and a fixed work, person, status and
// remark. By default it has no quantity, and line key -1 means no stock line is chosen.
WorkInput work(const QString& quantity = {}, qint64 lineKey = -1, const QString& land = QStringLiteral("12"))
{
    return {land, QStringLiteral("施肥"), QStringLiteral("3"), QStringLiteral("张三"), QStringLiteral("未完成"),
            QStringLiteral("东半块"), quantity, lineKey};
}

}  // namespace

class TstWorkRecordService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void recordWithoutMaterial();
    void sameDayDuplicateRefusedNextDayAccepted();
    void recordWithMaterialIssuesFromTheLine();
    void deleteRestoresTheRightLine();
    void deletingTheOlderRecordKeepsTheNewerIssue();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void choicesAndLists();
    void twoRecordsExceedingTheStock();
};

void TstWorkRecordService::recordWithoutMaterial()
{
    TestAccountSet set;
    Session s = set.session();
    WorkRecordService svc(s);
    // A zero written with decimals and a lone blank both count as no material, while any positive
    // amount, however small, counts as material; "00" likewise counts as no participants.
    QVERIFY(WorkRecordService::usesNoMaterial(QStringLiteral("0.0")));
    QVERIFY(WorkRecordService::usesNoMaterial(QStringLiteral(" ")));
    QVERIFY(!WorkRecordService::usesNoMaterial(QStringLiteral("0.01")));
    QVERIFY(!WorkRecordService::hasParticipants(QStringLiteral("00")));
    // "0.0" names no material: nothing is divided or issued.
    svc.record({WorkRecordService::noLand(), QStringLiteral(" 除草 "), {}, QStringLiteral("张三"),
                QStringLiteral("已完成"), {}, QStringLiteral("0.0"), -1});
    // The time comes from the account set's clock, not the wall clock. The work text comes back
    // trimmed and the empty participant count as 0.
    const RowSet rs = set.db().select(QStringLiteral("SELECT 土地, 时间, 工作, 参加人数, 责任人, 状态, 生产资料, 数量, 金额 FROM gzjd"));
    QCOMPARE(rs.size(), 1);
    QCOMPARE(rs.value(0, 0).toString(), WorkRecordService::noLand());
    QCOMPARE(rs.value(0, 1).toString(), QStringLiteral("2024-05-20 09:30:00"));
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("除草"));
    QCOMPARE(rs.value(0, 3).toLongLong(), 0);
    QCOMPARE(rs.value(0, 4).toString(), QString());  // no responsible person without land
    QCOMPARE(rs.value(0, 5).toString(), QStringLiteral("已完成"));
    QVERIFY(rs.value(0, 6).toString().isEmpty());
    // With no material, nothing reaches the issue table.
    QCOMPARE(count(set.db(), QStringLiteral("spck")), 0);
}

void TstWorkRecordService::sameDayDuplicateRefusedNextDayAccepted()
{
    TestAccountSet set;
    Session s = set.session();
    WorkRecordService svc(s);
    set.clock().set(QDateTime(QDate(2024, 5, 20), QTime(0, 0, 0)));
    svc.record(work());
    set.clock().set(QDateTime(QDate(2024, 5, 20), QTime(23, 59, 59)));
    // Both times fall on 20 May, one at midnight and one a second before the next midnight, and
    // the same input is refused the second time.
    ARV_COMPARE_REFUSED(svc.record(work()), WorkRecordService::duplicateMessage());
    // With material the stock stays when the duplicate is refused.
    const qint64 l = line(set.db(), 10, 8);
    // This input differs from the first record only in quantity and line, yet it is refused before
    // any stock is touched, so those fields play no part in the duplicate check.
    ARV_COMPARE_REFUSED(svc.record(work(QStringLiteral("1"), l)), WorkRecordService::duplicateMessage());
    QCOMPARE(stockOf(set.db(), l), 10.0);
    QCOMPARE(count(set.db(), QStringLiteral("spck")), 0);
    // Another status or remark, or the next day, is no duplicate.
    WorkInput other = work();
    other.status = WorkRecordService::finished();
    svc.record(other);
    // At midnight on the 21st the same input is accepted again; with the finished one that makes
    // three records.
    set.clock().set(QDateTime(QDate(2024, 5, 21), QTime(0, 0, 0)));
    svc.record(work());
    QCOMPARE(count(set.db(), QStringLiteral("gzjd")), 3);
}

void TstWorkRecordService::recordWithMaterialIssuesFromTheLine()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 l = line(set.db(), 10.3, 8);
    const WorkOutcome out = WorkRecordService(s).record(work(QStringLiteral("0.1"), l));
    QVERIFY(out.material);
    // The issue voucher joins the prefix, the clock date 20240520 and a sequence starting at 1.
    QCOMPARE(out.voucher, QStringLiteral("SPCK202405201"));
    // The remainder is taken in single precision and widened: 10.1999998092651.
    QCOMPARE(stockOf(set.db(), l), 10.1999998092651);
    // QCOMPARE on doubles tolerates tiny differences, so this strict check confirms the stock
    // really fell.
    QVERIFY(stockOf(set.db(), l) < 10.3);
    // The work row copies name, unit and price from the line; the amount 0.8 is 0.1 times the
    // price 8.
    const RowSet g = set.db().select(QStringLiteral("SELECT 生产资料, 数量, 单位, 单价, 金额, 责任人 FROM gzjd"));
    QCOMPARE(g.value(0, 0).toString(), QStringLiteral("复合肥"));
    QCOMPARE(g.value(0, 1).toDouble(), 0.1);
    QCOMPARE(g.value(0, 2).toString(), QStringLiteral("袋"));
    QCOMPARE(g.value(0, 3).toDouble(), 8.0);
    QCOMPARE(g.value(0, 4).toDouble(), 0.8);
    // The issue row takes the responsible person as handler, a remark naming the land, and the
    // line's goods type.
    const RowSet i = set.db().select(QStringLiteral("SELECT 经办人, 备注, 商品类型 FROM spck"));
    QCOMPARE(i.value(0, 0).toString(), QStringLiteral("张三"));
    QCOMPARE(i.value(0, 1).toString(), QStringLiteral("用于地：12"));
    QCOMPARE(i.value(0, 2).toString(), QStringLiteral("化肥"));
}

void TstWorkRecordService::deleteRestoresTheRightLine()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    // used holds 10 at 8; sibling holds 30 at 9 and differs only in spec and price.
    const qint64 used = line(db, 10, 8, QStringLiteral("50%"));
    const qint64 sibling = line(db, 30, 9, QStringLiteral("45%"));  // same voucher, same name
    WorkRecordService svc(s);
    // Last week the same 5 bags went on the same land.
    set.clock().set(QDateTime(QDate(2024, 5, 13), QTime(9, 0)));
    // Last week's issue of 5 takes sibling from 30 to 25; this week's issue takes used from 10 to
    // 5.
    svc.record(work(QStringLiteral("5"), sibling));
    set.clock().set(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    const WorkOutcome out = svc.record(work(QStringLiteral("5"), used));
    QCOMPARE(stockOf(db, used), 5.0);
    QCOMPARE(stockOf(db, sibling), 25.0);
    // Removal books the returned units as a new receipt row and hands back that row's key in
    // receiptKey.
    const WorkRemoval removed = svc.remove(out.key);
    // Last week's issue stays; this record's goes.
    QCOMPARE(count(db, QStringLiteral("spck")), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 出库时间 FROM spck")).toString().left(10), QStringLiteral("2024-05-13"));
    // Neither line gets the 5 back; both quantities stay where the issues left them.
    QCOMPARE(stockOf(db, used), 5.0);
    QCOMPARE(stockOf(db, sibling), 25.0);
    // 5 units at cost 40: a receipt of 5 at 8, without type.
    const RowSet r = db.select(QStringLiteral("SELECT 商品名称, 商品数量, 商品单价, 金额, 备注, 经办人, 商品类型, 商品单位, 入库单号 "
                                              "FROM sprk WHERE rid = ?"),
                               {removed.receiptKey});
    QCOMPARE(r.size(), 1);
    // The general voucher rule: the date part stays that of the stored numbers.
    QCOMPARE(r.value(0, 8).toString(), QStringLiteral("SPRK202405012"));
    QCOMPARE(r.value(0, 0).toString(), QStringLiteral("复合肥"));
    QCOMPARE(r.value(0, 1).toDouble(), 5.0);
    // The price 8 is that of used, not sibling's 9, so the issue that was reversed is this
    // record's.
    QCOMPARE(r.value(0, 2).toDouble(), 8.0);
    QCOMPARE(r.value(0, 3).toDouble(), 40.0);
    QCOMPARE(r.value(0, 4).toString(), QStringLiteral("误出库并重新入库商品"));
    QCOMPARE(r.value(0, 5).toString(), QStringLiteral("张三"));
    QVERIFY(r.value(0, 6).isNull());
    QCOMPARE(r.value(0, 7).toString(), QStringLiteral("袋"));
    // The typeless line is offered again for work.
    QCOMPARE(PagedList(db, WorkRecordService::materialQuery()).count(), 3);
    QCOMPARE(count(db, QStringLiteral("gzjd")), 1);
    // A second removal of the same key finds the record gone; key -1 means nothing was selected.
    ARV_COMPARE_REFUSED(svc.remove(out.key), rowGoneMessage());
    ARV_COMPARE_REFUSED(svc.remove(-1), WorkRecordService::noRowMessage());
}

// Two records of the same 5 bags on the same land: deleting last week's
// puts back last week's issue, never this week's equal one.
void TstWorkRecordService::deletingTheOlderRecordKeepsTheNewerIssue()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const qint64 stock = line(db, 30, 9, QStringLiteral("45%"));
    WorkRecordService svc(s);
    set.clock().set(QDateTime(QDate(2024, 5, 13), QTime(9, 0)));
    const WorkOutcome older = svc.record(work(QStringLiteral("5"), stock));
    set.clock().set(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    svc.record(work(QStringLiteral("5"), stock));
    // Both issues have the same line, land and quantity of 5 and differ only in date.
    QCOMPARE(count(db, QStringLiteral("spck")), 2);
    svc.remove(older.key);
    QCOMPARE(count(db, QStringLiteral("spck")), 1);
    // The issue that survives carries the newer record's date, so the removal matched on the
    // record's date.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 出库时间 FROM spck")).toString().left(10), QStringLiteral("2024-05-20"));
    QCOMPARE(count(db, QStringLiteral("gzjd")), 1);
}

void TstWorkRecordService::refusalsWriteNothing_data()
{
    // Each row gives the input to vary, whether the stock line is chosen, the expected refusal and
    // the line's starting quantity, which must be unchanged afterwards.
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<QString>("participants");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("stock");
    // Asking for just 0.0001 more than a stock of 10 is already refused.
    QTest::newRow("more than the stock") << "10.0001" << true << "3" << "未完成" << "" << "库存商品数量不足！" << 10.0;
    // Without a line the refusal is the stock message, not a message of its own.
    QTest::newRow("no line chosen") << "1" << false << "3" << "未完成" << "" << "库存商品数量不足！" << 10.0;
    QTest::newRow("lone point") << "." << true << "3" << "未完成" << "" << "“使用数量”不是有效的数字！" << 10.0;
    QTest::newRow("negative") << "-1" << true << "3" << "未完成" << "" << "“使用数量”不合理！" << 10.0;
    // Exponent notation is refused as not a number, not as unreasonable.
    QTest::newRow("exponent") << "1e999" << true << "3" << "未完成" << "" << "“使用数量”不是有效的数字！" << 10.0;
    QTest::newRow("participants text") << "" << false << "三" << "未完成" << "" << "“参加人数”不是有效的整数！" << 10.0;
    QTest::newRow("participants fraction") << "" << false << "1.5" << "未完成" << "" << "“参加人数”不是有效的整数！" << 10.0;
    // A whole number this large passes as an integer but is refused as unreasonable.
    QTest::newRow("participants huge") << "" << false << "99999999999" << "未完成" << "" << "“参加人数”不合理！" << 10.0;
    QTest::newRow("unknown status") << "" << false << "3" << "一半" << "" << WorkRecordService::badStatusMessage() << 10.0;
    // The remark is checked even when a quantity and a line are given, so this refusal also leaves
    // the stock alone.
    QTest::newRow("remark too long") << "1" << true << "3" << "未完成" << QString(61, QChar(u'备'))
                                     << "“备注”的内容太长，最多 60 个字符！" << 10.0;
    QTest::newRow("control character") << "" << false << "3" << "未完成" << QStringLiteral("a\x01b")
                                       << "“备注”中含有不允许的控制字符（只允许换行和制表符）！" << 10.0;
    // Large lines: only a remainder single precision cannot tell from 0 counts as 0.
    QTest::newRow("1,000,001 of 1,000,000") << "1000001" << true << "3" << "未完成" << "" << "库存商品数量不足！" << 1e6;
    // Near 1,000,000 the step between single-precision values is 0.0625, so an excess of 0.5 or
    // 0.9 still leaves a negative remainder.
    QTest::newRow("1,000,000.5 of 1,000,000") << "1000000.5" << true << "3" << "未完成" << "" << "库存商品数量不足！" << 1e6;
    QTest::newRow("1,000,000.9 of 1,000,000") << "1000000.9" << true << "3" << "未完成" << "" << "库存商品数量不足！" << 1e6;
    // Near 10,000 the step is about 0.001, so an excess of 0.009 also still shows.
    QTest::newRow("10,000.009 of 10,000") << "10000.009" << true << "3" << "未完成" << "" << "库存商品数量不足！" << 1e4;
}

void TstWorkRecordService::refusalsWriteNothing()
{
    QFETCH(QString, quantity);
    QFETCH(bool, withLine);
    QFETCH(QString, participants);
    QFETCH(QString, status);
    QFETCH(QString, remark);
    QFETCH(QString, message);
    QFETCH(double, stock);
    TestAccountSet set;
    Session s = set.session();
    // The line is created in every row, even when withLine is false, so its quantity can be
    // checked at the end.
    const qint64 l = line(set.db(), stock, 8);
    WorkInput in = work(quantity, withLine ? l : -1);
    in.participants = participants;
    in.status = status;
    in.remark = remark;
    ARV_COMPARE_REFUSED(WorkRecordService(s).record(in), message);
    QCOMPARE(count(set.db(), QStringLiteral("gzjd")), 0);
    QCOMPARE(count(set.db(), QStringLiteral("spck")), 0);
    QCOMPARE(stockOf(set.db(), l), stock);
}

void TstWorkRecordService::choicesAndLists()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    // Land B is inserted twice, so the choices must drop the repeat.
    for (const char* n : {"B", "A", "B"}) db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QString::fromUtf8(n)}});
    for (const char* w : {"修剪甲", "喷药乙"}) db.insert(QStringLiteral("lggz"), {{QStringLiteral("工作"), QString::fromUtf8(w)}});
    db.insert(QStringLiteral("tdfp"), {{QStringLiteral("土地编号"), QStringLiteral("A")}, {QStringLiteral("姓名"), QStringLiteral("赵六")}});
    WorkRecordService svc(s);
    // No-land comes first, then each land number once, B before A as inserted rather than sorted.
    QCOMPARE(svc.landChoices(), (QStringList{WorkRecordService::noLand(), QStringLiteral("B"), QStringLiteral("A")}));
    // New work types follow the seeded ones, so only the last two are checked.
    QCOMPARE(svc.workChoices().mid(svc.workChoices().size() - 2), (QStringList{QStringLiteral("修剪甲"), QStringLiteral("喷药乙")}));
    // Responsible persons come from the land allocation table tdfp for the given land; no-land has
    // none.
    QCOMPARE(svc.responsibleChoices(QStringLiteral("A")), QStringList{QStringLiteral("赵六")});
    QVERIFY(svc.responsibleChoices(WorkRecordService::noLand()).isEmpty());
    line(db, 1, 1, {}, QStringLiteral("种子"));
    line(db, 2, 1, {}, QStringLiteral("农药"));
    // Of the two lines with other goods types, only one is listed, so materialQuery filters on
    // goods type.
    QCOMPARE(PagedList(db, WorkRecordService::materialQuery()).count(), 1);
    svc.record(work({}, -1, QStringLiteral("A")));
    svc.record(work({}, -1, QStringLiteral("B")));
    // workQuery filters by land when given one and lists every record when given none.
    QCOMPARE(PagedList(db, WorkRecordService::workQuery(QStringLiteral("A"))).count(), 1);
    QCOMPARE(PagedList(db, WorkRecordService::workQuery()).count(), 2);
}

void TstWorkRecordService::twoRecordsExceedingTheStock()
{
    // The race runs three times, each time on a fresh account set with a line of 10 at 8.
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        const qint64 l = line(set.db(), 10, 8);
        QMutex mutex;
        QStringList outcomes;
        // Each client gets its own Db connection and builds a Session by hand, with all
        // permissions and a fixed clock. The barrier holds each client until both are ready, so
        // their records start together.
        const QStringList failures = runClients(set.name(), 2, [&](int client, Db& db, ClientBarrier& barrier) {
            FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
            Session s;
            s.db = &db;
            s.permissions = Permissions::all();
            s.clock = &clock;
            barrier.arriveAndWait();
            // Each client asks for 6 of the 10 on a different land, so neither is a duplicate and
            // only the stock check can refuse one.
            WorkInput in = work(QStringLiteral("6"), l, client == 0 ? QStringLiteral("1") : QStringLiteral("2"));
            // refusal gives an empty string on success or the Refused message.
            const QString r = refusal([&] { WorkRecordService(s).record(in); });
            // The mutex guards outcomes, which both client threads append to.
            QMutexLocker lock(&mutex);
            outcomes << r;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // Sorting puts the empty success string first, whichever client won.
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{QString(), QStringLiteral("库存商品数量不足！")}));
        // Exactly one issue of 6 went through: 10 - 6 = 4.
        QCOMPARE(stockOf(set.db(), l), 4.0);
        QCOMPARE(count(set.db(), QStringLiteral("spck")), 1);
        QCOMPARE(count(set.db(), QStringLiteral("gzjd")), 1);
    }
}

ARV_TEST_GUILESS_MAIN(TstWorkRecordService)
#include "tst_work_record_service.moc"
