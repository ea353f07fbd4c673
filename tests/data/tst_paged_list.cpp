/*
 * Tests PagedList over table zj. It checks Chinese ordering, and checks that paging by the last
 * row seen returns the same keys in the same order as one large page, for each sort field and
 * direction. It also covers a filter with lookup by key, random access through PagedListSource, an
 * order the test works out independently, and chunked reads through forEach. fillMixed writes 61
 * rows with repeated, null and mixed-script values so ties and nulls are exercised. zjList
 * describes five fields and a default order over 时间 then ID. Read-only tests share one filled
 * account set through a function-local SharedAccountSet; the others fill their own.
 */
#include "test_main.h"
#include <algorithm>

#include "data/collation.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/paged_list.h"
#include "reports/paged_list_source.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// A list over zj with every kind of field: key, text, number, date.
ListQuery zjList(const QString& where = {}, const QVariantList& params = {})
{
    ListQuery q;
    q.from = QStringLiteral("zj");
    q.where = where;
    q.params = params;
    // Each field gives a name, the selected expression, an optional second expression, a kind and
    // a flag that is false only for ID. 时间 is selected as 19-character text through a CAST, while
    // its second expression names the raw column zj.时间.
    q.fields = {{QStringLiteral("ID"), QStringLiteral("zj.\"ID\""), {}, ListFieldKind::Number, false},
                {QStringLiteral("类型"), QStringLiteral("zj.类型"), {}, ListFieldKind::Text, true},
                {QStringLiteral("金额"), QStringLiteral("zj.金额"), {}, ListFieldKind::Number, true},
                {QStringLiteral("时间"), QStringLiteral("CAST(zj.时间 AS varchar(19))"), QStringLiteral("zj.时间"),
                 ListFieldKind::Date, true},
                {QStringLiteral("备注"), QStringLiteral("zj.备注"), {}, ListFieldKind::Text, true}};
    // ID is also the first field, which keysOf and the test comparisons read as column 0.
    q.keyField = QStringLiteral("ID");
    q.order = {{QStringLiteral("时间"), false}, {QStringLiteral("ID"), false}};
    return q;
}

QList<qint64> keysOf(const RowSet& rs)
{
    QList<qint64> keys;
    // Column 0 is the ID field in zjList, so this yields the keys in page order.
    for (const QVariantList& r : rs.rows) keys << r.at(0).toLongLong();
    return keys;
}

// Page after page, each starting after the last row of the one before.
QList<qint64> pagedKeys(const PagedList& list, int pageSize)
{
    QList<qint64> keys;
    // nullptr asks for the first page. The loop stops only on an empty page, so an exact fit still
    // costs one more call: 61 rows at size 61 give one full page, then an empty one.
    RowSet rows = list.page(nullptr, pageSize);
    while (!rows.isEmpty()) {
        keys << keysOf(rows);
        // The last row is copied before rows is reassigned, because page() receives a pointer to
        // it.
        const QVariantList last = rows.rows.last();
        rows = list.page(&last, pageSize);
    }
    return keys;
}

void insert(Db& db, const QVariant& type, const QVariant& amount, const QVariant& day, const QVariant& remark)
{
    // On Postgres the date text is cast to timestamp in the statement; SQLite binds the text as it
    // is.
    db.exec(QStringLiteral("INSERT INTO zj (类型, 金额, 时间, 备注) VALUES (?, ?, ") +
                (db.engine() == Engine::Postgres ? QStringLiteral("CAST(? AS timestamp)") : QStringLiteral("?")) +
                QStringLiteral(", ?)"),
            {type, amount, day, remark});
}

