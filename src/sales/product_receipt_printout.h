#pragma once
#include <QDateTime>

#include "data/row_set.h"
#include "report_layout.h"

namespace arv::report {

// The product receipt voucher "产品入库单" (A4 landscape) over the rows of one
// voucher as ProductReceiptService::voucherRows gives them: voucher number,
// handler and receipt date of the first row, one ruled line per row, the sum
// of 数量 after "数量合计：" and "制单人：" with the user.
Report productReceiptVoucher(const RowSet &rows, const QString &user, const QDateTime &printedAt);

}  // namespace arv::report
