#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace arv {

// Money is counted in whole fen (hundredths of a yuan). Every amount written,
// every sum, balance check and balance line is an integer number of fen, so
// 100.1 + 200.2 equals 300.3 exactly. Amounts are stored as fen / 100.0.
using Fen = qint64;

// The largest single amount accepted, in yuan.
inline constexpr double kMaxYuan = 1e12;

// The amount in fen of a typed or computed amount in yuan. Refuses (Refused,
// with `field` leading the message when given) a non-number, a negative amount,
// an amount above kMaxYuan and one with more than two decimals.
Fen toFen(double yuan, const QString& field = {});
// The same for a typed text (an empty text is refused as not a number).
Fen parseFen(const QString& text, const QString& field = {});
// The fen of a value already stored (no checks; rounded to the nearest fen).
Fen storedFen(double yuan);
// What is stored and shown for an amount in fen.
inline double toYuan(Fen fen) { return double(fen) / 100.0; }
// An amount in the general number format ("300.3", "0", "-12.5"): for texts
// that are parsed back (inputs, amounts handed to a service), never for display.
QString moneyText(Fen fen);
// Money as it is shown (lists, labels, messages, print-outs, exports): exactly
// two decimals ("800.00", "300.30", "-12.50"), from the whole fen.
QString moneyFixedText(Fen fen);
// The same for a stored or computed value in yuan, rounded to the fen.
QString moneyShown(double storedYuan);
// A stored value of a money column as shown: a number as money, anything
// else (NULL, a text) as any stored value shows.
QString moneyValueText(const QVariant& stored);
// Whether a column holds money (amounts, costs per unit, rent, wages and
// deductions): lists show it with two decimals.
bool isMoneyField(const QString& column);
// Whether a stored value is a number (not text, not NULL).
bool isNumberValue(const QVariant& value);
// SQL expression: the fen of a stored amount column, for sums in the engine.
QString fenSql(const QString& column);

// An amount of money in whole fen, as the funds ledger takes it: made from
// fen, or from yuan only through the money rule (fromYuan refuses what toFen
// refuses). A double never becomes Money by itself, so yuan cannot be passed
// where fen are meant or the other way round.
class Money {
public:
    static constexpr Money fromFen(Fen fen) { return Money(fen); }
    static Money fromYuan(double yuan, const QString& field = {}) { return Money(toFen(yuan, field)); }
    constexpr Fen fen() const { return m_fen; }
    double yuan() const { return toYuan(m_fen); }
    constexpr Money operator-() const { return Money(-m_fen); }

private:
    explicit constexpr Money(Fen fen) : m_fen(fen) {}
    Fen m_fen = 0;
};

// The refusal texts (without the field).
QString notAMoneyAmountMessage();
QString negativeAmountMessage();
QString amountTooLargeMessage();
QString tooManyDecimalsMessage();

}  // namespace arv
