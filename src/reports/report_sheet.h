#pragma once
#include "report_engine.h"

namespace arv::report {

// A print-out as one table for a spreadsheet: the detail fields of its
// sections as columns (left to right), titled by the column-header labels
// above them, every row, and a sums row under each section with sums of its
// own and under the last for the print-out's totals. Money and "0.00" fields
// (and money columns by their name) are numbers with two decimals, dates are dates; a field with a formatter of
// its own is written as printed.
//
// Writes it through the sheet writer to `path` (.xlsx, or CSV for .csv), the
// sheet named after the print-out. False when `progress` cancelled (no file
// is left); throws Refused when the file cannot be written or the print-out
// has no table.
bool writeReportSheet(const Report &report, const QString &path, const LayoutProgress &progress = {});

}  // namespace arv::report
