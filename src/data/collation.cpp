/*
 * Orders texts in Chinese pinyin order on both engines. compareChinese asks a per-thread QCollator
 * for the Chinese locale and breaks its ties by code point. registerChineseCollation installs that
 * same comparison as the SQLite collation "zh" on a connection's raw handle, and chineseCollate
 * names the matching COLLATE clause for each engine. chineseOrderFingerprint sorts a fixed probe
 * list once with compareChinese and hashes the resulting order together with the Qt version.
 */
#include "data/collation.h"

#include <QCollator>
#include <QCryptographicHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <sqlite3.h>

#include "data/errors.h"

namespace arv {

namespace {

// UTF-16 code units compared in code point order (surrogates above U+FFFF).
int codePointCompare(QStringView a, QStringView b)
{
    // Remaps UTF-16 units so that comparing them follows code point order. Surrogates
    // 0xD800–0xDFFF move up to 0xF800–0xFFFF, and units 0xE000–0xFFFF move down to 0xD800–0xF7FF.
    // So U+FFFD (0xFFFD→0xF7FD) sorts below U+10000, whose lead unit 0xD800 becomes 0xF800.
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
    // When all shared units match, the shorter text sorts first; the result is 0 only for
    // identical texts.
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
    // SQLite passes lengths in bytes, and with SQLITE_UTF16_ALIGNED the text is native-order
    // UTF-16, so half the length is the number of code units.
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
    // Any collator result is narrowed to -1 or 1.
    if (c != 0) return c < 0 ? -1 : 1;
    // Breaking ties by code point means 0 comes back only when both texts hold the same units, so
    // the order is total.
    return codePointCompare(a, b);
}

void registerChineseCollation(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE")) return;
    // Qt's SQLite driver hands out its handle as a QVariant holding an sqlite3*; the type name is
    // checked before the cast.
    const QVariant handle = db.driver()->handle();
    sqlite3* h = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data())
                                                                               : nullptr;
    if (!h) throw DbError(QStringLiteral("无法为数据库连接设置中文排序"));
    // The comparator takes no user data and no destructor, so it works from the texts alone.
    if (sqlite3_create_collation_v2(h, "zh", SQLITE_UTF16_ALIGNED, nullptr, sqliteCompare, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("无法为数据库连接设置中文排序：") + QString::fromUtf8(sqlite3_errmsg(h)));
}

qint64 chineseOrderFingerprint()
{
    // Computed once per process on first call; later calls return the cached number.
    static const qint64 value = [] {
        // Texts whose relative order a collator change is likely to move:
        // pinyin neighbours, polyphones, digits, cases, full-width forms.
        QStringList probe = QStringLiteral(
            "阿 啊 吖 爱 安 八 北 比 长 常 厂 重 重庆 虫 东 东1 东10 东2 东区 二 乐 行 银行 和 合 南 农 苗圃 "
            "果园 温室 一 〇 零 三 西 西区-3 张 章 中 种子 种苗 苗木 化肥 工具 a A b B z Z 1 10 2 9 "
            "１ ２ Ａ ｂ é e ä _ - · 、 号 1号地 １号地 A区12 a区2 Ⅱ Ⅲ ㄅ あ ア 가 Ω ω")
                                .split(QLatin1Char(' '));
        // Texts the space-separated split cannot produce are added separately: an empty text and a
        // lone space among them.
        probe << QString() << QStringLiteral(" ") << QString::fromUtf8("ð±") << QString::fromUtf8("ð ");
        QList<int> order(probe.size());
        for (int i = 0; i < order.size(); ++i) order[i] = i;
        // stable_sort keeps probe positions for texts that compare equal, so the same collator
        // always gives the same sequence of indices.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareChinese(probe[a], probe[b]) < 0; });
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // The Qt version is hashed in as well, so another Qt gives another fingerprint even when
        // the probe order stays the same.
        hash.addData(QByteArray(qVersion()));
        for (int i : order) hash.addData(QByteArray::number(i).append(','));
        qint64 v = 0;
        const QByteArray d = hash.result();
        // Only the first 7 digest bytes are used: 56 bits, so the value is never negative in a
        // qint64.
        for (int i = 0; i < 7; ++i) v = (v << 8) | quint8(d[i]);
        return v;
    }();
    return value;
}

QString chineseCollate(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral(" COLLATE \"zh-x-icu\"") : QStringLiteral(" COLLATE zh");
}

}  // namespace arv
