#include "value_format.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace arv::report {

namespace {

// The value as 15 significant decimal digits and the exponent of the first one.
void decimalDigits(double value, QString *digits, int *exponent)
{
    const QString e = QString::number(std::fabs(value), 'e', 14);  // d.ddddddddddddddde±x
    const qsizetype ePos = e.indexOf(u'e');
    *digits = e.left(ePos).remove(u'.');
    *exponent = e.mid(ePos + 1).toInt();
}

bool isNumericType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString dateText(const QVariant &value, bool withTime)
{
    const QString fmt = withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd");
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + (withTime ? QStringLiteral(" 00:00:00") : QString());
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(fmt);
    // Stored time stamps are already text in the canonical form.
    const QString text = value.toString().trimmed();
    if (!withTime)
        return text.left(10);
    return text.size() == 10 ? text + QStringLiteral(" 00:00:00") : text;
}

}  // namespace

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0.0)
        return QStringLiteral("0");
    QString digits;
    int exp = 0;
    decimalDigits(value, &digits, &exp);
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    if (exp >= 15 || exp < -5) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += u'.' + digits.mid(1);
        return sign + mantissa + u'E' + QString::number(exp);
    }
    QString out;
    if (exp < 0) {
        out = QStringLiteral("0.") + QString(-exp - 1, u'0') + digits;
    } else if (digits.size() <= exp + 1) {
        out = digits + QString(exp + 1 - digits.size(), u'0');
    } else {
        out = digits.left(exp + 1) + u'.' + digits.mid(exp + 1);
    }
    return sign + out;
}

QString formatFixed2(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString digits;
    int exp = 0;
    decimalDigits(value, &digits, &exp);
    // The value times 100 has exp + 3 integer digits; the next digit decides the rounding.
    const int keep = exp + 3;
    if (keep < 0)
        return QStringLiteral("0.00");
    QString cents = keep <= digits.size() ? digits.left(keep) : digits + QString(keep - digits.size(), u'0');
    const bool roundUp = keep < digits.size() && digits.at(keep) >= u'5';
    if (cents.isEmpty())
        cents = QStringLiteral("0");
    if (roundUp) {
        int i = int(cents.size()) - 1;
        for (; i >= 0 && cents[i] == u'9'; --i)
            cents[i] = u'0';
        if (i < 0)
            cents.prepend(u'1');
        else
            cents[i] = QChar(cents[i].unicode() + 1);
    }
    if (cents.size() < 3)
        cents = QString(3 - cents.size(), u'0') + cents;
    const bool zero = std::all_of(cents.cbegin(), cents.cend(), [](QChar c) { return c == u'0'; });
    const QString sign = value < 0 && !zero ? QStringLiteral("-") : QString();
    return sign + cents.left(cents.size() - 2) + u'.' + cents.right(2);
}

bool toNumber(const QVariant &value, double *out)
{
    if (isNumericType(value)) {
        *out = value.toDouble();
        return true;
    }
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return false;
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    if (ok)
        *out = v;
    return ok;
}

QString formatValue(const QVariant &value, ValueFormat format)
{
    if (!value.isValid() || value.isNull())
        return {};
    double number = 0;
    switch (format) {
    case ValueFormat::Date:
        return dateText(value, false);
    case ValueFormat::DateTime:
        return dateText(value, true);
    case ValueFormat::Fixed2:
        return toNumber(value, &number) ? formatFixed2(number) : value.toString();
    case ValueFormat::General:
        if (toNumber(value, &number))
            return formatGeneral(number);
        break;
    case ValueFormat::Auto:
        break;
    }
    if (isNumericType(value))
        return formatGeneral(value.toDouble());
    if (value.typeId() == QMetaType::QDate)
        return dateText(value, false);
    if (value.typeId() == QMetaType::QDateTime)
        return dateText(value, true);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

}  // namespace arv::report
