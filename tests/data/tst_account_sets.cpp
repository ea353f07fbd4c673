#include <QDir>
#include <QSqlQuery>
#include <QtTest>

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/password.h"
#include "data/schema.h"
#include "test_db.h"
#include "test_env.h"

using namespace arv;
using namespace arv::test;

class TstAccountSets : public QObject {
    Q_OBJECT
private slots:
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

private:
    // Column names and engine types of a table, in column order.
    static QList<QPair<QString, QString>> columnsOf(Db& db, const QString& table);
    static QString expectedType(const ColumnDef& c);
};

QList<QPair<QString, QString>> TstAccountSets::columnsOf(Db& db, const QString& table)
{
    QList<QPair<QString, QString>> out;
    if (db.engine() == Engine::Sqlite) {
        const RowSet rs = db.select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
        for (const auto& r : rs.rows) out << qMakePair(r[0].toString(), r[1].toString().toUpper());
    } else {
        const RowSet rs = db.select(QStringLiteral(
            "SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
            "WHERE table_schema = 'public' AND table_name = ? ORDER BY ordinal_position"), {table});
        for (const auto& r : rs.rows) {
            QString t = r[1].toString();
            if (!r[2].isNull()) t += QStringLiteral("(%1)").arg(r[2].toLongLong());
            out << qMakePair(r[0].toString(), t);
        }
    }
    return out;
}

QString TstAccountSets::expectedType(const ColumnDef& c)
{
    const bool lite = engineUnderTest() == Engine::Sqlite;
    switch (c.type) {
    case ColumnType::Char:
    case ColumnType::Varchar:
    case ColumnType::NVarchar: return lite ? QStringLiteral("TEXT") : QStringLiteral("character varying(%1)").arg(c.length);
    case ColumnType::Float: return lite ? QStringLiteral("REAL") : QStringLiteral("double precision");
    case ColumnType::Int: return lite ? QStringLiteral("INTEGER") : QStringLiteral("integer");
    case ColumnType::DateTime: return lite ? QStringLiteral("TEXT") : QStringLiteral("timestamp without time zone");
    case ColumnType::Image: return lite ? QStringLiteral("BLOB") : QStringLiteral("bytea");
    case ColumnType::RowKey:
    case ColumnType::BigInt: return lite ? QStringLiteral("INTEGER") : QStringLiteral("bigint");
    }
    return {};
}

void TstAccountSets::tablesMatchTheSchema()
{
    TestAccountSet set;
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

void TstAccountSets::seedRows()
{
    TestAccountSet set;
    Db& db = set.db();
    const QMap<QString, int> counts{{"zgxx", 1}, {"gzxx", 1}, {"bm", 4}, {"rylx", 6}, {"lggz", 2}};
    for (const TableDef& t : schemaTables()) {
        const int n = db.scalar(QStringLiteral("SELECT count(*) FROM ") + t.name).toInt();
        QVERIFY2(n == counts.value(t.name, 0), qPrintable(t.name));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT \"ID\" FROM zgxx")).toLongLong(), 1);
    const RowSet lggz = db.select(QStringLiteral("SELECT 工作 FROM lggz ORDER BY rid"));
    QCOMPARE(lggz.value(0, 0).toString(), QStringLiteral("种植"));
    QCOMPARE(lggz.value(1, 0).toString(), QStringLiteral("采收/出圃"));
    const RowSet bm = db.select(QStringLiteral("SELECT %1 FROM bm ORDER BY rid")
                                    .arg(findTable(QStringLiteral("bm"))->columnList()));
    QCOMPARE(bm.size(), 4);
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
    QCOMPARE(admin.value(0, 0).toString(), QStringLiteral("2015-1-1"));
    QCOMPARE(admin.value(0, 1).toString(), QStringLiteral("办公室"));
    QVERIFY(!admin.value(0, 2).isNull());  // an empty text, not NULL
    QCOMPARE(admin.value(0, 2).toString(), QString());
}

void TstAccountSets::administratorCanLogIn()
{
    TestAccountSet set;
    const QString stored = set.db().scalar(QStringLiteral("SELECT 密码 FROM zgxx WHERE 姓名 = ? AND 所属部门 = ?"),
                                           {QStringLiteral("系统管理员"), QStringLiteral("办公室")}).toString();
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(verifyPassword(testDeploy().initialPassword, stored));
    QVERIFY(!verifyPassword(QStringLiteral("x"), stored));
}

void TstAccountSets::listRule()
{
    auto store = testStore();
    const QString listed = uniqueAccountSetName(QStringLiteral("种植业甲"));
    const QString tilwen = uniqueAccountSetName(QStringLiteral("farmTILWEN"));
    const QString other = uniqueAccountSetName(QStringLiteral("农场"));
    store->create(listed);
    store->create(tilwen);
    store->create(other);
    // A database named exactly 种植业 is not an account set.
    if (engineUnderTest() == Engine::Sqlite) {
        QFile f(scratchDir() + QStringLiteral("/data/种植业.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raw"));
        raw.setHostName(qEnvironmentVariable("PGHOST"));
        raw.setPort(qEnvironmentVariable("PGPORT").toInt());
        raw.setUserName(testDeploy().loginName);
        raw.setPassword(testDeploy().loginPassword);
        raw.setDatabaseName(QStringLiteral("postgres"));
        QVERIFY(raw.open());
        QSqlQuery(raw).exec(QStringLiteral("CREATE DATABASE \"种植业\""));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    const QStringList names = store->list();
    QVERIFY(names.contains(listed));
    QVERIFY(names.contains(tilwen));
    QVERIFY(!names.contains(other));
    QVERIFY(!names.contains(QStringLiteral("种植业")));
    QVERIFY(names.indexOf(listed) < names.indexOf(tilwen));  // creation order
    store->drop(listed);
    store->drop(tilwen);
    store->drop(other);
}

void TstAccountSets::createExistingNameChangesNothing()
{
    TestAccountSet set;
    set.db().insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("留下")}});
    auto store = testStore();
    try {
        store->create(set.name());
        QFAIL("created twice");
    } catch (const Refused& e) {
        QCOMPARE(e.message(), QStringLiteral("帐套“%1”已经存在！").arg(set.name()));
    }
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 1);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toInt(), 1);
}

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

void TstAccountSets::badNamesRefusedBeforeAnything()
{
    QFETCH(QString, name);
    auto store = testStore();
    // Other test processes create account sets on the same server meanwhile:
    // look only at names that could come from this one.
    const auto related = [&] {
        QStringList names = store->list();
        names.removeIf([&](const QString& n) { return !n.startsWith(name.left(5)); });
        return names;
    };
    const QStringList before = related();
    const QStringList filesBefore = QDir(scratchDir() + QStringLiteral("/data")).entryList(QDir::Files);
    QVERIFY_THROWS_EXCEPTION(Refused, store->create(name));
    QVERIFY_THROWS_EXCEPTION(Refused, store->drop(name));
    QVERIFY_THROWS_EXCEPTION(Refused, store->open(name));
    QCOMPARE(related(), before);
    QCOMPARE(QDir(scratchDir() + QStringLiteral("/data")).entryList(QDir::Files), filesBefore);
}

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
            QCOMPARE(e.message(), QStringLiteral("帐套正在被其他用户使用，无法删除！"));
        }
        QVERIFY(store->exists(name));
    }
    store->drop(name);
    QVERIFY(!store->exists(name));
}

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

QTEST_GUILESS_MAIN(TstAccountSets)
#include "tst_account_sets.moc"
