/*
 * Tests SalaryService, which stores one salary row per employee as 13 amounts (earnings first,
 * then four deductions), derives gross, deduction and net pay, and pays a month's net total into
 * the funds ledger as a single expense. Most cases build a fresh TestAccountSet; the refusal table
 * reuses one shared set and resets its row first. The set's clock stands at 2024-05-20, and tests
 * move it to cross month and year boundaries. Each funds booking adds one zj row, so zj counts
 * show exactly what a payment wrote. Every service call on a session without the funds right is
 * refused, reads included.
 */
#include "test_main.h"

#include "data/errors.h"
#include "data/money.h"
#include "finance/funds_ledger.h"
#include "personnel/personnel_service.h"
#include "personnel/salary_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using arv::test::refusal;
using arv::test::SharedAccountSet;
using arv::test::TestAccountSet;

namespace {

// StaffPlace fields are unit, department and employee type, in that order, as the braced places
// built from kFinance below show.
const StaffPlace kOffice{QStringLiteral("Tilwen科技"), QStringLiteral("办公室"), QStringLiteral("在职正式职工")};
const StaffPlace kFinance{QStringLiteral("Tilwen科技"), QStringLiteral("财务部"), QStringLiteral("在职临时职工")};

QStringList amounts(std::initializer_list<const char*> values)
{
    QStringList out;
    for (const char* v : values) out << QString::fromUtf8(v);
    return out;
}

// Earnings 3000+500+200 give gross 3700, deductions 100+50+80+20 give 250, so net is 3450; several
// tests compare against these numbers.
const QStringList kExample = amounts({"3000", "500", "200", "0", "0", "0", "0", "0", "0", "100", "50", "80", "20"});

// The lowest rid in gzxx is taken as the seeded administrator's salary row.
qint64 adminRow(Db& db) { return db.scalar(QStringLiteral("SELECT rid FROM gzxx ORDER BY rid LIMIT 1")).toLongLong(); }

// Sets the salary of the seeded administrator so that his net pay is `net`.
void setNetPay(Session& s, double net)
{
    // Puts the whole amount in basic pay with every other field zero, so gross and net both equal
    // `net`; 4000.01 is written as "4000.01".
    SalaryService(s).modifySalary(adminRow(*s.db), QStringLiteral("系统管理员"),
                                  {QString::number(net, 'f', 2), "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
}

// Each income, expense and salary payment adds one zj row, so counts here are bookings made in the
// test.
int zjRows(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(); }

}  // namespace

class TstSalaryService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Releases the account set that modifyRefusals shares across its data rows.
    void cleanupTestCase() { m_shared.reset(); }
    void computeAddsLeftToRight();
    void modifyStoresAmountsAndPay();
    void modifyRefusals_data();
    void modifyRefusals();
    void modifyWithoutRowWritesNothing();
    void untouchedRowKeepsZeroPay();
    void totalsLines();
    void listsByPlace();
    void paymentBooksOneExpense();
    void paymentAtBalanceAndAboveIt_data();
    void paymentAtBalanceAndAboveIt();
    void paymentTwiceInAMonthRefused();
    void sameMonthNextYearAccepted();
    void paymentWithoutSalaryRowsIsAConversionError();
    void withoutFundsPermissionRefused();
    void paymentAtStoredPrecision();
    void nonPositivePayrollRefused_data();
    void nonPositivePayrollRefused();
    void negativeNetPayRefused();

private:
    // For cases that must leave the account set as it was.
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstSalaryService::computeAddsLeftToRight()
{
    QList<double> v;
    for (const QString& t : kExample) v << t.toDouble();
    const SalaryFigures f = SalaryService::compute(v);
    QCOMPARE(f.gross, 3700.0);
    QCOMPARE(f.deductions, 250.0);
    QCOMPARE(f.net, 3450.0);
    // Net pay subtracts one deduction after the other from the gross pay.
    QList<double> w{0.1, 0.2, 0, 0, 0, 0, 0, 0, 0, 0.3, 0, 0, 0};
    // In doubles (0.1+0.2)-0.3 is a tiny positive number, not 0, so compute does no rounding;
    // rounding happens only when a row is stored, as the 0.3 check in modifyStoresAmountsAndPay
    // shows.
    QCOMPARE(SalaryService::compute(w).net, (0.1 + 0.2) - 0.3);
}

void TstSalaryService::modifyStoresAmountsAndPay()
{
    TestAccountSet set;
    Session s = set.session();
    s.permissions.personnel = false;  // salaries need the funds permission only
    SalaryService svc(s);
    const qint64 rid = adminRow(set.db());
    svc.modifySalary(rid, QStringLiteral("系统管理员"), kExample);
    const RowSet row = svc.salary(rid);
    QCOMPARE(row.value(0, QStringLiteral("基础工资")).toDouble(), 3000.0);
    QCOMPARE(row.value(0, QStringLiteral("养老保险扣款")).toDouble(), 80.0);
    QCOMPARE(row.value(0, QStringLiteral("应发工资")).toDouble(), 3700.0);
    QCOMPARE(row.value(0, QStringLiteral("应扣工资")).toDouble(), 250.0);
    QCOMPARE(row.value(0, QStringLiteral("实发工资")).toDouble(), 3450.0);
    // The payment time stored on the row is the session's day at midnight.
    QCOMPARE(row.value(0, QStringLiteral("发放工资时间")).toString(), QStringLiteral("2024-05-20 00:00:00"));

    // Results are kept to 15 significant digits.
    svc.modifySalary(rid, QStringLiteral("系统管理员"),
                     amounts({"0.1", "0.2", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    // 0.1+0.2 in doubles is 0.30000000000000004; the stored gross reads back as exactly 0.3.
    QCOMPARE(svc.salary(rid).value(0, QStringLiteral("应发工资")).toDouble(), 0.3);
}

void TstSalaryService::modifyRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refused");  // empty: a conversion error
    // The field column indexes the 13 amounts: 0 is basic pay, 1 post pay, 3 housing allowance, 9
    // to 12 the deductions.
    QTest::newRow("no name") << "" << 1 << "500" << SalaryService::missingInputMessage();
    QTest::newRow("no basic pay") << "系统管理员" << 0 << "" << SalaryService::missingInputMessage();
    QTest::newRow("basic pay blank") << "系统管理员" << 0 << "  " << SalaryService::missingInputMessage();
    QTest::newRow("letters") << "系统管理员" << 1 << "abc" << QString();
    QTest::newRow("two points") << "系统管理员" << 4 << "1.2.3" << QString();
    QTest::newRow("X from the shared filter") << "系统管理员" << 7 << "12X" << QString();
    // Unlike an empty basic pay, an empty deduction is not missing input but a conversion error.
    QTest::newRow("empty deduction") << "系统管理员" << 12 << "" << QString();
    // "1" followed by 308 zeros is 10^308, still a finite double, so it reaches the size check,
    // which names the field.
    QTest::newRow("1 and 308 zeros") << "系统管理员" << 0 << "1" + QString(308, QLatin1Char('0'))
                                     << "基础工资：" + amountTooLargeMessage();
    // One fen above 1,000,000,000,000.
    QTest::newRow("deduction above the ceiling") << "系统管理员" << 10 << "1000000000000.01"
                                                 << "住房公积金扣款：" + amountTooLargeMessage();
    QTest::newRow("negative earning") << "系统管理员" << 3 << "-500" << "住房补贴：" + negativeAmountMessage();
    QTest::newRow("a tenth of a fen") << "系统管理员" << 1 << "0.001" << "岗位工资：" + tooManyDecimalsMessage();
    // With basic pay 9000, earnings are 9000+500+200 = 9700 and deductions 100+50+80+9470.01 =
    // 9700.01, so net is -0.01 and the message names the employee and that amount.
    QTest::newRow("deductions a fen above earnings")
        << "系统管理员" << 12 << "9470.01" << SalaryService::negativeNetMessage(QStringLiteral("系统管理员"), -0.01);
}

void TstSalaryService::modifyRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, refused);
    TestAccountSet& set = shared();
    Session s = set.session();
    SalaryService svc(s);
    const qint64 rid = adminRow(set.db());
    // Rewrites the shared row to kExample so each data row starts from 3000 and 3450, whatever
    // earlier rows left.
    svc.modifySalary(rid, QStringLiteral("系统管理员"), kExample);
    QStringList in = kExample;
    // A different basic pay makes any write that slipped through visible in the final checks.
    in[0] = QStringLiteral("9000");
    in[field] = text;
    if (refused.isEmpty()) {
        // An empty expected message means the input must fail conversion with a DbError instead of
        // a refusal.
        QVERIFY_THROWS_EXCEPTION(DbError, svc.modifySalary(rid, name, in));
    } else {
        QCOMPARE(refusal([&] { svc.modifySalary(rid, name, in); }), refused);
    }
    // Every refusal, whatever its kind, leaves the stored row exactly as before.
    QCOMPARE(svc.salary(rid).value(0, QStringLiteral("基础工资")).toDouble(), 3000.0);
    QCOMPARE(svc.salary(rid).value(0, QStringLiteral("实发工资")).toDouble(), 3450.0);
}

void TstSalaryService::modifyWithoutRowWritesNothing()
{
    TestAccountSet set;
    Session s = set.session();
    SalaryService svc(s);
    // A negative rid writes nothing and raises nothing; the admin's basic pay stays 0.
    svc.modifySalary(-1, QStringLiteral("系统管理员"), kExample);
    QCOMPARE(svc.salaries().value(0, QStringLiteral("基础工资")).toDouble(), 0.0);
    // A positive rid with no row behind it is refused instead of passing silently.
    QCOMPARE(refusal([&] { svc.modifySalary(999, QStringLiteral("系统管理员"), kExample); }), rowGoneMessage());
}

void TstSalaryService::untouchedRowKeepsZeroPay()
{
    TestAccountSet set;
    Session s = set.session();
    // The new employee gets a salary row that is never modified.
    PersonnelService(s).addEmployee(kFinance, {QStringLiteral("李梅"), {}, QStringLiteral("1990-01-01"), {}, {}, {}, {}});
    SalaryService svc(s);
    svc.modifySalary(adminRow(set.db()), QStringLiteral("系统管理员"), kExample);
    const RowSet row = svc.salaries(kFinance);
    QCOMPARE(row.value(0, QStringLiteral("应发工资")).toDouble(), 0.0);
    QCOMPARE(row.value(0, QStringLiteral("应扣工资")).toDouble(), 0.0);
    QCOMPARE(row.value(0, QStringLiteral("实发工资")).toDouble(), 0.0);
}

void TstSalaryService::totalsLines()
{
    TestAccountSet set;
    Session s = set.session();
    SalaryService svc(s);
    PersonnelService staff(s);
    staff.addEmployee(kFinance, {QStringLiteral("李梅"), {}, QStringLiteral("1990-01-01"), {}, {}, {}, {}});
    // Same type and department in another unit: counted by the type and department totals.
    set.db().insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), kFinance.department},
                                           {QStringLiteral("单位名称"), QStringLiteral("分公司")}});
    staff.addEmployee({QStringLiteral("分公司"), kFinance.department, kFinance.type},
                      {QStringLiteral("王五"), {}, QStringLiteral("1990-01-01"), {}, {}, {}, {}});
    // Administrator, 李梅 and 王五; the three writes below assume salaries() lists them in that order.
    const RowSet rows = svc.salaries();
    QCOMPARE(rows.size(), 3);
    svc.modifySalary(rows.value(0, QStringLiteral("rid")).toLongLong(), QStringLiteral("系统管理员"), kExample);
    svc.modifySalary(rows.value(1, QStringLiteral("rid")).toLongLong(), QStringLiteral("李梅"),
                     amounts({"1000.5", "0", "0", "0", "0", "0", "0", "0", "0", "0.25", "0", "0", "0"}));
    svc.modifySalary(rows.value(2, QStringLiteral("rid")).toLongLong(), QStringLiteral("王五"),
                     amounts({"2000", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));

    // Gross 3700+1000.5+2000 = 6700.50, deductions 250+0.25 = 250.25, net 3450+1000.25+2000 =
    // 6450.25.
    QCOMPARE(SalaryService::totalsLine(svc.totals()),
             QStringLiteral("(合计): 应发:6700.50元 应扣:250.25元 实发:6450.25元"));
    // Only 李梅 and 王五 match, though their units differ: 1000.5+2000 = 3000.50 gross and
    // 1000.25+2000 = 3000.25 net.
    QCOMPARE(SalaryService::totalsLine(svc.totals(kFinance.type, kFinance.department)),
             QStringLiteral("(合计): 应发:3000.50元 应扣:0.25元 实发:3000.25元"));
    // With no matching rows the amounts are left empty rather than printed as 0.00.
    QCOMPARE(SalaryService::totalsLine(svc.totals(QStringLiteral("外聘职工"), kFinance.department)),
             QStringLiteral("(合计): 应发:元 应扣:元 实发:元"));
}

