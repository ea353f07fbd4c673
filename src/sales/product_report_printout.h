#pragma once
#include <QDateTime>

#include <memory>

#include "report_layout.h"
#include "row_source.h"

namespace arv::report {

// One column of a ruled table: a framed heading and a framed value cell.
struct RuledColumn {
    QString heading;
    QString field;
    double width;    // mm
    bool sum = false;     // summed in the summary band
    bool wrap = false;    // the value wraps over several lines
    double pointSize = 9;
    bool money = false;   // shown with two decimals; its sum adds whole fen
};

// Adds the headings (bold) to the column header and the value cells to the
// detail band; returns the x where each column starts, for sums placed under them.
QList<double> addRuledColumns(Report &report, const QList<RuledColumn> &columns, double rowHeight);
// Adds the framed sums of the summed columns to the summary band at `top`,
// with a bold `label` over the columns before the first sum.
void addRuledSums(Report &report, const QList<RuledColumn> &columns, const QString &label, double top,
                  double rowHeight);

// "产品库存报表" (A4 portrait): one ruled line per stock line (产品类型, 名称,
// 加工后名称, 数量, 单位, 等级, 规格, 成本价, 保质期至 as "到期时间"), the sum of
// 数量 after "合计数量（件）：", page numbers and "制表：" with the user. Rows
// without a 成本价 column print an empty cost column.
Report productStockReport(std::shared_ptr<const RowSource> rows, const QString &user, const QDateTime &printedAt);

// "产品销售报表" (A4 landscape): the range line "时间区间：…", one ruled line
// per sale, the sums of 数量, 金额 and 未结金额 after "合计：", page numbers and
// "制表：" with the user.
Report productSalesReport(std::shared_ptr<const RowSource> rows, const QString &rangeText, const QString &user,
                          const QDateTime &printedAt);

}  // namespace arv::report
