#pragma once
#include <QString>
#include <QStringList>

namespace arv {

class Db;

// What other areas may read of suppliers (gys) and customers (kh): names for
// choice lists and a buyer's customer type. The caller's action checks rights.
namespace partners {
// Every supplier name, each once, in table order.
QStringList supplierNames(Db& db);
// Every customer name, each once, in table order.
QStringList customerNames(Db& db);
// The customer type of a customer (its first row); empty when unknown.
QString customerType(Db& db, const QString& customer);
}  // namespace partners

}  // namespace arv
