/*
 * Reads the plot numbers of td and the work kinds of lggz, each in rid order, for other areas'
 * choice lists.
 */
#include "production/production_directory.h"

#include "data/db.h"

namespace arv::production {

QStringList plotNumbers(Db& db)
{
    return distinctTexts(db.select(QStringLiteral("SELECT 土地编号 FROM td ORDER BY rid")));
}

QStringList workKinds(Db& db) { return distinctTexts(db.select(QStringLiteral("SELECT 工作 FROM lggz ORDER BY rid"))); }

}  // namespace arv::production
