/*
 * Tests of the Db wrapper on an account set: value checks before writing (lengths, number text,
 * control and invisible characters, date range), how values read back in a RowSet, row-key
 * addressing, LIKE escaping, voucher numbering, nested transactions, lock order and PostgreSQL
 * connection handling. Most cases make a fresh TestAccountSet and work through set.db(); the
 * character, date and lock cases share one set in m_shared, so they compare row counts before and
 * after rather than absolute counts. Writes are checked by counting rows after a refusal to show
 * that nothing was kept. voucherRaceTwoClients uses runClients to draw numbers from two
 * connections at once.
 */
#include "test_main.h"

#include "clients.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/values.h"
#include "data/voucher.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

// Each slot is one Qt Test case; the _data slots feed the same-named case one row at a time.
class TstDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void tooLongValueNamesTheFieldAndWritesNothing();
    void textInNumberColumnRefused_data();
    void textInNumberColumnRefused();
    void valuesRoundTrip();
    void emptyTextIsNotNull();
    void rowSetValuesAlike();
    void rowSetEditing();
    void rowKeyAddressing();
    void likeEscapes();
    void voucherNumbersFromTable();
    void voucherNumberNeverReused();
    void voucherRaceTwoClients();
    void caughtNestedFailureRollsBackEverything_data();
    void caughtNestedFailureRollsBackEverything();
    void controlCharactersRefused_data();
    void controlCharactersRefused();
    void datesOutOfRangeRefused_data();
    void datesOutOfRangeRefused();
    void locksInOrder();
    void statementPreparedOncePerConnection();
    void lostConnectionReported();
    // Releases the shared account set after the last case.
    void cleanupTestCase() { m_shared.reset(); }

private:
    // One account set reused by several cases, so those cases count rows relative to what is
    // already there.
    SharedAccountSet m_shared;
};

// A value too long for its column is refused with the column's name, and the whole transaction is
// rolled back, including the row written before it.
void TstDb::tooLongValueNamesTheFieldAndWritesNothing()
{
    TestAccountSet set;
    Db& db = set.db();
    try {
        // The first insert succeeds on its own; only the second, nine characters into an
        // eight-character column, is refused.
        db.transaction([&] {
            db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("第一条")}});
            db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("一二三四五六七八九")}});
        });
        QFAIL("over-long name accepted");
    } catch (const Refused& e) {
        // The limit is counted in characters: nine Chinese characters exceed eight.
        QCOMPARE(e.message(), QStringLiteral("“姓名”的内容太长，最多 8 个字符！"));
    }
    // The tz row from the same transaction was rolled back, and zgxx holds only the seeded
    // administrator.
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

// Text that is not a number is refused for the numeric column 金额, both through insert and when
// bound directly in plain SQL.
void TstDb::textInNumberColumnRefused()
{
    QFETCH(QString, text);
    TestAccountSet set;
    Db& db = set.db();
    // Goes through the wrapper's own conversion of the value.
    QVERIFY_THROWS_EXCEPTION(DbError, db.insert(QStringLiteral("zj"), {{QStringLiteral("金额"), text}}));
    // Bound as text past the wrapper's conversion, both engines refuse it as well.
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO zj (金额) VALUES (?)"), {text}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zj")).toInt(), 0);
}

// Values written through insert read back as expected: text trimmed, number text stored as a
// number, date-time text without a shift, and the key as a 64-bit integer.
void TstDb::valuesRoundTrip()
{
    TestAccountSet set;
    Db& db = set.db();
    // The first row in a fresh set gets key 1; the returned id is that key.
    const qint64 id = db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), QStringLiteral("  工资  ")},
                                                       {QStringLiteral("金额"), QStringLiteral("-3450.5")},
                                                       {QStringLiteral("时间"), QDateTime(QDate(2024, 1, 7), QTime(23, 30, 5))},
                                                       {QStringLiteral("备注"), QString()}});
    QCOMPARE(id, 1);
    const RowSet rs = db.select(QStringLiteral("SELECT 类型, 金额, 时间, 备注, \"ID\" FROM zj"));
    // The spaces around "工资" were removed on the way in.
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("工资"));
    QCOMPARE(rs.value(0, 1).toDouble(), -3450.5);
    // Stored as given: no time-zone shift, no 'T'.
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("2024-01-07 23:30:05"));
    // The key column reads back as qlonglong on both engines.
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

