#pragma once
#include <QDateTime>

#include "data/row_set.h"
#include "report_layout.h"

namespace arv::report {

// The material receipt voucher "生产资料入库单" over the lines of one voucher
// (sprk rows): head from the first line, one ruled line per row, the sums of
// quantity and amount and "制单人：" `user`. Printed also without rows.
Report materialReceiptVoucher(const RowSet &lines, const QString &user, const QDateTime &printedAt);

// The material issue voucher "生产资料出库单" over the rows of one issue voucher (spck rows).
Report materialIssueVoucher(const RowSet &issues, const QString &user, const QDateTime &printedAt);

// The material stock report "生产资料库存报表" over the summed stock rows
// (supplier, type, name, spec, quantity, unit, price, amount, expiry).
Report materialStockReport(const RowSet &stock, const QString &user, const QDateTime &printedAt);

}  // namespace arv::report
