#pragma once
// The funds ledger (zj) as a paged list and a grid's columns for it: the
// list the grid and export tests read.
#include <QDate>
#include <memory>

#include "data/db.h"
#include "data/paged_list.h"
#include "widgets/list_grid.h"

namespace arv::test {

// zj as a paged list, newest first.
inline std::shared_ptr<PagedList> zjList(Db& db)
{
    ListQuery q;
    q.from = QStringLiteral("zj");
    q.fields = {{QStringLiteral("ID"), QStringLiteral("zj.\"ID\""), {}, ListFieldKind::Number, false},
                {QStringLiteral("类型"), QStringLiteral("zj.类型"), {}, ListFieldKind::Text, true},
                {QStringLiteral("金额"), QStringLiteral("zj.金额"), {}, ListFieldKind::Number, true},
                {QStringLiteral("备注"), QStringLiteral("zj.备注"), {}, ListFieldKind::Text, true}};
    q.keyField = QStringLiteral("ID");
    q.order = {{QStringLiteral("ID"), false}};
    return std::make_shared<PagedList>(db, q);
}

inline qint64 addRow(Db& db, const QString& type, double amount, const QString& remark)
{
    return db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), type},
                                            {QStringLiteral("金额"), amount},
                                            {QStringLiteral("时间"), QDate(2024, 5, 1)},
                                            {QStringLiteral("备注"), remark}});
}

inline QList<GridColumn> zjColumns()
{
    return {{QStringLiteral("类型"), QStringLiteral("资金来源/用途")},
            {QStringLiteral("金额"), QStringLiteral("金额"), Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("备注"), QStringLiteral("备注")}};
}

}  // namespace arv::test