void TstSalaryService::listsByPlace()
{
    TestAccountSet set;
    Session s = set.session();
    SalaryService svc(s);
    const RowSet all = svc.salaries();
    QCOMPARE(all.columns.first(), QStringLiteral("姓名"));
    // The layout is fixed at both ends and at index 17, so adding or moving a column breaks these
    // checks.
    QCOMPARE(all.columns.at(17), QStringLiteral("发放工资时间"));
    QCOMPARE(all.columns.last(), QStringLiteral("rid"));
    QCOMPARE(svc.salaries(kOffice).size(), 1);
    // An empty unit does not act as a wildcard: no rows match.
    QCOMPARE(svc.salaries({QString(), kOffice.department, kOffice.type}).size(), 0);
}

void TstSalaryService::paymentBooksOneExpense()
{
    TestAccountSet set;
    Session s = set.session();
    SalaryService svc(s);
    // The 10000 income covers the 3450 payment.
    FundsLedger(set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), s.today(), {});
    svc.modifySalary(adminRow(set.db()), QStringLiteral("系统管理员"), kExample);
    QCOMPARE(svc.monthKey(), QStringLiteral("05月工资"));
    svc.checkNotPaid();
    QCOMPARE(svc.paySalaries(), QStringLiteral("05月工资发放成功，并已入账！"));
    // Only expense rows have negative amounts, so this selects what the payment booked.
    const RowSet zj = set.db().select(QStringLiteral("SELECT 类型, 金额, 时间, 备注 FROM zj WHERE 金额 < 0"));
    QCOMPARE(zj.size(), 1);
    QCOMPARE(zj.value(0, 0).toString(), QStringLiteral("职工工资"));
    QCOMPARE(zj.value(0, 1).toDouble(), -3450.0);
    QCOMPARE(zj.value(0, 2).toString(), QStringLiteral("2024-05-20 00:00:00"));
    QCOMPARE(zj.value(0, 3).toString(), QStringLiteral("05月工资"));
    // The salary rows are not touched by a payment.
    QCOMPARE(svc.salaries().value(0, QStringLiteral("实发工资")).toDouble(), 3450.0);

    // A two-digit month: March.
    set.clock().set(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    QCOMPARE(svc.monthKey(), QStringLiteral("03月工资"));
}

