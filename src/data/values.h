#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace arv {

// The one short date format of the system, whatever the locale says.
inline constexpr const char* kDateFormat = "yyyy-MM-dd";
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Up to 15 significant digits, no trailing zeros, no thousands separator.
QString formatGeneral(double value);
// The value a 15-digit text of it reads back as; amounts are stored this way.
double roundGeneral(double value);
// "0.00" for per-mu and per-unit costs.
QString formatFixed2(double value);
// Figures taken in single precision before a stock or cost change.
inline float single(double value) { return static_cast<float>(value); }
// Delphi's Round: half to even.
qint64 roundHalfEven(double value);

// Strict number parsing: optional sign, digits, at most one point; blanks around are ignored.
std::optional<double> parseNumber(const QString& text);
std::optional<qint64> parseInteger(const QString& text);

QString dateText(const QDate& date);
QString dateTimeText(const QDateTime& dateTime);
// Accepts yyyy-M-d (also with '/' or '.') optionally followed by H:m[:s].
std::optional<QDateTime> parseDateTime(const QString& text);
// The same, as a date and a time of day, without making a local date-time
// (which asks the time zone): for checking many stored values.
bool parseDateParts(const QString& text, QDate* date, QTime* time);
std::optional<QDate> parseDate(const QString& text);

// Dates the account sets hold: 1753-01-01 to 9999-12-31.
inline constexpr int kFirstYear = 1753;
inline constexpr int kLastYear = 9999;
bool dateInRange(const QDate& date);
// Refuses (Refused, naming the field where one is given) a date outside that
// range before it reaches the engine; filters call it on their bounds.
void checkDateParameter(const QDate& date, const QString& field = {});

// How a stored value is shown in grids and print-outs: dates without a time
// of day show the date only, numbers in the general format, NULL as empty.
QString displayText(const QVariant& value);

}  // namespace arv
