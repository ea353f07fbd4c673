#pragma once
#include <QDateTime>
#include <QString>
#include <memory>

#include "report_layout.h"
#include "row_source.h"

namespace arv::report {

// "客户信息列表": one numbered block per customer of `rows` (kh columns by
// name), in their order; the title band names the range ("所有客户", ...).
// Printed also when there is no customer.
Report customerPrintout(std::shared_ptr<RowSource> rows, const QString& range, const QDateTime& printedAt);

}  // namespace arv::report
