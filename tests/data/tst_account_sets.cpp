/*
 * Tests for creating, listing, opening and dropping account sets through the store returned by
 * testStore(), run against whichever engine is under test. Each case makes its own uniquely named
 * set or a foreign database, checks the refusals and messages, then removes what it made, because
 * other test processes share the same server or data folder. The makeForeign, foreignExists and
 * dropForeign helpers stand in for another program working beside this system. SQLite-only cases
 * edit the files in the data folder directly; PostgreSQL-only cases go through serverConnection().
 */
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include "test_main.h"

#include <sys/stat.h>

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/password.h"
#include "data/schema.h"
#include "refusal.h"
#include "test_db.h"
#include "test_env.h"

using namespace arv;
using namespace arv::test;

namespace {

// The computer a server connection comes from, as the server sees it ("本机" over a local socket).
QString clientAddress(Db& db)
{
    // inet_client_addr() is NULL for a local-socket connection, so host() gives NULL and the text
    // comes back empty; the value fills the computer slot of the in-use refusal that
    // dropRefusedWhileInUse expects.
    const QString a = db.scalar(QStringLiteral("SELECT host(inet_client_addr())")).toString();
    return a.isEmpty() ? QStringLiteral("本机") : a;
}

}  // namespace

// Each slot is one Qt Test case; the _data slots feed the same-named case one row at a time.
class TstAccountSets : public QObject {
    Q_OBJECT
private slots:
    // Every case below needs a reachable engine, so this runs once before all of them.
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void tablesMatchTheSchema();
    void seedRows();
    void administratorCanLogIn();
    void listRule();
    void createExistingNameChangesNothing();
    void badNamesRefusedBeforeAnything_data();
    void badNamesRefusedBeforeAnything();
    void dropRefusedWhileInUse();
    void dropThenOpenFails();
    void unlistedDatabasesAreLeftAlone();
    void createRefusesHiddenNames_data();
    void createRefusesHiddenNames();
    void staleJournalFilesAreNotAdopted();
    void filesAreNotWorldReadable();
    void damagedFileRefusedAtOpen_data();
    void damagedFileRefusedAtOpen();
    void writeToRemovedFileRefused();
    void dropRefusedWhileAnotherProgramWrites();
    void foreignDatabaseUnderAccountSetName();
    void unmarkedAccountSetMarkedWhenOpened();

private:
    // A database or file outside the listing rule, as another program would make it.
    static void makeForeign(const QString& name);
    static bool foreignExists(const QString& name);
    static void dropForeign(const QString& name);
    // Folder where SQLite account sets live as "<name>.db" files; the SQLite branches of the
    // helpers and the file-level cases build paths from it.
    static QString dataDir() { return scratchDir() + QStringLiteral("/data"); }
    // Column names and engine types of a table, in column order.
    static QList<QPair<QString, QString>> columnsOf(Db& db, const QString& table);
    // The engine type string that columnsOf should report for a schema column on the engine under
    // test.
    static QString expectedType(const ColumnDef& c);
};

// Reads the live table rather than the schema definition, so tablesMatchTheSchema can compare the
// two side by side.
QList<QPair<QString, QString>> TstAccountSets::columnsOf(Db& db, const QString& table)
{
    QList<QPair<QString, QString>> out;
    // SQLite reports declared types as written, so they are uppercased to match expectedType's
    // "TEXT", "INTEGER" and the like.
    if (db.engine() == Engine::Sqlite) {
        const RowSet rs = db.select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
        for (const auto& r : rs.rows) out << qMakePair(r[0].toString(), r[1].toString().toUpper());
    } else {
        const RowSet rs = db.select(QStringLiteral(
            "SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
            "WHERE table_schema = 'public' AND table_name = ? ORDER BY ordinal_position"), {table});
        for (const auto& r : rs.rows) {
            QString t = r[1].toString();
            // A length is appended only where the server gives one, for example "character
            // varying" with 8 becomes "character varying(8)", matching expectedType's Char and
            // Varchar branch.
            if (!r[2].isNull()) t += QStringLiteral("(%1)").arg(r[2].toLongLong());
            out << qMakePair(r[0].toString(), t);
        }
    }
    return out;
}

