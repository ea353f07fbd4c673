/*
 * Tests TempWageService against a test database. It covers recording piece and time wage entries,
 * refusing bad figures, workers and texts, the land and work choice lists, status lines, deletion,
 * and settling a day or a month. Most tests build a fresh TestAccountSet whose clock reads kMay20
 * unless recordAt moves it for one call. The data-driven tests and the permission test share
 * m_shared, so their rows pile up and each creates its worker once through a static. Settlement is
 * checked in three places: the returned WageSettlement, the 已发否 and 备注 columns of the wage table,
 * and the one row booked in zj with its effect on the FundsLedger balance.
 */
#include "test_main.h"

#include "data/errors.h"
#include "data/money.h"
#include "data/paged_list.h"
#include "data/values.h"
#include "finance/funds_ledger.h"
#include "personnel/temp_wage_service.h"
#include "personnel/temp_worker_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using arv::test::SharedAccountSet;
using arv::test::TestAccountSet;

namespace {

// The "now" of every test clock: entries recorded without recordAt get this timestamp, as
// pieceEntryStoresWorkerAndWage expects "2024-05-20 09:30:00", and settlement remarks carry it as
// the settling time.
const QDateTime kMay20(QDate(2024, 5, 20), QTime(9, 30, 0));

// Adds a worker through TempWorkerService and reads the new 编号 back by name, so names must be
// unique within one account set or the lookup may return another worker's number.
qint64 addWorker(Session& s, const QString& name, const QString& sex = QStringLiteral("男"), const QString& age = QStringLiteral("30"))
{
    TempWorkerService(s).add({name, sex, age, {}});
    return s.db->scalar(QStringLiteral("SELECT 编号 FROM lg WHERE 姓名 = ?"), {name}).toLongLong();
}

// Builds a wage input from plain texts so each test can feed invalid numbers. The land is set to
// the service's not-tied entry, so no land row is needed.
WageInput piece(qint64 worker, const QString& work, const QString& qty, const QString& price,
                const QString& allowance = QStringLiteral("0"), const QString& deduction = QStringLiteral("0"))
{
    WageInput in;
    in.workerNumber = QString::number(worker);
    in.work = work;
    in.amount = qty;
    in.unitPrice = price;
    in.allowance = allowance;
    in.deduction = deduction;
    in.land = TempWageService::notLandMessage();
    return in;
}

// A time entry is a piece input with the quantity read as hours, a fixed work of 除草 and weather 晴.
// No deduction is passed, so it stays "0".
WageInput timed(qint64 worker, const QString& hours, const QString& price, const QString& allowance = QStringLiteral("0"))
{
    WageInput in = piece(worker, QStringLiteral("除草"), hours, price, allowance);
    in.weather = QStringLiteral("晴");
    return in;
}

// Records an entry at the given moment.
qint64 recordAt(TestAccountSet& set, Session& s, WageKind kind, const WageInput& in, const QDateTime& at)
{
    // Moves the clock only for this one record call and then puts it back to kMay20. Later calls
    // and settlements in the same test therefore see May 20 as today.
    set.clock().set(at);
    const qint64 rid = TempWageService(s).record(kind, in);
    set.clock().set(kMay20);
    return rid;
}

// Runs a one-value query and reads it as an int, for row counts.
int count(Db& db, const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params).toInt(); }

// Books an income of the given yuan on May 1, before any entry the tests record, so later
// settlements have a balance to draw on.
void fund(Db& db, double amount) { FundsLedger(db).bookIncome(QStringLiteral("原始资金"), Money::fromYuan(amount), QDate(2024, 5, 1), {}); }

