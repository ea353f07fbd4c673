/*
 * Exercises SettlementService, which records payments against product sales left unpaid or partly
 * paid. Each test makes a sale through ProductSaleService with unpaidSale and then calls pay. It
 * checks the returned outcome against the xs row read by saleRow and against the count of zj funds
 * rows from fundsRows. The cases cover paying in steps down to zero, refused amounts that must
 * leave both tables untouched, the state and label texts of a sale, a sale removed before payment,
 * and two clients paying the same rest, of which exactly one may succeed.
 */
#include "test_main.h"
#include <atomic>

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/rights.h"
#include "finance/funds_ledger.h"
#include "refusal.h"
#include "test_db.h"
#include "sales/product_sale_service.h"
#include "sales/settlement_service.h"

using namespace arv;
using arv::test::TestAccountSet;

namespace {

// A sale of `qty` at `price`, stored as not settled (or partly, with `paid`).
qint64 unpaidSale(Session& s, const QString& price, const QString& qty = QStringLiteral("1"), const QString& paid = {})
{
    // A cprk stock line is created first because sell takes the key of the line being sold from.
    const qint64 line = s.db->insert(QStringLiteral("cprk"), {{QStringLiteral("名称"), QStringLiteral("苹果")},
                                                              {QStringLiteral("数量"), 1000.0},
                                                              {QStringLiteral("种植单位"), QStringLiteral("一分场")},
                                                              {QStringLiteral("产地"), QStringLiteral("河北省沧州市")},
                                                              {QStringLiteral("等级"), QStringLiteral("一级")},
                                                              {QStringLiteral("规格"), QStringLiteral("大果")},
                                                              {QStringLiteral("种植时间"), QDate(2024, 3, 2)}});
    SaleInput in;
    in.price = price;
    in.quantity = qty;
    in.date = QStringLiteral("2024-05-18");
    in.buyer = QStringLiteral("王五");
    // An empty paid selects Unpaid; any other text makes the sale Partly settled with that amount.
    // So refusalsWriteNothing's sale of 100 with 40 paid starts with a rest of 60.
    in.settlement = paid.isEmpty() ? Settlement::Unpaid : Settlement::Partly;
    in.paid = paid;
    return ProductSaleService(s).sell(line, in).saleKey;
}

// The two xs columns the tests check: the settlement state text and the unsettled amount in yuan
// as stored.
struct SaleRow {
    QString state;
    double rest;
};
SaleRow saleRow(Db& db, qint64 key)
{
    // rid is the key that sell returned as saleKey.
    const RowSet rs = db.select(QStringLiteral("SELECT 结款情况, 未结金额 FROM xs WHERE rid = ?"), {key});
    return {rs.value(0, 0).toString(), rs.value(0, 1).toDouble()};
}

// Counts every funds row, so a test can compare the count before and after a call to tell whether
// pay wrote one.
qint64 fundsRows(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toLongLong(); }

}  // namespace

class TstSettlementService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void paidInSteps_data();
    void paidInSteps();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void stateAndLabelText();
    void saleGoneMeanwhile();
    void twoClientsPayTheSameRestOnce();
};

void TstSettlementService::paidInSteps_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("payments");
    QTest::newRow("40 then 60 of 100") << "100" << QStringList{"40", "60"};
    // Inexact binary fractions: the rest ends exactly at 0.
    QTest::newRow("0.1 then 0.2 of 0.3") << "0.3" << QStringList{"0.1", "0.2"};
    QTest::newRow("all at once") << "12345678.91" << QStringList{"12345678.91"};
}

void TstSettlementService::paidInSteps()
{
    QFETCH(QString, price);
    QFETCH(QStringList, payments);
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const qint64 key = unpaidSale(s, price);
    SettlementService svc(s);
    // The expected rest is kept in whole fen, so each subtraction is exact. For a price of 0.3
    // paid as 0.1 then 0.2, it goes 30, 20, 0.
    Fen rest = parseFen(price);
    for (int i = 0; i < payments.size(); ++i) {
        const PaymentOutcome out = svc.pay(key, payments[i]);
        rest -= parseFen(payments[i]);
        QCOMPARE(out.restFen, rest);
        const bool last = i == payments.size() - 1;
        // Only the final payment brings the rest to zero and switches the state to fully settled;
        // earlier ones leave the partly settled text.
        QCOMPARE(out.state, last ? QStringLiteral("已结算，并入账") : QStringLiteral("部分结算，部分入账"));
        QCOMPARE(saleRow(db, key).state, out.state);
        // The stored rest is in yuan, so the fen figure is converted with toYuan before the
        // comparison.
        QCOMPARE(saleRow(db, key).rest, toYuan(rest));
    }
    QCOMPARE(saleRow(db, key).rest, 0.0);
    QVERIFY(svc.state(key).settled);
    // One funds row per payment, and none from creating the unpaid sale itself.
    QCOMPARE(fundsRows(db), qint64(payments.size()));
    const RowSet zj = db.select(QStringLiteral("SELECT 类型, 金额, 时间, 备注 FROM zj ORDER BY \"ID\""));
    for (int i = 0; i < payments.size(); ++i) {
        QCOMPARE(zj.value(i, 0).toString(), QStringLiteral("产品销售额"));
        QCOMPARE(zj.value(i, 1).toDouble(), toYuan(parseFen(payments[i])));
        QCOMPARE(zj.value(i, 2).toString(), QStringLiteral("2024-05-20 00:00:00"));  // paid today
        QCOMPARE(zj.value(i, 3).toString(), QStringLiteral("王五2024-05-18购买商品：苹果的余款"));
    }
    // Income over all funds rows equals the full price, so no payment was counted twice or lost in
    // rounding.
    QCOMPARE(FundsLedger(db).totals().incomeFen, parseFen(price));
    // Nothing more can be paid.
    ARV_COMPARE_REFUSED(svc.pay(key, QStringLiteral("0.01")), QStringLiteral("输入金额大于余款！"));
}

