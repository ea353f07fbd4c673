#pragma once
#include <QDateTime>

#include <memory>

#include "finance/funds_service.h"
#include "report_layout.h"

namespace arv::report {

// The funds detail report "资金明细汇总报表": one line per listed row (类型,
// 金额, 时间, 备注; other columns are ignored) under the range line of the last
// "查看明细", with the sum of the printed amounts. Rows are read as printed
// from any source with those columns.
Report fundsDetailPrintout(std::shared_ptr<const RowSource> rows, const QString &rangeLine,
                           const QDateTime &printedAt);

}  // namespace arv::report