// An empty QString is stored as an empty text, so an equality filter bound with an empty QString
// finds the row.
void TstDb::emptyTextIsNotNull()
{
    TestAccountSet set;
    Db& db = set.db();
    db.insert(QStringLiteral("gys"), {{QStringLiteral("名称"), QStringLiteral("甲")}, {QStringLiteral("备注"), QString()}});
    // If the empty text had become NULL, "= ?" would match nothing and the count would be 0.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM gys WHERE 备注 = ?"), {QString()}).toInt(), 1);
}

// The same rows read back as the same values and types on both engines.
void TstDb::rowSetValuesAlike()
{
    TestAccountSet set;
    Db& db = set.db();
    const QString chinese = QStringLiteral("含中文，全角标点：「测试」😀");
    const QString longText = QString(QStringLiteral("长")).repeated(100);
    db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), QStringLiteral("上级拨款")},
                                     {QStringLiteral("金额"), 0.1 + 0.2},
                                     {QStringLiteral("时间"), QDateTime(QDate(2024, 1, 7), QTime(23, 30, 5))},
                                     {QStringLiteral("备注"), chinese}});
    db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), QString()},
                                     {QStringLiteral("金额"), -123456789012.34},
                                     {QStringLiteral("时间"), QVariant()},
                                     {QStringLiteral("备注"), QVariant()}});
    db.insert(QStringLiteral("zj"), {{QStringLiteral("类型"), QStringLiteral("x")},
                                     {QStringLiteral("金额"), 1e15},
                                     {QStringLiteral("时间"), QDate(2000, 2, 29)},
                                     {QStringLiteral("备注"), longText}});
    const qint64 big = Q_INT64_C(9007199254740993);  // not exact as a double
    // The CAST column checks that a bound 64-bit value comes back exactly, on top of the stored
    // columns.
    const RowSet rs = db.select(QStringLiteral("SELECT \"ID\", 类型, 金额, 时间, 备注, CAST(? AS bigint) AS 大数 "
                                               "FROM zj ORDER BY \"ID\""),
                                {big});
    QCOMPARE(rs.columns, QStringList({QStringLiteral("ID"), QStringLiteral("类型"), QStringLiteral("金额"),
                                      QStringLiteral("时间"), QStringLiteral("备注"), QStringLiteral("大数")}));
    QCOMPARE(rs.size(), 3);
    // Row 2 shows the split: an empty QString returns as an empty text, a QVariant() as NULL; 0.1
    // + 0.2 returns as the same double, not rounded to 0.3.
    const QList<QVariantList> expected{
        {qint64(1), QStringLiteral("上级拨款"), 0.1 + 0.2, QStringLiteral("2024-01-07 23:30:05"), chinese, big},
        {qint64(2), QStringLiteral(""), -123456789012.34, QVariant(), QVariant(), big},
        {qint64(3), QStringLiteral("x"), 1e15, QStringLiteral("2000-02-29 00:00:00"), longText, big},
    };
    for (int r = 0; r < 3; ++r) {
        const QVariantList row = rs.row(r);
        QCOMPARE(row.size(), 6);
        for (int c = 0; c < 6; ++c) {
            const QVariant& want = expected[r][c];
            const QVariant got = rs.value(r, c);
            QCOMPARE(got.typeId(), want.typeId());
            QCOMPARE(got, want);
            QCOMPARE(row.at(c), want);
            // A NULL cell must read back as a null QVariant of the same type as an invalid one.
            QCOMPARE(got.isNull(), !want.isValid());
        }
    }
    // An empty text is a text, not a missing value.
    QVERIFY(!rs.value(1, 1).toString().isNull());
    QCOMPARE(rs.value(0, QStringLiteral("备注")).toString(), chinese);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 备注 FROM zj WHERE \"ID\" = 2")), QVariant());
}