// The group lines as "编号|姓名|…" texts.
QStringList lines(const RowSet& rs)
{
    QStringList out;
    for (const QVariantList& r : rs.rows) {
        QStringList cells;
        // Doubles go through formatGeneral so that a stored 125.0 compares as "125", while
        // numbers, names and texts use their plain string form.
        for (const QVariant& v : r) cells << (v.typeId() == QMetaType::Double ? formatGeneral(v.toDouble()) : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

class TstTempWageService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void cleanupTestCase() { m_shared.reset(); }
    void pieceEntryStoresWorkerAndWage();
    void timeEntryStoresHoursAndWeather();
    void wageFigures_data();
    void wageFigures();
    void unknownWorkerRefused_data();
    void unknownWorkerRefused();
    void hostileTextsRefused_data();
    void hostileTextsRefused();
    void listsOfferNotTiedFirst();
    void statusLines();
    void deleteOnlyUnpaid();
    void settlingEmptyPeriodRefused_data();
    void settlingEmptyPeriodRefused();
    void settlingOverBalanceChangesNothing();
    void daySettlementBooksOneRowAndGroups();
    void monthSlipCoversWholeMonth();
    void timeSettlementGroupsByUnitPrice();
    void inexactAmountsSettleAtStoredPrecision();
    void settledRemarkTooLongRefused();
    void withoutFundsRightRefused();

private:
    // Shared by the data-driven tests and withoutFundsRightRefused, so rows and funds from earlier
    // data rows stay in place. That is why those tests count rows before and after instead of
    // expecting absolute totals.
    SharedAccountSet m_shared;
};

void TstTempWageService::pieceEntryStoresWorkerAndWage()
{
    TestAccountSet set;
    Session s = set.session();
    // An empty age is passed on purpose, to check how it is stored.
    const qint64 w = addWorker(s, QStringLiteral("张三"), QStringLiteral("男"), QString());
    WageInput in = piece(w, QStringLiteral("采摘"), QStringLiteral("12.5"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("5"));
    // The surrounding spaces are expected to be trimmed away in the stored 备注.
    in.remark = QStringLiteral(" 上午 ");
    TempWageService(s).record(WageKind::Piece, in);
    const RowSet rs = set.db().select(QStringLiteral("SELECT 编号, 姓名, 性别, 年龄, CAST(时间 AS varchar(19)), 工作, 数量, 单价, "
                                                     "补贴, 扣款, 工资, 土地, 已发否, 备注 FROM jjgz"));
    QCOMPARE(rs.size(), 1);
    const QVariantList r = rs.rows.first();
    QCOMPARE(r[0].toLongLong(), w);
    QCOMPARE(r[1].toString(), QStringLiteral("张三"));
    QCOMPARE(r[2].toString(), QStringLiteral("男"));
    QCOMPARE(r[3].toInt(), 0);  // an empty age is stored as 0
    QCOMPARE(r[4].toString(), QStringLiteral("2024-05-20 09:30:00"));
    QCOMPARE(r[5].toString(), QStringLiteral("采摘"));
    QCOMPARE(r[6].toDouble(), 12.5);
    QCOMPARE(r[7].toDouble(), 8.0);
    QCOMPARE(r[8].toDouble(), 10.0);
    QCOMPARE(r[9].toDouble(), 5.0);
    // 12.5 × 8 = 100, plus the allowance of 10, minus the deduction of 5, gives 105.
    QCOMPARE(r[10].toDouble(), 105.0);  // 12.5 × 8 + 10 − 5
    QCOMPARE(r[11].toString(), QStringLiteral("（与土地无关）"));
    QCOMPARE(r[12].toString(), QStringLiteral("未发"));
    // The remark comes back as "上午", so leading and trailing blanks are dropped before storing.
    QCOMPARE(r[13].toString(), QStringLiteral("上午"));
}

void TstTempWageService::timeEntryStoresHoursAndWeather()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 w = addWorker(s, QStringLiteral("李四"));
    // 7.5 hours × 20 = 150, plus an allowance of 3, is the 153 checked below. Time entries go to
    // jsgz, not jjgz.
    TempWageService(s).record(WageKind::Time, timed(w, QStringLiteral("7.5"), QStringLiteral("20"), QStringLiteral("3")));
    const RowSet rs = set.db().select(QStringLiteral("SELECT 天气, 小时, 单价, 工资, 工作, 已发否 FROM jsgz"));
    QCOMPARE(rs.size(), 1);
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("晴"));
    QCOMPARE(rs.value(0, 1).toDouble(), 7.5);
    QCOMPARE(rs.value(0, 3).toDouble(), 153.0);
    QCOMPARE(rs.value(0, 4).toString(), QStringLiteral("除草"));
    QCOMPARE(rs.value(0, 5).toString(), QStringLiteral("未发"));
}

void TstTempWageService::wageFigures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("allowance");
    QTest::addColumn<QString>("deduction");
    QTest::addColumn<QString>("wage");  // expected wage in the general format, or the refusal
    // The kind is carried as an int because the data table holds plain columns; wageFigures casts
    // it back to WageKind to choose the table.
    const int P = int(WageKind::Piece), T = int(WageKind::Time);
    QTest::newRow("example") << P << "12.5" << "8" << "10" << "5" << "105";
    // Expects 0.3 and not a binary float result such as 0.30000000000000004, so the sum must be
    // formed exactly before it is stored.
    QTest::newRow("0.1 + 0.2 is 0.3") << P << "0.1" << "1" << "0.2" << "0" << "0.3";
    QTest::newRow("0.1 × 3 is 0.3") << P << "0.1" << "3" << "0" << "0" << "0.3";
    QTest::newRow("zero") << P << "0" << "8" << "0" << "0" << "0";
    // 2 × 5 − 10 = 0 is accepted, while the next row, 1 × 5 − 10 = −5, is refused. A wage of
    // exactly zero is the lower limit.
    QTest::newRow("deduction equal") << P << "2" << "5" << "0" << "10" << "0";
    QTest::newRow("negative wage") << P << "1" << "5" << "0" << "10" << TempWageService::negativeWageMessage();
    QTest::newRow("negative quantity") << P << "-1" << "5" << "0" << "0" << "数量：不能是负数！";
    QTest::newRow("negative hours") << T << "-2" << "5" << "0" << "0" << "时长：不能是负数！";
    QTest::newRow("not a number") << P << "1.2.3" << "5" << "0" << "0" << "数量：不是有效的数字！";
    QTest::newRow("price not a number") << T << "2" << "abc" << "0" << "0" << "单价：不是有效的数字！";
    // The quantity alone is over the 10^12 limit, so it is refused on the 数量 field before any wage
    // is worked out.
    QTest::newRow("huge quantity") << P << "99999999999999" << "1" << "0" << "0" << "数量：数值太大，不能超过1000000000000！";
    // Each factor is within range, but 10^9 × 10^4 = 10^13 yuan is over the 10^12 wage limit, so
    // the product is checked on its own.
    QTest::newRow("huge product") << P << "1000000000" << "10000" << "0" << "0" << "工资：金额不能超过1000000000000元！";
    QTest::newRow("allowance below a fen") << P << "1" << "1" << "0.001" << "0" << "补贴：金额最多只能有两位小数（精确到分）！";
    QTest::newRow("piece incomplete") << P << "1" << "" << "0" << "0" << TempWageService::pieceIncompleteMessage();
    // A deduction of only a space counts as missing and gives the incomplete message, not a number
    // error.
    QTest::newRow("piece no deduction") << P << "1" << "2" << "0" << " " << TempWageService::pieceIncompleteMessage();
    QTest::newRow("time incomplete") << T << "" << "2" << "0" << "0" << TempWageService::timeIncompleteMessage();
}

