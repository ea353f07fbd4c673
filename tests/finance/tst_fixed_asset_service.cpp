/*
 * Tests the fixed asset service and its helpers. They cover adding, listing, modifying and
 * removing rows of the capital table, the refusal message for each kind of bad input, refusal of
 * every operation without the funds right, and searches over text, number and date columns. They
 * also cover how the asset navigator steps and how two-digit years are read. Some slots build
 * their own account set; the others reuse one shared set across slots and data rows, so each of
 * those slots leaves the capital table empty, except that searchNumbers keeps its seeded rows for
 * its later data rows.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "finance/fixed_asset_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

using Service = FixedAssetService;

// 资产名称, 型号, 制造商, 国别, 购买日期, 单价, 数量, 使用单位, 使用人, 管理员, 放置地点, 已使用年限, 来源, 报废年限
QStringList asset(const QString& name, const QString& price = QStringLiteral("1200"),
                  const QString& date = QStringLiteral("2020-3-15"))
{
    // The fourteen values follow the order in the comment above: index 4 is the purchase date, 5
    // the price, 9 the manager, 11 the years already used and 13 the scrap years. Tests overwrite
    // single indexes to make one field bad or different.
    return {name, QStringLiteral("X-200"), QStringLiteral("东方红"), QStringLiteral("中国"), date, price,
            QStringLiteral("1"), QStringLiteral("生产部门"), QStringLiteral("张三"), QStringLiteral("李四"),
            QStringLiteral("一号库"), QStringLiteral("3"), QStringLiteral("购买"), QStringLiteral("10")};
}

// Counts rows straight from the database rather than through the service, so it also sees rows the
// service would hide or refuse to show.
int count(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM capital")).toInt(); }

// Collects column 0 of every row in the order the row set holds them; the service tests compare
// this against asset names, so the expected lists also fix the result order.
QStringList names(const RowSet& rs)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString();
    return out;
}

// The placeholder lets a comparison report a missing row by name instead of failing on an invalid
// QVariant.
QString nameOf(Db& db, qint64 key)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT 固定资产名称 FROM capital WHERE rid = ?"), {key});
    return v.isValid() ? v.toString() : QStringLiteral("<gone>");
}

}  // namespace

// Slots that use shared() depend on one another through the rows they leave behind, so their order
// in the list below matters.
class TstFixedAssetService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Releases the shared account set once, after all slots have run.
    void cleanupTestCase() { m_shared.reset(); }
    void addListsAllColumnsAndManagerMayBeEmpty();
    void modifyAndDeleteTheChosenOfTwoEqualAssets();
    void rowGoneForSecondClient();
    void badInputRefused_data();
    void badInputRefused();
    void refusedWithoutFundsRight();
    void searchTextContains();
    void searchNumbers_data();
    void searchNumbers();
    void searchDateOverBothYearForms();
    void searchRefusals();
    void injectionTextFindsNothing();
    void navigatorSteps();
    void readsTwoDigitYearsAroundToday();

private:
    // Every caller gets the same account set, so a row added by one slot and not removed is
    // visible to the next.
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstFixedAssetService::addListsAllColumnsAndManagerMayBeEmpty()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    QStringList values = asset(QStringLiteral("拖拉机"));
    values[9] = QString();  // 管理员
    const qint64 key = service.add(values);
    const RowSet rs = service.list();
    // Only the first 15 columns of the list are checked against the service's column list; any
    // columns after them are not compared.
    QCOMPARE(rs.columns.mid(0, 15), Service::columns());
    QCOMPARE(rs.size(), 1);
    QCOMPARE(rs.value(0, QStringLiteral("rid")).toLongLong(), key);
    // The fourteenth input value, entered as scrap years, comes back under the list column 报销年限.
    QCOMPARE(rs.value(0, QStringLiteral("报销年限")).toString(), QStringLiteral("10"));
    QCOMPARE(rs.value(0, QStringLiteral("管理员")).toString(), QString());
    // The asset number is not one of the fourteen inputs, so a new row leaves it null.
    QVERIFY(rs.value(0, QStringLiteral("固定资产编号")).isNull());
}

void TstFixedAssetService::modifyAndDeleteTheChosenOfTwoEqualAssets()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    // Two rows with identical values: modify and remove must act on the rid key alone, not on
    // matching content, so only b changes and only a is deleted.
    const qint64 a = service.add(asset(QStringLiteral("拖拉机")));
    const qint64 b = service.add(asset(QStringLiteral("拖拉机")));
    service.modify(b, asset(QStringLiteral("收割机"), QStringLiteral("8000")));
    QCOMPARE(nameOf(set.db(), a), QStringLiteral("拖拉机"));
    QCOMPARE(nameOf(set.db(), b), QStringLiteral("收割机"));
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 单价 FROM capital WHERE rid = ?"), {a}).toString(),
             QStringLiteral("1200"));
    service.remove(a);
    QCOMPARE(count(set.db()), 1);
    QCOMPARE(nameOf(set.db(), b), QStringLiteral("收割机"));
}

void TstFixedAssetService::rowGoneForSecondClient()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    const qint64 key = service.add(asset(QStringLiteral("拖拉机")));
    std::unique_ptr<Db> second = set.secondClient();
    // A copy of the session pointed at a second connection, so the removal comes from another
    // client while the first service still holds the key.
    Session other = set.session();
    other.db = second.get();
    Service(other).remove(key);
    // Both the modify and the later remove of the vanished row must be refused with the row-gone
    // message rather than touch nothing and report success.
    ARV_COMPARE_REFUSED(service.modify(key, asset(QStringLiteral("收割机"))), rowGoneMessage());
    ARV_COMPARE_REFUSED(service.remove(key), rowGoneMessage());
    QCOMPARE(count(set.db()), 0);
}

void TstFixedAssetService::badInputRefused_data()
{
    // field is an index into the asset() list, text replaces that value, and message is the exact
    // refusal expected from both add and modify.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString incomplete = Service::incompleteMessage();
    QTest::newRow("no name") << 0 << "" << incomplete;
    QTest::newRow("blank date") << 4 << "  " << incomplete;
    QTest::newRow("no scrap years") << 13 << "" << incomplete;
    // Eleven characters, one over the ten-character limit that each long-input row probes.
    QTest::newRow("long name") << 0 << "大型联合收割机械设备一" << "“资产名称”的内容太长，最多 10 个字符！";
    QTest::newRow("long country") << 3 << "United States" << "“国别”的内容太长，最多 10 个字符！";
    QTest::newRow("long scrap years") << 13 << "12345678901" << "“报废年限”的内容太长，最多 10 个字符！";
    QTest::newRow("control character")
        << 2 << QStringLiteral("东方\x01红") << "“制造商”中含有不允许的控制字符（如换行、制表符或空字符）！";
    QTest::newRow("tab") << 8 << QStringLiteral("张\t三") << "“使用人”中含有不允许的控制字符（如换行、制表符或空字符）！";
    QTest::newRow("not a date") << 4 << "去年春天" << "“购买日期”不是有效的日期（格式如:2000-1-1）！";
    // The text has a valid shape, but 30 February does not exist, so it is refused with the same
    // message as text that is no date at all.
    QTest::newRow("impossible date") << 4 << "2021-2-30" << "“购买日期”不是有效的日期（格式如:2000-1-1）！";
    QTest::newRow("date too early") << 4 << "1700-1-1"
                                    << "“购买日期”超出范围，只能是 1753-01-01 至 9999-12-31 之间的日期！";
    QTest::newRow("price letters") << 5 << "一千二" << "“单价(元)”：金额不是有效的数字！";
    QTest::newRow("price two points") << 5 << "1.2.3" << "“单价(元)”：金额不是有效的数字！";
    QTest::newRow("price negative") << 5 << "-5" << "“单价(元)”：金额不能是负数！";
    // Three decimal places are one more than the two that whole fen allow.
    QTest::newRow("price fractions of a fen") << 5 << "0.001" << "“单价(元)”：金额最多只能有两位小数（精确到分）！";
    QTest::newRow("quantity letters") << 6 << "一台" << "“数量(件/套/台)”不是有效的数字！";
    QTest::newRow("quantity negative") << 6 << "-1" << "“数量(件/套/台)”不能是负数！";
    QTest::newRow("years not a number") << 11 << "三年" << "“已使用年限”不是有效的数字！";
    QTest::newRow("scrap years negative") << 13 << "-10" << "“报废年限”不能是负数！";
}

void TstFixedAssetService::badInputRefused()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestAccountSet& set = shared();
    Session s = set.session();
    Service service(s);
    QStringList values = asset(QStringLiteral("拖拉机"));
    // Exactly one field is made bad; the other thirteen stay valid, so the refusal can only come
    // from that field.
    values[field] = text;
    ARV_COMPARE_REFUSED(service.add(values), message);
    // A refused add must write nothing, and the shared set must stay empty for later slots.
    QCOMPARE(count(set.db()), 0);
    // 修改 checks the same way and leaves the asset as it was.
    const qint64 key = service.add(asset(QStringLiteral("拖拉机")));
    ARV_COMPARE_REFUSED(service.modify(key, values), message);
    QCOMPARE(names(service.list()), QStringList{QStringLiteral("拖拉机")});
    // Removes the valid row so the shared set is empty again for the next data row.
    service.remove(key);
}

void TstFixedAssetService::refusedWithoutFundsRight()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    // Only the funds right is dropped from the copied session; the shared set itself is unchanged.
    s.permissions.funds = false;
    Service service(s);
    const QString refusal = rightRefusal(Right::Funds);
    ARV_COMPARE_REFUSED(service.list(), refusal);
    ARV_COMPARE_REFUSED(service.add(asset(QStringLiteral("拖拉机"))), refusal);
    // Key 1 does not exist in the empty table, yet the rights refusal is expected, so the right is
    // checked before the row is looked up.
    ARV_COMPARE_REFUSED(service.modify(1, asset(QStringLiteral("拖拉机"))), refusal);
    ARV_COMPARE_REFUSED(service.remove(1), refusal);
    ARV_COMPARE_REFUSED(service.search({QStringLiteral("制造商"), QStringLiteral("="), QStringLiteral("东")}), refusal);
    QCOMPARE(count(set.db()), 0);
}

void TstFixedAssetService::searchTextContains()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    service.add(asset(QStringLiteral("拖拉机")));
    service.add(asset(QStringLiteral("打印机")));
    service.add(asset(QStringLiteral("温室大棚")));
    service.add(asset(QStringLiteral("机动三轮")));
    service.add(asset(QStringLiteral("HP Laser")));
    service.add(asset(QStringLiteral("50%遮阳网")));
    service.add(asset(QStringLiteral("500遮阳网")));
    auto find = [&](const QString& field, const QString& value) {
        // A search returns nothing, rather than an empty row set, when the query is not accepted;
        // the lambda turns that case into a marker so the comparison can tell it apart from no
        // matches.
        const auto rs = service.search({field, QStringLiteral("="), value});
        return rs ? names(*rs) : QStringList{QStringLiteral("<no query>")};
    };
    // With = on a text column the value only has to appear somewhere in the name, at the start,
    // middle or end.
    QCOMPARE(find(QStringLiteral("固定资产名称"), QStringLiteral("机")),
             (QStringList{QStringLiteral("拖拉机"), QStringLiteral("打印机"), QStringLiteral("机动三轮")}));
    // Latin letters in any case; a typed % or _ is only that character.
    QCOMPARE(find(QStringLiteral("固定资产名称"), QStringLiteral("laser")), QStringList{QStringLiteral("HP Laser")});
    // If % were a wildcard, 0% would also match 500遮阳网; only the name holding a literal percent
    // sign is found.
    QCOMPARE(find(QStringLiteral("固定资产名称"), QStringLiteral("0%")), QStringList{QStringLiteral("50%遮阳网")});
    // If _ matched any character, 5_0 would find 500遮阳网; finding nothing shows the underscore is
    // taken literally.
    QCOMPARE(find(QStringLiteral("固定资产名称"), QStringLiteral("5_0")), QStringList());
    // The surrounding spaces are trimmed before matching, so all seven assets, which share the
    // manufacturer, are found.
    QCOMPARE(find(QStringLiteral("制造商"), QStringLiteral(" 东方 ")).size(), 7);
    QCOMPARE(find(QStringLiteral("固定资产型号"), QStringLiteral("x-2")).size(), 7);
    // No asset registered here has a number.
    QCOMPARE(find(QStringLiteral("固定资产编号"), QStringLiteral("1")), QStringList());
    // The asset number is written straight into the table because no input sets it.
    set.db().exec(QStringLiteral("UPDATE capital SET 固定资产编号 = 1024 WHERE 固定资产名称 = ?"),
                  {QStringLiteral("打印机")});
    // The number column is also matched by containment: 02 is found inside 1024.
    QCOMPARE(find(QStringLiteral("固定资产编号"), QStringLiteral("02")), QStringList{QStringLiteral("打印机")});
    // The user column is not searchable, so the search yields nothing and the marker comes back.
    QCOMPARE(find(QStringLiteral("使用人"), QStringLiteral("张")), QStringList{QStringLiteral("<no query>")});
}

void TstFixedAssetService::searchNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("found");
    // Seeded rows: 拖拉机 12000, 打印机 1000, 铁锹 0.3 and 收割机 1000.01. Above 1000 leaves 12000 and
    // 1000.01, in insertion order.
    QTest::newRow("price above 1000") << "单价" << ">" << "1000" << QStringList{"拖拉机", "收割机"};
    // 1000.00 and 1000 compare as the same number, not as different text.
    QTest::newRow("price equal") << "单价" << "=" << "1000.00" << QStringList{"打印机"};
    QTest::newRow("price at most") << "单价" << "<=" << "1000" << QStringList{"打印机", "铁锹"};
    QTest::newRow("price other than") << "单价" << "<>" << "1000" << QStringList{"拖拉机", "铁锹", "收割机"};
    // 0.1 + 0.2 is not 0.3 in binary; the stored 0.3 still equals a typed 0.3.
    QTest::newRow("price 0.3") << "单价" << "=" << "0.3" << QStringList{"铁锹"};
    // Years used are 3, 1, 0.5 and 0; strictly below 3 drops only 拖拉机.
    QTest::newRow("years below") << "已使用年限" << "<" << "3" << QStringList{"打印机", "铁锹", "收割机"};
    // Every seeded row keeps the default scrap years of 10, so at least 10 finds all four.
    QTest::newRow("scrap years at least") << "报销年限" << ">=" << "10" << QStringList{"拖拉机", "打印机", "铁锹", "收割机"};
}

void TstFixedAssetService::searchNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QStringList, found);
    TestAccountSet& set = shared();
    Session s = set.session();
    Service service(s);
    // The shared set persists across data rows, so the four assets are seeded only for the first
    // row; the slots before this one must have left the table empty.
    if (count(set.db()) == 0) {
        service.add(asset(QStringLiteral("拖拉机"), QStringLiteral("12000")));
        QStringList p = asset(QStringLiteral("打印机"), QStringLiteral("1000"));
        // Years used is set per asset so that the years-below row has distinct values, including
        // the fraction 0.5, to compare.
        p[11] = QStringLiteral("1");
        service.add(p);
        QStringList t = asset(QStringLiteral("铁锹"), QStringLiteral("0.3"));
        t[11] = QStringLiteral("0.5");
        service.add(t);
        QStringList h = asset(QStringLiteral("收割机"), QStringLiteral("1000.01"));
        h[11] = QStringLiteral("0");
        service.add(h);
    }
    const auto rs = service.search({field, op, value});
    QVERIFY(rs);
    QCOMPARE(names(*rs), found);
}

void TstFixedAssetService::searchDateOverBothYearForms()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    // The first three dates name the same day in different forms; 2000-1-2 is the next day and
    // 99-1-1 is a different year.
    service.add(asset(QStringLiteral("拖拉机"), QStringLiteral("1"), QStringLiteral("2000-1-1")));
    service.add(asset(QStringLiteral("打印机"), QStringLiteral("1"), QStringLiteral("00-1-1")));
    service.add(asset(QStringLiteral("铁锹"), QStringLiteral("1"), QStringLiteral("2000-01-01")));
    service.add(asset(QStringLiteral("收割机"), QStringLiteral("1"), QStringLiteral("2000-1-2")));
    service.add(asset(QStringLiteral("旧车"), QStringLiteral("1"), QStringLiteral("99-1-1")));
    const QStringList sameDay = {QStringLiteral("拖拉机"), QStringLiteral("打印机"), QStringLiteral("铁锹")};
    // Each typed form, including one with slashes and zero padding, must find the same three
    // assets, so dates are compared as days and not as text.
    for (const QString& typed : {QStringLiteral("2000-1-1"), QStringLiteral("00-1-1"), QStringLiteral("2000/01/01")}) {
        // The search field is named 购买时间, not the 购买日期 label used in the input messages.
        const auto rs = service.search({QStringLiteral("购买时间"), QStringLiteral("="), typed});
        QVERIFY(rs);
        QCOMPARE(names(*rs), sameDay);
    }
    const auto old = service.search({QStringLiteral("购买时间"), QStringLiteral("="), QStringLiteral("1999-1-1")});
    // 99-1-1 was stored as 1999, so a two-digit year here can fall in the previous century.
    QCOMPARE(names(*old), QStringList{QStringLiteral("旧车")});
}

void TstFixedAssetService::searchRefusals()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    Service service(s);
    // A value of only spaces counts as no condition at all.
    ARV_COMPARE_REFUSED(service.search({QStringLiteral("固定资产名称"), QStringLiteral("="), QStringLiteral("  ")}),
                        QStringLiteral("请输入条件！"));
    ARV_COMPARE_REFUSED(service.search({QStringLiteral("购买时间"), QStringLiteral("="), QStringLiteral("明天")}),
                        QStringLiteral("“明天”不是有效的日期（格式如:2000-1-1）！"));
    ARV_COMPARE_REFUSED(service.search({QStringLiteral("单价"), QStringLiteral(">"), QStringLiteral("一千")}),
                        QStringLiteral("“一千”不是有效的数字！"));
    // An operator outside the known set is refused by name, so operator text never reaches the
    // query.
    ARV_COMPARE_REFUSED(service.search({QStringLiteral("单价"), QStringLiteral("; DROP"), QStringLiteral("1")}),
                        QStringLiteral("请选择比较符号！"));
    // A stored text that is no number is named rather than skipped.
    const qint64 key = service.add(asset(QStringLiteral("旧水泵")));
    // Writes a non-numeric price directly, past the validation that add would apply.
    set.db().exec(QStringLiteral("UPDATE capital SET 单价 = ? WHERE rid = ?"), {QStringLiteral("约一千"), key});
    // The numeric comparison does not skip the unreadable row; it refuses and names both the asset
    // and the stored text.
    ARV_COMPARE_REFUSED(service.search({QStringLiteral("单价"), QStringLiteral(">"), QStringLiteral("1")}),
                        QStringLiteral("资产“旧水泵”的单价(元)“约一千”不是数字，无法比较！"));
    // Removes the row so the shared set holds only the seeded search rows again.
    service.remove(key);
}

void TstFixedAssetService::injectionTextFindsNothing()
{
    TestAccountSet set;
    Session s = set.session();
    Service service(s);
    service.add(asset(QStringLiteral("拖拉机")));
    for (const QString& field : {QStringLiteral("固定资产名称"), QStringLiteral("固定资产编号")}) {
        // The quoted text is treated as a value to match, not as part of the query, on both a text
        // column and the number column.
        const auto rs = service.search({field, QStringLiteral("="), QStringLiteral("x' OR '1'='1")});
        QVERIFY(rs);
        QCOMPARE(rs->size(), 0);
    }
    const auto rs = service.search(
        {QStringLiteral("固定资产名称"), QStringLiteral("="), QStringLiteral("'; DELETE FROM capital; --")});
    QCOMPARE(rs->size(), 0);
    // A column name typed into the selector is not a column of the list.
    QVERIFY(!service.search({QStringLiteral("1=1 OR 固定资产名称"), QStringLiteral("="), QStringLiteral("拖")}));
    // The single asset still exists, so none of the typed statements ran.
    QCOMPARE(count(set.db()), 1);
}

void TstFixedAssetService::navigatorSteps()
{
    // A default navigator has no rows; row stays at -1 through first and next.
    AssetNavigator empty;
    empty.first();
    QCOMPARE(empty.positionText(), QStringLiteral("无记录"));
    // On an empty navigator first leaves next and last enabled; only first and previous turn off.
    QVERIFY(!empty.firstOn && !empty.previousOn && empty.nextOn && empty.lastOn);
    empty.next();
    QCOMPARE(empty.row, -1);

    // Three rows, positioned at row 0; positionText counts from 1, so row 0 reads 1/3.
    AssetNavigator n{3, 0};
    // Stepping back from the first row keeps it there and disables first and previous.
    n.previous();  // on the first asset
    QCOMPARE(n.row, 0);
    QVERIFY(!n.previousOn && !n.firstOn && n.nextOn && n.lastOn);
    QCOMPARE(n.positionText(), QStringLiteral("1/3"));
    n.next();
    QCOMPARE(n.positionText(), QStringLiteral("2/3"));
    QVERIFY(n.previousOn && n.firstOn);
    n.next();
    QCOMPARE(n.row, 2);
    QVERIFY(n.nextOn && n.lastOn);  // only moving past the end closes them
    n.next();
    // Stepping past the last row keeps row at 2 and only then disables next and last.
    QCOMPARE(n.row, 2);
    QVERIFY(!n.nextOn && !n.lastOn);
    n.first();
    QCOMPARE(n.positionText(), QStringLiteral("1/3"));
    QVERIFY(!n.firstOn && !n.previousOn && n.nextOn && n.lastOn);
    // last jumps straight to row 2 and disables next and last at once, unlike stepping onto it
    // with next.
    n.last();
    QCOMPARE(n.positionText(), QStringLiteral("3/3"));
    QVERIFY(n.firstOn && n.previousOn && !n.nextOn && !n.lastOn);
}

void TstFixedAssetService::readsTwoDigitYearsAroundToday()
{
    // A fixed today makes the century window predictable: with 2026, two-digit year 75 becomes
    // 2075 and 76 becomes 1976.
    const QDate today(2026, 6, 1);
    QCOMPARE(Service::readDate(QStringLiteral("00-1-1"), today), std::optional<QDate>(QDate(2000, 1, 1)));
    QCOMPARE(Service::readDate(QStringLiteral("75-12-31"), today), std::optional<QDate>(QDate(2075, 12, 31)));
    QCOMPARE(Service::readDate(QStringLiteral("76-1-1"), today), std::optional<QDate>(QDate(1976, 1, 1)));
    // Dots are accepted as separators, as well as dashes and slashes.
    QCOMPARE(Service::readDate(QStringLiteral("2000.1.1"), today), std::optional<QDate>(QDate(2000, 1, 1)));
    // A three-digit year is refused instead of being padded or placed in a century.
    QVERIFY(!Service::readDate(QStringLiteral("200-1-1"), today));
    QVERIFY(!Service::readDate(QStringLiteral("2000-13-1"), today));
    // A trailing time makes the whole text invalid, not just a date with the time dropped.
    QVERIFY(!Service::readDate(QStringLiteral("2000-1-1 8:00"), today));
}

ARV_TEST_GUILESS_MAIN(TstFixedAssetService)
#include "tst_fixed_asset_service.moc"
