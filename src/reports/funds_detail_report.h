#pragma once
#include <QDateTime>
#include <QString>

#include "data/row_set.h"
#include "report_layout.h"

namespace arv::report {

// The funds detail report "资金明细汇总报表": the funds screen's rows as
// filtered (类型, 金额, 时间, 备注; other columns are ignored) under the range
// line of the last "查看明细", with the sum of the printed amounts.
Report fundsDetailReport(const RowSet& rows, const QString& rangeLine, const QDateTime& printedAt);

}  // namespace arv::report
