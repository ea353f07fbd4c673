/*
 * Shared helpers over the material stock's receipt lines in sprk: a list query for picking a lot,
 * a read of one line by rid, the next issue number for spck, and a merge that adds quantity and
 * amount back onto a line. mergeIntoLine takes the stock lock and then reads through stockLine, so
 * its sums start from the line as it stands once the lock is held.
 */
#include "stock/stock_lines.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/list_fields.h"
#include "data/values.h"
#include "data/voucher.h"

namespace arv::stock {

namespace {
const QString kLines = QStringLiteral("sprk");
}

ListQuery stockLineListQuery(const QStringList& types, bool ofTypes)
{
    ListQuery q;
    q.from = kLines;
    QStringList terms;
    for (const QString& t : types) {
        terms << (ofTypes ? QStringLiteral("商品类型 = ?") : QStringLiteral("商品类型 <> ?"));
        q.params << t;
    }
    // With ofTypes true and no types, 1 = 0 matches nothing; with ofTypes false and no types there
    // is no where and every line is listed. Example: types A and B with false give (商品类型 <> ? AND
    // 商品类型 <> ?) OR 商品类型 IS NULL, because <> never matches a NULL type.
    if (ofTypes)
        q.where = terms.isEmpty() ? QStringLiteral("1 = 0") : terms.join(QStringLiteral(" OR "));
    else if (!terms.isEmpty())
        q.where = QStringLiteral("(%1) OR 商品类型 IS NULL").arg(terms.join(QStringLiteral(" AND ")));
    q.fields = {textField(QStringLiteral("入库单号")), textField(QStringLiteral("供应商名称")),
                textField(QStringLiteral("商品类型")), textField(QStringLiteral("商品名称")),
                textField(QStringLiteral("商品规格")), numberField(QStringLiteral("商品数量")),
                textField(QStringLiteral("商品单位")), numberField(QStringLiteral("商品单价")),
                numberField(QStringLiteral("金额")),   dateField(QStringLiteral("入库时间")),
                textField(QStringLiteral("经办人")),   dateField(QStringLiteral("保质期至")),
                textField(QStringLiteral("备注")),     rowKeyField()};
    q.keyField = QStringLiteral("rid");
    // The false flag gives the largest-quantity-first order the list promises.
    q.order = {{QStringLiteral("商品数量"), false}};
    return q;
}

std::optional<StockLine> stockLine(Db& db, qint64 key)
{
    const RowSet rs = db.select(
        QStringLiteral("SELECT 商品类型, 商品名称, 商品规格, 商品单位, 商品数量, 金额 FROM sprk WHERE rid = ?"), {key});
    if (rs.isEmpty()) return std::nullopt;
    StockLine l;
    l.key = key;
    l.type = rs.value(0, 0).toString().trimmed();
    l.name = rs.value(0, 1).toString().trimmed();
    l.spec = rs.value(0, 2).toString().trimmed();
    l.unit = rs.value(0, 3).toString().trimmed();
    l.quantity = rs.value(0, 4).toDouble();
    l.amount = rs.value(0, 5).toDouble();
    return l;
}

QString nextIssueNumber(Db& db, const QDate& today)
{
    return nextVoucherNumber(db, QStringLiteral("spck"), QStringLiteral("出库单号"), QStringLiteral("SPCK"), today);
}

void mergeIntoLine(Db& db, qint64 key, double quantity, double amount, const QString& goneMessage)
{
    // The lock comes before the read, so the values added to are the ones read while it is held.
    db.lock(Lock::Stock);
    const auto line = stockLine(db, key);
    if (!line) throw Refused(goneMessage);
    // Example: a line at 10 units and amount 50, merged with 2 and 8, becomes 12 and 58, each
    // passed through roundGeneral.
    db.updateRow(kLines, key,
                 {{QStringLiteral("商品数量"), roundGeneral(line->quantity + quantity)},
                  {QStringLiteral("金额"), roundGeneral(line->amount + amount)}});
}

}  // namespace arv::stock
