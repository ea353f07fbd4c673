#pragma once
#include "report_layout.h"

namespace arv::report {

// Up to 15 significant digits, no trailing zeros, no thousands separator;
// an exponent ("1E20") only where the digits would not fit.
QString formatGeneral(double value);
// "0.00", halves rounded away from zero on the 15-digit decimal value.
QString formatFixed2(double value);
// Reads a number from a numeric value or a number text; false for anything else.
bool toNumber(const QVariant &value, double *out);
// The printed text of a value; empty for a null value.
QString formatValue(const QVariant &value, ValueFormat format);

}  // namespace arv::report