// Ties, empty values, mixed scripts: what paging must get right.
void fillMixed(Db& db)
{
    const QStringList types{QStringLiteral("张"), QStringLiteral("阿"), QStringLiteral("白"), QStringLiteral("购买工具"),
                            QStringLiteral("Apple"), QStringLiteral("apple"), QStringLiteral("其它"), QStringLiteral("中")};
    // Nulls fall at i%9==8 for type (7 rows), i%13==12 for amount (4), i%17==16 for day (3) and
    // i%4==0 for remark (16). Amounts are (i*37)%11-5.5, for example i=1 gives 4-5.5=-1.5, so
    // values repeat and none is zero. Days run 01 to 05, for example i=1 gives 2024-05-03. Remarks
    // are a type plus a digit, for example i=1 gives 购买工具1.
    for (int i = 0; i < 61; ++i) {
        const QVariant type = i % 9 == 8 ? QVariant() : QVariant(types[i % types.size()]);
        const QVariant amount = i % 13 == 12 ? QVariant() : QVariant(double((i * 37) % 11) - 5.5);
        const QVariant day = i % 17 == 16 ? QVariant()
                                          : QVariant(QStringLiteral("2024-05-%1 00:00:00").arg(1 + (i * 7) % 5, 2, 10, QLatin1Char('0')));
        const QVariant remark = i % 4 == 0 ? QVariant() : QVariant(types[(i * 3) % types.size()] + QString::number(i % 3));
        insert(db, type, amount, day, remark);
    }
}

}  // namespace

class TstPagedList : public QObject {
    Q_OBJECT
private slots:
    void init() { ARV_REQUIRE_ENGINE(); }
    void chineseOrder();
    void pagedOrderEqualsFullSort_data();
    void pagedOrderEqualsFullSort();
    void filterAndRowByKey();
    void printedRowsInAnyOrder();
    void sortedOrderSameOnBothEngines_data();
    void sortedOrderSameOnBothEngines();
    void streamedSortedRows();
};

void TstPagedList::chineseOrder()
{
    TestAccountSet set;
    Db& db = set.db();
    const QStringList shuffled{QStringLiteral("张"), QStringLiteral("白"), QStringLiteral("阿"), QStringLiteral("中国"),
                               QStringLiteral("陈"), QStringLiteral("安"), QStringLiteral("北京")};
    // Amount and date are the same on every row, so only 类型 decides the order.
    for (const QString& t : shuffled) insert(db, t, 1.0, QStringLiteral("2024-05-01 00:00:00"), {});
    PagedList list(db, zjList());
    list.sortBy(QStringLiteral("类型"), true);
    QStringList got;
    // Index 1 is 类型 in zjList's field order.
    for (const QVariantList& r : list.page(nullptr, 100).rows) got << r.at(1).toString();
    // Pinyin: ā, ān, bái, běi, chén, zhāng, zhōng.
    QCOMPARE(got, (QStringList{"阿", "安", "白", "北京", "陈", "张", "中国"}));
    // The client's comparison (the same as SQLite's collation) agrees.
    QStringList byCollation = shuffled;
    std::sort(byCollation.begin(), byCollation.end(),
              [](const QString& a, const QString& b) { return compareChinese(a, b) < 0; });
    QCOMPARE(byCollation, got);
}

void TstPagedList::pagedOrderEqualsFullSort_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("direction");  // 0 unsorted, 1 ascending, -1 descending
    // An empty field with direction 0 leaves the list in zjList's default order.
    QTest::newRow("unsorted") << QString() << 0;
    for (const char* f : {"类型", "金额", "时间", "备注", "ID"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 ASC").arg(QString::fromUtf8(f)))) << QString::fromUtf8(f) << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1 DESC").arg(QString::fromUtf8(f)))) << QString::fromUtf8(f) << -1;
    }
}