// Rows added, inserted, removed, copied and reordered keep every value.
void TstDb::rowSetEditing()
{
    RowSet rs;
    rs.columns = {QStringLiteral("名称"), QStringLiteral("数"), QStringLiteral("值")};
    rs.rows << QVariantList{QStringLiteral("甲"), qint64(1), 1.5} << QVariantList{QStringLiteral("乙"), qint64(2), QVariant()};
    rs.rows.insert(1, {QStringLiteral("丙"), qint64(3), -0.25});
    rs.rows.append(QVariantList{QStringLiteral("丁")});  // short: filled with NULLs
    QCOMPARE(rs.size(), 4);
    QCOMPARE(rs.row(1), (QVariantList{QStringLiteral("丙"), qint64(3), -0.25}));
    QCOMPARE(rs.row(3), (QVariantList{QStringLiteral("丁"), QVariant(), QVariant()}));
    // Rows are now 甲, 丙, 乙, 丁; removing index 0 leaves 丙, 乙, 丁.
    rs.rows.removeAt(0);
    rs.rows.setCell(0, 0, QStringLiteral("丙丙"));
    rs.rows.setCell(1, 1, 7);  // another type is kept as given
    QCOMPARE(rs.value(1, 1).typeId(), int(QMetaType::Int));
    // Takes 乙 (with 7) and 丁, then appends all three rows of rs, giving 乙, 丁, 丙丙, 乙, 丁.
    RowList tail = rs.rows.mid(1);
    QCOMPARE(tail.size(), 2);
    tail.append(rs.rows);
    // Position i gets the old row at index order[i]: 4 is 丁, 0 is 乙, 2 is 丙丙, 1 is 丁, 3 is 乙, as
    // the expected list shows.
    tail.reorder({4, 0, 2, 1, 3});
    QList<QVariantList> got(tail.begin(), tail.end());
    QCOMPARE(got, (QList<QVariantList>{{QStringLiteral("丁"), QVariant(), QVariant()},
                                       {QStringLiteral("乙"), 7, QVariant()},
                                       {QStringLiteral("丙丙"), qint64(3), -0.25},
                                       {QStringLiteral("丁"), QVariant(), QVariant()},
                                       {QStringLiteral("乙"), 7, QVariant()}}));
}

// Rows are addressed by their hidden row key "rid", so two identical rows can be updated and
// deleted one at a time.
void TstDb::rowKeyAddressing()
{
    TestAccountSet set;
    Db& db = set.db();
    const qint64 a = db.insert(QStringLiteral("rylx"), {{QStringLiteral("人员类型"), QStringLiteral("甲")}});
    const qint64 b = db.insert(QStringLiteral("rylx"), {{QStringLiteral("人员类型"), QStringLiteral("甲")}});
    // Same content, yet each insert gets its own key.
    QVERIFY(a != b);
    db.updateRow(QStringLiteral("rylx"), b, {{QStringLiteral("人员类型"), QStringLiteral("乙")}});
    const RowSet rs = db.select(QStringLiteral("SELECT 人员类型 FROM rylx WHERE rid IN (?, ?) ORDER BY rid"), {a, b});
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("甲"));
    QCOMPARE(rs.value(1, 0).toString(), QStringLiteral("乙"));
    // Deleting a once removes it; further deletes and updates on that key give rowGoneMessage().
    db.deleteRow(QStringLiteral("rylx"), a);
    // A row another client removed meanwhile is one plain refusal.
    ARV_COMPARE_REFUSED(db.deleteRow(QStringLiteral("rylx"), a), rowGoneMessage());
    ARV_COMPARE_REFUSED(db.updateRow(QStringLiteral("rylx"), a, {{QStringLiteral("人员类型"), QStringLiteral("丙")}}),
                        rowGoneMessage());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM rylx WHERE 人员类型 = ?"), {QStringLiteral("丙")}).toInt(), 0);
}

// likeContains escapes % and _ so they match themselves under ESCAPE '\'.
void TstDb::likeEscapes()
{
    TestAccountSet set;
    Db& db = set.db();
    for (const char* n : {"50%优惠", "500优惠", "a_b", "axb"})
        db.insert(QStringLiteral("gys"), {{QStringLiteral("名称"), QString::fromUtf8(n)}});
    const QString sql = QStringLiteral("SELECT count(*) FROM gys WHERE 名称 LIKE ? ESCAPE '\\'");
    // "0%" matches only "50%优惠"; unescaped, % would also match "500优惠".
    QCOMPARE(db.scalar(sql, {Db::likeContains(QStringLiteral("0%"))}).toInt(), 1);
    // "a_" matches only "a_b"; unescaped, _ would also match "axb".
    QCOMPARE(db.scalar(sql, {Db::likeContains(QStringLiteral("a_"))}).toInt(), 1);
}

