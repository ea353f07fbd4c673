/*
 * Reads the payment state of one sales row and records further payments against it. state builds
 * what the screen shows: the unpaid amount in fen, the settled flag, the label text and the trade
 * value. pay validates the amount first. Then, in one transaction, it locks the sales table,
 * re-reads the row, checks the amount against the unpaid remainder, books the income in the funds
 * ledger and writes the new remainder and state back. Both require the funds right before they
 * touch the database.
 */
#include "sales/settlement_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/values.h"
#include "finance/funds_ledger.h"
#include "sales/product_sale_service.h"

namespace arv {

namespace {

const QString kSales = QStringLiteral("xs");

// Payments on sale rows are serialised across clients.
void lockSales(Db& db) { db.lock(Lock::Stock, LockOn::table(kSales)); }

// The column order is relied on by index: 1 customer, 2 product name, 3 price, 4 quantity, 5 date,
// 6 unpaid amount, 7 to 11 the label fields. A missing row throws Refused.
RowSet readSale(const Db& db, qint64 key)
{
    const RowSet rs = db.select(QStringLiteral("SELECT 出库单号, 客户名称, 商品名称, 单价, 数量, 日期, 未结金额, "
                                               "种植单位, 产地, 等级, 规格, 种植时间 FROM xs WHERE rid = ?"),
                                {key});
    if (rs.isEmpty()) throw Refused(rowGoneMessage());
    return rs;
}

}  // namespace

QString SettlementService::settledText() { return QStringLiteral("已经全额结款！"); }

QString SettlementService::labelText(const QString& name, const QString& plantingUnit, const QString& origin,
                                     const QString& grade, const QString& spec, const QString& plantedAt)
{
    // Name, planting unit and origin are joined as given; state passes them already trimmed.
    const QString text = QStringLiteral("MECARD:N:") + name + QStringLiteral(";ORG:") + plantingUnit +
                         QStringLiteral(";ADR:") + origin + QStringLiteral(";NOTE:等级:") + grade.trimmed() +
                         QStringLiteral(",规格:") + spec.trimmed() + QStringLiteral(",种植时间:") +
                         plantedAt.trimmed() + QStringLiteral(";");
    return text.isEmpty() ? QStringLiteral("！") : text;
}

SaleState SettlementService::state(qint64 saleKey) const
{
    requireRight(m_session, Right::Funds);
    const RowSet rs = readSale(*m_session.db, saleKey);
    auto t = [&](int c) { return rs.value(0, c).toString().trimmed(); };
    SaleState s;
    s.key = saleKey;
    s.voucher = t(0);
    s.productName = t(2);
    s.restFen = storedFen(rs.value(0, 6).toDouble());
    // A sale counts as settled only when the stored unpaid amount converts to exactly 0 fen.
    s.settled = s.restFen == 0;
    s.labelText = labelText(t(2), t(7), t(8), t(9), t(10), displayText(rs.value(0, 11)));
    const QVariant price = rs.value(0, 3);
    const QVariant qty = rs.value(0, 4);
    // The value text is set only when both price and quantity are non-null. For example, 2.5 × 4
    // gives 10, which is passed to moneyShown.
    if (!price.isNull() && !qty.isNull())
        s.valueText = QStringLiteral("此交易价值：") + moneyShown(price.toDouble() * qty.toDouble()) +
                      QStringLiteral("元人民币");
    return s;
}

PaymentOutcome SettlementService::pay(qint64 saleKey, const QString& amount)
{
    requireRight(m_session, Right::Funds);
    if (saleKey < 0) throw Refused(ProductSaleService::noRowMessage());
    // The amount is parsed and checked for zero before any lock or transaction, so bad input
    // leaves the database untouched.
    const Fen paid = parseFen(amount, QStringLiteral("结款金额"));
    if (paid == 0) throw Refused(ProductSaleService::zeroPaymentMessage());
    Db& db = *m_session.db;
    PaymentOutcome out;
    db.transaction([&] {
        // The lock is taken before the row is read. This stops two clients from both checking a
        // payment against the same unpaid amount.
        lockSales(db);
        const RowSet rs = readSale(db, saleKey);
        const Fen rest = storedFen(rs.value(0, 6).toDouble());
        // Example: with a rest of 5000 fen, paying 3000 leaves 2000 and the partly state; paying
        // 5000 leaves 0 and the settled state. Paying 6000 is refused, and the transaction writes
        // nothing.
        if (paid > rest) throw Refused(ProductSaleService::overAmountMessage());
        out.restFen = rest - paid;
        out.state = out.restFen == 0 ? ProductSaleService::settledState() : ProductSaleService::partlyState();
        const QString remark = rs.value(0, 1).toString().trimmed() + displayText(rs.value(0, 5)).trimmed() +
                               QStringLiteral("购买商品：") + rs.value(0, 2).toString().trimmed() +
                               QStringLiteral("的余款");
        FundsLedger ledger(m_session);
        // The texts are checked before the income is booked and before the sale row changes.
        ledger.checkTexts(ProductSaleService::fundsType(), remark);
        out.fundsId = ledger.bookIncome(ProductSaleService::fundsType(), Money::fromFen(paid), m_session.today(),
                                                 remark).id;
        // The remainder is stored back in yuan together with the state. The ledger entry's id is
        // returned in the outcome.
        db.updateRow(kSales, saleKey,
                     {{QStringLiteral("未结金额"), toYuan(out.restFen)}, {QStringLiteral("结款情况"), out.state}});
    });
    return out;
}

}  // namespace arv