void TstTempWageService::wageFigures()
{
    QFETCH(int, kind);
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, allowance);
    QFETCH(QString, deduction);
    QFETCH(QString, wage);
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    // Static because the shared account set outlives each data row. Adding "计算" again on every row
    // would create duplicate names that addWorker's lookup by name cannot tell apart.
    static qint64 worker = -1;
    if (worker < 0) worker = addWorker(s, QStringLiteral("计算"));
    // Every row uses the piece() builder, even for Time, and only the kind decides which table is
    // counted and queried.
    const QString table = wageTable(WageKind(kind));
    const int before = count(set.db(), QStringLiteral("SELECT count(*) FROM ") + table);
    // Stays −1 when record throws, which is how the test knows the row was refused.
    qint64 rid = -1;
    const QString refused = arv::test::refusal(
        [&] { rid = TempWageService(s).record(WageKind(kind), piece(worker, QStringLiteral("采摘"), qty, price, allowance, deduction)); });
    if (rid < 0) {
        QCOMPARE(refused, wage);
        // A refused entry must leave the table's row count unchanged.
        QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM ") + table), before);
        return;
    }
    QCOMPARE(refused, QString());
    // The stored wage, formatted like the expected text, must match: for example "105" for the
    // example row.
    QCOMPARE(formatGeneral(set.db().scalar(QStringLiteral("SELECT 工资 FROM %1 WHERE rid = ?").arg(table), {rid}).toDouble()), wage);
}

void TstTempWageService::unknownWorkerRefused_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("empty") << "";
    // A number that parses but names no worker.
    QTest::newRow("nobody") << "4711";
    QTest::newRow("not whole") << "1.5";
    // Too big to fit the stored number type, so it must be refused and not wrap around to some
    // real worker.
    QTest::newRow("beyond the column") << "99999999999";
    // Text that would change a query if it were joined into SQL, so it must be refused as an
    // unknown worker.
    QTest::newRow("text") << "1 OR 1=1";
}

