/*
 * Turns cell values into report text and supports number totals: formatValue chooses by
 * ValueFormat, using toNumber to accept numeric types or numeric text and falling back to the
 * value's own text, while shownDecimals and roundedTotal let a total be rounded to the most
 * decimals its summands showed.
 */
#include "value_format.h"

#include "data/money.h"

#include <cmath>

namespace arv::report {

namespace {

bool isNumericType(const QVariant &v)
{
    // Only integer and floating types count; bool, text and dates are not numbers here.
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString stampText(const QVariant &value, bool withTime)
{
    if (value.typeId() == QMetaType::QDate) {
        // A date alone is taken at midnight.
        const QDateTime stamp(value.toDate(), QTime(0, 0));
        return withTime ? arv::dateTimeText(stamp) : arv::dateText(stamp.date());
    }
    if (value.typeId() == QMetaType::QDateTime)
        return withTime ? arv::dateTimeText(value.toDateTime()) : arv::dateText(value.toDateTime().date());
    // Stored time stamps are already text in the canonical form.
    const QString text = value.toString().trimmed();
    if (!withTime)
        return text.left(10);
    // A 10-character date gains a midnight time; longer text is kept as it is.
    return text.size() == 10 ? text + QStringLiteral(" 00:00:00") : text;
}

}  // namespace

int shownDecimals(double value)
{
    // Whole values below 1e15 show no decimals; exponent text counts as 15, the most.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return 0;
    const QString text = formatGeneral(value);
    if (text.contains(QLatin1Char('e')))
        return 15;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

double roundedTotal(double sum, int decimals)
{
    if (decimals >= 15)
        return arv::roundGeneral(sum);
    const double scale = std::pow(10.0, decimals);
    // For example 0.1 + 0.2 summed at 1 decimal: round(3.0000000000000004) / 10 = 0.3.
    const double rounded = std::round(sum * scale) / scale;
    // If the scaled sum overflows, the unrounded sum is used.
    return arv::roundGeneral(std::isfinite(rounded) ? rounded : sum);
}

bool toNumber(const QVariant &value, double *out)
{
    if (isNumericType(value)) {
        *out = value.toDouble();
        return true;
    }
    // Other types, such as dates or bools, are not parsed, and out is left untouched.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return false;
    const std::optional<double> number = arv::parseNumber(value.toString());
    if (number)
        *out = *number;
    return number.has_value();
}

QString formatValue(const QVariant &value, ValueFormat format)
{
    // Null or invalid values print as nothing in every format.
    if (!value.isValid() || value.isNull())
        return {};
    double number = 0;
    switch (format) {
    case ValueFormat::Date:
        return stampText(value, false);
    case ValueFormat::DateTime:
        return stampText(value, true);
    case ValueFormat::Fixed2:
        // Under Fixed2 or Money, a value that is not a number prints its raw text.
        return toNumber(value, &number) ? formatFixed2(number) : value.toString();
    case ValueFormat::Money:
        return toNumber(value, &number) ? arv::moneyShown(number) : value.toString();
    case ValueFormat::General:
        if (toNumber(value, &number))
            return formatGeneral(number);
        // Under General, text that is not a number falls through to displayText, as Auto does.
        break;
    case ValueFormat::Auto:
        break;
    }
    return arv::displayText(value);
}

}  // namespace arv::report
