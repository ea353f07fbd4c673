/*
 * Tests two kinds of sales stock helpers, each call run inside db.transaction. lowerProductLine
 * lowers a cprk line's quantity by a sale and reports whether the line was removed.
 * addToProductTotal and takeFromProductTotal keep a per-product running total in cpzrk, and the
 * data rows show that total being judged at single precision. A later receipt either adds to the
 * kept total or starts a new one, so exactly one row remains either way.
 */
#include "test_main.h"

#include "data/db.h"
#include "sales/product_stock.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

qint64 line(Db& db, double quantity)
{
    // Only the columns the helpers read are filled in.
    return db.insert(QStringLiteral("cprk"), {{QStringLiteral("入库单号"), QStringLiteral("CPRK202405201")},
                                              {QStringLiteral("名称"), QStringLiteral("苹果")},
                                              {QStringLiteral("数量"), quantity}});
}

QVariant stored(Db& db, const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params); }

// The product key is type, name and spec; totals are kept per key.
const sales::ProductKey kApple{QStringLiteral("初级产品"), QStringLiteral("苹果"), QStringLiteral("大果")};

}  // namespace

class TstProductStock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void saleLowersOrRemovesTheLine_data();
    void saleLowersOrRemovesTheLine();
    void totalsCountInSinglePrecision_data();
    void totalsCountInSinglePrecision();
};

void TstProductStock::saleLowersOrRemovesTheLine_data()
{
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("sold");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<double>("left");
    QTest::newRow("all") << 10.0 << 10.0 << true << 0.0;
    QTest::newRow("part") << 10.0 << 4.0 << false << 6.0;
    QTest::newRow("0.1 + 0.2 of 0.3") << 0.3 << (0.1 + 0.2) << true << 0.0;
    // Half a unit left of a million is well above double precision and must stay.
    QTest::newRow("half of a million left") << 1000000.0 << 999999.5 << false << 0.5;
    // Even 1e-11 left keeps the line, because the sale is judged in double precision.
    QTest::newRow("a hair left stays") << 10.0 << 9.99999999999 << false << 1e-11;
}

// A sale is a double-precision step: only an exact 0 removes the line.
void TstProductStock::saleLowersOrRemovesTheLine()
{
    QFETCH(double, stock);
    QFETCH(double, sold);
    QFETCH(bool, removed);
    QFETCH(double, left);
    TestAccountSet set;
    Db& db = set.db();
    const qint64 key = line(db, stock);
    bool gone = false;
    // The helper is given the stock quantity as well as the amount sold.
    db.transaction([&] { gone = sales::lowerProductLine(db, key, stock, sold); });
    QCOMPARE(gone, removed);
    const QVariant rest = stored(db, QStringLiteral("SELECT 数量 FROM cprk WHERE rid = ?"), {key});
    // A removed line yields an empty or null scalar, while a kept line yields a value.
    QCOMPARE(rest.isValid() && !rest.isNull(), !removed);
    // The remainder is compared with a relative tolerance of 1e-12, because the stored value may
    // carry binary rounding.
    if (!removed) QVERIFY2(qAbs(rest.toDouble() - left) <= 1e-12 * qMax(1.0, left), qPrintable(rest.toString()));
}

void TstProductStock::totalsCountInSinglePrecision_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("taken");
    QTest::addColumn<bool>("kept");
    QTest::newRow("all") << 25.5 << 25.5 << false;
    QTest::newRow("part") << 25.5 << 5.5 << true;
    // Within float epsilon at a million (about 0.12): used up.
    QTest::newRow("0.05 of a million") << 1000000.0 << 999999.95 << false;
    // 0.5 left of a million is above single-precision tolerance, so the row is kept.
    QTest::newRow("0.5 of a million") << 1000000.0 << 999999.5 << true;
    // Taking more than the total still leaves the row in place.
    QTest::newRow("more than the total") << 10.0 << 12.0 << true;
}

void TstProductStock::totalsCountInSinglePrecision()
{
    QFETCH(double, total);
    QFETCH(double, taken);
    QFETCH(bool, kept);
    TestAccountSet set;
    Db& db = set.db();
    db.transaction([&] { sales::addToProductTotal(db, kApple, QStringLiteral("公斤"), total); });
    db.transaction([&] { sales::takeFromProductTotal(db, kApple, taken); });
    const int rows = stored(db, QStringLiteral("SELECT count(*) FROM cpzrk")).toInt();
    QCOMPARE(rows, kept ? 1 : 0);
    // Receiving again adds to what is kept, or starts a new total.
    db.transaction([&] { sales::addToProductTotal(db, kApple, QStringLiteral("公斤"), 1.0); });
    // Whether the earlier row was kept or dropped, one row exists after receiving again.
    QCOMPARE(stored(db, QStringLiteral("SELECT count(*) FROM cpzrk")).toInt(), 1);
}

ARV_TEST_GUILESS_MAIN(TstProductStock)
#include "tst_product_stock.moc"