// A voucher number is the prefix, a date of eight digits and a sequence; the first number on an
// empty table uses the given day and sequence 1.
void TstDb::voucherNumbersFromTable()
{
    TestAccountSet set;
    Db& db = set.db();
    const QDate today(2024, 5, 20);
    QString n;
    db.transaction([&] { n = nextVoucherNumber(db, QStringLiteral("spck"), QStringLiteral("出库单号"), QStringLiteral("SPCK"), today); });
    // SPCK + 20240520 + 1.
    QCOMPARE(n, QStringLiteral("SPCK202405201"));
    for (const char* v : {"SPRK201901019", "SPRK2019010110"})
        db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QString::fromUtf8(v)}});
    db.transaction([&] { n = nextVoucherNumber(db, QStringLiteral("sprk"), QStringLiteral("入库单号"), QStringLiteral("SPRK"), today); });
    // The highest stored number is continued, with its own date and sequence: 10 beats 9 as a
    // number, giving "SPRK2019010111" rather than a number for today.
    QCOMPARE(n, QStringLiteral("SPRK2019010111"));
}

// A voucher whose rows were all deleted (stock used up) keeps its number:
// the next one drawn is still new, on the same and on a later day.
void TstDb::voucherNumberNeverReused()
{
    TestAccountSet set;
    Db& db = set.db();
    // Draws a number and stores it in the same transaction, as a booking would.
    auto draw = [&](const QDate& day) {
        QString n;
        db.transaction([&] {
            n = nextVoucherNumber(db, QStringLiteral("sprk"), QStringLiteral("入库单号"), QStringLiteral("SPRK"), day);
            db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), n}});
        });
        return n;
    };
    QCOMPARE(draw(QDate(2024, 5, 20)), QStringLiteral("SPRK202405201"));
    QCOMPARE(draw(QDate(2024, 5, 20)), QStringLiteral("SPRK202405202"));
    db.exec(QStringLiteral("DELETE FROM sprk WHERE 入库单号 = ?"), {QStringLiteral("SPRK202405202")});
    // The date part stays 20240520 on a later day, and sequence 2 is not reused although its row
    // is gone: 3 comes next.
    QCOMPARE(draw(QDate(2024, 6, 1)), QStringLiteral("SPRK202405203"));
    db.exec(QStringLiteral("DELETE FROM sprk"));
    // Even with no rows left, the next number continues from 3 to 4.
    QCOMPARE(draw(QDate(2024, 6, 2)), QStringLiteral("SPRK202405204"));
    // A number drawn in a transaction that rolled back was never handed out.
    try {
        db.transaction([&] {
            nextVoucherNumber(db, QStringLiteral("sprk"), QStringLiteral("入库单号"), QStringLiteral("SPRK"), QDate(2024, 6, 2));
            throw Refused(QStringLiteral("x"));
        });
    } catch (const Refused&) {
    }
    // The number drawn in the rolled-back transaction is not counted: 5 follows 4.
    QCOMPARE(draw(QDate(2024, 6, 2)), QStringLiteral("SPRK202405205"));
    // Without a mark (an account set from before marks) the stored numbers decide.
    db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QStringLiteral("SPRK2024052099")}});
    db.exec(QStringLiteral("DELETE FROM arv_state WHERE 键 LIKE 'voucher.%'"));
    // With the voucher marks gone, the highest stored number decides: 99 is followed by 100, then
    // 101.
    QCOMPARE(draw(QDate(2024, 6, 2)), QStringLiteral("SPRK20240520100"));
    QCOMPARE(draw(QDate(2024, 6, 2)), QStringLiteral("SPRK20240520101"));
}

// Two clients drawing and storing voucher numbers at once never get the same one.
void TstDb::voucherRaceTwoClients()
{
    // Two clients, 15 draws each, meet at a barrier before every draw so both ask for a number at
    // the same moment.
    TestAccountSet set;
    constexpr int perClient = 15;
    // runClients returns one text per failure, so an empty list means every transaction went
    // through.
    const QStringList failures = runClients(set.name(), 2, [&](int, Db& db, ClientBarrier& barrier) {
        for (int i = 0; i < perClient; ++i) {
            barrier.arriveAndWait();  // both draw at the same moment
            db.transaction([&] {
                const QString n = nextVoucherNumber(db, QStringLiteral("spck"), QStringLiteral("出库单号"),
                                                    QStringLiteral("SPCK"), QDate(2024, 5, 20));
                db.insert(QStringLiteral("spck"), {{QStringLiteral("出库单号"), n}});
            });
        }
    });
    // All 30 inserts succeeded and every stored number is different.
    QCOMPARE(failures, QStringList());
    Db& db = set.db();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM spck")).toInt(), 2 * perClient);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT 出库单号) FROM spck")).toInt(), 2 * perClient);
    // With 30 numbers on one day, sequence 30 exists exactly once.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM spck WHERE 出库单号 = ?"), {QStringLiteral("SPCK2024052030")}).toInt(), 1);
}

