#pragma once
#include <QString>
#include <QVariantList>

#include "data/engine.h"
#include "data/paged_list.h"
#include "finance/funds_service.h"

namespace arv {

// The rows of zj a funds filter selects: a condition (empty for all) and its
// parameters. Kind All keeps both signs.
struct FundsWhere {
    QString sql;  // " WHERE …" or empty
    QVariantList params;
};
FundsWhere fundsWhere(const FundsFilter& filter, FundsKind kind);

// The funds screen's list ("ID", 类型, 金额, 时间, 备注), read page by page:
// every row newest first (showing the screen) …
ListQuery fundsListQuery();
// … or the rows of a 查看明细 filter, newest 时间 first.
ListQuery fundsListQuery(const FundsFilter& filter);

}  // namespace arv
