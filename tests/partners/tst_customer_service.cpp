/*
 * Exercises CustomerService against test account sets: adding with validation and trimming,
 * filtering, type lists, modify and remove by row key, sales of a name and type, range text, and
 * refusal without the customers right. Some tests build their own TestAccountSet to start from an
 * empty table. Others use the shared set held in m_shared across test functions, so they compare
 * counts with a value read before the call and remove rows they add. Refusals are checked with
 * ARV_COMPARE_REFUSED against the service's message functions or literal texts. Most are followed
 * by a row check showing that nothing was written.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "partners/customer_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// The smallest input: a name, a customer type and an optional unit type.
CustomerInput customer(const QString& name, const QString& type, const QString& unitType = {})
{
    CustomerInput c;
    c.name = name;
    c.customerType = type;
    c.unitType = unitType;
    return c;
}

// Every field is set. The name has blanks on both sides and the customer type a trailing blank, to
// test that add trims them.
CustomerInput fullCustomer()
{
    CustomerInput c;
    c.name = QStringLiteral(" 张三 ");
    c.sex = QStringLiteral("男");
    c.age = QStringLiteral("45");
    c.post = QStringLiteral("采购经理");
    c.company = QStringLiteral("绿源果蔬批发");
    c.wants = QStringLiteral("红富士苹果 20 吨");
    c.phone = QStringLiteral("0851-8888123");
    c.mobile = QStringLiteral("13800000001");
    c.address = QStringLiteral("贵阳市南明区");
    c.customerType = QStringLiteral("批发客户 ");
    c.qq = QStringLiteral("10001");
    c.unitType = QStringLiteral("私营企业");
    c.email = QStringLiteral("zs@example.com");
    c.postcode = QStringLiteral("550001");
    c.hobby = QStringLiteral("钓鱼");
    return c;
}

// One page of at most 1000 rows, enough to hold every row any test here writes.
RowSet rowsOf(const std::shared_ptr<PagedList>& list) { return list->page(nullptr, 1000); }

QStringList column(const RowSet& rs, const QString& field)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, field).toString();
    return out;
}

// Counts the rows in kh directly, without the service and its right check.
int customers(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM kh")).toInt(); }

// Name, customer type, unit type of each customer, in table order.
void addSample(CustomerService& service)
{
    service.add(customer(QStringLiteral("张三"), QStringLiteral("批发客户"), QStringLiteral("私营企业")));
    service.add(customer(QStringLiteral("李四"), QStringLiteral("零售客户"), QStringLiteral("私营企业")));
    service.add(customer(QStringLiteral("王五"), QStringLiteral("批发客户"), QStringLiteral("国有企业")));
    // This customer has no unit type, which an empty unit-type query in filters matches.
    service.add(customer(QStringLiteral("赵六"), QStringLiteral("批发客户")));
    // Repeats the first customer's name and type with another unit type, so key-based modify and
    // remove can be told apart from name-based ones.
    service.add(customer(QStringLiteral("张三"), QStringLiteral("批发客户"), QStringLiteral("国有企业")));
}

void addSale(Db& db, const QString& voucher, const QString& name, const QString& type, double amount)
{
    // The unit price is the amount divided by the fixed quantity of 10. The date is fixed so its
    // text form can be compared.
    db.insert(QStringLiteral("xs"), {{QStringLiteral("出库单号"), voucher},
                                     {QStringLiteral("客户名称"), name},
                                     {QStringLiteral("商品名称"), QStringLiteral("红富士苹果")},
                                     {QStringLiteral("数量"), 10},
                                     {QStringLiteral("单价"), amount / 10},
                                     {QStringLiteral("金额"), amount},
                                     {QStringLiteral("日期"), QDateTime(QDate(2024, 5, 20), QTime(10, 0))},
                                     {QStringLiteral("客户类型"), type},
                                     {QStringLiteral("结款情况"), QStringLiteral("已结算，并入账")}});
}

}  // namespace

class TstCustomerService : public QObject {
    Q_OBJECT
private slots:
    // The engine check runs once for the whole class, before any test function.
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void cleanupTestCase() { m_shared.reset(); }
    void addStoresEveryFieldTrimmed();
    void addRefused_data();
    void addRefused();
    void filters_data();
    void filters();
    void typeListsDistinctWithoutBlanks();
    void modifyWritesTheLoadedRowOnly();
    void modifyRefused();
    void deleteRemovesTheLoadedRowOnlyAndKeepsSales();
    void deleteRefused();
    void secondClientOnTheSameRow();
    void salesOfNameAndType();
    void rangeText_data();
    void rangeText();
    void withoutTheRightEverythingRefused();

private:
    TestAccountSet& shared() { return m_shared.get(); }
    // One account set shared by the test functions that do not need an empty table.
    SharedAccountSet m_shared;
};

void TstCustomerService::addStoresEveryFieldTrimmed()
{
    TestAccountSet set;
    Session s = set.session();
    CustomerService service(s);
    // add returns the new row key, which the listing shows as rid.
    const qint64 key = service.add(fullCustomer());
    const RowSet rs = rowsOf(service.customers({}));
    QCOMPARE(rs.size(), 1);
    QCOMPARE(rs.value(0, QStringLiteral("rid")).toLongLong(), key);
    // The first 15 columns equal the service's columns in order, with the row key after them.
    QCOMPARE(rs.columns.mid(0, 15), CustomerService::columns());
    const ColumnValues expected = fullCustomer().values();
    for (const auto& [name, value] : expected) QCOMPARE(rs.value(0, name).toString(), value.toString());
    // After the loop, the two padded fields are checked for their trimmed form.
    QCOMPARE(rs.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    QCOMPARE(rs.value(0, QStringLiteral("客户类型")).toString(), QStringLiteral("批发客户"));
    // Full-width columns store completely, also at their width.
    CustomerInput wide = customer(QString(10, QChar(u'名')), QString(20, QChar(u'类')));
    wide.address = QString(50, QChar(u'址'));
    wide.age = QStringLiteral("120");
    wide.sex = QStringLiteral("女士");
    const qint64 wideKey = service.add(wide);
    // Read back by key to show the 50-character address is not cut.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 地址 FROM kh WHERE rid = ?"), {wideKey}).toString(), wide.address);
}

void TstCustomerService::addRefused_data()
{
    // Each row names one CustomerInput field, the value put into it and the exact message
    // expected.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString missing = CustomerService::missingInputMessage();
    QTest::newRow("no name") << "name" << "" << missing;
    // A value of blanks only counts as missing, the same as an empty one.
    QTest::newRow("blank name") << "name" << "   " << missing;
    QTest::newRow("no customer type") << "customerType" << "" << missing;
    QTest::newRow("blank customer type") << "customerType" << " \t " << missing;
    // One character over the limit of 10 is refused, and the message names the column and its
    // limit.
    QTest::newRow("name too long") << "name" << QString(11, QChar(u'名')) << "“姓名”的内容太长，最多 10 个字符！";
    QTest::newRow("wants too long") << "wants" << QString(51, QChar(u'求')) << "“求购信息”的内容太长，最多 50 个字符！";
    QTest::newRow("control character in the name")
        << "name" << QStringLiteral("张\u0001三") << "“姓名”中含有不允许的控制字符（如换行、制表符或空字符）！";
    QTest::newRow("line break in the address")
        << "address" << QStringLiteral("贵阳\n南明") << "“地址”中含有不允许的控制字符（如换行、制表符或空字符）！";
    // The length 3 keeps the embedded NUL as a character instead of ending the string there.
    QTest::newRow("NUL in the email") << "email" << QString::fromUtf16(u"a\u0000b", 3)
                                      << "“电子邮件”中含有不允许的控制字符（如换行、制表符或空字符）！";
    QTest::newRow("sex of three characters") << "sex" << "男性的" << CustomerService::sexMessage();
    QTest::newRow("age not a number") << "age" << "4五" << CustomerService::ageMessage();
    // The age must be at most three ASCII digits. A non-digit character, a fourth digit and a
    // minus sign are each refused.
    QTest::newRow("age of four digits") << "age" << "1000" << CustomerService::ageMessage();
    QTest::newRow("negative age") << "age" << "-1" << CustomerService::ageMessage();
    QTest::newRow("pasted postcode with a blank") << "postcode" << "550 001"
                                                  << CustomerService::digitsMessage(QStringLiteral("邮编"));
    QTest::newRow("mobile with a plus") << "mobile" << "+8613800000001"
                                        << CustomerService::digitsMessage(QStringLiteral("手机"));
    QTest::newRow("phone with letters") << "phone" << "0851-ABC" << CustomerService::phoneMessage();
    // Full-width digits are refused; only ASCII digits count as digits.
    QTest::newRow("full-width digits") << "mobile" << "１３８" << CustomerService::digitsMessage(QStringLiteral("手机"));
}

void TstCustomerService::addRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TestAccountSet& set = shared();
    Session s = set.session();
    CustomerInput input = fullCustomer();
    // Maps each data field name to its member, so a data row changes exactly one field of an
    // otherwise valid input.
    QHash<QString, QString*> fields{{"name", &input.name},       {"customerType", &input.customerType},
                                    {"wants", &input.wants},     {"address", &input.address},
                                    {"email", &input.email},     {"sex", &input.sex},
                                    {"age", &input.age},         {"postcode", &input.postcode},
                                    {"mobile", &input.mobile},   {"phone", &input.phone}};
    // Catches a data row that names a field missing from the map.
    QVERIFY(fields.contains(field));
    *fields[field] = value;
    const int before = customers(set.db());
    ARV_COMPARE_REFUSED(CustomerService(s).add(input), message);
    // Each refusal writes nothing to the shared table.
    QCOMPARE(customers(set.db()), before);
}

void TstCustomerService::filters_data()
{
    // The filter kind is stored as int and cast back in filters, so the enum needs no metatype
    // registration for QTest.
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("customerType");
    QTest::addColumn<QStringList>("names");
    using By = CustomerFilter::By;
    // By::All ignores both query values and lists every customer in table order.
    QTest::newRow("all") << int(By::All) << "私营企业" << "零售客户"
                         << QStringList{"张三", "李四", "王五", "赵六", "张三"};
    QTest::newRow("unit type") << int(By::UnitType) << "私营企业" << "零售客户" << QStringList{"张三", "李四"};
    // Blanks around the query value are trimmed before matching.
    QTest::newRow("unit type with blanks") << int(By::UnitType) << " 国有企业 " << "" << QStringList{"王五", "张三"};
    // By::CustomerType ignores the unit-type value.
    QTest::newRow("customer type") << int(By::CustomerType) << "国有企业" << "批发客户"
                                   << QStringList{"张三", "王五", "赵六", "张三"};
    QTest::newRow("both") << int(By::Both) << "国有企业" << "批发客户" << QStringList{"王五", "张三"};
    // An empty query value matches only customers without that type.
    QTest::newRow("both, empty unit type") << int(By::Both) << "" << "批发客户" << QStringList{"赵六"};
    // No sample customer lacks both types, so nothing is listed.
    QTest::newRow("both, nothing chosen") << int(By::Both) << "" << "" << QStringList{};
    // A quote is matched as part of the value and does not change the query, so no row matches.
    QTest::newRow("quote in the value") << int(By::CustomerType) << "" << "批发' OR '1'='1" << QStringList{};
    QTest::newRow("percent is no wildcard") << int(By::CustomerType) << "" << "%" << QStringList{};
}

void TstCustomerService::filters()
{
    QFETCH(int, by);
    QFETCH(QString, unitType);
    QFETCH(QString, customerType);
    QFETCH(QStringList, names);
    TestAccountSet& set = shared();
    Session s = set.session();
    CustomerService service(s);
    // The sample is added only on the first data row, because all rows run against the shared
    // table. It relies on earlier shared-set tests leaving no rows; addRefused runs before it and
    // writes nothing.
    if (customers(set.db()) == 0) addSample(service);
    const CustomerFilter filter{CustomerFilter::By(by), unitType, customerType};
    QCOMPARE(column(rowsOf(service.customers(filter)), QStringLiteral("姓名")), names);
}

void TstCustomerService::typeListsDistinctWithoutBlanks()
{
    TestAccountSet set;
    Session s = set.session();
    for (const char* t : {"零售客户", "", "批发客户", "零售客户", "团购客户"})
        set.db().exec(QStringLiteral("INSERT INTO khlx (客户类型) VALUES (?)"), {QString::fromUtf8(t)});
    set.db().exec(QStringLiteral("INSERT INTO khlx (客户类型) VALUES (NULL)"));
    set.db().exec(QStringLiteral("INSERT INTO dwlx (单位类型) VALUES ('国有企业')"));
    CustomerService service(s);
    QCOMPARE(service.customerTypes(), (QStringList{"零售客户", "批发客户", "团购客户"}));
    QCOMPARE(service.unitTypes(), QStringList{"国有企业"});
}

void TstCustomerService::modifyWritesTheLoadedRowOnly()
{
    TestAccountSet set;
    Session s = set.session();
    CustomerService service(s);
    addSample(service);
    // The second 张三 (same name and type as the first) is the one loaded.
    const RowSet before = rowsOf(service.customers({}));
    // Row index 4 is the fifth sample customer.
    const qint64 key = before.value(4, QStringLiteral("rid")).toLongLong();
    CustomerInput changed = fullCustomer();
    changed.mobile = QStringLiteral("13900000009");
    // The input keeps the loaded row's name and type but sets another unit type and a mobile.
    service.modify(key, changed);
    const RowSet after = rowsOf(service.customers({}));
    QCOMPARE(after.size(), 5);
    QCOMPARE(after.value(4, QStringLiteral("手机")).toString(), QStringLiteral("13900000009"));
    QCOMPARE(after.value(4, QStringLiteral("单位类型")).toString(), QStringLiteral("私营企业"));
    // Row 0 shares name and type but keeps its empty mobile and its own unit type, so only the
    // keyed row changed.
    QCOMPARE(after.value(0, QStringLiteral("手机")).toString(), QString());
    QCOMPARE(after.value(0, QStringLiteral("单位类型")).toString(), QStringLiteral("私营企业"));
    // The key is unchanged, so modify updated the row in place rather than replacing it.
    QCOMPARE(after.value(4, QStringLiteral("rid")).toLongLong(), key);
}

void TstCustomerService::modifyRefused()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    CustomerService service(s);
    const qint64 key = service.add(customer(QStringLiteral("孙七"), QStringLiteral("零售客户")));
    // A key of -1, an empty name and an empty type each give the no-selection message, not the
    // missing-input message that add uses.
    ARV_COMPARE_REFUSED(service.modify(-1, fullCustomer()), CustomerService::noSelectionMessage());
    ARV_COMPARE_REFUSED(service.modify(key, customer(QString(), QStringLiteral("零售客户"))),
                        CustomerService::noSelectionMessage());
    ARV_COMPARE_REFUSED(service.modify(key, customer(QStringLiteral("孙七"), QString())),
                        CustomerService::noSelectionMessage());
    CustomerInput tooLong = customer(QStringLiteral("孙七"), QStringLiteral("零售客户"));
    tooLong.post = QString(31, QChar(u'职'));
    ARV_COMPARE_REFUSED(service.modify(key, tooLong), "“职务”的内容太长，最多 30 个字符！");
    CustomerInput badPhone = customer(QStringLiteral("孙七"), QStringLiteral("零售客户"));
    badPhone.phone = QStringLiteral("0851;DROP TABLE kh");
    ARV_COMPARE_REFUSED(service.modify(key, badPhone), CustomerService::phoneMessage());
    // After all refusals the stored type is unchanged, and no row in the shared table has a post.
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 客户类型 FROM kh WHERE rid = ?"), {key}).toString(),
             QStringLiteral("零售客户"));
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM kh WHERE COALESCE(职务, '') <> ''")).toInt(), 0);
}

void TstCustomerService::deleteRemovesTheLoadedRowOnlyAndKeepsSales()
{
    TestAccountSet set;
    Session s = set.session();
    CustomerService service(s);
    addSample(service);
    addSale(set.db(), QStringLiteral("XS202405200001"), QStringLiteral("张三"), QStringLiteral("批发客户"), 100);
    // Row 0 is the first sample customer; its sale row in xs must survive the removal.
    const qint64 key = rowsOf(service.customers({})).value(0, QStringLiteral("rid")).toLongLong();
    service.remove(key);
    QCOMPARE(column(rowsOf(service.customers({})), QStringLiteral("姓名")),
             (QStringList{"李四", "王五", "赵六", "张三"}));
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT count(*) FROM xs")).toInt(), 1);
}

void TstCustomerService::deleteRefused()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    CustomerService service(s);
    const int before = customers(set.db());
    // A key of -1 is refused as no record.
    ARV_COMPARE_REFUSED(service.remove(-1), CustomerService::noRecordMessage());
    // A row without a name (written by another program) counts as no record.
    const qint64 nameless = set.db().insert(QStringLiteral("kh"), {{QStringLiteral("客户类型"), QStringLiteral("零售客户")}});
    ARV_COMPARE_REFUSED(service.remove(nameless), CustomerService::noRecordMessage());
    // The nameless row stays in place, and is then deleted so the shared table is back to its
    // earlier count.
    QCOMPARE(customers(set.db()), before + 1);
    set.db().deleteRow(QStringLiteral("kh"), nameless);
}

void TstCustomerService::secondClientOnTheSameRow()
{
    TestAccountSet set;
    Session s = set.session();
    CustomerService service(s);
    const qint64 first = service.add(customer(QStringLiteral("周八"), QStringLiteral("零售客户")));
    const qint64 second = service.add(customer(QStringLiteral("吴九"), QStringLiteral("零售客户")));
    // A second database connection to the same account set; the copied session is pointed at it.
    std::unique_ptr<Db> other = set.secondClient();
    Session otherSession = set.session();
    otherSession.db = other.get();
    CustomerService otherService(otherSession);

    // The other client changes the row first: this client's change lands on the same row, nothing is duplicated.
    otherService.modify(first, customer(QStringLiteral("周八"), QStringLiteral("批发客户")));
    // This client's modify by key lands on the row the other client just changed, and no second
    // row appears.
    service.modify(first, customer(QStringLiteral("周八八"), QStringLiteral("零售客户")));
    QCOMPARE(column(rowsOf(service.customers({})), QStringLiteral("姓名")), (QStringList{"周八八", "吴九"}));

    // The other client deletes it: changing or deleting it here is refused, and nothing else moves.
    otherService.remove(first);
    // Once the other client has deleted the row, both modify and remove by its key give the
    // row-gone message.
    ARV_COMPARE_REFUSED(service.modify(first, customer(QStringLiteral("周八"), QStringLiteral("零售客户"))),
                        rowGoneMessage());
    ARV_COMPARE_REFUSED(service.remove(first), rowGoneMessage());
    QCOMPARE(column(rowsOf(service.customers({})), QStringLiteral("姓名")), QStringList{"吴九"});
    // The remaining row is still the second customer, with its key unchanged.
    QCOMPARE(rowsOf(service.customers({})).value(0, QStringLiteral("rid")).toLongLong(), second);
}

void TstCustomerService::salesOfNameAndType()
{
    TestAccountSet set;
    Session s = set.session();
    CustomerService service(s);
    // A name with no sales gives an empty list, not a refusal.
    QCOMPARE(rowsOf(service.sales(QStringLiteral("张三"), QStringLiteral("批发客户"))).size(), 0);
    addSale(set.db(), QStringLiteral("XS202405200001"), QStringLiteral("张三"), QStringLiteral("批发客户"), 100);
    addSale(set.db(), QStringLiteral("XS202405200002"), QStringLiteral("张三"), QStringLiteral("零售客户"), 50);
    // This name only starts with the queried name; it must not match.
    addSale(set.db(), QStringLiteral("XS202405200003"), QStringLiteral("张三三"), QStringLiteral("批发客户"), 70);
    // The amount 0.1 + 0.2 is stored and read back as the same double.
    addSale(set.db(), QStringLiteral("XS202405200004"), QStringLiteral("张三"), QStringLiteral("批发客户"), 0.1 + 0.2);
    // Two customers named 张三 of the same type see both sales.
    const RowSet rs = rowsOf(service.sales(QStringLiteral(" 张三 "), QStringLiteral("批发客户")));
    QCOMPARE(column(rs, QStringLiteral("出库单号")), (QStringList{"XS202405200001", "XS202405200004"}));
    // The date comes back as text in the form yyyy-MM-dd hh:mm:ss.
    QCOMPARE(rs.value(0, QStringLiteral("日期")).toString(), QStringLiteral("2024-05-20 10:00:00"));
    QCOMPARE(rs.value(1, QStringLiteral("金额")).toDouble(), 0.1 + 0.2);
    QCOMPARE(rs.columns.first(), QStringLiteral("出库单号"));
    QCOMPARE(rs.columns.size(), 18);  // every column of xs and the row key
    // A whole amount reads back as "50", with no decimal part.
    QCOMPARE(column(rowsOf(service.sales(QStringLiteral("张三"), QStringLiteral("零售客户"))), QStringLiteral("金额")),
             QStringList{"50"});
    // An empty customer type matches no sale.
    QCOMPARE(rowsOf(service.sales(QStringLiteral("张三"), QString())).size(), 0);
}

void TstCustomerService::rangeText_data()
{
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("customerType");
    QTest::addColumn<QString>("text");
    // A type of blanks only counts as no type.
    QTest::newRow("neither") << "" << " " << "所有客户";
    QTest::newRow("unit type") << "国有企业" << "" << "单位类型：国有企业";
    QTest::newRow("customer type") << "" << "批发客户" << "客户类型：批发客户";
    // With both parts present they are joined by four blanks, unit type first.
    QTest::newRow("both") << "国有企业" << "批发客户" << "单位类型：国有企业    客户类型：批发客户";
}

void TstCustomerService::rangeText()
{
    QFETCH(QString, unitType);
    QFETCH(QString, customerType);
    QFETCH(QString, text);
    QCOMPARE(CustomerService::rangeText(unitType, customerType), text);
}

void TstCustomerService::withoutTheRightEverythingRefused()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    const qint64 key = CustomerService(s).add(customer(QStringLiteral("郑十"), QStringLiteral("零售客户")));
    const int before = customers(set.db());
    s.permissions = Permissions::all();
    // Every right is granted except the customers right.
    s.permissions.customers = false;
    CustomerService service(s);
    const QString msg = rightRefusal(Right::Customers);
    // Reads are refused with the same message as writes.
    ARV_COMPARE_REFUSED(service.customers({}), msg);
    ARV_COMPARE_REFUSED(service.sales(QStringLiteral("郑十"), QStringLiteral("零售客户")), msg);
    ARV_COMPARE_REFUSED(service.customerTypes(), msg);
    ARV_COMPARE_REFUSED(service.unitTypes(), msg);
    ARV_COMPARE_REFUSED(service.add(fullCustomer()), msg);
    ARV_COMPARE_REFUSED(service.modify(key, fullCustomer()), msg);
    ARV_COMPARE_REFUSED(service.remove(key), msg);
    // The count and the stored name show that no refused call wrote anything.
    QCOMPARE(customers(set.db()), before);
    QCOMPARE(set.db().scalar(QStringLiteral("SELECT 姓名 FROM kh WHERE rid = ?"), {key}).toString(), QStringLiteral("郑十"));
}

ARV_TEST_GUILESS_MAIN(TstCustomerService)
#include "tst_customer_service.moc"
