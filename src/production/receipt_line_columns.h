/*
 * Builds the thirteen grid columns of a material receipt line, each first titled with its own
 * field name, for the planting and work-record screens' stock lists. A caller can retitle any
 * field through `titles`.
 */
#pragma once
#include <QHash>
#include <QList>

#include "widgets/row_set_model.h"

namespace arv {

// The columns of a material receipt line as the planting and work-record
// screens list their stock, amounts right-aligned; `titles` gives a field
// another title.
inline QList<GridColumn> receiptLineColumns(const QHash<QString, QString>& titles = {})
{
    // Only quantity, unit price and amount get this alignment; the other ten columns keep
    // GridColumn's default.
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<GridColumn> columns = {{QStringLiteral("入库单号"), QStringLiteral("入库单号")},
                                 {QStringLiteral("供应商名称"), QStringLiteral("供应商名称")},
                                 {QStringLiteral("商品类型"), QStringLiteral("商品类型")},
                                 {QStringLiteral("商品名称"), QStringLiteral("商品名称")},
                                 {QStringLiteral("商品规格"), QStringLiteral("商品规格")},
                                 {QStringLiteral("商品数量"), QStringLiteral("商品数量"), right},
                                 {QStringLiteral("商品单位"), QStringLiteral("商品单位")},
                                 {QStringLiteral("商品单价"), QStringLiteral("商品单价"), right},
                                 {QStringLiteral("金额"), QStringLiteral("金额"), right},
                                 {QStringLiteral("入库时间"), QStringLiteral("入库时间")},
                                 {QStringLiteral("经办人"), QStringLiteral("经办人")},
                                 {QStringLiteral("保质期至"), QStringLiteral("保质期至")},
                                 {QStringLiteral("备注"), QStringLiteral("备注")}};
    // A field missing from `titles` keeps its own name as its title, so titles {金额: 总价} retitles
    // only the amount column and leaves the other twelve as they are.
    for (GridColumn& c : columns) c.title = titles.value(c.field, c.title);
    return columns;
}

}  // namespace arv
