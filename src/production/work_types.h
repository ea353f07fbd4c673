#pragma once
#include "data/name_list_service.h"

namespace arv {

// 工作种类: the kinds of field work (table lggz) offered by the work records
// and the temporary-worker wages; needs the basic production data permission,
// which is what opens the screen.
inline const NameList& workTypes()
{
    static const NameList list{
        .table = QStringLiteral("lggz"),
        .column = QStringLiteral("工作"),
        .right = Right::ProductionData,
        .emptyMessage = QStringLiteral("请输入工作种类！"),
        .existsMessage = QStringLiteral("已经有同名工作种类，请勿重复增加！"),
        .noRowMessage = QStringLiteral("已经没有可删除的记录了！"),
        .emptyCheckFirst = true,
        .objectName = QStringLiteral("workTypeScreen"),
        .caption = QStringLiteral("工作种类"),
        .heading = QStringLiteral("与使用生产资料有关的工作请尽量细分!!!"),
        .headingHint = QStringLiteral("与使用生产资料有关的工种请尽量细分，如“施钾肥”，而不是“施肥”！"),
        .group = QStringLiteral("工作种类"),
        .inputLabel = QStringLiteral("名称"),
        .hint = QStringLiteral("与使用生产资料有关的工作请尽量细分，如“施钾肥”，而不是“施肥”！"),
        .exitCaption = QStringLiteral("退   出"),
        .gridWidth = 260,
        .gridHeight = 220,
        .minimizeButton = true,
        .showListAfterDuplicate = true,
    };
    return list;
}

}  // namespace arv