QString TstAccountSets::expectedType(const ColumnDef& c)
{
    const bool lite = engineUnderTest() == Engine::Sqlite;
    // Char, Varchar and NVarchar all map to the same engine type; only the PostgreSQL form carries
    // the column length.
    switch (c.type) {
    case ColumnType::Char:
    case ColumnType::Varchar:
    case ColumnType::NVarchar: return lite ? QStringLiteral("TEXT") : QStringLiteral("character varying(%1)").arg(c.length);
    case ColumnType::Float: return lite ? QStringLiteral("REAL") : QStringLiteral("double precision");
    case ColumnType::Int: return lite ? QStringLiteral("INTEGER") : QStringLiteral("integer");
    case ColumnType::DateTime: return lite ? QStringLiteral("TEXT") : QStringLiteral("timestamp without time zone");
    case ColumnType::Image: return lite ? QStringLiteral("BLOB") : QStringLiteral("bytea");
    // The hidden row key and BigInt share one engine type, so a row key reads back as a 64-bit
    // integer.
    case ColumnType::RowKey:
    case ColumnType::BigInt: return lite ? QStringLiteral("INTEGER") : QStringLiteral("bigint");
    }
    // Reached only for a type value outside the listed cases; the empty string then fails the
    // comparison in tablesMatchTheSchema.
    return {};
}

// Checks every schema table, column by column in order, for name and engine type, then pins a few
// column definitions directly.
void TstAccountSets::tablesMatchTheSchema()
{
    TestAccountSet set;
    // The schema is expected to hold exactly 33 tables; adding or removing one must update this
    // count.
    QCOMPARE(schemaTables().size(), 33);
    for (const TableDef& t : schemaTables()) {
        const auto cols = columnsOf(set.db(), t.name);
        QCOMPARE(cols.size(), t.columns.size());
        for (int i = 0; i < cols.size(); ++i) {
            QCOMPARE(cols[i].first, t.columns[i].name);
            QCOMPARE(cols[i].second, expectedType(t.columns[i]));
        }
    }
    // The decided changes: hashed password, wide voucher numbers, hidden row key.
    QCOMPARE(findTable(QStringLiteral("zgxx"))->column(QStringLiteral("密码"))->length, 128);
    QCOMPARE(findTable(QStringLiteral("sprk"))->column(QStringLiteral("入库单号"))->length, 20);
    QCOMPARE(findTable(QStringLiteral("bm"))->columns.last().name, QStringLiteral("rid"));
    QCOMPARE(findTable(QStringLiteral("zj"))->keyColumn(), QStringLiteral("ID"));
    QCOMPARE(findTable(QStringLiteral("lg"))->keyColumn(), QStringLiteral("编号"));
}