// A failure inside a nested transaction dooms the whole action, even when the
// caller catches it: nothing is committed and the failure comes out at the end.
void TstDb::caughtNestedFailureRollsBackEverything_data()
{
    QTest::addColumn<bool>("engineError");
    QTest::newRow("refusal") << false;
    QTest::newRow("statement error") << true;
}

// A caught failure in an inner transaction still rolls back the outer one, and the original
// failure comes out of the outer transaction.
void TstDb::caughtNestedFailureRollsBackEverything()
{
    QFETCH(bool, engineError);
    TestAccountSet set;
    Db& db = set.db();
    bool caught = false;
    // refusal() runs the action and returns the failure text; a DbError comes out with the
    // "<DbError>" prefix checked below.
    const QString outcome = refusal([&] {
        db.transaction([&] {
            db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("外层")}});
            try {
                db.transaction([&] {
                    db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("内层")}});
                    if (engineError) db.exec(QStringLiteral("INSERT INTO tz (no_such_column) VALUES (1)"));
                    throw Refused(QStringLiteral("内层拒绝"));
                });
            } catch (const std::exception&) {
                caught = true;
            }
            // Going on after the caught failure: the action is already lost.
            db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("之后")}});
        });
    });
    QVERIFY(caught);
    if (engineError)
        QVERIFY2(outcome.startsWith(QLatin1String("<DbError>")), qPrintable(outcome));
    else
        QCOMPARE(outcome, QStringLiteral("内层拒绝"));
    // None of the three inserts survived: not the outer one, not the inner one, and not the one
    // after the caught failure.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 0);
    // The connection is usable for the next action.
    db.transaction([&] { db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("下一次")}}); });
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 1);
}

// Rows pair a table and column with a text; an empty message means the text must be accepted.
void TstDb::controlCharactersRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Name columns allow no control characters at all; remark columns allow line breaks and tabs
    // only.
    const QString plain = QStringLiteral("“名称”中含有不允许的控制字符（如换行、制表符或空字符）！");
    const QString remark = QStringLiteral("“备注”中含有不允许的控制字符（只允许换行和制表符）！");
    QTest::newRow("NUL in a name") << "gys" << "名称" << QStringLiteral("甲%1乙").arg(QChar(0)) << plain;
    QTest::newRow("tab in a name") << "gys" << "名称" << "甲\t乙" << plain;
    QTest::newRow("line break in a name") << "gys" << "名称" << "甲\n乙" << plain;
    QTest::newRow("escape in a name") << "gys" << "名称" << "甲\x1b[31m" << plain;
    QTest::newRow("DEL in a name") << "gys" << "名称" << "甲\x7f" << plain;
    QTest::newRow("C1 control in a name") << "gys" << "名称" << QStringLiteral("甲%1乙").arg(QChar(0x85)) << plain;
    QTest::newRow("NUL in a remark") << "gys" << "备注" << QStringLiteral("甲%1乙").arg(QChar(0)) << remark;
    QTest::newRow("bell in a remark") << "gys" << "备注" << "甲\a" << remark;
    // CR LF and tab are allowed in a remark.
    QTest::newRow("lines and tabs in a remark") << "gys" << "备注" << "第一行\r\n第二行\t完" << QString();
    QTest::newRow("lines in a notice") << "tz" << "内容" << "一\n二" << QString();
    const QString invisible = QStringLiteral("“名称”中含有不允许的不可见字符（如零宽字符或文字方向控制符）！");
    const QString lone = QStringLiteral("“名称”中含有无效的字符（不成对的代理项）！");
    // Wraps one UTF-16 code unit between two Chinese characters, so the checked character sits
    // inside the text.
    const auto with = [](char16_t u) { return QStringLiteral("甲%1乙").arg(QChar(u)); };
    QTest::newRow("zero-width space") << "gys" << "名称" << with(0x200b) << invisible;
    QTest::newRow("zero-width joiner in a remark") << "gys" << "备注" << with(0x200d) << QString(invisible).replace(QStringLiteral("名称"), QStringLiteral("备注"));
    QTest::newRow("right-to-left override") << "gys" << "名称" << with(0x202e) << invisible;
    QTest::newRow("right-to-left mark") << "gys" << "名称" << with(0x200f) << invisible;
    QTest::newRow("isolate") << "gys" << "名称" << with(0x2067) << invisible;
    QTest::newRow("byte-order mark") << "gys" << "名称" << with(0xfeff) << invisible;
    QTest::newRow("lone high surrogate") << "gys" << "名称" << with(0xd83d) << lone;
    QTest::newRow("lone low surrogate") << "gys" << "名称" << with(0xde00) << lone;
    QTest::newRow("high surrogate at the end") << "gys" << "名称" << QStringLiteral("甲") + QChar(0xd83d) << lone;
    QTest::newRow("pair of surrogates (an emoji)") << "gys" << "名称" << QStringLiteral("甲😀乙") << QString();
    QTest::newRow("Arabic letters") << "gys" << "名称" << QStringLiteral("مزرعة") << QString();
}