void TstTempWageService::unknownWorkerRefused()
{
    QFETCH(QString, number);
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    WageInput in = piece(0, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("1"));
    in.workerNumber = number;
    ARV_COMPARE_REFUSED(TempWageService(s).record(WageKind::Piece, in), TempWageService::unknownWorkerMessage());
    // The lookup on its own reports not found for the same inputs as record.
    QVERIFY(!TempWageService(s).worker(number).found);
}

void TstTempWageService::hostileTextsRefused_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("weather");
    QTest::addColumn<QString>("message");
    QTest::newRow("remark too long for settling")
        << QString(77, QChar(u'备')) << "" << TempWageService::remarkTooLongMessage(76);
    QTest::newRow("NUL in remark") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << ""
                                   << "“备注”中含有不允许的控制字符（只允许换行和制表符）！";
    // The weather field is stricter than the remark: no line break, tab or NUL at all.
    QTest::newRow("line break in weather") << "" << "晴\n雨" << "“天气”中含有不允许的控制字符（如换行、制表符或空字符）！";
    // The weather limit is 20 characters, so 21 is refused.
    QTest::newRow("weather too long") << "" << QString(21, QChar(u'晴')) << "“天气”的内容太长，最多 20 个字符！";
}

void TstTempWageService::hostileTextsRefused()
{
    QFETCH(QString, remark);
    QFETCH(QString, weather);
    QFETCH(QString, message);
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    static qint64 worker = -1;
    // Created once for the same reason as in wageFigures: the shared set keeps it across data
    // rows.
    if (worker < 0) worker = addWorker(s, QStringLiteral("文本"));
    WageInput in = timed(worker, QStringLiteral("1"), QStringLiteral("1"));
    in.remark = remark;
    in.weather = weather;
    const int before = count(set.db(), QStringLiteral("SELECT count(*) FROM jsgz"));
    ARV_COMPARE_REFUSED(TempWageService(s).record(WageKind::Time, in), message);
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jsgz")), before);
    // The longest remark that still settles is taken.
    in.remark = QString(76, QChar(u'备'));
    in.weather = QStringLiteral("晴");
    // Must succeed. The check sits after every data row, so each row also adds one jsgz entry to
    // the shared set.
    TempWageService(s).record(WageKind::Time, in);
}

void TstTempWageService::listsOfferNotTiedFirst()
{
    TestAccountSet set;
    Session s = set.session();
    // With no td rows the land list holds only the not-tied entry, which is always offered first.
    QCOMPARE(TempWageService(s).lands(), QStringList{QStringLiteral("（与土地无关）")});
    for (const char* l : {"A12", "A3", "A12"}) set.db().insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QString::fromUtf8(l)}});
    // The repeated "A12" appears once, after the not-tied entry.
    QCOMPARE(TempWageService(s).lands(), (QStringList{QStringLiteral("（与土地无关）"), QStringLiteral("A12"), QStringLiteral("A3")}));
    // lggz is emptied first so that only the inserted works are listed.
    set.db().exec(QStringLiteral("DELETE FROM lggz"));
    // The " " entry checks that blank works are left out of the list.
    for (const char* w : {"除草", "采摘", "除草", " "}) set.db().insert(QStringLiteral("lggz"), {{QStringLiteral("工作"), QString::fromUtf8(w)}});
    // Each once, in table order.
    QCOMPARE(TempWageService(s).works(), (QStringList{QStringLiteral("除草"), QStringLiteral("采摘")}));
}

