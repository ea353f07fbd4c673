/*
 * Tests the cost-view builders plotCostView and allPlotsCostView on hand-made CostFacts, with no
 * database. Money is given in fen as qint64. The facts helper turns -1 into a missing value and
 * turns a zero labour or material amount into an empty list, so data rows can switch parts off.
 * Checks cover two-decimal money, 超支/还余 balance wording with its over flag, and per-mu and
 * per-unit figures. They also check which fields stay empty when area, rent, budget, yield or
 * planting data are missing.
 */
#include "test_main.h"

#include "finance/cost_view.h"

using namespace arv;

namespace {

// -1 stands for a missing value.
std::optional<Fen> fenOrNone(qint64 fen) { return fen < 0 ? std::nullopt : std::optional<Fen>(fen); }
// Only a negative area counts as missing; zero stays a real value, as the "area zero" rows need.
std::optional<double> numberOrNone(double v) { return v < 0 ? std::nullopt : std::optional<double>(v); }

// Facts for plot A01 with one 采摘 labour line and one 复合肥 material line; every amount is in fen.
CostFacts facts(Fen labour, Fen materials, qint64 rent, double area, qint64 labourBudget, qint64 materialBudget)
{
    CostFacts f;
    f.plot = QStringLiteral("A01");
    f.area = numberOrNone(area);
    f.rent = fenOrNone(rent);
    // A zero amount gives no line at all instead of a zero line.
    if (labour) f.labour = {{QStringLiteral("采摘"), labour}};
    if (materials) f.materials = {{QStringLiteral("复合肥"), materials}};
    f.labourBudget = fenOrNone(labourBudget);
    f.materialBudget = fenOrNone(materialBudget);
    return f;
}

}  // namespace

class TstCostView : public QObject {
    Q_OBJECT
private slots:
    void plotFigures_data();
    void plotFigures();
    void inexactDecimalsSumExactly();
    void plantingDataAndYield();
    void plotWithoutPlantingStillCosts();
    void costPerUnit_data();
    void costPerUnit();
    void allPlots_data();
    void allPlots();
};

void TstCostView::plotFigures_data()
{
    QTest::addColumn<qint64>("labour");
    QTest::addColumn<qint64>("materials");
    QTest::addColumn<qint64>("rent");
    QTest::addColumn<double>("area");
    QTest::addColumn<qint64>("labourBudget");
    QTest::addColumn<qint64>("materialBudget");
    QTest::addColumn<QString>("costPerMu");
    QTest::addColumn<QString>("budgetPerMu");
    QTest::addColumn<QString>("labourBalance");
    QTest::addColumn<QString>("materialBalance");
    QTest::addColumn<QString>("perMuBalance");
    QTest::addColumn<bool>("perMuOver");

    // 1200 + 800 + 500 over 2.5 亩.
    QTest::newRow("example") << qint64(120000) << qint64(80000) << qint64(50000) << 2.5 << qint64(150000)
                             << qint64(100000) << "1000.00" << "1000.00" << "还余300.00元" << "还余200.00元" << "还余0.00元"
                             << false;
    // Budgets 1000 + 1000 over 2.5 亩 give 800 per mu, which is 200 under the 1000 cost.
    QTest::newRow("over budget per mu") << qint64(120000) << qint64(80000) << qint64(50000) << 2.5 << qint64(100000)
                                        << qint64(100000) << "1000.00" << "800.00" << "超支200.00元" << "还余200.00元"
                                        << "超支200.00元" << true;
    // Without rent, the cost per mu is (1200 + 800) / 2.5 = 800. With no budget, each balance is
    // the whole cost over and the per-mu balance is blank.
    QTest::newRow("no rent") << qint64(120000) << qint64(80000) << qint64(-1) << 2.5 << qint64(-1) << qint64(-1)
                             << "800.00" << "0.00" << "超支1200.00元" << "超支800.00元" << "" << false;
    // No area means no cost per mu, a budget per mu of 0.00 and a blank per-mu balance, while the
    // whole-plot balances still show.
    QTest::newRow("no area") << qint64(120000) << qint64(80000) << qint64(50000) << -1.0 << qint64(150000)
                             << qint64(100000) << "" << "0.00" << "还余300.00元" << "还余200.00元" << "" << false;
    QTest::newRow("area zero") << qint64(120000) << qint64(80000) << qint64(50000) << 0.0 << qint64(150000)
                               << qint64(100000) << "" << "0.00" << "还余300.00元" << "还余200.00元" << "" << false;
    QTest::newRow("no cost, no budget") << qint64(0) << qint64(0) << qint64(-1) << 3.0 << qint64(-1) << qint64(-1)
                                        << "0.00" << "0.00" << "还余0.00元" << "还余0.00元" << "" << false;
    // Only the 300 labour budget over 3 亩 gives 100 per mu against no cost.
    QTest::newRow("one budget only") << qint64(0) << qint64(0) << qint64(-1) << 3.0 << qint64(30000) << qint64(-1)
                                     << "0.00" << "100.00" << "还余300.00元" << "还余0.00元" << "还余100.00元" << false;
    // A third of a fen per mu: shown rounded, the balance taken from the shown figures.
    QTest::newRow("rounded per mu") << qint64(100) << qint64(0) << qint64(-1) << 3.0 << qint64(200) << qint64(0)
                                    << "0.33" << "0.67" << "还余1.00元" << "还余0.00元" << "还余0.34元" << false;
}

