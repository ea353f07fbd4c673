/*
 * Exercises SupplierService without widgets: storing, reading back, listing, modifying and
 * deleting gys rows, and every refusal with its exact message. Tests that write rows build their
 * own TestAccountSet. Tests that only expect refusals share one set through shared(), so each of
 * them must leave gys empty; addRefusals counts rows and expects zero. Refusals are compared as
 * message text with ARV_COMPARE_REFUSED, and a second client connection is used to check what
 * happens when a row vanishes under the first.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "partners/supplier_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

int count(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM gys")).toInt(); }

// Every column except the remark is filled, so trimming and storage of each can be checked; the
// remark defaults to empty.
SupplierInput supplier(const QString& name, const QString& remark = {})
{
    return {name,
            QStringLiteral("西宁市城东区"),
            QStringLiteral("王五"),
            QStringLiteral("0971-1234567"),
            QStringLiteral("0971-7654321"),
            QStringLiteral("810000"),
            QStringLiteral("农业银行"),
            QStringLiteral("6228-4800"),
            remark};
}

QStringList names(Db& db)
{
    const RowSet rs = db.select(QStringLiteral("SELECT 名称 FROM gys ORDER BY rid"));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString();
    return out;
}

}  // namespace

class TstSupplierService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // Releases the shared set once, after all tests have run.
    void cleanupTestCase() { m_shared.reset(); }
    void addStoresAllColumnsTrimmed();
    void sameNameAsUnselectedRowAccepted();
    void addRefusals_data();
    void addRefusals();
    void modifyWritesExactlyThatRow();
    void modifyRefusedWithoutName();
    void deleteRemovesOneOfTwoEqualRows();
    void deleteWithoutRowRefused();
    void secondClientDeletedTheRow();
    void withoutCustomerRightEverythingRefused();

private:
    // Refusal-only tests borrow this set instead of building their own.
    TestAccountSet& shared() { return m_shared.get(); }
    SharedAccountSet m_shared;
};

void TstSupplierService::addStoresAllColumnsTrimmed()
{
    TestAccountSet set;
    Session s = set.session();
    SupplierService service(s);
    // The name has spaces on both sides; the remark holds a line break.
    SupplierInput in = supplier(QStringLiteral("  绿源种苗  "), QStringLiteral("第一行\n第二行"));
    const qint64 key = service.add(in, -1);
    const SupplierInput back = service.row(key);
    // Stored trimmed: "  绿源种苗  " comes back as "绿源种苗".
    QCOMPARE(back.name, QStringLiteral("绿源种苗"));
    QCOMPARE(back.phone, QStringLiteral("0971-1234567"));
    QCOMPARE(back.postcode, QStringLiteral("810000"));
    QCOMPARE(back.bankAccount, QStringLiteral("6228-4800"));
    QCOMPARE(back.remark, QStringLiteral("第一行\n第二行"));  // the remark may hold line breaks
    // The listing holds the single row and exposes columns by their stored names.
    const RowSet rs = service.suppliers()->page(nullptr, 10);
    QCOMPARE(rs.size(), 1);
    QCOMPARE(rs.value(0, QStringLiteral("开户银行")).toString(), QStringLiteral("农业银行"));
}

void TstSupplierService::sameNameAsUnselectedRowAccepted()
{
    TestAccountSet set;
    Session s = set.session();
    SupplierService service(s);
    const qint64 first = service.add(supplier(QStringLiteral("绿源种苗")), -1);
    const qint64 other = service.add(supplier(QStringLiteral("丰收农资")), -1);
    // The selected row is another one: two rows may carry the same name.
    service.add(supplier(QStringLiteral("绿源种苗")), other);
    QCOMPARE(names(set.db()), (QStringList{QStringLiteral("绿源种苗"), QStringLiteral("丰收农资"), QStringLiteral("绿源种苗")}));
    // The selected row unchanged is refused.
    ARV_COMPARE_REFUSED(service.add(supplier(QStringLiteral("绿源种苗 ")), first), SupplierService::newSupplierMessage());
    // The refusal stores nothing; three rows remain.
    QCOMPARE(count(set.db()), 3);
}

void TstSupplierService::addRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("message");
    // An empty or blank name is refused with the same message as an unchanged row.
    QTest::newRow("empty name") << "" << "" << SupplierService::newSupplierMessage();
    QTest::newRow("blank name") << "   " << "" << SupplierService::newSupplierMessage();
    // One over each limit: 21 characters in the name (limit 20) and 51 in the remark (limit 50).
    QTest::newRow("name too long") << QString(21, QChar(u'苗')) << "" << "“名称”的内容太长，最多 20 个字符！";
    QTest::newRow("remark too long") << "绿源" << QString(51, QLatin1Char('x')) << "“备注”的内容太长，最多 50 个字符！";
    // The name allows no control characters at all; the remark allows only line break and tab, so
    // an escape is refused there.
    QTest::newRow("NUL in name") << QStringLiteral("绿%1源").arg(QChar(0)) << ""
                                 << "“名称”中含有不允许的控制字符（如换行、制表符或空字符）！";
    QTest::newRow("escape in remark") << "绿源" << QStringLiteral("a\x1b[31m")
                                      << "“备注”中含有不允许的控制字符（只允许换行和制表符）！";
}

void TstSupplierService::addRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, remark);
    QFETCH(QString, message);
    TestAccountSet& set = shared();
    Session s = set.session();
    // No row is chosen, so only the input itself can cause the refusal.
    ARV_COMPARE_REFUSED(SupplierService(s).add(supplier(name, remark), -1), message);
    QCOMPARE(count(set.db()), 0);
}

void TstSupplierService::modifyWritesExactlyThatRow()
{
    TestAccountSet set;
    Session s = set.session();
    SupplierService service(s);
    service.add(supplier(QStringLiteral("绿源种苗")), -1);
    // Two rows with equal content; modify by key must touch only the second.
    const qint64 second = service.add(supplier(QStringLiteral("绿源种苗")), -1);
    SupplierInput in = supplier(QStringLiteral("绿源种苗二店"));
    in.postcode = QStringLiteral("810001");
    service.modify(second, in);
    QCOMPARE(names(set.db()), (QStringList{QStringLiteral("绿源种苗"), QStringLiteral("绿源种苗二店")}));
    QCOMPARE(service.row(second).postcode, QStringLiteral("810001"));
}

void TstSupplierService::modifyRefusedWithoutName()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    // A blank name and a key of -1 both give the choose message.
    ARV_COMPARE_REFUSED(SupplierService(s).modify(1, supplier(QStringLiteral(" "))), SupplierService::chooseMessage());
    ARV_COMPARE_REFUSED(SupplierService(s).modify(-1, supplier(QStringLiteral("绿源"))), SupplierService::chooseMessage());
}

void TstSupplierService::deleteRemovesOneOfTwoEqualRows()
{
    TestAccountSet set;
    Session s = set.session();
    SupplierService service(s);
    service.add(supplier(QStringLiteral("绿源种苗")), -1);
    const qint64 second = service.add(supplier(QStringLiteral("绿源种苗")), -1);
    // Removal goes by key, so the equal first row stays.
    service.remove(second);
    QCOMPARE(names(set.db()), QStringList{QStringLiteral("绿源种苗")});
}

void TstSupplierService::deleteWithoutRowRefused()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    // A key of -1 is refused as empty data.
    ARV_COMPARE_REFUSED(SupplierService(s).remove(-1), SupplierService::emptyMessage());
    // A row without a name (written by other means) is empty data.
    const qint64 key = set.db().insert(QStringLiteral("gys"), {{QStringLiteral("名称"), QString()}});
    ARV_COMPARE_REFUSED(SupplierService(s).remove(key), SupplierService::emptyMessage());
    // Removed again so the shared set stays empty for the other tests.
    set.db().deleteRow(QStringLiteral("gys"), key);
}

void TstSupplierService::secondClientDeletedTheRow()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 key = SupplierService(s).add(supplier(QStringLiteral("绿源种苗")), -1);
    std::unique_ptr<Db> other = set.secondClient();
    // Copies the session but points it at a second connection to the same data.
    Session s2 = s;
    s2.db = other.get();
    SupplierService(s2).modify(key, supplier(QStringLiteral("丰收农资")));
    SupplierService(s2).remove(key);
    // The first client still holds the key; modify and remove both find the row gone.
    ARV_COMPARE_REFUSED(SupplierService(s).modify(key, supplier(QStringLiteral("绿源"))), rowGoneMessage());
    ARV_COMPARE_REFUSED(SupplierService(s).remove(key), rowGoneMessage());
    // The gone row as the selected one does not stop a new supplier.
    SupplierService(s).add(supplier(QStringLiteral("丰收农资")), key);
    QCOMPARE(names(set.db()), QStringList{QStringLiteral("丰收农资")});
}

void TstSupplierService::withoutCustomerRightEverythingRefused()
{
    TestAccountSet& set = shared();
    Session s = set.session();
    // Supplier access depends on the customers right; turning it off refuses every call.
    s.permissions.customers = false;
    const QString no = rightRefusal(Right::Customers);
    SupplierService service(s);
    ARV_COMPARE_REFUSED(service.row(1), no);
    // Even listing is refused instead of returning an empty list.
    ARV_COMPARE_REFUSED(service.suppliers(), no);  // the list gives no rows
    ARV_COMPARE_REFUSED(service.add(supplier(QStringLiteral("绿源")), -1), no);
    ARV_COMPARE_REFUSED(service.modify(1, supplier(QStringLiteral("绿源"))), no);
    ARV_COMPARE_REFUSED(service.remove(1), no);
}

ARV_TEST_GUILESS_MAIN(TstSupplierService)
#include "tst_supplier_service.moc"
