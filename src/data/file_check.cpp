/*
 * Runs SQLite's integrity check over the whole file and turns its report into text for the user;
 * any other engine is skipped.
 */
#include "data/file_check.h"

#include "data/db.h"
#include "data/errors.h"

namespace arv {

QString wholeFileProblem(Db& db)
{
    if (db.engine() != Engine::Sqlite) return {};
    try {
        const RowSet rs = db.select(QStringLiteral("PRAGMA integrity_check"));
        // A sound file answers with one row reading "ok". Otherwise at most the first five
        // reported lines are kept.
        if (rs.size() == 1 && rs.value(0, 0).toString() == QLatin1String("ok")) return {};
        QStringList lines;
        for (int r = 0; r < rs.size() && r < 5; ++r) lines << rs.value(r, 0).toString();
        return lines.join(QLatin1Char('\n'));
    } catch (const DbError& e) {
        return e.message();
    }
}

}  // namespace arv
