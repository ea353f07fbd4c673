#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "data/money.h"

namespace arv {

class Db;
class DataEvents;
struct Session;

struct FundsTotals {
    Fen incomeFen = 0;   // sum of the positive amounts
    Fen expenseFen = 0;  // minus the sum of the negative ones
    double income = 0;   // the same in yuan
    double expense = 0;

    static FundsTotals of(Fen incomeFen, Fen expenseFen);
    Fen balanceFen() const { return incomeFen - expenseFen; }
    double balance() const { return toYuan(balanceFen()); }
    bool operator==(const FundsTotals& o) const { return incomeFen == o.incomeFen && expenseFen == o.expenseFen; }
};

// The outcome of a booking; nothing is written when it is not booked.
struct Booking {
    bool booked = false;
    qint64 id = -1;  // zj.ID of the new row
};

// What `arvctl check` found.
struct FundsCheck {
    FundsTotals kept;    // the running totals before the check
    FundsTotals ledger;  // the sums of the ledger
    bool repaired = false;
};

// The funds ledger zj: the one entry point for every area that books money;
// no other code writes zj. Each step joins the caller's transaction when
// there is one, else runs in its own. Made from a session, it announces each
// write to the session's open screens (DataEvents::ledgerWritten) itself.
//
// The income and expense totals are kept in arv_state and changed in the same
// locked transaction as every write, so the balance check reads two values
// instead of summing the ledger. Amounts follow the money rule (whole fen);
// a negative, non-finite or too large amount is refused (Refused) before
// anything is written.
class FundsLedger {
public:
    explicit FundsLedger(Db& db) : m_db(db) {}
    explicit FundsLedger(Session& session);

    static QString overBalanceMessage() { return QStringLiteral("超出结余资金，无法出账！"); }

    // The kept totals of the whole ledger.
    FundsTotals totals();
    // Sums of the rows with day in [from, to] (both included).
    FundsTotals totals(const QDate& from, const QDate& to) const;
    // Sums of the whole ledger, computed from its rows.
    FundsTotals ledgerTotals() const;
    // Counts every write; a screen that showed the ledger at one count knows it changed.
    qint64 writeCount();

    // The balance is read under the ledger lock and the expense (stored
    // negative) is inserted only when balance − amount ≥ 0.
    Booking bookCheckedExpense(const QString& type, Money amount, const QDate& day, const QString& remark);
    // An expense booked without the balance check (purchases, land rent).
    Booking bookExpense(const QString& type, Money amount, const QDate& day, const QString& remark);
    Booking bookIncome(const QString& type, Money amount, const QDate& day, const QString& remark);
    // Refuses (before the caller writes anything) a type or remark too long
    // for the ledger.
    void checkTexts(const QString& type, const QString& remark) const;
    // The entries with this remark and signed amount whose day lies in
    // [from, to) (another area finds the entries it booked), in booking order.
    QList<qint64> entriesWith(const QString& remark, Fen signedFen, const QDate& from, const QDate& to) const;
    // Whether an entry with this remark was booked on a day in [from, to).
    bool hasEntry(const QString& remark, const QDate& from, const QDate& to) const;
    // Deletes exactly this row (an error when it is gone).
    void deleteEntry(qint64 id);
    // Sets the signed amount of exactly this row (an error when it is gone);
    // its size follows the money rule, its sign is kept as given.
    void changeAmount(qint64 id, Money signedAmount);

    // Sets the kept totals from the ledger's rows (after a restore, an import
    // or any write to zj that does not come through here).
    FundsTotals recomputeTotals();
    // Compares the kept totals with the ledger's sums and repairs them.
    FundsCheck check();

private:
    qint64 insert(const QString& type, Fen signedFen, const QDate& day, const QString& remark);
    // Adds to the kept totals; recomputes them when they are missing.
    void addToTotals(Fen incomeDelta, Fen expenseDelta);
    // The kept totals under the lock; recomputed when missing.
    FundsTotals lockedTotals();

    // Refuses an amount below 0 or above the ceiling before anything is written.
    static Fen checked(Money amount);
    void announce();

    Db& m_db;
    DataEvents* m_events = nullptr;
};

}  // namespace arv