void TstSalaryService::paymentAtBalanceAndAboveIt_data()
{
    QTest::addColumn<double>("net");
    QTest::addColumn<bool>("booked");
    QTest::newRow("exactly the balance") << 4000.0 << true;
    QTest::newRow("balance + 0.01") << 4000.01 << false;
}

void TstSalaryService::paymentAtBalanceAndAboveIt()
{
    QFETCH(double, net);
    QFETCH(bool, booked);
    TestAccountSet set;
    Session s = set.session();
    FundsLedger ledger(set.db());
    ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), s.today(), {});
    // The balance is 10000 - 6000 = 4000 before the payroll.
    ledger.bookExpense(QStringLiteral("其它"), Money::fromYuan(6000), s.today(), {});
    setNetPay(s, net);
    SalaryService svc(s);
    if (booked) {
        svc.paySalaries();
        // Income, expense and the salary expense: three rows, and a balance of 4000 - 4000 = 0.
        QCOMPARE(zjRows(set.db()), 3);
        QCOMPARE(ledger.totals().balance(), 4000.0 - net);
    } else {
        QCOMPARE(refusal([&] { svc.paySalaries(); }), FundsLedger::overBalanceMessage());
        // The refused payment added no zj row.
        QCOMPARE(zjRows(set.db()), 2);
        // Refused for the balance: the month is still payable.
        svc.checkNotPaid();
    }
}

