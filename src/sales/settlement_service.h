#pragma once
#include <QString>

#include "data/money.h"
#include "data/session.h"

namespace arv {

// A sale row as the settlement tab shows it after a click.
struct SaleState {
    qint64 key = -1;
    QString voucher;      // 出库单号
    QString productName;  // 商品名称
    Fen restFen = 0;      // 未结金额
    bool settled = false; // nothing left to pay
    QString labelText;    // the MECARD text of the product's label
    QString valueText;    // "此交易价值：…元人民币", empty without price or quantity
};

struct PaymentOutcome {
    Fen restFen = 0;  // what is left after the payment
    QString state;    // the sale's new 结款情况
    qint64 fundsId = -1;
};

// 再次结款: collecting the rest of a sale stored as not or partly settled.
// A payment is one transaction: the sale row re-read by key under a lock,
// the rest re-checked, the funds entry and the sale update; two clients
// paying the same rest book it once.
class SettlementService {
public:
    explicit SettlementService(Session& session) : m_session(session) {}

    static QString settledText();  // "已经全额结款！"
    // "MECARD:N:…;ORG:…;ADR:…;NOTE:等级:…,规格:…,种植时间:…;"
    static QString labelText(const QString& name, const QString& plantingUnit, const QString& origin,
                             const QString& grade, const QString& spec, const QString& plantedAt);

    // The sale row with this key (Refused(rowGoneMessage()) when it is gone).
    SaleState state(qint64 saleKey) const;
    // 确认结款 of the typed amount on the sale with this key.
    PaymentOutcome pay(qint64 saleKey, const QString& amount);

private:
    Session& m_session;
};

}  // namespace arv
