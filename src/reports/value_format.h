#pragma once
#include "report_layout.h"

#include "data/money.h"
#include "data/values.h"

namespace arv::report {

// The system's number formats (general, "0.00") come from the data layer, so
// print-outs and grids show a value alike.
using arv::formatFixed2;
using arv::formatGeneral;

// Money prints as everywhere else: arv::moneyFixedText / arv::moneyShown.
using arv::moneyFixedText;
// Digits after the point of a number as printed in the general format.
int shownDecimals(double value);
// A total of quantities at the precision of the values it adds (`decimals`,
// their most shown decimals): 0.1 + 0.2 prints 0.3, never 0.30000000000000004.
double roundedTotal(double sum, int decimals);

// Reads a number from a numeric value or a number text; false for anything else.
bool toNumber(const QVariant &value, double *out);
// The printed text of a value; empty for a null value. Auto prints a value as
// the grids show it.
QString formatValue(const QVariant &value, ValueFormat format);

}  // namespace arv::report
