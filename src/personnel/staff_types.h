#pragma once
#include "data/name_list_service.h"

namespace arv {

// 职工类型设置: the staff types employees are given (table rylx); needs the
// personnel permission.
inline const NameList& staffTypes()
{
    static const NameList list{
        .table = QStringLiteral("rylx"),
        .column = QStringLiteral("人员类型"),
        .right = Right::Personnel,
        .emptyMessage = QStringLiteral("请输入职工类型！"),
        .existsMessage = QStringLiteral("要增加的类型已经存在，请重新输入'职工类型'！"),
        .noRowMessage = QStringLiteral("请选择一条记录了！"),
        .emptyCheckFirst = false,
        .objectName = QStringLiteral("staffTypeScreen"),
        .caption = QStringLiteral("职工类型设置"),
        .inputLabel = QStringLiteral("请输入职工类型："),
        .exitCaption = QStringLiteral("退出"),
    };
    return list;
}

}  // namespace arv
