#pragma once
#include "report_layout.h"

#include "data/values.h"

namespace arv::report {

// The system's number formats (general, "0.00") come from the data layer, so
// print-outs and grids show a value alike.
using arv::formatFixed2;
using arv::formatGeneral;

// Reads a number from a numeric value or a number text; false for anything else.
bool toNumber(const QVariant &value, double *out);
// The printed text of a value; empty for a null value. Auto prints a value as
// the grids show it.
QString formatValue(const QVariant &value, ValueFormat format);

}  // namespace arv::report
