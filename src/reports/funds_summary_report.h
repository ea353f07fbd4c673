#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include "report_layout.h"

namespace arv::report {

struct FundsSummaryContent {
    QString rangeLine;
    QList<QPair<QString, double>> income;   // 类型 and its sum, in print order
    QList<QPair<QString, double>> expense;  // negative sums
    double incomeTotal = 0;
    double expenseTotal = 0;  // negative
};

// The funds summary report "资金汇总报表": income lines, then expense lines,
// each under its own headings, and the three totals.
Report fundsSummaryReport(const FundsSummaryContent& content, const QDateTime& printedAt);

}  // namespace arv::report
