#pragma once
#include <QString>

namespace arv {

class Db;

// Product stock: the receipt lines (cprk) and the totals per product (cpzrk).
// Every change of a quantity goes through here, inside the caller's
// transaction, with the one "counts as 0" rule of the material stock
// (stock/material_stock.h): a double-precision step counts only an exact 0,
// a single-precision step within float epsilon at the value.
namespace sales {

// Lowers a receipt line that held `stock` by a sold quantity; deletes the
// line when nothing remains. Returns whether the line was deleted.
bool lowerProductLine(Db& db, qint64 key, double stock, double quantity);

// The total of a product (type, name, specification).
struct ProductKey {
    QString type, name, spec;
};
// Adds a received quantity to the product's total, or starts it; the stored
// total is read in single precision.
void addToProductTotal(Db& db, const ProductKey& product, const QString& unit, double quantity);
// Takes a removed receipt's quantity off the product's total (read in single
// precision); deletes the total when it is used up. A total smaller than the
// quantity is left alone.
void takeFromProductTotal(Db& db, const ProductKey& product, double quantity);

}  // namespace sales
}  // namespace arv