void TstPagedList::pagedOrderEqualsFullSort()
{
    QFETCH(QString, field);
    QFETCH(int, direction);
    // Static, so all data rows share one set. zj is filled only while empty, which keeps the
    // 61-row count that is checked below.
    static SharedAccountSet shared;
    TestAccountSet& set = shared.get();
    if (set.db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt() == 0) fillMixed(set.db());
    PagedList list(set.db(), zjList());
    if (direction != 0) list.sortBy(field, direction > 0);

    // 1000 exceeds the 61 rows, so one page holds them all.
    const RowSet all = list.page(nullptr, 1000);  // sorted by the engine in one go
    QCOMPARE(all.size(), 61);
    // Sizes cover single-row pages, sizes that do not divide 61, one short of 61, exactly 61 and
    // one past it.
    for (int pageSize : {1, 4, 7, 60, 61, 62}) QCOMPARE(pagedKeys(list, pageSize), keysOf(all));
    QList<qint64> chunked;
    // Chunks of 5 over 61 rows give twelve full chunks and a last one of 1.
    list.forEach([&](const RowSet& chunk) { chunked << keysOf(chunk); }, 5);
    QCOMPARE(chunked, keysOf(all));

    // The client's order (used to place a changed row) is the engine's.
    QList<QVariantList> resorted(all.rows.begin(), all.rows.end());
    // Reversing before a stable sort means any pair that less() counts as tied would stay reversed
    // and fail the comparison. less() must therefore give a strict order that matches the engine's
    // exactly.
    std::reverse(resorted.begin(), resorted.end());
    std::stable_sort(resorted.begin(), resorted.end(),
                     [&](const QVariantList& a, const QVariantList& b) { return list.less(a, b); });
    QList<qint64> resortedKeys;
    for (const QVariantList& r : resorted) resortedKeys << r.at(0).toLongLong();
    QCOMPARE(resortedKeys, keysOf(all));
}

void TstPagedList::filterAndRowByKey()
{
    TestAccountSet set;
    Db& db = set.db();
    fillMixed(db);
    // The filter binds 0.0. Null amounts drop out of the SQL comparison, and no amount equals
    // zero.
    PagedList list(db, zjList(QStringLiteral("zj.金额 < ?"), {0.0}));
    const QList<qint64> keys = pagedKeys(list, 5);
    // The expected count comes from a separate plain SQL query, not from PagedList.
    const int expected = db.scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 金额 < 0")).toInt();
    QCOMPARE(keys.size(), expected);
    // A key inside the filter gives a one-row RowSet.
    QCOMPARE(list.row(keys.first()).size(), 1);
    const qint64 income = db.scalar(QStringLiteral("SELECT min(\"ID\") FROM zj WHERE 金额 > 0")).toLongLong();
    QCOMPARE(list.row(income).size(), 0);  // the filter leaves it out
    // Sorting by a field name zjList does not define throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, list.sortBy(QStringLiteral("no such field"), true));
}

ARV_TEST_GUILESS_MAIN(TstPagedList)
// A print-out's rows read page by page, forwards, backwards and far ahead,
// are the rows of the whole list in its order.
void TstPagedList::printedRowsInAnyOrder()
{
    TestAccountSet set;
    fillMixed(set.db());
    auto list = std::make_shared<PagedList>(set.db(), zjList());
    list->sortBy(QStringLiteral("类型"), true);
    const RowSet all = list->page(nullptr, 1000);
    report::PagedListSource source(list, 4);
    QCOMPARE(source.rowCount(), all.size());
    const int type = source.columnIndex(QStringLiteral("类型"));
    const int key = source.columnIndex(QStringLiteral("ID"));
    // The order jumps forwards and backwards, repeats 27, 60 and 0, and steps back from 27 to 26,
    // so each kind of access must land on the same row as the full page.
    for (int r : {0, 1, 9, 50, 3, 60, 0, 27, 27, 26, 59, 8, 12, 13, 60, 44}) {
        QCOMPARE(source.value(r, key), all.value(r, key));
        QCOMPARE(source.value(r, type), all.value(r, type));
    }
    // Index 61 is one past the last row and gives an invalid QVariant.
    QVERIFY(!source.value(all.size(), key).isValid());
}

void TstPagedList::sortedOrderSameOnBothEngines_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ascending");
    // ID is left out because it is the tie-breaker the expected order already applies.
    for (const char* f : {"类型", "金额", "时间", "备注"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 ASC").arg(QString::fromUtf8(f)))) << QString::fromUtf8(f) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 DESC").arg(QString::fromUtf8(f)))) << QString::fromUtf8(f) << false;
    }
}

