#pragma once
#include <QDate>
#include <QString>

namespace arv {

class Db;

struct FundsTotals {
    double income = 0;   // sum of the positive amounts
    double expense = 0;  // minus the sum of the negative ones
    double balance() const { return income - expense; }
};

// The outcome of a booking; nothing is written when it is not booked.
struct Booking {
    bool booked = false;
    qint64 id = -1;  // zj.ID of the new row
};

// The funds ledger zj. Every screen that books money goes through here; no
// other code inserts into zj. Each step joins the caller's transaction when
// there is one, else runs in its own.
class FundsLedger {
public:
    explicit FundsLedger(Db& db) : m_db(db) {}

    static QString overBalanceMessage() { return QStringLiteral("超出结余资金，无法出账！"); }

    FundsTotals totals() const;
    // Totals of the rows with day in [from, to] (both included).
    FundsTotals totals(const QDate& from, const QDate& to) const;

    // The balance is read under the ledger lock and the expense (stored
    // negative) is inserted only when balance − amount ≥ 0.
    Booking bookCheckedExpense(const QString& type, double amount, const QDate& day, const QString& remark);
    // An expense booked without the balance check (purchases, land rent).
    Booking bookExpense(const QString& type, double amount, const QDate& day, const QString& remark);
    Booking bookIncome(const QString& type, double amount, const QDate& day, const QString& remark);
    // Deletes exactly this row (an error when it is gone).
    void deleteEntry(qint64 id);

private:
    qint64 insert(const QString& type, double signedAmount, const QDate& day, const QString& remark);

    Db& m_db;
};

}  // namespace arv