void TstSettlementService::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("above the rest") << "60.01" << "输入金额大于余款！";
    QTest::newRow("huge") << "1000000000000" << "输入金额大于余款！";
    // This is one digit longer than the huge row. It is over the amount ceiling and refused while
    // parsing, whereas 1000000000000 parses and fails only against the rest.
    QTest::newRow("above ceiling") << "10000000000000" << QStringLiteral("结款金额：") + amountTooLargeMessage();
    // A zero amount gets the sale service's own message with no field-name prefix, unlike the
    // parse failures.
    QTest::newRow("zero") << "0" << ProductSaleService::zeroPaymentMessage();
    QTest::newRow("negative") << "-10" << QStringLiteral("结款金额：") + negativeAmountMessage();
    QTest::newRow("empty") << "" << QStringLiteral("结款金额：") + notAMoneyAmountMessage();
    QTest::newRow("exponent") << "1e1" << QStringLiteral("结款金额：") + notAMoneyAmountMessage();
    QTest::newRow("text") << "四十" << QStringLiteral("结款金额：") + notAMoneyAmountMessage();
    // The literal is split after \x01 so the following 0 is not read as part of the hex escape.
    QTest::newRow("control char") << "4\x01" "0" << QStringLiteral("结款金额：") + notAMoneyAmountMessage();
    QTest::newRow("below a fen") << "0.001" << QStringLiteral("结款金额：") + tooManyDecimalsMessage();
}

void TstSettlementService::refusalsWriteNothing()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    // The account set and the sale are static, so every data row reuses one sale. This works
    // because each row is refused and must change nothing, which the checks below confirm each
    // time.
    static arv::test::SharedAccountSet shared;
    TestAccountSet& set = shared.get();
    Session s = set.session();
    static qint64 key = -1;
    // Created on the first row only: a sale of 100 with 40 already paid, leaving a rest of 60 that
    // every row must find unchanged.
    if (key < 0) key = unpaidSale(s, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("40"));
    const qint64 funds = fundsRows(set.db());
    ARV_COMPARE_REFUSED(SettlementService(s).pay(key, amount), message);
    QCOMPARE(fundsRows(set.db()), funds);
    QCOMPARE(saleRow(set.db(), key).rest, 60.0);
    QCOMPARE(saleRow(set.db(), key).state, QStringLiteral("部分结算，部分入账"));
}

void TstSettlementService::stateAndLabelText()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 key = unpaidSale(s, QStringLiteral("2.5"), QStringLiteral("4"));
    SettlementService svc(s);
    const SaleState st = svc.state(key);
    // Price 2.5 times quantity 4 is 10 yuan, so 1000 fen remain.
    QCOMPARE(st.restFen, Fen(1000));
    QVERIFY(!st.settled);
    QCOMPARE(st.voucher, QStringLiteral("CPXS202405201"));
    QCOMPARE(st.valueText, QStringLiteral("此交易价值：10.00元人民币"));
    QCOMPARE(st.labelText,
             QStringLiteral("MECARD:N:苹果;ORG:一分场;ADR:河北省沧州市;NOTE:等级:一级,规格:大果,种植时间:2024-03-02;"));
    // The funds permission is cleared after the service exists, and pay must still refuse and
    // write no funds row.
    s.permissions.funds = false;
    ARV_COMPARE_REFUSED(svc.pay(key, QStringLiteral("1")), rightRefusal(Right::Funds));
    QCOMPARE(fundsRows(set.db()), 0);
}

void TstSettlementService::saleGoneMeanwhile()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 key = unpaidSale(s, QStringLiteral("100"));
    // The sale is removed before pay, as another client could do between loading and paying. pay
    // must refuse with the row-gone message rather than write funds.
    ProductSaleService(s).removeSale(key);
    ARV_COMPARE_REFUSED(SettlementService(s).pay(key, QStringLiteral("10")), rowGoneMessage());
    QCOMPARE(fundsRows(set.db()), 0);
}

void TstSettlementService::twoClientsPayTheSameRestOnce()
{
    // Three rounds, each on a fresh account set, give the race several chances to produce a double
    // payment.
    for (int round = 0; round < 3; ++round) {
        TestAccountSet set;
        Session s0 = set.session();
        const qint64 key = unpaidSale(s0, QStringLiteral("100"));
        std::atomic<int> paid{0}, refused{0};
        // Each client builds its own Session on the Db that runClients hands it, with all
        // permissions and a fixed clock, so the two share only the database. Both try to pay the
        // full rest of 100.
        const QStringList failures = arv::test::runClients(set.name(), 2, [&](int, Db& db, arv::test::ClientBarrier&) {
            FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
            Session s;
            s.db = &db;
            s.permissions = Permissions::all();
            s.clock = &clock;
            try {
                SettlementService(s).pay(key, QStringLiteral("100"));
                ++paid;
            } catch (const Refused& r) {
                // Only the over-amount refusal counts as the expected loser; any other refusal is
                // rethrown and not counted.
                if (r.message() != ProductSaleService::overAmountMessage()) throw;
                ++refused;
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // Exactly one pay succeeds and one is refused. The result is a single funds row of 10000
        // fen and a rest of zero.
        QCOMPARE(paid.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(fundsRows(set.db()), 1);
        QCOMPARE(saleRow(set.db(), key).rest, 0.0);
        QCOMPARE(FundsLedger(set.db()).totals().incomeFen, Fen(10000));
    }
}

ARV_TEST_GUILESS_MAIN(TstSettlementService)
#include "tst_settlement_service.moc"