// A freshly created account set holds only the seeded rows; every other table must be empty.
void TstAccountSets::seedRows()
{
    TestAccountSet set;
    Db& db = set.db();
    // Tables missing from this map are expected to have zero rows, because counts.value falls back
    // to 0.
    const QMap<QString, int> counts{{"zgxx", 1}, {"gzxx", 1}, {"bm", 4}, {"rylx", 6}, {"lggz", 2}};
    for (const TableDef& t : schemaTables()) {
        const int n = db.scalar(QStringLiteral("SELECT count(*) FROM ") + t.name).toInt();
        // The table name is the failure message, so a wrong count says which table it is.
        QVERIFY2(n == counts.value(t.name, 0), qPrintable(t.name));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT \"ID\" FROM zgxx")).toLongLong(), 1);
    const RowSet lggz = db.select(QStringLiteral("SELECT 工作 FROM lggz ORDER BY rid"));
    QCOMPARE(lggz.value(0, 0).toString(), QStringLiteral("种植"));
    QCOMPARE(lggz.value(1, 0).toString(), QStringLiteral("采收/出圃"));
    const RowSet bm = db.select(QStringLiteral("SELECT %1 FROM bm ORDER BY rid")
                                    .arg(findTable(QStringLiteral("bm"))->columnList()));
    QCOMPARE(bm.size(), 4);
    // The expected values of bm's second row (index 1 by rid) in columnList() order, one per
    // column.
    const QStringList finance{"财务部", "否", "是", "否", "否", "是", "否", "Tilwen科技", "青海省"};
    for (int c = 0; c < finance.size(); ++c) QCOMPARE(bm.value(1, c).toString(), finance[c]);
    QCOMPARE(bm.value(3, 0).toString(), QStringLiteral("生产部门"));
    const RowSet rylx = db.select(QStringLiteral("SELECT 人员类型 FROM rylx ORDER BY rid"));
    QCOMPARE(rylx.value(0, 0).toString(), QStringLiteral("退休职工"));
    QCOMPARE(rylx.value(5, 0).toString(), QStringLiteral("外聘职工"));
    const RowSet pay = db.select(QStringLiteral("SELECT 姓名, 发放工资时间, 基础工资, 实发工资 FROM gzxx"));
    QCOMPARE(pay.value(0, 0).toString(), QStringLiteral("系统管理员"));
    QCOMPARE(pay.value(0, 1).toString(), QStringLiteral("2008-08-08 00:00:00"));
    QCOMPARE(pay.value(0, 2).toDouble(), 0.0);
    const RowSet admin = db.select(QStringLiteral("SELECT 出生年月, 所属部门, 身份证 FROM zgxx"));
    // The birth date is stored as this exact text, not as a normalised date.
    QCOMPARE(admin.value(0, 0).toString(), QStringLiteral("2015-1-1"));
    QCOMPARE(admin.value(0, 1).toString(), QStringLiteral("办公室"));
    QVERIFY(!admin.value(0, 2).isNull());  // an empty text, not NULL
    QCOMPARE(admin.value(0, 2).toString(), QString());
}

// The seeded administrator's password is stored as an Argon2id hash that accepts the deployment's
// initial password and rejects any other.
void TstAccountSets::administratorCanLogIn()
{
    TestAccountSet set;
    const QString stored = set.db().scalar(QStringLiteral("SELECT 密码 FROM zgxx WHERE 姓名 = ? AND 所属部门 = ?"),
                                           {QStringLiteral("系统管理员"), QStringLiteral("办公室")}).toString();
    // The "$argon2id$" prefix is the standard encoded form, so a plain-text or other hash would
    // fail here.
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(verifyPassword(testDeploy().initialPassword, stored));
    QVERIFY(!verifyPassword(QStringLiteral("x"), stored));
}

// Makes a database that the store did not create: on SQLite a file holding one table "t" and none
// of the schema tables, on PostgreSQL an empty database.
void TstAccountSets::makeForeign(const QString& name)
{
    if (engineUnderTest() == Engine::Sqlite) {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(dataDir() + QLatin1Char('/') + name + QStringLiteral(".db"));
        QVERIFY(raw.open());
        // A table is created so the file holds an actual database rather than zero bytes.
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE t(x)")));
        raw.close();
    } else {
        // The name is put between double quotes without escaping, so only test names without a
        // double quote are used here.
        serverConnection()->exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
        return;
    }
    // The "raw" connection is removed only after close(), so the next makeForeign call can add it
    // again under the same name.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// On SQLite a set is its file, so presence of "<name>.db" decides; on PostgreSQL the catalog row
// does, and a missing row gives an invalid QVariant.
bool TstAccountSets::foreignExists(const QString& name)
{
    if (engineUnderTest() == Engine::Sqlite) return QFileInfo::exists(dataDir() + QLatin1Char('/') + name + QStringLiteral(".db"));
    return serverConnection()->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid();
}

// Removes a foreign database without going through the store, which refuses to drop anything that
// is not its own.
void TstAccountSets::dropForeign(const QString& name)
{
    if (engineUnderTest() == Engine::Sqlite) {
        QFile::remove(dataDir() + QLatin1Char('/') + name + QStringLiteral(".db"));
        return;
    }
    serverConnection()->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
}

// list() shows created sets whose names follow the listing rule, in creation order, and hides
// other databases, including one named exactly 种植业.
void TstAccountSets::listRule()
{
    auto store = testStore();
    const QString listed = uniqueAccountSetName(QStringLiteral("种植业甲"));
    const QString tilwen = uniqueAccountSetName(QStringLiteral("farmTILWEN"));
    const QString other = uniqueAccountSetName(QStringLiteral("农场"));
    // Both names come from uniqueAccountSetName, so parallel test runs do not collide.
    store->create(listed);
    store->create(tilwen);
    makeForeign(other);
    // A database named exactly 种植业 is not an account set.
    if (!foreignExists(QStringLiteral("种植业"))) makeForeign(QStringLiteral("种植业"));
    const QStringList names = store->list();
    QVERIFY(names.contains(listed));
    QVERIFY(names.contains(tilwen));
    QVERIFY(!names.contains(other));
    QVERIFY(!names.contains(QStringLiteral("种植业")));
    QVERIFY(names.indexOf(listed) < names.indexOf(tilwen));  // creation order
    store->drop(listed);
    store->drop(tilwen);
    dropForeign(other);
}

void TstAccountSets::unlistedDatabasesAreLeftAlone()
{
    // Another program's database on the same server or in the same folder.
    auto store = testStore();
    const QString other = uniqueAccountSetName(QStringLiteral("otherapp"));
    makeForeign(other);
    // Both drop and open must give the same "does not exist" message for a database outside the
    // listing rule.
    const QString missing = QStringLiteral("帐套“%1”不存在！").arg(other);
    QVERIFY(!store->exists(other));
    // Dropping is refused with Refused, while opening fails with DbError; the cases catch the two
    // types separately.
    try {
        store->drop(other);
        QFAIL("dropped a database that is not an account set");
    } catch (const Refused& e) {
        QCOMPARE(e.message(), missing);
    }
    try {
        store->open(other);
        QFAIL("opened a database that is not an account set");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), missing);
    }
    // The foreign database must still be there after both attempts.
    QVERIFY(foreignExists(other));
    dropForeign(other);
}

