#pragma once
#include <QDateTime>

#include "finance/funds_service.h"
#include "report_layout.h"

namespace arv::report {

// The funds summary report "资金汇总报表": income lines, then expense lines,
// each under its own headings, and the three totals.
Report fundsSummaryPrintout(const FundsSummary &summary, const QDateTime &printedAt);

}  // namespace arv::report
