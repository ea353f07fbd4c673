/*
 * Checks the base-data import of ImportService between test account sets. The tests cover the
 * fixed order of its nine items, and that each item replaces exactly its own table while every
 * other table stays as it was. They also check that bad requests and missing permissions are
 * refused without changes, that a failure part way leaves the target untouched, and that a target
 * used by another client or by the session itself is refused. Each import closes the target's test
 * connection first and reconnects afterwards to read the result.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/schema.h"
#include "maintenance/import_service.h"
#include "table_contents.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// Table of each import item in ImportService's order, so any comparison against this list also
// checks that order.
QStringList importTables()
{
    QStringList t;
    for (const ImportItem& item : ImportService::items()) t << item.table;
    return t;
}

// Flattens the rows of several tables into one list, each line prefixed with its table name and a
// colon, so one comparison covers them all and a difference shows which table it is in.
QStringList contentsOf(const Db& db, const QStringList& tables)
{
    QStringList out;
    for (const QString& t : tables)
        for (const QString& line : contents(db, *findTable(t))) out << t + QLatin1Char(':') + line;
    return out;
}

// Account-set tables named by no import item; an import must leave all of them unchanged.
QStringList otherTables()
{
    QStringList out;
    for (const TableDef* t : accountSetTables())
        if (!importTables().contains(t->name)) out << t->name;
    return out;
}

}  // namespace

class TstBaseDataImport : public QObject {
    Q_OBJECT
private slots:
    void init() { ARV_REQUIRE_ENGINE(); }
    void itemsInOrder();
    void eachItem_data();
    void eachItem();
    void refusals();
    void failureHalfWayLeavesTargetUnchanged();
    void refusedWhileTargetInUse();
};

void TstBaseDataImport::itemsInOrder()
{
    // The expected list fixes both which tables are imported and their order; the caption check
    // ties index 2 to zgxx.
    QCOMPARE(importTables(), (QStringList{"bm", "rylx", "zgxx", "gzxx", "lg", "lggz", "td", "gys", "kh"}));
    QCOMPARE(ImportService::items().at(2).caption, QStringLiteral("职工信息"));
}

void TstBaseDataImport::eachItem_data()
{
    QTest::addColumn<QString>("table");
    // One data row per item, named by its caption, so a failing row names the item.
    for (const ImportItem& item : ImportService::items()) QTest::newRow(qPrintable(item.caption)) << item.table;
}

void TstBaseDataImport::eachItem()
{
    QFETCH(QString, table);
    TestAccountSet source, target;
    fillEveryTable(source.db(), 3, 1);
    // Source and target get different fill arguments, so copied rows can be told from the target's
    // old ones.
    fillEveryTable(target.db(), 2, 2);
    // Target keys above the source's: numbering must follow the copied rows, not the lost ones.
    fillTable(target.db(), *findTable(table), 2, 8);
    QStringList rest = importTables();
    rest.removeAll(table);
    rest += otherTables();
    // Every other table, imported or not, is captured before the import and must come out
    // identical.
    const QStringList untouched = contentsOf(target.db(), rest);
    Session s = source.session();
    ImportService service(s, source.store());
    // An open connection to the target counts as another client, and the import would be refused
    // (see refusedWhileTargetInUse).
    target.closeConnection();
    QCOMPARE(service.importItems(source.name(), target.name(), {table}), QStringLiteral("导入完成！"));
    Db& db = target.reconnect();
    QCOMPARE(contents(db, *findTable(table)), contents(source.db(), *findTable(table)));
    QCOMPARE(contentsOf(db, rest), untouched);
    const TableDef& t = *findTable(table);
    const QString key = t.keyColumn();
    // Highest key after the import; because the target's lost rows had higher keys, a counter left
    // over from them would give more than highest + 1.
    const qint64 highest = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(sqlName(key), table)).toLongLong();
    QString firstText;
    // Only the first text column is taken, so the insert has one column to fill.
    for (const ColumnDef& c : t.columns)
        if (firstText.isEmpty() && c.isText()) firstText = c.name;
    const qint64 added = db.insert(table, {{firstText, QStringLiteral("新")}});
    QCOMPARE(added, highest + 1);
}

void TstBaseDataImport::refusals()
{
    // Static, so it outlives this call; every request here is refused, and the before/after
    // snapshot proves nothing was written.
    static SharedAccountSet shared;
    TestAccountSet& set = shared.get();
    Session s = set.session();
    ImportService service(s, set.store());
    // Runs one import that must throw Refused with exactly this message; returning normally fails
    // the test.
    const auto refused = [&](const QString& from, const QString& to, const QStringList& tables, const QString& message) {
        try {
            service.importItems(from, to, tables);
            QFAIL("imported");
        } catch (const Refused& r) {
            QCOMPARE(r.message(), message);
        }
    };
    const QStringList before = contentsOfEveryTable(set.db());
    refused(set.name(), set.name(), {QStringLiteral("bm")}, QStringLiteral("请选择不同的帐套！"));
    // With source and target now different, the empty item list and the unknown table zj are what
    // is refused.
    refused(set.name(), QStringLiteral("种植业_别的"), {}, QStringLiteral("请选择要导入的项目！"));
    refused(set.name(), QStringLiteral("种植业_别的"), {QStringLiteral("zj")}, QStringLiteral("“zj”不是可以导入的项目！"));
    // Empty permissions: even an otherwise well-formed request is refused; only the exception type
    // is checked.
    s.permissions = Permissions{};
    QVERIFY_THROWS_EXCEPTION(Refused, service.importItems(QStringLiteral("种植业_别的"), set.name(), {QStringLiteral("bm")}));
    QCOMPARE(contentsOfEveryTable(set.db()), before);
}

void TstBaseDataImport::failureHalfWayLeavesTargetUnchanged()
{
    TestAccountSet source, target;
    fillEveryTable(source.db(), 3, 1);
    fillEveryTable(target.db(), 2, 2);
    // The last item's table is missing in the source: the copy fails after eight tables were replaced.
    source.db().exec(QStringLiteral("DROP TABLE kh"));
    // Snapshot of every target table, not only the imported ones.
    const QStringList before = contentsOfEveryTable(target.db());
    Session s = source.session();
    ImportService service(s, source.store());
    target.closeConnection();
    // DbError rather than Refused: the request passed its checks and failed in the database.
    QVERIFY_THROWS_EXCEPTION(DbError, service.importItems(source.name(), target.name(), importTables()));
    target.reconnect();
    // The eight tables replaced before the failure must all be back, so their replacement has to
    // be undone together.
    QCOMPARE(contentsOfEveryTable(target.db()), before);
    // Numbering is where it was too.
    const qint64 highest = target.db().scalar(QStringLiteral("SELECT max(\"ID\") FROM zgxx")).toLongLong();
    // zgxx has key column "ID" and text column 姓名; the next key must follow the old highest one.
    QCOMPARE(target.db().insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("新")}}), highest + 1);
}

void TstBaseDataImport::refusedWhileTargetInUse()
{
    TestAccountSet source, target;
    fillEveryTable(source.db(), 3, 1);
    fillEveryTable(target.db(), 2, 2);
    const QStringList before = contentsOfEveryTable(target.db());
    Session s = source.session();
    ImportService service(s, source.store());
    // Returns the refusal message, or "imported" if the import went through, so QVERIFY2 can print
    // what happened.
    const auto refusal = [&](const QString& to) {
        try {
            service.importItems(source.name(), to, importTables());
        } catch (const Refused& r) {
            return r.message();
        }
        return QStringLiteral("imported");
    };
    // Another client shows the target's rows: their keys must keep naming the same rows.
    target.closeConnection();
    {
        // Second connection to the target, opened after the test's own one was closed; it plays
        // the other client.
        const std::unique_ptr<Db> other = target.store().open(target.name());
        // The row the other client shows, read by lowest key; it must still be there after the
        // refused import.
        const QString shown = other->scalar(QStringLiteral("SELECT 姓名 FROM zgxx ORDER BY \"ID\" LIMIT 1")).toString();
        // The refusal may go on to name the connections.
        const QString why = refusal(target.name());
        // startsWith, because the message may go on to name the connections.
        QVERIFY2(why.startsWith(AccountSetStore::inUseForImportMessage()), qPrintable(why));
        QCOMPARE(other->scalar(QStringLiteral("SELECT 姓名 FROM zgxx ORDER BY \"ID\" LIMIT 1")).toString(), shown);
    }
    // The session's own account set: its open screens would show stale keys.
    Session own = s;
    // A copy of the session whose current account set is the target.
    own.accountSet = target.name();
    try {
        // The test's own target connection is still closed here, so only the current-set check can
        // refuse.
        ImportService(own, target.store()).importItems(source.name(), target.name(), importTables());
        QFAIL("imported into the session's own set");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), ImportService::currentSetMessage());
    }
    // Neither refusal changed any target table.
    QCOMPARE(contentsOfEveryTable(target.reconnect()), before);
    // Once the other client has gone, the import runs.
    target.closeConnection();
    QCOMPARE(service.importItems(source.name(), target.name(), importTables()), ImportService::doneMessage());
    QCOMPARE(contentsOf(target.reconnect(), importTables()), contentsOf(source.db(), importTables()));
}

ARV_TEST_GUILESS_MAIN(TstBaseDataImport)
#include "tst_base_data_import.moc"