void TstTempWageService::statusLines()
{
    TestAccountSet set;
    Session s = set.session();
    fund(set.db(), 1000);
    const qint64 a = addWorker(s, QStringLiteral("张三"));
    const qint64 b = addWorker(s, QStringLiteral("李四"));
    TempWageService svc(s);
    // With nothing unpaid, the expected line carries no worker name, although one is passed.
    QCOMPARE(svc.workerUnpaidLine(WageKind::Piece, a, QStringLiteral("张三")), QStringLiteral("未结算计件工资合计：0.00元"));
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("0.1"), QStringLiteral("1")), kMay20.addDays(-1));
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("0.2"), QStringLiteral("1")), kMay20);
    recordAt(set, s, WageKind::Piece, piece(b, QStringLiteral("采摘"), QStringLiteral("4"), QStringLiteral("1")), kMay20);
    // The trailing space in the name is trimmed, and 0.1 + 0.2 across two days is shown as 0.30.
    QCOMPARE(svc.workerUnpaidLine(WageKind::Piece, a, QStringLiteral("张三 ")), QStringLiteral("张三未结算计件工资合计：0.30元"));
    QCOMPARE(svc.workerUnpaidLine(WageKind::Time, a, QStringLiteral("张三")), QStringLiteral("未结算计时工资合计：0.00元"));
    // Settles only May 19, which pays the first worker's 0.10 and leaves 0.2 + 4 = 4.20 unpaid on
    // May 20.
    svc.settle(WageKind::Piece, kMay20.date().addDays(-1), WagePeriod::Day);
    QCOMPARE(svc.stateLine(WageKind::Piece, true), QStringLiteral("已结算计件工资合计：0.10元"));
    QCOMPARE(svc.stateLine(WageKind::Piece, false), QStringLiteral("未结算计件工资合计：4.20元"));
    QCOMPARE(svc.stateLine(WageKind::Time, false), QStringLiteral("未结算计时工资合计：0.00元"));
    QCOMPARE(svc.periodTotal(WageKind::Piece, kMay20.date(), WagePeriod::Day).statusLine, QStringLiteral("此日未结算计件工资合计：4.20元"));
    QCOMPARE(svc.periodTotal(WageKind::Piece, kMay20.date(), WagePeriod::Month).statusLine, QStringLiteral("此月未结算计件工资合计：4.20元"));
    // With nothing unpaid in the month, the expected line has no "此月" prefix.
    QCOMPARE(svc.periodTotal(WageKind::Time, kMay20.date(), WagePeriod::Month).statusLine, QStringLiteral("未结算计时工资合计：0.00元"));
    // The lists the lines belong to.
    QCOMPARE(PagedList(set.db(), wageListQuery(WageKind::Piece, WageFilter::paid())).count(), 1);
    QCOMPARE(PagedList(set.db(), wageListQuery(WageKind::Piece, WageFilter::unpaid())).count(), 2);
    // The worker filter counts both of that worker's entries, the settled one and the open one.
    QCOMPARE(PagedList(set.db(), wageListQuery(WageKind::Piece, WageFilter::ofWorker(a))).count(), 2);
    QCOMPARE(PagedList(set.db(), wageListQuery(WageKind::Piece, WageFilter::unpaidIn(kMay20.date(), WagePeriod::Day))).count(), 2);
}

void TstTempWageService::deleteOnlyUnpaid()
{
    TestAccountSet set;
    Session s = set.session();
    fund(set.db(), 1000);
    const qint64 w = addWorker(s, QStringLiteral("张三"));
    TempWageService svc(s);
    // Recorded on May 19 so that settling that day pays it and leaves the May 20 entry open.
    const qint64 paid = recordAt(set, s, WageKind::Piece, piece(w, QStringLiteral("采摘"), QStringLiteral("2"), QStringLiteral("3")), kMay20.addDays(-1));
    const qint64 open = svc.record(WageKind::Piece, piece(w, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("3")));
    svc.settle(WageKind::Piece, kMay20.date().addDays(-1), WagePeriod::Day);
    // However the grid shows it, a settled entry stays.
    ARV_COMPARE_REFUSED(svc.remove(WageKind::Piece, paid), TempWageService::paidNotDeletableMessage());
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz WHERE rid = ?"), {paid}), 1);
    svc.remove(WageKind::Piece, open);
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz")), 1);
    // Removing the same rid a second time gives the row-gone message, not a silent success.
    ARV_COMPARE_REFUSED(svc.remove(WageKind::Piece, open), rowGoneMessage());
}

void TstTempWageService::settlingEmptyPeriodRefused_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("message");
    QTest::newRow("day") << int(WagePeriod::Day) << "此日没有未结算的工资！";
    QTest::newRow("month") << int(WagePeriod::Month) << "此月没有未结算的工资！";
}