void TstSalaryService::paymentTwiceInAMonthRefused()
{
    TestAccountSet set;
    Session s = set.session();
    FundsLedger(set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), s.today(), {});
    setNetPay(s, 100);
    SalaryService svc(s);
    svc.paySalaries();
    // The last minute of May still counts as the paid month.
    set.clock().set(QDateTime(QDate(2024, 5, 31), QTime(23, 59)));
    QCOMPARE(refusal([&] { svc.checkNotPaid(); }), SalaryService::alreadyPaidMessage());
    QCOMPARE(refusal([&] { svc.paySalaries(); }), SalaryService::alreadyPaidMessage());
    // Income plus the one payment; both refusals booked nothing.
    QCOMPARE(zjRows(set.db()), 2);
    // The next month is payable.
    set.clock().set(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    QCOMPARE(svc.paySalaries(), QStringLiteral("06月工资发放成功，并已入账！"));
    QCOMPARE(zjRows(set.db()), 3);
}

void TstSalaryService::sameMonthNextYearAccepted()
{
    TestAccountSet set;
    Session s = set.session();
    FundsLedger(set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), s.today(), {});
    setNetPay(s, 100);
    SalaryService svc(s);
    svc.paySalaries();
    set.clock().set(QDateTime(QDate(2025, 5, 1), QTime(0, 0)));
    svc.checkNotPaid();
    QCOMPARE(svc.paySalaries(), QStringLiteral("05月工资发放成功，并已入账！"));
    // Two rows share the note "05月工资", so the already-paid check must tell years apart, not only
    // match the note.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 备注 = ?"), {QStringLiteral("05月工资")}).toInt(), 2);
    QCOMPARE(refusal([&] { svc.paySalaries(); }), SalaryService::alreadyPaidMessage());
}

