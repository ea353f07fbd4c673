/*
 * Table-driven check of plotUnitCost, the unit cost of a plot's harvest. It combines an optional
 * earlier cost, wage and material lists, rent and quantity. Each row of cost_data states the
 * expected outcome as one string: either the cost printed with 15 significant digits, or the
 * message refused for plot A1. cost() runs the call under arv::test::refusal and compares
 * whichever came out.
 */
#include "test_main.h"

#include "data/errors.h"
#include "refusal.h"
#include "sales/product_receipt_cost.h"

using namespace arv;

class TstProductReceiptCost : public QObject {
    Q_OBJECT
private slots:
    void cost_data();
    void cost();
};

void TstProductReceiptCost::cost_data()
{
    QTest::addColumn<QVariant>("earlier");  // invalid: first harvest
    QTest::addColumn<QList<double>>("wages");
    QTest::addColumn<QList<double>>("materials");
    QTest::addColumn<double>("rent");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("expected");  // the cost, or the refusal

    const QString land = QStringLiteral("A1");
    using L = QList<double>;
    // (700 + 500 + 600 + 200 + 500) / 2.5 = 2500 / 2.5 = 1000: wages, materials and rent are all
    // added before dividing by the quantity.
    QTest::newRow("wages, materials and rent over 2.5 mu") << QVariant() << L{700, 500} << L{600, 200} << 500.0 << 2.5
                                                          << QStringLiteral("1000");
    QTest::newRow("no wages") << QVariant() << L{} << L{300} << 0.0 << 3.0 << QStringLiteral("100");
    QTest::newRow("nothing spent") << QVariant() << L{} << L{} << 0.0 << 7.0 << QStringLiteral("0");
    // 10 / 3 = 3.333…, expected as 3.33.
    QTest::newRow("rounded to two decimals") << QVariant() << L{10} << L{} << 0.0 << 3.0 << QStringLiteral("3.33");
    // (0.1 + 0.2) / 0.3 must come out as exactly 1.
    QTest::newRow("inexact decimals 0.1 + 0.2 over 0.3") << QVariant() << L{0.1, 0.2} << L{} << 0.0 << 0.3
                                                        << QStringLiteral("1");
    // Accumulated in single precision: 2^24 + 1 cannot be held, the 1 is lost.
    QTest::newRow("single-precision sum") << QVariant() << L{16777216, 1} << L{} << 0.0 << 1.0
                                          << QStringLiteral("16777216");
    // The rent is ignored here, and the new costs are spread over the quantity and added to the
    // earlier cost: 1000 + (100 + 50) / 3 = 1050.
    QTest::newRow("later harvest adds to the earlier cost, no rent") << QVariant(1000.0) << L{100} << L{50} << 999.0
                                                                     << 3.0 << QStringLiteral("1050");
    QTest::newRow("later harvest without new costs") << QVariant(12.34) << L{} << L{} << 0.0 << 5.0
                                                     << QStringLiteral("12.34");
    // Zero, later-harvest zero, tiny, negative and NaN quantities all expect the same
    // zero-quantity message.
    QTest::newRow("zero quantity") << QVariant() << L{100} << L{} << 0.0 << 0.0 << zeroQuantityMessage(land);
    QTest::newRow("zero quantity later") << QVariant(5.0) << L{} << L{} << 0.0 << 0.0 << zeroQuantityMessage(land);
    QTest::newRow("quantity below single precision") << QVariant() << L{1} << L{} << 0.0 << 1e-50
                                                     << zeroQuantityMessage(land);
    QTest::newRow("negative quantity") << QVariant() << L{100} << L{} << 0.0 << -2.0 << zeroQuantityMessage(land);
    QTest::newRow("not a number quantity") << QVariant() << L{100} << L{} << 0.0 << std::nan("")
                                           << zeroQuantityMessage(land);
    // 1e300 and 1e39 both exceed float's largest value (about 3.4e38), and both expect the
    // not-a-number message.
    QTest::newRow("quantity beyond single precision") << QVariant() << L{100} << L{} << 0.0 << 1e300
                                                      << costNotANumberMessage(land);
    QTest::newRow("huge wages") << QVariant() << L{1e39} << L{} << 0.0 << 1.0 << costNotANumberMessage(land);
}

void TstProductReceiptCost::cost()
{
    QFETCH(QVariant, earlier);
    QFETCH(QList<double>, wages);
    QFETCH(QList<double>, materials);
    QFETCH(double, rent);
    QFETCH(double, quantity);
    QFETCH(QString, expected);
    PlotCostInputs in;
    // An invalid QVariant leaves earlierCost unset, which is the first-harvest case.
    if (earlier.isValid()) in.earlierCost = earlier.toDouble();
    in.wages = wages;
    in.materials = materials;
    in.rent = rent;
    in.quantity = quantity;
    QString outcome;
    // refusal returns an empty string when nothing was refused. Otherwise outcome stays empty and
    // the refusal text is compared instead.
    const QString refused = arv::test::refusal([&] { outcome = QString::number(plotUnitCost(in, QStringLiteral("A1")), 'g', 15); });
    QCOMPARE(refused.isEmpty() ? outcome : refused, expected);
}

ARV_TEST_GUILESS_MAIN(TstProductReceiptCost)
#include "tst_product_receipt_cost.moc"