void TstTempWageService::settlingEmptyPeriodRefused()
{
    QFETCH(int, period);
    QFETCH(QString, message);
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    // Adds 100 on each data row, so the shared balance grows. Only the zj row count is compared,
    // taken after funding.
    fund(set.db(), 100);
    const int zj = count(set.db(), QStringLiteral("SELECT count(*) FROM zj"));
    // Entries of another month do not count.
    static qint64 w = -1;
    if (w < 0) {
        w = addWorker(s, QStringLiteral("空期"));
        // An April entry gives the table a row outside both March periods, so the refusal comes
        // from the period filter and not from an empty table.
        recordAt(set, s, WageKind::Piece, piece(w, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("1")), QDateTime(QDate(2024, 4, 10), QTime(0, 0)));
    }
    const QDate day(2024, 3, 10);
    ARV_COMPARE_REFUSED(TempWageService(s).settle(WageKind::Piece, day, WagePeriod(period)), message);
    // The period total for the empty period finds zero rows, matching the refusal.
    QCOMPARE(TempWageService(s).periodTotal(WageKind::Piece, day, WagePeriod(period)).rows, 0);
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM zj")), zj);
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '已发'")), 0);
}

void TstTempWageService::settlingOverBalanceChangesNothing()
{
    TestAccountSet set;
    Session s = set.session();
    // One fen short of the 105 wage below.
    fund(set.db(), 104.99);
    const qint64 w = addWorker(s, QStringLiteral("张三"));
    TempWageService svc(s);
    svc.record(WageKind::Piece, piece(w, QStringLiteral("采摘"), QStringLiteral("12.5"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("5")));
    ARV_COMPARE_REFUSED(svc.settle(WageKind::Piece, kMay20.date(), WagePeriod::Day), FundsLedger::overBalanceMessage());
    // After the refusal the entry is still 未发 and its remark was not extended, so the marking of
    // rows and the booking happen together or not at all.
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '未发' AND 备注 = ''")), 1);
    // Only the funding income row is in zj: no wage row was booked.
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM zj")), 1);
    QCOMPARE(FundsLedger(set.db()).totals().balance(), 104.99);
    // A balance equal to the total covers it.
    fund(set.db(), 0.01);
    // 104.99 + 0.01 equals the 105.00 total exactly, which is enough to settle.
    QCOMPARE(svc.settle(WageKind::Piece, kMay20.date(), WagePeriod::Day).totalFen, Fen(10500));
    QCOMPARE(FundsLedger(set.db()).totals().balanceFen(), Fen(0));
}

void TstTempWageService::daySettlementBooksOneRowAndGroups()
{
    TestAccountSet set;
    Session s = set.session();
    fund(set.db(), 10000);
    const qint64 a = addWorker(s, QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("30"));
    const qint64 b = addWorker(s, QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("41"));
    const QDate day(2024, 5, 19);
    // The first and last second of May 19, to show both ends of the day are inside the period.
    const QDateTime morning(day, QTime(8, 0)), evening(day, QTime(23, 59, 59));
    WageInput first = piece(a, QStringLiteral("采摘"), QStringLiteral("12.5"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("5"));
    first.remark = QStringLiteral("上午");
    recordAt(set, s, WageKind::Piece, first, morning);
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("10"), QStringLiteral("2")), evening);
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("修剪"), QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("1")), morning);
    recordAt(set, s, WageKind::Piece, piece(b, QStringLiteral("采摘"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("2")), morning);
    // The next day's entry and the day before stay open.
    recordAt(set, s, WageKind::Piece, piece(b, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("1")), QDateTime(day.addDays(1), QTime(0, 0)));
    recordAt(set, s, WageKind::Piece, piece(b, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("1")), QDateTime(day.addDays(-1), QTime(23, 59, 59)));
    const int zjBefore = count(set.db(), QStringLiteral("SELECT count(*) FROM zj"));

    const WageSettlement st = TempWageService(s).settle(WageKind::Piece, day, WagePeriod::Day);
    QCOMPARE(st.rows, 4);
    // 105 + 10 × 2 + (3 × 10 + 1) + (5 × 4 − 2) = 174 yuan, written in fen.
    QCOMPARE(st.totalFen, Fen(10500 + 2000 + 3100 + 1800));
    // The success text shows the total as an outflow, −174.00.
    QCOMPARE(st.successText(), QStringLiteral("已完成结算，并列账！合计：-174.00元"));
    QCOMPARE(st.slipTitle(), QStringLiteral("2024年05月19日临工计件工资表"));
    // Groups are by worker and work: the first worker's two 采摘 entries merge into allowance 10,
    // deduction 5 and wage 105 + 20 = 125, and 修剪 stays a separate line.
    QCOMPARE(lines(st.groups), (QStringList{QStringLiteral("%1|张三|男|30|采摘|10|5|125").arg(a),
                                            QStringLiteral("%1|张三|男|30|修剪|1|0|31").arg(a),
                                            QStringLiteral("%1|李四|女|41|采摘|0|2|18").arg(b)}));

    // All four entries are booked as one zj row, not one per entry.
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM zj")), zjBefore + 1);
    const RowSet zj = set.db().select(QStringLiteral("SELECT 类型, 金额, 备注, CAST(时间 AS varchar(19)) FROM zj WHERE \"ID\" = ?"), {st.fundsId});
    QCOMPARE(zj.value(0, 0).toString(), QStringLiteral("临工计件工资"));
    QCOMPARE(zj.value(0, 1).toDouble(), -174.0);
    QCOMPARE(zj.value(0, 2).toString(), QStringLiteral("2024年05月19日计件工资(2024-05-20 结算)"));
    // The zj row carries the settling date at midnight, while the remarks below carry the clock
    // time 09:30:00.
    QCOMPARE(zj.value(0, 3).toString(), QStringLiteral("2024-05-20 00:00:00"));
    QCOMPARE(FundsLedger(set.db()).totals().balance(), 10000.0 - 174);

    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '已发'")), 4);
    // An existing remark keeps its text, and the settling time is appended after it.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 备注 FROM jjgz WHERE 备注 LIKE '上午%'")).toString(),
             QStringLiteral("上午(2024-05-20 09:30:00 结算)"));
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz WHERE 备注 = '(2024-05-20 09:30:00 结算)'")), 3);
    // The May 20 and May 18 entries stay unpaid with untouched remarks.
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '未发' AND 备注 = ''")), 2);
    // Settling the same day again finds nothing.
    ARV_COMPARE_REFUSED(TempWageService(s).settle(WageKind::Piece, day, WagePeriod::Day), QStringLiteral("此日没有未结算的工资！"));
}