// Each row is a name that create must refuse because list() would never show the set.
void TstAccountSets::createRefusesHiddenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("prefix last") << "-种植业";
    QTest::newRow("option-like") << "--help";
    QTest::newRow("exactly the prefix") << "种植业";
    QTest::newRow("no prefix") << "农场一队";
    QTest::newRow("prefix at the end") << "一队种植业";
}

// The refusal message must name the rule and both accepted markers, and nothing may be created for
// the name.
void TstAccountSets::createRefusesHiddenNames()
{
    QFETCH(QString, name);
    auto store = testStore();
    // Recorded first because "种植业" may already exist from listRule; the check is that the state
    // did not change.
    const bool before = foreignExists(name);
    try {
        store->create(name);
        QFAIL("made an account set the list would never show");
    } catch (const Refused& e) {
        QVERIFY2(e.message().contains(QStringLiteral("不符合帐套的列出规则")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("种植业")));
        QVERIFY(e.message().contains(QStringLiteral("tilwen")));
    }
    QCOMPARE(foreignExists(name), before);
}

// Creating a set under an existing name is refused without reseeding or clearing the existing set.
void TstAccountSets::createExistingNameChangesNothing()
{
    TestAccountSet set;
    // A row the seed does not make, so any reset of the set would remove it.
    set.db().insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("留下")}});
    auto store = testStore();
    try {
        store->create(set.name());
        QFAIL("created twice");
    } catch (const Refused& e) {
        QCOMPARE(e.message(), QStringLiteral("帐套“%1”已经存在！").arg(set.name()));
    }
    // The extra tz row survives and zgxx still holds only the seeded administrator.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 1);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toInt(), 1);
}

// Names that could escape the data folder, break quoting or exceed the length limit; the last is
// 种植业_ plus 60 characters, 64 in all.
void TstAccountSets::badNamesRefusedBeforeAnything_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << "种植业_../x";
    QTest::newRow("dots") << "..";
    QTest::newRow("double quote") << "种植业_a\"b";
    QTest::newRow("single quote") << "种植业_a'b";
    QTest::newRow("semicolon") << "种植业_a;DROP";
    QTest::newRow("too long") << QStringLiteral("种植业_") + QString(60, QLatin1Char('x'));
}

