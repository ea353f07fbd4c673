/*
 * Changes product stock quantities: it lowers a receipt line in cprk by a sold quantity, and it
 * adds to or takes from the per-product total row in cpzrk. The two total functions find that row
 * through the same lookup and use only the first match by rid. All writes go through the given Db
 * and happen inside the caller's transaction.
 */
#include "sales/product_stock.h"

#include "data/db.h"
#include "data/values.h"
#include "stock/material_stock.h"

namespace arv::sales {

namespace {

const QString kLines = QStringLiteral("cprk");
const QString kTotals = QStringLiteral("cpzrk");

RowSet totalRow(Db& db, const ProductKey& p)
{
    // COALESCE lets a total stored with a null specification match an empty trimmed specification.
    // When several rows match, callers read only row 0, which is the lowest rid.
    return db.select(QStringLiteral("SELECT rid, 数量 FROM cpzrk WHERE 产品类型 = ? AND 名称 = ? "
                                    "AND COALESCE(规格, '') = ? ORDER BY rid"),
                     {p.type, p.name, p.spec.trimmed()});
}

}  // namespace

bool lowerProductLine(Db& db, qint64 key, double stock, double quantity)
{
    // The remainder and the zero test both use double precision. When the remainder counts as
    // zero, the line is deleted and true is returned. Otherwise the remainder is written back as
    // the line's new quantity.
    const double remaining = stockRemainder(stock, quantity, StockPrecision::Double);
    if (remainderIsZero(remaining, stock, StockPrecision::Double)) {
        db.deleteRow(kLines, key);
        return true;
    }
    db.updateRow(kLines, key, {{QStringLiteral("数量"), remaining}});
    return false;
}

void addToProductTotal(Db& db, const ProductKey& product, const QString& unit, double quantity)
{
    const RowSet found = totalRow(db, product);
    if (found.isEmpty()) {
        db.insert(kTotals, {{QStringLiteral("产品类型"), product.type},
                            {QStringLiteral("名称"), product.name},
                            {QStringLiteral("规格"), product.spec},
                            {QStringLiteral("单位"), unit},
                            {QStringLiteral("数量"), quantity}});
        return;
    }
    // The stored total is read through readSingle before the received quantity is added. For
    // example, a stored 2.5 plus a received 1 writes 3.5 to the first matching row.
    const double total = readSingle(found.value(0, 1).toDouble()) + quantity;
    db.updateRow(kTotals, found.value(0, 0).toLongLong(), {{QStringLiteral("数量"), total}});
}

void takeFromProductTotal(Db& db, const ProductKey& product, double quantity)
{
    const RowSet found = totalRow(db, product);
    // With no total row there is nothing to reduce, so the call returns quietly.
    if (found.isEmpty()) return;
    const double total = readSingle(found.value(0, 1).toDouble());
    const double rest = total - quantity;
    const qint64 key = found.value(0, 0).toLongLong();
    // If rest is negative and does not count as zero, neither branch runs. For example, a total of
    // 3 and a quantity of 5 leave the row unchanged.
    if (remainderIsZero(rest, total, StockPrecision::Single))
        db.deleteRow(kTotals, key);
    else if (rest > 0)
        db.updateRow(kTotals, key, {{QStringLiteral("数量"), rest}});
}

}  // namespace arv::sales