void TstTempWageService::monthSlipCoversWholeMonth()
{
    TestAccountSet set;
    Session s = set.session();
    fund(set.db(), 10000);
    const qint64 a = addWorker(s, QStringLiteral("张三"));
    // Five entries: May 1, 3 and 31 are inside the month, while June 1 and May 2023 fall outside
    // it.
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("10")), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("修剪"), QStringLiteral("1"), QStringLiteral("20")), QDateTime(QDate(2024, 5, 3), QTime(12, 0)));
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("30")), QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)));
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("40")), QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    recordAt(set, s, WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("50")), QDateTime(QDate(2023, 5, 20), QTime(0, 0)));
    // A day settled first; the month takes what is still open.
    TempWageService(s).settle(WageKind::Piece, QDate(2024, 5, 3), WagePeriod::Day);
    const WageSettlement st = TempWageService(s).settle(WageKind::Piece, QDate(2024, 5, 20), WagePeriod::Month);
    QCOMPARE(st.rows, 2);
    // Only May 1 (10) and May 31 (30) are still open in May 2024, so the month totals 40 over 2
    // rows.
    QCOMPARE(st.total(), 40.0);
    QCOMPARE(st.slipTitle(), QStringLiteral("2024年05月临工计件工资表"));
    QCOMPARE(lines(st.groups), QStringList{QStringLiteral("%1|张三|男|30|采摘|0|0|40").arg(a)});
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 备注 FROM zj WHERE \"ID\" = ?"), {st.fundsId}).toString(),
             QStringLiteral("2024年05月计件工资(2024-05-20 结算)"));
    // The June and 2023 entries are all that stay unpaid.
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '未发'")), 2);
}

