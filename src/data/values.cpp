/*
 * Converts numbers and dates between stored values and the fixed texts the system shows and
 * accepts. Formatting uses the locale-independent QString::number and fixed date patterns. Parsing
 * matches the whole trimmed text against a regular expression before converting, so exponents,
 * separators or partial text give nullopt. parseDateTime and parseDate build on parseDateParts,
 * and displayText picks a formatter by the QVariant's type.
 */
#include "data/values.h"

#include "data/errors.h"

#include <QRegularExpression>
#include <cmath>

namespace arv {

QString formatGeneral(double value)
{
    if (std::isnan(value) || std::isinf(value)) return QString::number(value);
    if (value == 0) return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    // Avoid exponent notation for ordinary magnitudes, as the general format does.
    if (text.contains(QLatin1Char('e'))) {
        const double mag = std::fabs(value);
        // Only magnitudes from 1e-5 up to below 1e15 are rewritten; others keep the exponent.
        // Example: for 1.5e-5, floor(log10) is -5, so digitsBeforePoint is -4 and decimals is 19.
        // The fixed text 0.0000150000000000000 is then trimmed to 0.000015.
        if (mag >= 1e-5 && mag < 1e15) {
            const int digitsBeforePoint = int(std::floor(std::log10(mag))) + 1;
            const int decimals = std::max(0, 15 - digitsBeforePoint);
            text = QString::number(value, 'f', decimals);
            if (text.contains(QLatin1Char('.'))) {
                while (text.endsWith(QLatin1Char('0'))) text.chop(1);
                if (text.endsWith(QLatin1Char('.'))) text.chop(1);
            }
        }
    }
    return text;
}

// The double is rounded through a 15-significant-digit text, e.g. 0.1+0.2 (0.30000000000000004)
// reads back as 0.3.
double roundGeneral(double value) { return QString::number(value, 'g', 15).toDouble(); }

QString formatFixed2(double value)
{
    QString text = QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00")) text.remove(0, 1);  // no negative zero
    return text;
}

// std::nearbyint uses the current rounding mode, which by default rounds halves to even: 2.5 gives
// 2, 3.5 gives 4.
qint64 roundHalfEven(double value) { return qint64(std::nearbyint(value)); }

std::optional<double> parseNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<qint64> parseInteger(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?\d+$)"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString dateText(const QDate& date) { return date.toString(QLatin1String(kDateFormat)); }

QString dateTimeText(const QDateTime& dateTime)
{
    return dateTime.toString(QLatin1String(kDateTimeFormat));
}

bool parseDateParts(const QString& text, QDate* date, QTime* time)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?)?$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const QDate d(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if (!d.isValid()) return false;
    QTime t(0, 0, 0);
    // Hour and minute come together or not at all. Without them the time is midnight, seconds
    // default to 0, and a fraction of a second is matched but dropped.
    if (m.hasCaptured(4) && !m.capturedView(4).isEmpty()) {
        t = QTime(m.capturedView(4).toInt(), m.capturedView(5).toInt(),
                  m.capturedView(6).isEmpty() ? 0 : m.capturedView(6).toInt());
        if (!t.isValid()) return false;
    }
    *date = d;
    *time = t;
    return true;
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    QDate d;
    QTime t;
    if (!parseDateParts(text, &d, &t)) return std::nullopt;
    return QDateTime(d, t);
}

std::optional<QDate> parseDate(const QString& text)
{
    const auto dt = parseDateTime(text);
    if (!dt) return std::nullopt;
    return dt->date();
}

bool dateInRange(const QDate& date)
{
    return date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear;
}

void checkDateParameter(const QDate& date, const QString& field)
{
    if (dateInRange(date)) return;
    const QString range = QStringLiteral("%1-01-01 至 %2-12-31").arg(kFirstYear).arg(kLastYear);
    throw Refused(field.isEmpty() ? QStringLiteral("日期超出范围，只能是 %1 之间的日期！").arg(range)
                                  : QStringLiteral("“%1”超出范围，只能是 %2 之间的日期！").arg(field, range));
}

QString displayText(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatGeneral(value.toDouble());
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight shows as its date alone in yyyy-MM-dd; any other time
        // shows in full.
        return dt.time() == QTime(0, 0) ? dateText(dt.date()) : dateTimeText(dt);
    }
    case QMetaType::QString: {
        const QString s = value.toString();
        // Stored time stamps: a midnight shows as the date alone.
        static const QRegularExpression stamp(
            QStringLiteral(R"(^\d{4}-\d{2}-\d{2} 00:00:00$)"));
        // The size test skips the regex for most texts; only an exact 19-character midnight stamp
        // is cut to its first 10 characters.
        if (s.size() == 19 && stamp.match(s).hasMatch()) return s.left(10);
        return s;
    }
    default:
        return value.toString();
    }
}

}  // namespace arv