// create, drop and open must each refuse these names with Refused before touching the server or
// the data folder.
void TstAccountSets::badNamesRefusedBeforeAnything()
{
    QFETCH(QString, name);
    auto store = testStore();
    // Other test processes create account sets on the same server meanwhile:
    // look only at names that could come from this one.
    const auto related = [&] {
        QStringList names = store->list();
        // For example "种植业_a;DROP".left(5) is "种植业_a", so only listed names beginning that way are
        // compared.
        names.removeIf([&](const QString& n) { return !n.startsWith(name.left(5)); });
        return names;
    };
    const QStringList before = related();
    const QStringList filesBefore = QDir(scratchDir() + QStringLiteral("/data")).entryList(QDir::Files);
    // Each call must throw Refused specifically; a DbError from the engine would mean the name
    // reached it.
    QVERIFY_THROWS_EXCEPTION(Refused, store->create(name));
    QVERIFY_THROWS_EXCEPTION(Refused, store->drop(name));
    QVERIFY_THROWS_EXCEPTION(Refused, store->open(name));
    // Neither the related listed names nor the files in the data folder may have changed.
    QCOMPARE(related(), before);
    QCOMPARE(QDir(scratchDir() + QStringLiteral("/data")).entryList(QDir::Files), filesBefore);
}

// A set opened by another connection cannot be dropped; once that connection is gone, it can.
void TstAccountSets::dropRefusedWhileInUse()
{
    auto store = testStore();
    const QString name = uniqueAccountSetName();
    store->create(name);
    {
        auto other = store->open(name);  // another client holds it
        try {
            store->drop(name);
            QFAIL("dropped while in use");
        } catch (const Refused& e) {
            // The server names who is connected: login (computer, program).
            if (engineUnderTest() == Engine::Postgres)
                QCOMPARE(e.message(), QStringLiteral("帐套正在被其他用户使用，无法删除！\n正在使用的连接：%1（%2，arvimo）")
                                          .arg(testDeploy().loginName, clientAddress(*other)));
            else
                QCOMPARE(e.message(), QStringLiteral("帐套正在被其他用户使用，无法删除！"));
        }
        // The refused drop left the set in place.
        QVERIFY(store->exists(name));
    }
    // The inner block has ended and released "other", so no other connection holds the set any
    // more.
    store->drop(name);
    QVERIFY(!store->exists(name));
}

// After a drop, open must fail rather than bring the set back.
void TstAccountSets::dropThenOpenFails()
{
    auto store = testStore();
    const QString name = uniqueAccountSetName();
    store->create(name);
    store->drop(name);
    // Opening a vanished account set is an error, never a new empty one.
    QVERIFY_THROWS_EXCEPTION(DbError, store->open(name));
    QVERIFY(!store->exists(name));
}

// On SQLite, -wal, -shm and -journal files left beside a dropped set must not be replayed into a
// new set of the same name.
void TstAccountSets::staleJournalFilesAreNotAdopted()
{
    if (engineUnderTest() != Engine::Sqlite) QSKIP("journal files beside the database are SQLite's");
    auto store = testStore();
    const QString name = uniqueAccountSetName();
    const QString path = dataDir() + QLatin1Char('/') + name + QStringLiteral(".db");
    const QString kept = scratchDir() + QStringLiteral("/kept-") + name;
    store->create(name);
    {
        auto db = store->open(name);
        // With automatic checkpoints off, the committed inserts stay in the -wal file, so it holds
        // data worth copying.
        db->exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        db->transaction([&] {
            for (int i = 0; i < 139; ++i) db->insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QString::number(i)}});
        });
        // The journal files are copied while the connection is still open, before closing can
        // merge and remove them.
        QVERIFY(QFile::copy(path + QStringLiteral("-wal"), kept + QStringLiteral("-wal")));
        QVERIFY(QFile::copy(path + QStringLiteral("-shm"), kept + QStringLiteral("-shm")));
    }
    store->drop(name);
    // The store's drop removes the database file and all three journal files.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QVERIFY(!QFileInfo::exists(path + QLatin1String(suffix)));
    // What a set deleted by hand leaves beside its name.
    QVERIFY(QFile::copy(kept + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
    QVERIFY(QFile::copy(kept + QStringLiteral("-shm"), path + QStringLiteral("-shm")));
    QFile journal(path + QStringLiteral("-journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    // A -journal file of filler bytes, so all three kinds of leftover file sit beside the name.
    journal.write(QByteArray(4096, '\x5a'));
    journal.close();
    // Creating the set again must start from the seed and ignore the leftover files.
    store->create(name);
    {
        auto db = store->open(name);
        // None of the 139 rows from the old -wal file may appear, the seed must be intact, and
        // SQLite must find the file consistent.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    store->drop(name);
}

// The database file and its -wal and -shm files are readable and writable by the owner, readable
// by the group, and closed to everyone else (mode 0640).
void TstAccountSets::filesAreNotWorldReadable()
{
    if (engineUnderTest() != Engine::Sqlite) QSKIP("the server keeps its own files");
    auto store = testStore();
    const QString name = uniqueAccountSetName();
    const QString path = dataDir() + QLatin1Char('/') + name + QStringLiteral(".db");
    store->create(name);
    {
        auto db = store->open(name);
        // Turning off checkpoints and writing a row makes sure the -wal and -shm files exist when
        // they are checked.
        db->exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        db->insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("x")}});
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QString file = path + QLatin1String(suffix);
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
            // The failure message shows the actual permission bits in octal, for example "0644".
            QVERIFY2((st.st_mode & 0777) == 0640, qPrintable(file + QStringLiteral(" %1").arg(st.st_mode & 0777, 0, 8)));
        }
    }
    store->drop(name);
}