void TstTempWageService::timeSettlementGroupsByUnitPrice()
{
    TestAccountSet set;
    Session s = set.session();
    fund(set.db(), 10000);
    const qint64 a = addWorker(s, QStringLiteral("张三"));
    TempWageService svc(s);
    // Both entries at price 20 merge into one group: 2.5 + 1.5 = 4 hours, wage 50 + 1 + 30 = 81.
    svc.record(WageKind::Time, timed(a, QStringLiteral("2.5"), QStringLiteral("20"), QStringLiteral("1")));
    svc.record(WageKind::Time, timed(a, QStringLiteral("1.5"), QStringLiteral("20")));
    // A different unit price gives its own group line even for the same worker and work.
    svc.record(WageKind::Time, timed(a, QStringLiteral("1"), QStringLiteral("30")));
    const WageSettlement st = svc.settle(WageKind::Time, kMay20.date(), WagePeriod::Day);
    QCOMPARE(st.slipTitle(), QStringLiteral("2024年05月20日临工计时工资表"));
    QCOMPARE(lines(st.groups), (QStringList{QStringLiteral("%1|张三|男|30|4|20|1|0|81").arg(a),
                                            QStringLiteral("%1|张三|男|30|1|30|0|0|30").arg(a)}));
    const RowSet zj = set.db().select(QStringLiteral("SELECT 类型, 金额, 备注 FROM zj WHERE \"ID\" = ?"), {st.fundsId});
    QCOMPARE(zj.value(0, 0).toString(), QStringLiteral("临工计时工资"));
    // 81 + 30 = 111 booked as an outflow.
    QCOMPARE(zj.value(0, 1).toDouble(), -111.0);
    QCOMPARE(zj.value(0, 2).toString(), QStringLiteral("2024年05月20日计时工资(2024-05-20 结算)"));
}

void TstTempWageService::inexactAmountsSettleAtStoredPrecision()
{
    TestAccountSet set;
    Session s = set.session();
    // Exactly the sum of the two entries below, so a float total above 0.3 would wrongly exceed
    // the balance.
    fund(set.db(), 0.3);
    const qint64 a = addWorker(s, QStringLiteral("张三"));
    TempWageService svc(s);
    svc.record(WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("0.1"), QStringLiteral("1")));
    svc.record(WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("0.2"), QStringLiteral("1")));
    // 0.1 + 0.2 against a balance of 0.3: covered.
    const WageSettlement st = svc.settle(WageKind::Piece, kMay20.date(), WagePeriod::Day);
    // The total is counted in whole fen, 10 + 20 = 30, so it equals the 30-fen balance.
    QCOMPARE(st.totalFen, Fen(30));
    QCOMPARE(st.successText(), QStringLiteral("已完成结算，并列账！合计：-0.30元"));
    QCOMPARE(FundsLedger(set.db()).totals().balanceFen(), Fen(0));
}

void TstTempWageService::settledRemarkTooLongRefused()
{
    TestAccountSet set;
    Session s = set.session();
    fund(set.db(), 100);
    const qint64 a = addWorker(s, QStringLiteral("张三"));
    TempWageService(s).record(WageKind::Piece, piece(a, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("1")));
    // A remark written by other means, too long to take the settlement's time.
    set.db().exec(QStringLiteral("UPDATE jjgz SET 备注 = ?"), {QString(77, QChar(u'备'))});
    // The remark plus the appended settling time would not fit, so the whole settlement is
    // refused.
    ARV_COMPARE_REFUSED(TempWageService(s).settle(WageKind::Piece, kMay20.date(), WagePeriod::Day),
                        TempWageService::settledRemarkTooLongMessage());
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM jjgz WHERE 已发否 = '未发'")), 1);
    // Neither the entry's state nor zj changes: zj still holds only the funding row.
    QCOMPARE(count(set.db(), QStringLiteral("SELECT count(*) FROM zj")), 1);
}

void TstTempWageService::withoutFundsRightRefused()
{
    TestAccountSet& set = m_shared.get();
    Session s = set.session();
    // Every right except funds, so any refusal below comes from the funds right alone.
    s.permissions = Permissions::all();
    s.permissions.funds = false;
    const QString msg = TempWageService::noPermissionMessage();
    // Record, settle, remove and even the lands list are all refused with the same message. The
    // worker number 1 and rid 1 need not exist for the refusal to come first.
    ARV_COMPARE_REFUSED(TempWageService(s).record(WageKind::Piece, piece(1, QStringLiteral("采摘"), QStringLiteral("1"), QStringLiteral("1"))), msg);
    ARV_COMPARE_REFUSED(TempWageService(s).settle(WageKind::Piece, kMay20.date(), WagePeriod::Day), msg);
    ARV_COMPARE_REFUSED(TempWageService(s).remove(WageKind::Piece, 1), msg);
    ARV_COMPARE_REFUSED(TempWageService(s).lands(), msg);
}

ARV_TEST_GUILESS_MAIN(TstTempWageService)
#include "tst_temp_wage_service.moc"
