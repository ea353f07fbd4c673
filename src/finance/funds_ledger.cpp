#include "finance/funds_ledger.h"

#include "data/db.h"
#include "data/values.h"

namespace arv {

namespace {
const QString kTotalsSql = QStringLiteral(
    "SELECT SUM(CASE WHEN 金额 > 0 THEN 金额 ELSE 0 END), SUM(CASE WHEN 金额 < 0 THEN 金额 ELSE 0 END) FROM zj");

FundsTotals totalsOf(const RowSet& rs)
{
    FundsTotals t;
    if (!rs.isEmpty()) {
        t.income = rs.value(0, 0).toDouble();
        t.expense = -rs.value(0, 1).toDouble();
    }
    return t;
}
}  // namespace

FundsTotals FundsLedger::totals() const { return totalsOf(m_db.select(kTotalsSql)); }

FundsTotals FundsLedger::totals(const QDate& from, const QDate& to) const
{
    return totalsOf(m_db.select(kTotalsSql + QStringLiteral(" WHERE 时间 >= ? AND 时间 < ?"), {from, to.addDays(1)}));
}

qint64 FundsLedger::insert(const QString& type, double signedAmount, const QDate& day, const QString& remark)
{
    return m_db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), type},
                                              {QStringLiteral("金额"), roundGeneral(signedAmount)},
                                              {QStringLiteral("时间"), day},
                                              {QStringLiteral("备注"), remark}});
}

Booking FundsLedger::bookCheckedExpense(const QString& type, double amount, const QDate& day, const QString& remark)
{
    Booking b;
    m_db.transaction([&] {
        // Serialises check and insert across clients; the balance is read after the lock.
        m_db.lock(Lock::Funds);
        if (totals().balance() - amount < 0) return;
        b.id = insert(type, -amount, day, remark);
        b.booked = true;
    });
    return b;
}

Booking FundsLedger::bookExpense(const QString& type, double amount, const QDate& day, const QString& remark)
{
    Booking b;
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        b.id = insert(type, -amount, day, remark);
        b.booked = true;
    });
    return b;
}

Booking FundsLedger::bookIncome(const QString& type, double amount, const QDate& day, const QString& remark)
{
    Booking b;
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        b.id = insert(type, amount, day, remark);
        b.booked = true;
    });
    return b;
}

void FundsLedger::deleteEntry(qint64 id)
{
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        m_db.deleteRow(QStringLiteral("zj"), id);
    });
}

}  // namespace arv