// true overwrites the whole file with text; false keeps the first page and overwrites the pages
// after it.
void TstAccountSets::damagedFileRefusedAtOpen_data()
{
    QTest::addColumn<bool>("wholeFile");
    QTest::newRow("not a database") << true;
    QTest::newRow("damaged pages") << false;
}

// open must detect a damaged SQLite file and refuse it with a message naming the path, and drop
// must still be able to remove it.
void TstAccountSets::damagedFileRefusedAtOpen()
{
    if (engineUnderTest() != Engine::Sqlite) QSKIP("a damaged file is SQLite's case");
    QFETCH(bool, wholeFile);
    auto store = testStore();
    const QString name = uniqueAccountSetName();
    const QString path = dataDir() + QLatin1Char('/') + name + QStringLiteral(".db");
    store->create(name);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (wholeFile) {
            QVERIFY(f.resize(0));
            // The file is truncated first, so nothing of the original database remains.
            f.write(QByteArray("这不是数据库。").repeated(1000));
        } else {
            // Pages 2 to 9 hold the first tables' roots.
            QVERIFY(f.seek(4096));
            f.write(QByteArray(8 * 4096, '\xa5'));
        }
    }
    try {
        store->open(name);
        QFAIL("opened a damaged account set");
    } catch (const DbError& e) {
        // Only the start of the message is fixed; the engine's own details may follow it.
        QVERIFY2(e.message().startsWith(QStringLiteral("帐套文件“%1”已损坏，无法使用！").arg(path)), qPrintable(e.message()));
    }
    store->drop(name);  // a damaged file can still be removed
    QVERIFY(!QFileInfo::exists(path));
}