void TstSalaryService::paymentWithoutSalaryRowsIsAConversionError()
{
    TestAccountSet set;
    Session s = set.session();
    FundsLedger(set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), s.today(), {});
    // With no salary rows there is nothing to pay.
    set.db().exec(QStringLiteral("DELETE FROM gzxx"));
    SalaryService svc(s);
    try {
        svc.paySalaries();
        QFAIL("paid without salary rows");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), SalaryService::noSalaryRowsMessage());
    }
    // Only the income row remains.
    QCOMPARE(zjRows(set.db()), 1);
}

void TstSalaryService::withoutFundsPermissionRefused()
{
    TestAccountSet set;
    Session s = set.session();
    FundsLedger(set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), s.today(), {});
    // Only this copy of the session loses the right; the session taken later from the set still
    // has it.
    s.permissions.funds = false;
    SalaryService svc(s);
    const QString no = SalaryService::noPermissionMessage();
    QCOMPARE(refusal([&] { svc.modifySalary(adminRow(set.db()), QStringLiteral("系统管理员"), kExample); }), no);
    QCOMPARE(refusal([&] { svc.checkNotPaid(); }), no);
    QCOMPARE(refusal([&] { svc.paySalaries(); }), no);
    QCOMPARE(zjRows(set.db()), 1);
    // Reads need the same right as the salary view.
    QCOMPARE(refusal([&] { svc.salaries(); }), no);
    QCOMPARE(refusal([&] { svc.salaries(kOffice); }), no);
    QCOMPARE(refusal([&] { svc.salary(adminRow(set.db())); }), no);
    QCOMPARE(refusal([&] { svc.totals(); }), no);
    QCOMPARE(refusal([&] { svc.totals(kOffice.type, kOffice.department); }), no);
    Session admin = set.session();
    // The untouched admin row still reads basic pay 0, so none of the refused calls wrote
    // anything.
    QCOMPARE(SalaryService(admin).salaries().value(0, QStringLiteral("基础工资")).toDouble(), 0.0);
}

