#include <QThread>
#include <QtTest>
#include <atomic>

#include "data/db.h"
#include "data/errors.h"
#include "data/voucher.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

class TstDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void tooLongValueNamesTheFieldAndWritesNothing();
    void textInNumberColumnRefused_data();
    void textInNumberColumnRefused();
    void valuesRoundTrip();
    void emptyTextIsNotNull();
    void rowKeyAddressing();
    void likeEscapes();
    void voucherNumbersFromTable();
    void voucherRaceTwoClients();
};

void TstDb::tooLongValueNamesTheFieldAndWritesNothing()
{
    TestAccountSet set;
    Db& db = set.db();
    try {
        db.transaction([&] {
            db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("第一条")}});
            db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("一二三四五六七八九")}});
        });
        QFAIL("over-long name accepted");
    } catch (const Refused& e) {
        QCOMPARE(e.message(), QStringLiteral("“姓名”的内容太长，最多 8 个字符！"));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toInt(), 1);
    // Exactly the limit, counted in characters, fits.
    db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("一二三四五六七八")}});
    // The engine refuses it too, should anything bypass the wrapper.
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO zgxx (姓名) VALUES ('一二三四五六七八九')")));
}

void TstDb::textInNumberColumnRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("two points") << "1.2.3";
}

void TstDb::textInNumberColumnRefused()
{
    QFETCH(QString, text);
    TestAccountSet set;
    Db& db = set.db();
    QVERIFY_THROWS_EXCEPTION(DbError, db.insert(QStringLiteral("zj"), {{QStringLiteral("金额"), text}}));
    // Bound as text past the wrapper's conversion, both engines refuse it as well.
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO zj (金额) VALUES (?)"), {text}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 0);
}

void TstDb::valuesRoundTrip()
{
    TestAccountSet set;
    Db& db = set.db();
    const qint64 id = db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), QStringLiteral("  工资  ")},
                                                       {QStringLiteral("金额"), QStringLiteral("-3450.5")},
                                                       {QStringLiteral("时间"), QDateTime(QDate(2024, 1, 7), QTime(23, 30, 5))},
                                                       {QStringLiteral("备注"), QString()}});
    QCOMPARE(id, 1);
    const RowSet rs = db.select(QStringLiteral("SELECT 类型, 金额, 时间, 备注, \"ID\" FROM zj"));
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("工资"));
    QCOMPARE(rs.value(0, 1).toDouble(), -3450.5);
    // Stored as given: no time-zone shift, no 'T'.
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("2024-01-07 23:30:05"));
    QCOMPARE(rs.value(0, 4).typeId(), int(QMetaType::LongLong));
    // A day is the half-open range [d, d+1): 23:30 belongs to the 7th.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 时间 >= ? AND 时间 < ?"),
                       {QDate(2024, 1, 7), QDate(2024, 1, 8)}).toInt(), 1);
    // Nothing written in a transaction that fails survives it.
    QVERIFY_THROWS_EXCEPTION(DbError, db.transaction([&] {
        db.insert(QStringLiteral("zj"), {{QStringLiteral("金额"), 5.0}});
        db.exec(QStringLiteral("SELECT no_such_column FROM zj"));
    }));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 1);
}

void TstDb::emptyTextIsNotNull()
{
    TestAccountSet set;
    Db& db = set.db();
    db.insert(QStringLiteral("gys"), {{QStringLiteral("名称"), QStringLiteral("甲")}, {QStringLiteral("备注"), QString()}});
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM gys WHERE 备注 = ?"), {QString()}).toInt(), 1);
}

void TstDb::rowKeyAddressing()
{
    TestAccountSet set;
    Db& db = set.db();
    const qint64 a = db.insert(QStringLiteral("rylx"), {{QStringLiteral("人员类型"), QStringLiteral("甲")}});
    const qint64 b = db.insert(QStringLiteral("rylx"), {{QStringLiteral("人员类型"), QStringLiteral("甲")}});
    QVERIFY(a != b);
    db.updateRow(QStringLiteral("rylx"), b, {{QStringLiteral("人员类型"), QStringLiteral("乙")}});
    const RowSet rs = db.select(QStringLiteral("SELECT 人员类型 FROM rylx WHERE rid IN (?, ?) ORDER BY rid"), {a, b});
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("甲"));
    QCOMPARE(rs.value(1, 0).toString(), QStringLiteral("乙"));
    db.deleteRow(QStringLiteral("rylx"), a);
    QVERIFY_THROWS_EXCEPTION(DbError, db.deleteRow(QStringLiteral("rylx"), a));
    QVERIFY_THROWS_EXCEPTION(DbError, db.updateRow(QStringLiteral("rylx"), a, {{QStringLiteral("人员类型"), QStringLiteral("丙")}}));
}

void TstDb::likeEscapes()
{
    TestAccountSet set;
    Db& db = set.db();
    for (const char* n : {"50%优惠", "500优惠", "a_b", "axb"})
        db.insert(QStringLiteral("gys"), {{QStringLiteral("名称"), QString::fromUtf8(n)}});
    const QString sql = QStringLiteral("SELECT count(*) FROM gys WHERE 名称 LIKE ? ESCAPE '\\'");
    QCOMPARE(db.scalar(sql, {Db::likeContains(QStringLiteral("0%"))}).toInt(), 1);
    QCOMPARE(db.scalar(sql, {Db::likeContains(QStringLiteral("a_"))}).toInt(), 1);
}

void TstDb::voucherNumbersFromTable()
{
    TestAccountSet set;
    Db& db = set.db();
    const QDate today(2024, 5, 20);
    QString n;
    db.transaction([&] { n = nextVoucherNumber(db, QStringLiteral("sprk"), QStringLiteral("入库单号"), QStringLiteral("SPRK"), today); });
    QCOMPARE(n, QStringLiteral("SPRK202405201"));
    for (const char* v : {"SPRK201901019", "SPRK2019010110"})
        db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QString::fromUtf8(v)}});
    db.transaction([&] { n = nextVoucherNumber(db, QStringLiteral("sprk"), QStringLiteral("入库单号"), QStringLiteral("SPRK"), today); });
    QCOMPARE(n, QStringLiteral("SPRK2019010111"));
}

// Two clients drawing and storing voucher numbers at once never get the same one.
void TstDb::voucherRaceTwoClients()
{
    TestAccountSet set;
    const QString name = set.name();
    constexpr int perClient = 15;
    std::atomic<int> failures{0};
    auto client = [&] {
        try {
            auto store = testStore();
            auto db = store->open(name);
            for (int i = 0; i < perClient; ++i) {
                db->transaction([&] {
                    const QString n = nextVoucherNumber(*db, QStringLiteral("spck"), QStringLiteral("出库单号"),
                                                        QStringLiteral("SPCK"), QDate(2024, 5, 20));
                    QThread::usleep(500);  // widen the window between read and write
                    db->insert(QStringLiteral("spck"), {{QStringLiteral("出库单号"), n}});
                });
            }
        } catch (const std::exception& e) {
            qWarning("client failed: %s", e.what());
            ++failures;
        }
    };
    QThread* a = QThread::create(client);
    QThread* b = QThread::create(client);
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    QCOMPARE(failures.load(), 0);
    Db& db = set.db();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM spck")).toInt(), 2 * perClient);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT 出库单号) FROM spck")).toInt(), 2 * perClient);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM spck WHERE 出库单号 = ?"), {QStringLiteral("SPCK2024052030")}).toInt(), 1);
}

QTEST_GUILESS_MAIN(TstDb)
#include "tst_db.moc"