void TstCostView::plotFigures()
{
    QFETCH(qint64, labour);
    QFETCH(qint64, materials);
    QFETCH(qint64, rent);
    QFETCH(double, area);
    QFETCH(qint64, labourBudget);
    QFETCH(qint64, materialBudget);
    const CostView v = plotCostView(facts(labour, materials, rent, area, labourBudget, materialBudget));
    QTEST(v.costPerMu, "costPerMu");
    QTEST(v.budgetPerMu, "budgetPerMu");
    QTEST(v.labourBalance.text, "labourBalance");
    QTEST(v.materialBalance.text, "materialBalance");
    QTEST(v.perMuBalance.text, "perMuBalance");
    QTEST(v.perMuBalance.over, "perMuOver");
    // The over flag must agree with the 超支 prefix of the text.
    QCOMPARE(v.labourBalance.over, v.labourBalance.text.startsWith(QStringLiteral("超支")));
    QCOMPARE(v.materialBalance.over, v.materialBalance.text.startsWith(QStringLiteral("超支")));
    // Totals, budgets and rent all go through moneyFixedText; a missing budget or rent shows as
    // empty text.
    QCOMPARE(v.labourTotal, moneyFixedText(labour));
    QCOMPARE(v.labourBudget, labourBudget < 0 ? QString() : moneyFixedText(labourBudget));
    QCOMPARE(v.rent, rent < 0 ? QString() : moneyFixedText(rent));
    // Remark for a single plot.
    QCOMPARE(v.remark, QStringLiteral("汇总的是当前选择土地成本！"));
}

void TstCostView::inexactDecimalsSumExactly()
{
    // 0.1 + 0.2 yuan of wages against a budget of 0.3: nothing over.
    CostFacts f = facts(0, 0, -1, 1, 30, 0);
    // 10 and 20 fen stay as two separate lines.
    f.labour = {{QStringLiteral("除草"), 10}, {QStringLiteral("采摘"), 20}};
    const CostView v = plotCostView(f);
    QCOMPARE(v.labourTotal, QStringLiteral("0.30"));
    QCOMPARE(v.labourBalance.text, QStringLiteral("还余0.00元"));
    QVERIFY(!v.labourBalance.over);
    QCOMPARE(v.labour, (QList<QStringList>{{QStringLiteral("除草"), QStringLiteral("0.10")},
                                           {QStringLiteral("采摘"), QStringLiteral("0.20")}}));
    // With an area of 1, the cost per mu equals the 0.30 total.
    QCOMPARE(v.costPerMu, QStringLiteral("0.30"));
}

void TstCostView::plantingDataAndYield()
{
    CostFacts f = facts(120000, 80000, 50000, 2.5, -1, -1);
    f.hasPlanting = true;
    f.productType = QStringLiteral("水果");
    f.productName = QStringLiteral("苹果");
    f.specification = QStringLiteral("一级");
    f.plantedQuantity = 300;
    f.plantedUnit = QStringLiteral("株");
    f.plantedAt = QStringLiteral("2024-03-01 00:00:00");
    f.harvestAt = QStringLiteral("2024-03-10 00:00:00");
    f.harvested = 0.1;
    f.standing = 0.2;
    f.yieldUnit = QStringLiteral("公斤");
    const CostView v = plotCostView(f);
    QCOMPARE(v.plantedQuantity, QStringLiteral("300株"));
    QCOMPARE(v.plantedDate, QStringLiteral("2024-03-01"));
    QCOMPARE(v.harvestDate, QStringLiteral("2024-03-10"));
    // 03-01 to 03-10 with both ends counted gives 10 days.
    QCOMPARE(v.growthDays, QStringLiteral("10天"));
    // Harvested 0.1 + standing 0.2 shows as 0.3, with no trailing zeros.
    QCOMPARE(v.yield, QStringLiteral("0.3公斤"));
    QCOMPARE(v.yieldNumber, QStringLiteral("0.3"));
    // 2500 / 0.3 = 8333.33.
    QCOMPARE(v.costPerUnit, QStringLiteral("8333.33元/公斤"));
    QCOMPARE(v.area, QStringLiteral("2.5"));
}