void TstDb::controlCharactersRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Uses the shared set, so counts are taken relative to the rows already there.
    Db& db = m_shared.get().db();
    const int before = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    // With an empty message the insert must go through, as the count check below confirms.
    ARV_COMPARE_REFUSED(db.insert(table, {{column, text}}), message);
    // The count rises by one only for accepted texts.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), before + (message.isEmpty() ? 1 : 0));
    if (message.isEmpty()) {
        QCOMPARE(db.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rid DESC").arg(column, table)).toString(), text);
    } else {
        // A refused text is also refused by update and convert, with the same message.
        ARV_COMPARE_REFUSED(db.update(table, {{column, text}}, QString(), {}), message);
        ARV_COMPARE_REFUSED(db.convert(table, {{column, text}}), message);
    }
}

// Each date lies outside 1753-01-01 to 9999-12-31, or is invalid.
void TstDb::datesOutOfRangeRefused_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("year 10000") << QDate(10000, 1, 1);
    QTest::newRow("year 1") << QDate(1, 1, 1);
    QTest::newRow("before 1753") << QDate(1752, 12, 31);
    QTest::newRow("invalid") << QDate();
}

// Out-of-range dates are refused before the engine sees them, whether bound as a filter, written
// into a column or checked as a named parameter.
void TstDb::datesOutOfRangeRefused()
{
    QFETCH(QDate, date);
    Db& db = m_shared.get().db();
    const QString message = QStringLiteral("日期超出范围，只能是 1753-01-01 至 9999-12-31 之间的日期！");
    // A filter bound: a plain refusal, never the engine's error.
    ARV_COMPARE_REFUSED(db.select(QStringLiteral("SELECT * FROM zj WHERE 时间 >= ?"), {date}), message);
    ARV_COMPARE_REFUSED(db.scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 时间 < ?"), {QDateTime(date, QTime(0, 0))}),
                        message);
    // When writing, the message names the column instead of saying "date".
    ARV_COMPARE_REFUSED(db.insert(QStringLiteral("zj"), {{QStringLiteral("时间"), date}}),
                        QStringLiteral("“时间”超出范围，只能是 1753-01-01 至 9999-12-31 之间的日期！"));
    ARV_COMPARE_REFUSED(checkDateParameter(date, QStringLiteral("起始日期")),
                        QStringLiteral("“起始日期”超出范围，只能是 1753-01-01 至 9999-12-31 之间的日期！"));
    // The ends of the range pass.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 时间 BETWEEN ? AND ?"),
                       {QDate(1753, 1, 1), QDate(9999, 12, 31)}).toInt(), 0);
}

