#pragma once
#include <QDateTime>

#include "data/row_set.h"
#include "report_layout.h"

namespace arv::report {

// The sales voucher "产品销售单" (A4 landscape): a ruled table over the rows
// of one sales voucher (ProductSaleService::voucherRows), the sums of 数量,
// 金额 and 未结金额, the sale day and "制单人：" with `user`.
Report salesVoucher(const RowSet &rows, const QString &user, const QDateTime &printedAt);

}  // namespace arv::report
