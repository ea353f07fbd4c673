#pragma once
#include "page_model.h"
#include "report_layout.h"

namespace arv::report::sample {

// A ruled stock list: 编号, 名称, 类型, 数量, 金额, 备注 (the remark wraps).
DataTable stockData(int rows);
// Title, column header, detail, summary with the grand total and "制表：",
// page footer with the page sum, "第n页" and "共m页".
Report stockReport(const DataTable &data, Orientation orientation = Orientation::Portrait);

// The 编号 values printed in the detail rows of a page, top to bottom.
QList<int> idsOnPage(const Page &page);
// The 编号 cell of a row on a page, or nullptr.
const PageItem *idCell(const Page &page, int id);
// The amount of a row of stockData().
double amountOf(int id);

}  // namespace arv::report::sample
