#include "data/collation.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <algorithm>
#include <sqlite3.h>

#include "data/errors.h"

namespace arv {

namespace {

// UTF-16 code units compared in code point order (surrogates above U+FFFF).
int codePointCompare(QStringView a, QStringView b)
{
    auto rank = [](char16_t c) -> int {
        if (c >= 0xD800 && c < 0xE000) return c + 0x2000;
        if (c >= 0xE000) return c - 0x800;
        return c;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = rank(a[i].unicode()) - rank(b[i].unicode());
        if (d != 0) return d < 0 ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const QCollator& collator()
{
    // One per thread: a collator is not safe to share between threads.
    thread_local const QCollator c(QLocale(QLocale::Chinese, QLocale::China));
    return c;
}

int sqliteCompare(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const QStringView x(static_cast<const char16_t*>(a), lengthA / 2);
    const QStringView y(static_cast<const char16_t*>(b), lengthB / 2);
    return compareChinese(x, y);
}

}  // namespace

int compareChinese(QStringView a, QStringView b)
{
    // Sorting a column with few distinct values compares equal texts often.
    if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin())) return 0;
    const int c = collator().compare(a, b);
    if (c != 0) return c < 0 ? -1 : 1;
    return codePointCompare(a, b);
}

void registerChineseCollation(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE")) return;
    const QVariant handle = db.driver()->handle();
    sqlite3* h = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data())
                                                                               : nullptr;
    if (!h) throw DbError(QStringLiteral("无法为数据库连接设置中文排序"));
    if (sqlite3_create_collation_v2(h, "zh", SQLITE_UTF16_ALIGNED, nullptr, sqliteCompare, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("无法为数据库连接设置中文排序：") + QString::fromUtf8(sqlite3_errmsg(h)));
}

QString chineseCollate(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral(" COLLATE \"zh-x-icu\"") : QStringLiteral(" COLLATE zh");
}

}  // namespace arv
