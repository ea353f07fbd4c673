/*
 * Converts between yuan and whole fen, checks typed amounts, formats money for input and display,
 * and builds the SQL for summing stored amounts. toFen is the gate for new amounts. storedFen
 * reads back stored values without checks, and moneyShown formats through it so that shown rows
 * agree with totals.
 */
#include "data/money.h"

#include <QStringList>
#include <cmath>

#include "data/errors.h"
#include "data/values.h"

namespace arv {

QString notAMoneyAmountMessage() { return QStringLiteral("金额不是有效的数字！"); }
QString negativeAmountMessage() { return QStringLiteral("金额不能是负数！"); }
QString amountTooLargeMessage() { return QStringLiteral("金额不能超过1000000000000元！"); }
QString tooManyDecimalsMessage() { return QStringLiteral("金额最多只能有两位小数（精确到分）！"); }

namespace {
[[noreturn]] void refuse(const QString& field, const QString& message)
{
    throw Refused(field.isEmpty() ? message : field + QStringLiteral("：") + message);
}
}  // namespace

Fen toFen(double yuan, const QString& field)
{
    if (!std::isfinite(yuan)) refuse(field, notAMoneyAmountMessage());
    if (yuan < 0) refuse(field, negativeAmountMessage());
    if (yuan > kMaxYuan) refuse(field, amountTooLargeMessage());
    const double scaled = yuan * 100.0;
    const double whole = std::round(scaled);
    // 300.3 * 100 is 30029.999999999996: within a rounding step of a whole fen.
    if (std::fabs(scaled - whole) > 1e-6 + std::fabs(scaled) * 1e-14) refuse(field, tooManyDecimalsMessage());
    return Fen(whole);
}

Fen parseFen(const QString& text, const QString& field)
{
    const std::optional<double> v = parseNumber(text);
    if (!v) refuse(field, notAMoneyAmountMessage());
    return toFen(*v, field);
}

Fen storedFen(double yuan)
{
    // A NaN or infinity read back counts as zero fen rather than failing.
    if (!std::isfinite(yuan)) return 0;
    // llround rounds halves away from zero, so 0.125 yuan gives 13 fen and -0.125 yuan gives -13.
    return Fen(std::llround(yuan * 100.0));
}

QString moneyText(Fen fen) { return formatGeneral(toYuan(fen)); }

QString moneyFixedText(Fen fen)
{
    // Digits from the integer fen, so no binary rounding can show.
    const Fen whole = (fen < 0 ? -fen : fen);
    // For example, -1250 fen gives "-", 12 and "50", which is "-12.50"; 5 fen gives "0.05".
    return QStringLiteral("%1%2.%3")
        .arg(fen < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(int(whole % 100), 2, 10, QLatin1Char('0'));
}

QString moneyShown(double storedYuan)
{
    // A NaN or infinity shows in the general format instead of becoming 0.00.
    if (!std::isfinite(storedYuan)) return formatGeneral(storedYuan);
    // The same fen every sum counts (storedFen), so shown rows add up to the shown total.
    return moneyFixedText(storedFen(storedYuan));
}

QString moneyValueText(const QVariant& stored)
{
    return isNumberValue(stored) ? moneyShown(stored.toDouble()) : displayText(stored);
}

bool isMoneyField(const QString& column)
{
    static const QStringList suffixes = {QStringLiteral("金额"), QStringLiteral("成本价"), QStringLiteral("租金"),
                                         QStringLiteral("工资"), QStringLiteral("扣款")};
    // This is a suffix match: any column whose name ends in one of these words counts.
    for (const QString& s : suffixes)
        if (column.endsWith(s)) return true;
    return false;
}

bool isNumberValue(const QVariant& value)
{
    // Only these numeric types count; a text holding digits is not a number here.
    if (!value.isValid() || value.isNull()) return false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString fenSql(const QString& column)
{
    // For column 金额 this gives CAST(ROUND(金额 * 100) AS bigint), so the engine sums integers.
    return QStringLiteral("CAST(ROUND(%1 * 100) AS bigint)").arg(column);
}

}  // namespace arv
