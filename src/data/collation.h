#pragma once
#include <QString>
#include <QStringView>

#include "data/engine.h"

class QSqlDatabase;

namespace arv {

// Chinese (pinyin) order of texts, the same on both engines: SQLite gets a
// collation "zh" registered from QCollator on each connection, PostgreSQL
// uses its ICU collation "zh-x-icu". Texts the collator finds equal are
// ordered by code point, as PostgreSQL's deterministic collations do.
int compareChinese(QStringView a, QStringView b);

// Registers the collation "zh" on an open SQLite connection (no-op for
// other drivers). Throws DbError when the driver gives no handle.
void registerChineseCollation(const QSqlDatabase& db);

// A number that changes when the collator's order changes (another Qt or
// ICU): the order of a fixed set of texts, hashed. SQLite indexes in Chinese
// order are rebuilt when it differs from the one they were built with.
qint64 chineseOrderFingerprint();

// The COLLATE clause that sorts a text expression in Chinese order.
QString chineseCollate(Engine engine);

}  // namespace arv