void TstCostView::plotWithoutPlantingStillCosts()
{
    CostFacts f = facts(120000, 80000, -1, -1, -1, -1);
    // hasPlanting is left false, so this name must be hidden.
    f.productName = QStringLiteral("not shown without a planting record");
    const CostView v = plotCostView(f);
    QVERIFY(v.productName.isEmpty());
    QVERIFY(v.plantedDate.isEmpty());
    QVERIFY(v.growthDays.isEmpty());
    QVERIFY(v.area.isEmpty());
    QCOMPARE(v.labourTotal, QStringLiteral("1200.00"));
    QCOMPARE(v.materialTotal, QStringLiteral("800.00"));
    QCOMPARE(v.labourBalance.text, QStringLiteral("超支1200.00元"));
    QVERIFY(v.labourBalance.over);
    // Without planting, yield shows 0 and there is no cost per unit.
    QCOMPARE(v.yield, QStringLiteral("0"));
    QVERIFY(v.costPerUnit.isEmpty());
}

void TstCostView::costPerUnit_data()
{
    QTest::addColumn<double>("harvested");
    QTest::addColumn<double>("standing");
    QTest::addColumn<qint64>("rent");
    QTest::addColumn<QString>("costPerUnit");
    // 15 + 5 = 20 公斤, and 2500 / 20 = 125.
    QTest::newRow("harvested and standing") << 15.0 << 5.0 << qint64(50000) << "125.00元/公斤";
    // 2000 / 20 = 100.
    QTest::newRow("without rent") << 20.0 << 0.0 << qint64(-1) << "100.00元/公斤";
    // A zero or negative yield gives no cost per unit.
    QTest::newRow("yield zero") << 0.0 << 0.0 << qint64(50000) << "";
    QTest::newRow("negative yield") << -5.0 << 0.0 << qint64(50000) << "";
}

void TstCostView::costPerUnit()
{
    QFETCH(double, harvested);
    QFETCH(double, standing);
    QFETCH(qint64, rent);
    CostFacts f = facts(120000, 80000, rent, 2.5, -1, -1);
    f.harvested = harvested;
    f.standing = standing;
    f.yieldUnit = QStringLiteral("公斤");
    QTEST(plotCostView(f).costPerUnit, "costPerUnit");
}

void TstCostView::allPlots_data()
{
    QTest::addColumn<double>("area");
    QTest::addColumn<qint64>("labourBudget");
    QTest::addColumn<qint64>("materialBudget");
    QTest::addColumn<QString>("costPerMu");
    QTest::addColumn<QString>("budgetPerMu");
    QTest::addColumn<QString>("perMuBalance");
    QTest::addColumn<bool>("perMuOver");
    // Budget 3000 / 2.5 = 1200 per mu against a cost of 1000, so 200 is left.
    QTest::newRow("with budget") << 2.5 << qint64(200000) << qint64(100000) << "1000.00" << "1200.00" << "还余200.00元"
                                 << false;
    // No budget at all: the whole cost per mu is over.
    QTest::newRow("no budget") << 2.5 << qint64(-1) << qint64(-1) << "1000.00" << "0.00" << "超支1000.00元" << true;
    // With zero area, cost, budget and balance per mu are all blank, whereas the plot view shows a
    // budget per mu of 0.00.
    QTest::newRow("no area") << 0.0 << qint64(200000) << qint64(100000) << "" << "" << "" << false;
}

void TstCostView::allPlots()
{
    QFETCH(double, area);
    QFETCH(qint64, labourBudget);
    QFETCH(qint64, materialBudget);
    CostFacts f = facts(120000, 80000, 50000, area, labourBudget, materialBudget);
    f.allPlots = true;
    // The plot name is cleared; the view fills in 全部土地 itself.
    f.plot.clear();
    const CostView v = allPlotsCostView(f);
    QVERIFY(v.allPlots);
    QCOMPARE(v.plot, QStringLiteral("全部土地"));
    QCOMPARE(v.remark, QStringLiteral("汇总的是全部土地成本！"));
    // The area text is the label followed by areaNumber.
    QCOMPARE(v.area, QStringLiteral("土地总面积：") + v.areaNumber);
    QCOMPARE(v.rent, QStringLiteral("500.00"));
    QVERIFY(v.productName.isEmpty() && v.yield.isEmpty() && v.costPerUnit.isEmpty());
    QTEST(v.costPerMu, "costPerMu");
    QTEST(v.budgetPerMu, "budgetPerMu");
    QTEST(v.perMuBalance.text, "perMuBalance");
    QTEST(v.perMuBalance.over, "perMuOver");
    // With no budget, 1200 is over; otherwise 2000 − 1200 leaves 800.
    QCOMPARE(v.labourBalance.text, labourBudget < 0 ? QStringLiteral("超支1200.00元") : QStringLiteral("还余800.00元"));
}

ARV_TEST_GUILESS_MAIN(TstCostView)
#include "tst_cost_view.moc"