// A title-click order is fixed independently of the engine: empty values
// first ascending (last descending), texts in Chinese order, ties by the key
// in the same direction. Paged in any page size, every row comes exactly once.
void TstPagedList::sortedOrderSameOnBothEngines()
{
    QFETCH(QString, field);
    QFETCH(bool, ascending);
    static SharedAccountSet shared;
    TestAccountSet& set = shared.get();
    if (set.db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt() == 0) fillMixed(set.db());
    PagedList list(set.db(), zjList());
    list.sortBy(field, ascending);

    // The expected order, worked out here from the stored rows.
    const RowSet stored = set.db().select(QStringLiteral("SELECT \"ID\", 类型, 金额, CAST(时间 AS varchar(19)), 备注 FROM zj"));
    // Positions in this select match zjList's field order, so column is the field's index in both.
    const int column = QStringList{"ID", "类型", "金额", "时间", "备注"}.indexOf(field);
    QList<QVariantList> expected(stored.rows.begin(), stored.rows.end());
    auto compare = [&](const QVariantList& a, const QVariantList& b) {
        const QVariant &x = a.at(column), &y = b.at(column);
        // Nulls compare lowest, so after the direction flip they lead ascending and trail
        // descending.
        if (x.isNull() != y.isNull()) return x.isNull() ? -1 : 1;
        if (x.isNull()) return 0;
        if (field == QStringLiteral("金额")) return x.toDouble() < y.toDouble() ? -1 : (y.toDouble() < x.toDouble() ? 1 : 0);
        // Plain text comparison orders these fixed-width date strings correctly.
        if (field == QStringLiteral("时间")) return QString::compare(x.toString(), y.toString());
        return compareChinese(x.toString(), y.toString());
    };
    std::sort(expected.begin(), expected.end(), [&](const QVariantList& a, const QVariantList& b) {
        int c = compare(a, b);
        // Distinct IDs break every tie, and the flip below reverses the key as well as the field.
        if (c == 0) c = a.at(0).toLongLong() < b.at(0).toLongLong() ? -1 : 1;
        return ascending ? c < 0 : c > 0;
    });
    QList<qint64> expectedKeys;
    for (const QVariantList& r : expected) expectedKeys << r.at(0).toLongLong();
    QVERIFY(stored.size() == 61);

    for (int pageSize : {1, 3, 8, 61, 200}) {
        const QList<qint64> keys = pagedKeys(list, pageSize);
        // A set as large as the list means no key came back on two pages.
        QCOMPARE(QSet<qint64>(keys.begin(), keys.end()).size(), keys.size());
        QCOMPARE(keys, expectedKeys);
    }
}

// A sorted list read whole (an export) arrives in chunks, in the paged order.
void TstPagedList::streamedSortedRows()
{
    TestAccountSet set;
    fillMixed(set.db());
    PagedList list(set.db(), zjList());
    list.sortBy(QStringLiteral("类型"), false);
    QList<qint64> streamed;
    int chunks = 0;
    list.forEach([&](const RowSet& chunk) {
        QVERIFY(chunk.size() <= 7 && chunk.size() > 0);
        QCOMPARE(chunk.columns, list.fieldNames());
        streamed << keysOf(chunk);
        ++chunks;
    }, 7);
    // 61 rows in chunks of 7 give eight full chunks and a ninth of 5.
    QCOMPARE(chunks, 9);
    // Pages of 10 must give the same order as chunks of 7.
    QCOMPARE(streamed, pagedKeys(list, 10));
    // A chunk that fails stops the read and leaves the connection usable.
    int seen = 0;
    // The callback throws on the second chunk, and the exception leaves forEach unchanged. The
    // count that follows runs on the same connection.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, list.forEach([&](const RowSet&) {
        if (++seen == 2) throw std::runtime_error("stop");
    }, 5));
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 61);
    // An empty result hands over no chunk.
    PagedList none(set.db(), zjList(QStringLiteral("zj.金额 > ?"), {1e9}));
    none.sortBy(QStringLiteral("备注"), true);
    // No amount exceeds 1e9, so the callback must never be called, here with forEach's default
    // chunk size.
    none.forEach([&](const RowSet&) { QFAIL("no rows expected"); });
}

#include "tst_paged_list.moc"