// Locks must be taken in kind order Voucher, Stock, SalaryPayment, Funds; the same kind again is
// allowed, an earlier kind after a later one is not.
void TstDb::locksInOrder()
{
    // lockOrderAllows(held, next) is true when next is not earlier than held.
    QVERIFY(Db::lockOrderAllows(Lock::Voucher, Lock::Stock));
    QVERIFY(Db::lockOrderAllows(Lock::Stock, Lock::SalaryPayment));
    QVERIFY(Db::lockOrderAllows(Lock::SalaryPayment, Lock::Funds));
    QVERIFY(Db::lockOrderAllows(Lock::Voucher, Lock::Voucher));
    QVERIFY(!Db::lockOrderAllows(Lock::Funds, Lock::Voucher));
    QVERIFY(!Db::lockOrderAllows(Lock::SalaryPayment, Lock::Stock));
    Db& db = m_shared.get().db();
    // Every kind in the written order, twice in one action: no deadlock with itself.
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(QStringLiteral("rylx")));
        db.lock(Lock::BaseData, LockOn::Personnel);
        db.lock(Lock::Voucher, LockOn::table(QStringLiteral("sprk")));
        db.lock(Lock::Voucher, LockOn::table(QStringLiteral("spck")));
        db.lock(Lock::Stock);
        db.lock(Lock::SalaryPayment);
        db.lock(Lock::Funds);
        db.lock(Lock::Funds);
    });
    // db.lock needs an open transaction.
    QVERIFY_THROWS_EXCEPTION(DbError, db.lock(Lock::Funds));  // outside a transaction
    // Out of order is an error in this build too, and the action writes nothing.
    const qint64 before = db.scalar(QStringLiteral("SELECT count(*) FROM rylx")).toLongLong();
    QVERIFY_THROWS_EXCEPTION(DbError, db.transaction([&] {
        db.insert(QStringLiteral("rylx"), {{QStringLiteral("人员类型"), QStringLiteral("锁次序")}});
        db.lock(Lock::Funds);
        db.lock(Lock::Stock);
    }));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM rylx")).toLongLong(), before);
    // A lock narrows only to a table of the account set: a mistyped name is an
    // error, not a lock of its own that no other client takes.
    QVERIFY_THROWS_EXCEPTION(DbError, db.transaction([&] {
        db.insert(QStringLiteral("rylx"), {{QStringLiteral("人员类型"), QStringLiteral("锁次序")}});
        // "sprk " with a trailing space is not a table of the account set, so the lock is refused
        // and the transaction is rolled back.
        db.lock(Lock::Voucher, LockOn::table(QStringLiteral("sprk ")));
    }));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM rylx")).toLongLong(), before);
    // The next action starts with no lock held.
    db.transaction([&] {
        db.lock(Lock::Stock);
        db.lock(Lock::Funds);
    });
}

// One PREPARE per statement text and connection, however often it runs.
void TstDb::statementPreparedOncePerConnection()
{
    // The wrapper prepares each statement text once per connection and reuses it, on PostgreSQL
    // checked through the server's list of prepared statements.
    if (engineUnderTest() != Engine::Postgres) QSKIP("prepared statements are counted on PostgreSQL");
    TestAccountSet set;
    Db& db = set.db();
    const QString sql = QStringLiteral("SELECT count(*) FROM zj WHERE 金额 > ?");
    for (int i = 0; i < 20; ++i) QCOMPARE(db.scalar(sql, {double(i)}).toInt(), 0);
    for (int i = 0; i < 5; ++i) db.insert(QStringLiteral("zj"), {{QStringLiteral("金额"), double(i)}});
    // Twenty runs of the SELECT and five inserts leave one prepared entry each.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE ?"),
                       {QStringLiteral("%FROM zj WHERE 金额 >%")}).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE ?"),
                       {QStringLiteral("INSERT INTO zj%")}).toInt(), 1);
}

// A server that ends the connection: the error says so, and the connection
// can be opened again.
void TstDb::lostConnectionReported()
{
    // When the server ends a connection, the next query fails with a DbError marked as a lost
    // connection, and reopen() brings the connection back.
    if (engineUnderTest() != Engine::Postgres) QSKIP("only a server connection can be lost");
    TestAccountSet set;
    Db& db = set.db();
    // The server process of this connection, which the second client ends below.
    const qint64 pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    auto other = set.secondClient();
    // Ended from another connection, since this one is the one being cut off.
    QVERIFY(other->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM zj"));
        QFAIL("a query on an ended connection went through");
    } catch (const DbError& e) {
        QVERIFY2(e.connectionLost(), qPrintable(e.message()));
    }
    // After reopen() the same Db object runs queries again, including bound parameters.
    QVERIFY(db.reopen());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM zj WHERE 金额 > ?"), {0.0}).toInt(), 0);
}

// Builds a main without a GUI application that runs TstDb.
ARV_TEST_GUILESS_MAIN(TstDb)
#include "tst_db.moc"
