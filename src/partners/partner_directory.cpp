/*
 * Reads supplier (gys) and customer (kh) names in rid order through distinctTexts, and a
 * customer's type from the rows of that name ordered by rid.
 */
#include "partners/partner_directory.h"

#include "data/db.h"

namespace arv::partners {

QStringList supplierNames(Db& db) { return distinctTexts(db.select(QStringLiteral("SELECT 名称 FROM gys ORDER BY rid"))); }

QStringList customerNames(Db& db) { return distinctTexts(db.select(QStringLiteral("SELECT 姓名 FROM kh ORDER BY rid"))); }

QString customerType(Db& db, const QString& customer)
{
    return db.scalar(QStringLiteral("SELECT 客户类型 FROM kh WHERE 姓名 = ? ORDER BY rid"), {customer}).toString();
}

}  // namespace arv::partners