void TstSalaryService::paymentAtStoredPrecision()
{
    // Net pay 100.1 + 200.2 against a balance of 100.1 + 200.2: exactly enough.
    TestAccountSet set;
    Session s = set.session();
    FundsLedger ledger(set.db());
    // In doubles 100.1+200.2 is 300.29999999999995, so the payment and the balance have to agree
    // at fen precision.
    ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(100.1), s.today(), {});
    ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(200.2), s.today(), {});
    SalaryService svc(s);
    svc.modifySalary(adminRow(set.db()), QStringLiteral("系统管理员"),
                     amounts({"100.1", "200.2", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(SalaryService::totalsLine(svc.totals()), QStringLiteral("(合计): 应发:300.30元 应扣:0.00元 实发:300.30元"));
    svc.paySalaries();
    // Payroll and balance meet at exactly zero fen, so paying the full balance is not refused over
    // a float remainder.
    QCOMPARE(ledger.totals().balanceFen(), 0);
    // Both ways the ledger reports its totals agree after the payment.
    QCOMPARE(ledger.totals(), ledger.ledgerTotals());
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 金额 FROM zj WHERE 金额 < 0")).toDouble(), -300.3);
}

void TstSalaryService::nonPositivePayrollRefused_data()
{
    QTest::addColumn<QStringList>("pay");
    // A payroll whose net total is 0 has nothing to pay.
    QTest::newRow("nothing to pay") << amounts({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
}

void TstSalaryService::nonPositivePayrollRefused()
{
    QFETCH(QStringList, pay);
    TestAccountSet set;
    Session s = set.session();
    FundsLedger ledger(set.db());
    ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), s.today(), {});
    SalaryService svc(s);
    svc.modifySalary(adminRow(set.db()), QStringLiteral("系统管理员"), pay);
    QCOMPARE(refusal([&] { svc.paySalaries(); }), SalaryService::nonPositiveTotalMessage());
    QCOMPARE(zjRows(set.db()), 1);
    QCOMPARE(ledger.totals().balance(), 10000.0);
    // The refusal leaves the month unpaid.
    svc.checkNotPaid();  // still payable
}

// A row of −4900 must not lower a payroll of +6000 to 1100: refused when
// typed, and a stored one (written before the rule) stops the payment.
void TstSalaryService::negativeNetPayRefused()
{
    TestAccountSet set;
    Session s = set.session();
    FundsLedger ledger(set.db());
    ledger.bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), s.today(), {});
    SalaryService svc(s);
    const qint64 rid = adminRow(set.db());
    setNetPay(s, 6000);
    QCOMPARE(refusal([&] {
                 // Basic pay 100 less 5000 in the last deduction gives net -4900, refused before
                 // writing, so the row keeps 6000.
                 svc.modifySalary(rid, QStringLiteral("系统管理员"),
                                  amounts({"100", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "5000"}));
             }),
             SalaryService::negativeNetMessage(QStringLiteral("系统管理员"), -4900));
    QCOMPARE(svc.salary(rid).value(0, QStringLiteral("实发工资")).toDouble(), 6000.0);

    // Written straight to the table, bypassing modifySalary's checks, as a stored negative row.
    set.db().insert(QStringLiteral("gzxx"), {{QStringLiteral("姓名"), QStringLiteral("张三")},
                                            {QStringLiteral("其他扣款"), 4900.0},
                                            {QStringLiteral("应扣工资"), 4900.0},
                                            {QStringLiteral("实发工资"), -4900.0}});
    // Summed, the payroll would be 6000 - 4900 = 1100; instead the whole payment is refused,
    // naming 张三.
    QCOMPARE(refusal([&] { svc.paySalaries(); }), SalaryService::negativeNetMessage(QStringLiteral("张三"), -4900));
    QCOMPARE(zjRows(set.db()), 1);
    QCOMPARE(ledger.totals().balance(), 10000.0);
}

ARV_TEST_GUILESS_MAIN(TstSalaryService)
#include "tst_salary_service.moc"
