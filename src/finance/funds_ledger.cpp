/*
 * Keeps every write to the funds ledger zj under the Funds lock and, in the same transaction,
 * updates three running values in arv_state: income and expense in fen and a write counter.
 * Bookings, deletes and amount changes insert or update the row, then addToTotals shifts the kept
 * values. When any of them is missing, recomputeTotals rebuilds them from the ledger's own sums.
 * totals() and lockedTotals() read the kept values, ledgerTotals() sums zj, and check() compares
 * both. Writes made through a session's ledger are announced after their transaction.
 */
#include "finance/funds_ledger.h"

#include "data/data_events.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/state_store.h"
#include "data/values.h"

#include <optional>

namespace arv {

namespace {
const QString kIncomeKey = QStringLiteral("funds.income");
const QString kExpenseKey = QStringLiteral("funds.expense");
const QString kWritesKey = QStringLiteral("funds.writes");

QString totalsSql()
{
    const QString fen = fenSql(QStringLiteral("金额"));
    return QStringLiteral("SELECT CAST(SUM(CASE WHEN 金额 > 0 THEN %1 ELSE 0 END) AS bigint), "
                          "CAST(SUM(CASE WHEN 金额 < 0 THEN %1 ELSE 0 END) AS bigint) FROM zj")
        .arg(fen);
}

// Negates the second sum so expense is positive: amounts +100.00 and -30.50 give incomeFen 10000
// and expenseFen 3050. SUM over no rows is NULL, which reads as 0.
FundsTotals totalsOf(const RowSet& rs)
{
    if (rs.isEmpty()) return {};
    return FundsTotals::of(rs.value(0, 0).toLongLong(), -rs.value(0, 1).toLongLong());
}
}  // namespace

FundsLedger::FundsLedger(Session& session) : m_db(*session.db), m_events(session.events.get()) {}

Fen FundsLedger::checked(Money amount)
{
    if (amount.fen() < 0) throw Refused(negativeAmountMessage());
    // The ceiling is compared in double, as kMaxYuan yuan times 100 fen.
    if (double(amount.fen()) > kMaxYuan * 100.0) throw Refused(amountTooLargeMessage());
    return amount.fen();
}

void FundsLedger::announce()
{
    if (m_events) m_events->ledgerWritten();
}

FundsTotals FundsTotals::of(Fen incomeFen, Fen expenseFen)
{
    FundsTotals t;
    t.incomeFen = incomeFen;
    t.expenseFen = expenseFen;
    t.income = toYuan(incomeFen);
    t.expense = toYuan(expenseFen);
    return t;
}

FundsTotals FundsLedger::ledgerTotals() const { return totalsOf(m_db.select(totalsSql())); }

FundsTotals FundsLedger::totals(const QDate& from, const QDate& to) const
{
    // The upper bound is the day after `to`, so times during `to` itself are included.
    return totalsOf(m_db.select(totalsSql() + QStringLiteral(" WHERE 时间 >= ? AND 时间 < ?"), {from, to.addDays(1)}));
}

FundsTotals FundsLedger::totals()
{
    const auto kept = StateStore(m_db).get(QStringList{kIncomeKey, kExpenseKey});
    if (kept[0] && kept[1]) return FundsTotals::of(*kept[0], *kept[1]);
    return recomputeTotals();
}

// With no counter yet, the recompute stores one (0 + 1) before it is read back.
qint64 FundsLedger::writeCount()
{
    const auto n = StateStore(m_db).get(kWritesKey);
    if (n) return *n;
    recomputeTotals();
    return StateStore(m_db).get(kWritesKey).value_or(0);
}

FundsTotals FundsLedger::recomputeTotals()
{
    FundsTotals t;
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        t = ledgerTotals();
        StateStore state(m_db);
        state.set(kIncomeKey, t.incomeFen);
        state.set(kExpenseKey, t.expenseFen);
        // Each recompute also bumps the write counter, so a screen comparing writeCount sees a
        // repair as a change.
        state.set(kWritesKey, StateStore(m_db).get(kWritesKey).value_or(0) + 1);
    });
    return t;
}

FundsCheck FundsLedger::check()
{
    FundsCheck c;
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        const auto kept = StateStore(m_db).get(QStringList{kIncomeKey, kExpenseKey});
        c.ledger = ledgerTotals();
        if (!kept[0] || !kept[1]) {
            // Not kept yet (a new or older account set): started now, no mismatch.
            c.kept = recomputeTotals();
            return;
        }
        c.kept = FundsTotals::of(*kept[0], *kept[1]);
        // Only the fen values are compared; the yuan doubles play no part.
        if (!(c.kept == c.ledger)) {
            recomputeTotals();
            c.repaired = true;
        }
    });
    return c;
}

FundsTotals FundsLedger::lockedTotals()
{
    // Constant text without parameters: one round trip to the server.
    const RowSet rs = m_db.select(
        QStringLiteral("SELECT 键, 值 FROM arv_state WHERE 键 IN ('funds.income', 'funds.expense')"));
    std::optional<Fen> income, expense;
    for (int r = 0; r < rs.size(); ++r)
        (rs.value(r, 0).toString() == kIncomeKey ? income : expense) = rs.value(r, 1).toLongLong();
    if (income && expense) return FundsTotals::of(*income, *expense);
    return recomputeTotals();
}

