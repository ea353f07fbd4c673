/*
 * Tests that opening an account set through its store brings an older schema up to date. makeOld
 * narrows zgxx.身份证 to 15 and drops two indexes. The tests then check that rows and the identity
 * high mark survive the reopen, that the column is widened, that the indexes return and that a
 * further open changes nothing. They also check that two concurrent opens both succeed, and, on
 * SQLite, that an index filled under a different zh collation is rebuilt. Each test reopens its
 * own TestAccountSet with set.store().open(set.name()), so the upgrade runs on the open path.
 */
#include <QSqlDriver>
#include "test_main.h"
#include <sqlite3.h>
#include <thread>

#include "data/collation.h"
#include "data/db.h"
#include "data/paged_list.h"
#include "data/ddl.h"
#include "data/errors.h"
#include "data/row_set.h"
#include "data/schema.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

// An account set made by an earlier build, where 身份证 held 15 characters,
// is brought up to today's schema when it is opened, keeping its rows.
class TstSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void narrowIdColumnIsWidenedAtOpen();
    void twoClientsOpeningAnOldSet();
    void indexOfAnotherCollatorIsRebuiltAtOpen();

private:
    static void makeOld(Db& db);
    static qint64 addEmployee(Db& db, const QString& idCard);
    static QString idColumnDefinition(Db& db);
    static int indexCount(Db& db, const QString& name);
};

void TstSchemaUpgrade::makeOld(Db& db)
{
    // These two indexes must be back after the reopen, as checked through indexCount.
    db.exec(QStringLiteral("DROP INDEX zj_时间"));
    db.exec(QStringLiteral("DROP INDEX cpzz_土地编号_zh"));
    if (db.engine() == Engine::Postgres) {
        // Postgres can change the column type in place.
        db.exec(QStringLiteral("ALTER TABLE zgxx ALTER COLUMN 身份证 TYPE varchar(15)"));
        return;
    }
    // On SQLite the old table is rebuilt from the schema definition with length 15. The copy, drop
    // and rename run in one transaction.
    TableDef old = *findTable(QStringLiteral("zgxx"));
    for (ColumnDef& c : old.columns)
        if (c.name == QStringLiteral("身份证")) c.length = 15;
    old.name = QStringLiteral("zgxx_old");
    db.transaction([&] {
        db.exec(createTableSql(old, Engine::Sqlite));
        // SELECT * fits because zgxx_old is built from zgxx's own definition, with the same
        // columns in the same order.
        db.exec(QStringLiteral("INSERT INTO zgxx_old SELECT * FROM zgxx"));
        db.exec(QStringLiteral("DROP TABLE zgxx"));
        db.exec(QStringLiteral("ALTER TABLE zgxx_old RENAME TO zgxx"));
        // A user_version of 1 marks the file as an earlier schema; after reopening it must equal
        // kSchemaVersion.
        db.exec(QStringLiteral("PRAGMA user_version = 1"));
    });
}

qint64 TstSchemaUpgrade::addEmployee(Db& db, const QString& idCard)
{
    return db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("张三")},
                                              {QStringLiteral("所属单位"), QStringLiteral("总公司")},
                                              {QStringLiteral("身份证"), idCard}});
}

int TstSchemaUpgrade::indexCount(Db& db, const QString& name)
{
    return db.scalar(db.engine() == Engine::Sqlite
                         ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?")
                         : QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = ?"),
                     {name})
        .toInt();
}

// Postgres returns the maximum length as text, while SQLite returns the whole CREATE statement.
// Each is compared only with its own engine's form.
QString TstSchemaUpgrade::idColumnDefinition(Db& db)
{
    if (db.engine() == Engine::Postgres)
        return db.scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                        "WHERE table_schema = current_schema() AND table_name = 'zgxx' "
                                        "AND column_name = '身份证'"))
            .toString();
    return db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'zgxx'")).toString();
}