// Removing the database file under an open connection makes the next write fail instead of going
// into the unlinked file, and a new file at the same path is still refused.
void TstAccountSets::writeToRemovedFileRefused()
{
    if (engineUnderTest() != Engine::Sqlite) QSKIP("removing a file under a client is SQLite's case");
    auto store = testStore();
    const QString name = uniqueAccountSetName();
    const QString path = dataDir() + QLatin1Char('/') + name + QStringLiteral(".db");
    store->create(name);
    auto db = store->open(name);
    db->insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("before")}});
    QVERIFY(QFile::remove(path));  // removed by hand behind the program's back
    try {
        db->transaction([&] { db->insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("lost")}}); });
        QFAIL("a booking went into a removed file");
    } catch (const DbError& e) {
        // The message must name the path and say the file was deleted or replaced.
        QVERIFY2(e.message().contains(QStringLiteral("帐套文件“%1”已被删除或替换").arg(path)), qPrintable(e.message()));
    }
    // With the file gone, the store no longer sees the set.
    QVERIFY(!store->exists(name));
    // A file put back in its place is another file: still refused.
    QFile other(path);
    // An empty file at the same path; the open connection must still treat it as a different file.
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QVERIFY_THROWS_EXCEPTION(DbError, db->transaction([&] {
        db->insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("lost")}});
    }));
    // The connection is closed before the cleanup below removes the new file and any -wal and -shm
    // left behind.
    db.reset();
    QFile::remove(path);
    for (const char* suffix : {"-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// On SQLite, drop must notice a write transaction held by a program that does not use this
// system's lock file, and refuse rather than delete the file under it.
void TstAccountSets::dropRefusedWhileAnotherProgramWrites()
{
    if (engineUnderTest() != Engine::Sqlite) QSKIP("the server refuses by itself");
    auto store = testStore();
    const QString name = uniqueAccountSetName();
    const QString path = dataDir() + QLatin1Char('/') + name + QStringLiteral(".db");
    store->create(name);
    {
        // Another program: its own connection, without this system's lock file.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so the open transaction holds it
        // while drop runs.
        QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO tz(标题) VALUES('x')")));
        try {
            store->drop(name);
            QFAIL("dropped under another program's transaction");
        } catch (const Refused& e) {
            QCOMPARE(e.message(), QStringLiteral("帐套正在被其他用户使用，无法删除！"));
        }
        // The refused drop left the set in place; the other program then commits its row.
        QVERIFY(store->exists(name));
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        q.finish();
        raw.close();
    }
    // Removed only after the connection is closed and out of scope.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    {
        auto db = store->open(name);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 1);  // its write was kept
    }
    store->drop(name);
    QVERIFY(!QFileInfo::exists(path));
}

// Another program's database under a name the listing rule shows: listed,
// but never opened, dropped or restored into, and left as it was.
void TstAccountSets::foreignDatabaseUnderAccountSetName()
{
    auto store = testStore();
    const QString name = uniqueAccountSetName(QStringLiteral("种植业_他"));
    makeForeign(name);
    // The expected refusal names the database and the first schema table it lacks.
    const QString notOurs = QStringLiteral("数据库“%1”不是本系统的帐套（没有数据表 %2），本系统不会使用、改写或删除它！")
                                .arg(name, schemaTables().first().name);
    QVERIFY(store->list().contains(name));
    try {
        store->open(name);
        QFAIL("opened another program's database");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), notOurs);
    }
    // Drop is refused with the same message as open.
    ARV_COMPARE_REFUSED(store->drop(name), notOurs);
    {
        TestAccountSet source;
        const QString file = scratchDir() + QStringLiteral("/foreign-target.bak");
        source.store().backup(source.name(), file);
        // Even with the consent to take another set's backup.
        ARV_COMPARE_REFUSED(store->restore(name, file, {}, {}, AccountSetStore::OtherName::Allow), notOurs);
    }
    // The foreign database is still there after all three refused operations.
    QVERIFY(foreignExists(name));
    if (engineUnderTest() == Engine::Sqlite) {
        // Not a table added: the file is as the other program left it.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        raw.setDatabaseName(dataDir() + QLatin1Char('/') + name + QStringLiteral(".db"));
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // group_concat lists every table name; exactly "t" means no schema table or state table
        // was added.
        QVERIFY(q.exec(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("t"));
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    dropForeign(name);
}

// A set made before the state table existed is an account set once opened:
// drop asks for that first.
void TstAccountSets::unmarkedAccountSetMarkedWhenOpened()
{
    // Removing arv_state makes an existing set look unmarked: drop refuses it, and one open marks
    // it again.
    auto store = testStore();
    const QString name = uniqueAccountSetName();
    store->create(name);
    // The open connection is a temporary, so it is released at the end of this statement.
    store->open(name)->exec(QStringLiteral("DROP TABLE arv_state"));
    ARV_COMPARE_REFUSED(store->drop(name),
                        QStringLiteral("数据库“%1”没有本系统帐套的标记（数据表 arv_state）：如果它是较早版本建立的帐套，"
                                       "请先用本系统登录一次，再执行此操作！").arg(name));
    QVERIFY(store->exists(name));
    // This open recreates the mark, which is why the drop after it succeeds.
    store->open(name);
    store->drop(name);
    QVERIFY(!store->exists(name));
}

// Builds a main without a GUI application that runs TstAccountSets.
ARV_TEST_GUILESS_MAIN(TstAccountSets)
#include "tst_account_sets.moc"