// Each call raises funds.writes by 1 through the ELSE branch, and a positive expense delta means
// more expense. All three keys must be updated, else the values are rebuilt from the ledger.
void FundsLedger::addToTotals(Fen incomeDelta, Fen expenseDelta)
{
    // One statement for the three values. The deltas are whole numbers made
    // here, written as literals so the statement needs no parameters (one
    // round trip instead of prepare, execute and release).
    const int changed = m_db.exec(
        QStringLiteral("UPDATE arv_state SET 值 = 值 + CASE 键 WHEN 'funds.income' THEN CAST(%1 AS bigint) "
                       "WHEN 'funds.expense' THEN CAST(%2 AS bigint) ELSE 1 END "
                       "WHERE 键 IN ('funds.income', 'funds.expense', 'funds.writes')")
            .arg(qint64(incomeDelta))
            .arg(qint64(expenseDelta)));
    // Missing (a new or restored account set): the sums already hold this write.
    if (changed != 3) recomputeTotals();
}

// Stores the signed amount in yuan: an expense of 3050 fen is written as -30.50.
qint64 FundsLedger::insert(const QString& type, Fen signedFen, const QDate& day, const QString& remark)
{
    return m_db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), type},
                                              {QStringLiteral("金额"), toYuan(signedFen)},
                                              {QStringLiteral("时间"), day},
                                              {QStringLiteral("备注"), remark}});
}

Booking FundsLedger::bookCheckedExpense(const QString& type, Money amount, const QDate& day, const QString& remark)
{
    const Fen fen = checked(amount);  // refused before anything is written
    Booking b;
    m_db.transaction([&] {
        // Serialises check and insert across clients; the totals are read after the lock.
        m_db.lock(Lock::Funds);
        // The balance may reach exactly 0: with 5000 fen left, an expense of 5000 fen is booked
        // and one of 5001 is not, leaving booked false and nothing written.
        if (lockedTotals().balanceFen() - fen < 0) return;
        b.id = insert(type, -fen, day, remark);
        addToTotals(0, fen);
        b.booked = true;
    });
    if (b.booked) announce();
    return b;
}

Booking FundsLedger::bookExpense(const QString& type, Money amount, const QDate& day, const QString& remark)
{
    const Fen fen = checked(amount);
    Booking b;
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        b.id = insert(type, -fen, day, remark);
        addToTotals(0, fen);
        b.booked = true;
    });
    announce();
    return b;
}

Booking FundsLedger::bookIncome(const QString& type, Money amount, const QDate& day, const QString& remark)
{
    const Fen fen = checked(amount);
    Booking b;
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        b.id = insert(type, fen, day, remark);
        addToTotals(fen, 0);
        b.booked = true;
    });
    announce();
    return b;
}

void FundsLedger::checkTexts(const QString& type, const QString& remark) const
{
    // Runs the two texts through Db::convert for table zj without writing anything.
    m_db.convert(QStringLiteral("zj"), {{QStringLiteral("类型"), type}, {QStringLiteral("备注"), remark}});
}

QList<qint64> FundsLedger::entriesWith(const QString& remark, Fen signedFen, const QDate& from,
                                       const QDate& to) const
{
    // The stored amount is compared in the fen form fenSql gives, so the match is on whole fen
    // rather than on the yuan double.
    const RowSet rs = m_db.select(
        QStringLiteral("SELECT \"ID\" FROM zj WHERE 备注 = ? AND %1 = ? AND 时间 >= ? AND 时间 < ? ORDER BY \"ID\"")
            .arg(fenSql(QStringLiteral("金额"))),
        {remark, qint64(signedFen), from, to});
    QList<qint64> ids;
    for (int r = 0; r < rs.size(); ++r) ids << rs.value(r, 0).toLongLong();
    return ids;
}

bool FundsLedger::hasEntry(const QString& remark, const QDate& from, const QDate& to) const
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 备注 = ? AND 时间 >= ? AND 时间 < ?"),
                       {remark, from, to})
               .toLongLong() > 0;
}

void FundsLedger::deleteEntry(qint64 id)
{
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        // The amount is read before the delete because the totals are reduced by it afterwards:
        // deleting a row of -30.50 gives fen -3050 and addToTotals(0, -3050), lowering the
        // expense.
        const QVariant amount = m_db.scalar(QStringLiteral("SELECT 金额 FROM zj WHERE \"ID\" = ?"), {id});
        m_db.deleteRow(QStringLiteral("zj"), id);  // refuses a row that is gone
        const Fen fen = storedFen(amount.toDouble());
        addToTotals(fen > 0 ? -fen : 0, fen < 0 ? fen : 0);
    });
    announce();
}

void FundsLedger::changeAmount(qint64 id, Money signedAmount)
{
    // The sign is split off so checked, which refuses negatives, tests only the size: -12.34 is
    // checked as 12.34 and stored as -1234 fen.
    const Fen fen = signedAmount.fen() < 0 ? -checked(-signedAmount) : checked(signedAmount);
    m_db.transaction([&] {
        m_db.lock(Lock::Funds);
        const QVariant old = m_db.scalar(QStringLiteral("SELECT 金额 FROM zj WHERE \"ID\" = ?"), {id});
        m_db.updateRow(QStringLiteral("zj"), id, {{QStringLiteral("金额"), toYuan(fen)}});  // refuses a row that is gone
        const Fen was = storedFen(old.toDouble());
        const auto income = [](Fen f) { return f > 0 ? f : 0; };
        const auto expense = [](Fen f) { return f < 0 ? -f : 0; };
        // Moves both totals by the change in each part: from -30.50 to +20.00 gives income +2000
        // and expense -3050.
        addToTotals(income(fen) - income(was), expense(fen) - expense(was));
    });
    announce();
}

}  // namespace arv
