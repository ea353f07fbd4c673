#pragma once
#include "data/name_list_service.h"

namespace arv {

// 客户类型 (table khlx): the kinds of customer (wholesale, retail, ...) a
// customer is filed under; needs the customer permission.
inline const NameList& customerTypes()
{
    static const NameList list{
        .table = QStringLiteral("khlx"),
        .column = QStringLiteral("客户类型"),
        .right = Right::Customers,
        .emptyMessage = QStringLiteral("请输入客户类型！"),
        .existsMessage = QStringLiteral("要增加的类型已经存在，请重新输入！"),
        .noRowMessage = QStringLiteral("请选择一条记录了！"),
        .emptyCheckFirst = false,
        .objectName = QStringLiteral("customerTypeList"),
        .caption = QStringLiteral("客户单位类型、客户类型管理"),
        .group = QStringLiteral("编辑客户类型"),
        .inputLabel = QStringLiteral("请输入客户类型"),
        .exitCaption = QStringLiteral("退     出"),
        .addCaption = QStringLiteral("添加"),
        .onTop = false,
    };
    return list;
}

// 单位类型 (table dwlx): the kinds of company a customer works for. Its
// screen shows the customer types beside it.
inline const NameList& unitTypes()
{
    static const NameList list{
        .table = QStringLiteral("dwlx"),
        .column = QStringLiteral("单位类型"),
        .right = Right::Customers,
        .emptyMessage = QStringLiteral("请输入单位类型！"),
        .existsMessage = QStringLiteral("要增加的类型已经存在，请重新输入！"),
        .noRowMessage = QStringLiteral("请选择一条记录了！"),
        .emptyCheckFirst = false,
        .objectName = QStringLiteral("customerTypeScreen"),
        .caption = QStringLiteral("客户单位类型、客户类型管理"),
        .group = QStringLiteral("编辑客户单位类型"),
        .inputLabel = QStringLiteral("请输入单位类型"),
        .exitCaption = QStringLiteral("退     出"),
        .addCaption = QStringLiteral("添加"),
        .onTop = false,
        .beside = &customerTypes(),
    };
    return list;
}

}  // namespace arv