void TstSchemaUpgrade::narrowIdColumnIsWidenedAtOpen()
{
    TestAccountSet set;
    makeOld(set.db());
    // A high identity mark from rows since deleted must survive the rebuild.
    const qint64 high = addEmployee(set.db(), QStringLiteral("110101800101001"));
    // Row 1 gets a 15-character number, the full width of the narrowed column.
    set.db().exec(QStringLiteral("UPDATE zgxx SET 身份证 = '123456789012345' WHERE \"ID\" = 1"));
    set.db().deleteRow(QStringLiteral("zgxx"), high);
    const RowSet before = set.db().select(QStringLiteral("SELECT * FROM zgxx ORDER BY \"ID\""));
    bool refused = false;
    try {
        // 18 characters must be refused with DbError by the 15-wide column.
        addEmployee(set.db(), QStringLiteral("11010119800101001X"));
    } catch (const DbError&) {
        refused = true;
    }
    QVERIFY2(refused, "the narrow column refuses 18 characters before the upgrade");

    auto reopened = set.store().open(set.name());
    const RowSet after = reopened->select(QStringLiteral("SELECT * FROM zgxx ORDER BY \"ID\""));
    QCOMPARE(after.size(), before.size());
    for (int r = 0; r < after.size(); ++r)
        for (int c = 0; c < int(after.columns.size()); ++c) QCOMPARE(after.value(r, c), before.value(r, c));
    const qint64 next = addEmployee(*reopened, QStringLiteral("11010119800101001X"));
    QVERIFY(next > high);
    QCOMPARE(reopened->scalar(QStringLiteral("SELECT 身份证 FROM zgxx WHERE \"ID\" = ?"), {next}).toString(),
             QStringLiteral("11010119800101001X"));

    QCOMPARE(indexCount(*reopened, QStringLiteral("zj_时间")), 1);
    QCOMPARE(indexCount(*reopened, QStringLiteral("cpzz_土地编号_zh")), 1);

    // Opening again changes nothing more.
    const QString definition = idColumnDefinition(*reopened);
    auto third = set.store().open(set.name());
    QCOMPARE(idColumnDefinition(*third), definition);
    if (third->engine() == Engine::Sqlite) {
        QCOMPARE(third->scalar(QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
        // On SQLite the stored statement must equal what createTableSql builds for today's zgxx.
        QCOMPARE(definition, createTableSql(*findTable(QStringLiteral("zgxx")), Engine::Sqlite));
    } else {
        QCOMPARE(definition, QStringLiteral("18"));
    }
}

void TstSchemaUpgrade::twoClientsOpeningAnOldSet()
{
    TestAccountSet set;
    makeOld(set.db());
    const qint64 rows = set.db().scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toLongLong();
    // Each client opens, then adds an employee with an 18-character number.
    QString failure;
    qint64 seenByOther = -1;
    // Exceptions are caught inside the thread, because one escaping a std::thread's function would
    // call std::terminate.
    std::thread other([&] {
        try {
            auto b = set.store().open(set.name());
            seenByOther = b->scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toLongLong();
            addEmployee(*b, QStringLiteral("11010119800101002X"));
        } catch (const DbError& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    auto a = set.store().open(set.name());
    addEmployee(*a, QStringLiteral("11010119800101001X"));
    other.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The other client may count before or after the main client's insert.
    QVERIFY(seenByOther == rows || seenByOther == rows + 1);
    // Both inserts must be kept, so the count grows by two.
    QCOMPARE(a->scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toLongLong(), rows + 2);
}

namespace {

int reversedOrder(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // With SQLITE_UTF16_ALIGNED, SQLite passes byte lengths, which are halved to UTF-16 units.
    // Negating compareChinese reverses the order.
    return -compareChinese(QStringView(static_cast<const char16_t*>(a), lengthA / 2),
                           QStringView(static_cast<const char16_t*>(b), lengthB / 2));
}

}  // namespace

// Rows written under another collator (another Qt or ICU) sit in its order in
// a Chinese-order index; opening the set rebuilds the index, so the file
// checks whole and the plantings list shows every row in today's order.
void TstSchemaUpgrade::indexOfAnotherCollatorIsRebuiltAtOpen()
{
    TestAccountSet set;
    if (set.db().engine() != Engine::Sqlite) QSKIP("PostgreSQL keeps its collations itself");
    {
        auto other = set.store().open(set.name());
        sqlite3* h = *static_cast<sqlite3* const*>(other->database().driver()->handle().data());
        // Registers zh on this connection only, so the rows inserted here go into the cpzz index
        // in reversed order.
        QCOMPARE(sqlite3_create_collation_v2(h, "zh", SQLITE_UTF16_ALIGNED, nullptr, reversedOrder, nullptr), SQLITE_OK);
        other->transaction([&] {
            for (const char* number : {"北1", "东2", "A3", "南4", "西5", "中6"})
                other->insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), QString::fromUtf8(number)},
                                                       {QStringLiteral("备注"), QStringLiteral("原始种植信息")}});
            other->exec(QStringLiteral("UPDATE arv_state SET 值 = 值 + 1 WHERE 键 = 'collation.zh'"));
        });
    }
    // The test's own connection is closed and reopened, so the set is opened afresh with the usual
    // zh collation.
    set.closeConnection();
    Db& db = set.reconnect();
    // integrity_check checks index order, so it passes only once the reversed index has been
    // rebuilt.
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    ListQuery q;
    q.from = QStringLiteral("cpzz");
    q.where = QStringLiteral("备注 = '原始种植信息'");
    q.fields = {{QStringLiteral("土地编号"), QStringLiteral("土地编号"), {}, ListFieldKind::Text, true},
                {QStringLiteral("rid"), QStringLiteral("rid"), {}, ListFieldKind::Number, false}};
    q.keyField = QStringLiteral("rid");
    q.order = {{QStringLiteral("土地编号"), false}};
    const RowSet page = PagedList(db, q).page(nullptr, 200);
    QStringList numbers;
    for (int r = 0; r < page.size(); ++r) numbers << page.value(r, 0).toString();
    QStringList expected{QStringLiteral("北1"), QStringLiteral("东2"), QStringLiteral("A3"), QStringLiteral("南4"),
                         QStringLiteral("西5"), QStringLiteral("中6")};
    // The expected order is descending by compareChinese, which matches the order entry {土地编号,
    // false}.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return compareChinese(a, b) > 0; });
    QCOMPARE(numbers, expected);
}

ARV_TEST_GUILESS_MAIN(TstSchemaUpgrade)
#include "tst_schema_upgrade.moc"
