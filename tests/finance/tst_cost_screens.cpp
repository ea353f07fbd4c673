/*
 * Drives the budget-setting screen and the real-time planting cost screen through a ScreenFixture
 * whose database is seeded with three plots. The budget tests follow the chosen grid row into the
 * inputs, save for that plot, and check what a refused or repeated save leaves in ys and in the
 * inputs. The planting-cost test checks the computed totals for one plot, printing through an
 * injected report opener, and the all-plots summary. The totals checked here come from the seed
 * rows, so changing the seed changes the expected numbers.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "finance/cost_budget_screen.h"
#include "finance/planting_cost_screen.h"
#include "finance/cost_service.h"
#include "report_layout.h"
#include "screen_fixture.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Gives a date at midnight, for planting, wage and record times.
QDateTime at(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(0, 0)); }
// Turns a UTF-16 literal into a QString, for the Chinese table and column names.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// The defaults make an original planting row of 300 株 with a fixed harvest date of 2024-09-30.
void planting(Db& db, const QString& plot, double area, const QString& name, double amount, const QDateTime& when,
              const QString& remark = QStringLiteral("原始种植信息"), double quantity = 300,
              const QString& unit = QStringLiteral("株"))
{
    db.insert(s(u"cpzz"), {{s(u"土地编号"), plot}, {s(u"所属单位"), s(u"一分场")}, {s(u"土地面积"), area},
                           {s(u"类型"), s(u"水果")}, {s(u"名称"), name}, {s(u"规格"), s(u"一年生")},
                           {s(u"数量"), quantity}, {s(u"单位"), unit}, {s(u"金额"), amount},
                           {s(u"种植时间"), when}, {s(u"采收时间"), at(2024, 9, 30)}, {s(u"备注"), remark}});
}

void land(Db& db, const QString& plot, double area, const QString& type, double rent)
{
    db.insert(s(u"td"), {{s(u"土地编号"), plot}, {s(u"面积"), area}, {s(u"土壤性质"), s(u"沙壤土，排水良好")},
                         {s(u"土地类型"), type}, {s(u"每生产周期租金"), rent}, {s(u"所属单位"), s(u"一分场")}});
}

void wage(Db& db, const QString& table, const QString& plot, const QString& work, double amount, const QDateTime& when)
{
    // Every wage row has the same worker, number 1, and is marked unpaid.
    db.insert(table, {{s(u"编号"), 1}, {s(u"姓名"), s(u"张三")}, {s(u"时间"), when}, {s(u"工作"), work},
                      {s(u"工资"), amount}, {s(u"土地"), plot}, {s(u"已发否"), s(u"未发")}});
}

void workRecord(Db& db, const QString& plot, const QString& material, double amount, const QDateTime& when)
{
    db.insert(s(u"gzjd"), {{s(u"土地"), plot}, {s(u"时间"), when}, {s(u"工作"), s(u"施肥")},
                           {s(u"生产资料"), material}, {s(u"金额"), amount}});
}

// Three planted plots with wages, work records and a harvest.
void seedFarm(Db& db)
{
    // The rents are 500, 300 and 0, and the areas 2.5 + 1.5 + 4 add up to the total of 8 that the
    // all-plots summary shows.
    land(db, QStringLiteral("A01"), 2.5, s(u"自营地"), 500);
    land(db, QStringLiteral("B02"), 1.5, s(u"租入地"), 300);
    land(db, QStringLiteral("C03"), 4, s(u"自营地"), 0);
    planting(db, QStringLiteral("B02"), 1.5, s(u"黄金梨"), 150, at(2024, 3, 5));
    planting(db, QStringLiteral("A01"), 2.5, s(u"红富士苹果"), 300, at(2024, 3, 1));
    // This second A01 row carries 20 公斤 at no cost; with the 30 公斤 stored in cprk it matches the
    // 50公斤 yield the screen shows.
    planting(db, QStringLiteral("A01"), 2.5, s(u"红富士苹果"), 0, at(2024, 3, 1), s(u"实际信息"), 20, s(u"公斤"));
    planting(db, QStringLiteral("C03"), 4, s(u"巨峰葡萄"), 800, at(2024, 4, 1));
    // A01 labour is 采摘 400 + 400, 除草 250 and 剪枝 150, which is 1200 over three work kinds. B02's
    // 120 stays out of A01's totals.
    wage(db, s(u"jjgz"), QStringLiteral("A01"), s(u"采摘"), 400, at(2024, 8, 1));
    wage(db, s(u"jjgz"), QStringLiteral("A01"), s(u"采摘"), 400, at(2024, 8, 2));
    wage(db, s(u"jsgz"), QStringLiteral("A01"), s(u"除草"), 250, at(2024, 5, 1));
    wage(db, s(u"jsgz"), QStringLiteral("A01"), s(u"剪枝"), 150, at(2024, 4, 10));
    wage(db, s(u"jsgz"), QStringLiteral("B02"), s(u"除草"), 120, at(2024, 5, 1));
    // The A01 work records, 350 + 150, together with the 300 planting amount add up to the 800.00
    // material total.
    workRecord(db, QStringLiteral("A01"), s(u"复合肥"), 350, at(2024, 4, 2));
    workRecord(db, QStringLiteral("A01"), s(u"杀虫剂"), 150, at(2024, 6, 2));
    db.insert(s(u"cprk"), {{s(u"入库单号"), QStringLiteral("RK20240801001")}, {s(u"名称"), s(u"红富士苹果")},
                           {s(u"数量"), 30.0}, {s(u"单位"), s(u"公斤")}, {s(u"土地"), QStringLiteral("A01")},
                           {s(u"入库时间"), at(2024, 8, 1)}});
}

double budgetOf(Db& db, const QString& plot, const char* column)
{
    // The column name is pasted into the SQL text and the plot is bound as a parameter. A missing
    // row gives a null value, which reads as 0.0.
    return db.scalar(QStringLiteral("SELECT %1 FROM ys WHERE 土地编号 = ?").arg(QString::fromUtf8(column)), {plot})
        .toDouble();
}

}  // namespace

class TstCostScreens : public QObject {
    Q_OBJECT
private slots:
    void budgetFollowsCurrentRowAndSavesForIt();
    void budgetRefusalKeepsInputs();
    void budgetNeedsAChosenPlot();
    void plantingCostOfPlotAndAll();
};

void TstCostScreens::budgetFollowsCurrentRowAndSavesForIt()
{
    ScreenFixture<CostBudgetScreen> f;
    seedFarm(f.db());
    // The A01 budget is saved through the service before the screen opens, so the grid has a
    // stored value to show.
    CostService(f.session()).saveBudget(QStringLiteral("A01"), QStringLiteral("1000"), QStringLiteral("1000"));
    CostBudgetScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), s(u"种植成本预算设置"));
    auto* grid = f.child<ListGrid>("plotGrid");
    auto* labour = f.child<QLineEdit>("labourBudget");
    auto* material = f.child<QLineEdit>("materialBudget");
    // There is one grid row per seeded plot.
    QCOMPARE(grid->rowModel()->rowCount(), 3);
    QCOMPARE(grid->rowModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), s(u"编    号"));
    // No plot is chosen until the user clicks one.
    QVERIFY(labour->text().isEmpty());
    QCOMPARE(screen.shownPlot(), QString());
    // Clicking the centre of the first cell chooses the row, and only then are the inputs filled.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    QCOMPARE(labour->text(), QStringLiteral("1000"));
    QCOMPARE(screen.shownPlot(), QStringLiteral("A01"));
    // The input rule accepts a decimal amount and refuses a minus sign.
    QVERIFY(KeyFilteredEdit::accepts(static_cast<KeyFilteredEdit*>(labour)->rule(), QStringLiteral("12.5")));
    QVERIFY(!KeyFilteredEdit::accepts(static_cast<KeyFilteredEdit*>(labour)->rule(), QStringLiteral("-1")));
    saveShot(screen, QStringLiteral("cost-budget.png"));

    // The keyboard moves to B02: its (missing) budget is shown and saved for it.
    grid->setFocus();
    // Moving with the keyboard must change the shown plot just as a click does.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(screen.shownPlot(), QStringLiteral("B02"));
    QCOMPARE(labour->text(), QString());
    labour->setText(QStringLiteral("800"));
    QVERIFY(f.click("save"));
    QVERIFY(f.prompter().informed.isEmpty());
    // Only the labour input was filled, so B02's material budget reads 0.0, and A01 keeps its
    // 1000.
    QCOMPARE(budgetOf(f.db(), QStringLiteral("B02"), "人工预算"), 800.0);
    QCOMPARE(budgetOf(f.db(), QStringLiteral("B02"), "物资预算"), 0.0);
    QCOMPARE(budgetOf(f.db(), QStringLiteral("A01"), "人工预算"), 1000.0);
    // A successful save empties both inputs.
    QVERIFY(labour->text().isEmpty() && material->text().isEmpty());
    // Pressing again with the emptied inputs does not zero the budget.
    QVERIFY(f.click("save"));
    QCOMPARE(budgetOf(f.db(), QStringLiteral("B02"), "人工预算"), 800.0);
    // There are two rows, A01 and B02: the repeated press added none.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM ys")).toInt(), 2);
    // New amounts typed for the still highlighted plot are saved the second time too.
    labour->setText(QStringLiteral("150"));
    material->setText(QStringLiteral("60.5"));
    QVERIFY(f.click("save"));
    QVERIFY(f.prompter().informed.isEmpty());
    QCOMPARE(budgetOf(f.db(), QStringLiteral("B02"), "人工预算"), 150.0);
    QCOMPARE(budgetOf(f.db(), QStringLiteral("B02"), "物资预算"), 60.5);
    // The new amounts overwrite B02's row and leave A01 untouched.
    QCOMPARE(budgetOf(f.db(), QStringLiteral("A01"), "人工预算"), 1000.0);
}

void TstCostScreens::budgetNeedsAChosenPlot()
{
    ScreenFixture<CostBudgetScreen> f;
    seedFarm(f.db());
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    f.child<QLineEdit>("labourBudget")->setText(QStringLiteral("100"));
    QVERIFY(f.click("save"));
    // With no chosen plot, the save is refused with the service's message, nothing is written, and
    // the typed amount stays.
    QCOMPARE(f.prompter().informed, QStringList{CostService::noPlotMessage()});
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM ys")).toInt(), 0);
    QCOMPARE(f.child<QLineEdit>("labourBudget")->text(), QStringLiteral("100"));
}

void TstCostScreens::budgetRefusalKeepsInputs()
{
    ScreenFixture<CostBudgetScreen> f;
    seedFarm(f.db());
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    auto* grid = f.child<ListGrid>("plotGrid");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    auto* labour = f.child<QLineEdit>("labourBudget");
    labour->setText(QStringLiteral("1.2.3"));
    QVERIFY(f.click("save"));
    // An amount that is not a number is refused with a message naming the field, and the text is
    // left as typed.
    QCOMPARE(f.prompter().informed, QStringList{s(u"人工成本预算：金额不是有效的数字！")});
    QCOMPARE(labour->text(), QStringLiteral("1.2.3"));
    // No budget was saved beforehand in this test, so zero rows proves nothing was written.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM ys")).toInt(), 0);
}

void TstCostScreens::plantingCostOfPlotAndAll()
{
    ScreenFixture<PlantingCostScreen> f;
    seedFarm(f.db());
    CostService(f.session()).saveBudget(QStringLiteral("A01"), QStringLiteral("1000"), QStringLiteral("1000"));
    PlantingCostScreen& screen = f.screen();
    QList<report::Report> printed;
    // The opener replaces the real report window, so printing only records the report.
    screen.setReportOpener([&](const report::Report& r) { printed << r; });
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), s(u"实时种植成本"));
    auto* plots = f.child<PickList>("plots");
    // In the order planted; nothing computed yet.
    QCOMPARE(plots->count(), 3);
    // A01's two planting rows make a single entry, which gives three in all.
    QCOMPARE(plots->currentText(), QStringLiteral("B02"));
    QVERIFY(f.child<QLineEdit>("area")->text().isEmpty());

    // Index 1 is A01. The test emits picked itself, and the fields are filled only afterwards.
    plots->setCurrentIndex(1);
    emit plots->picked();
    QCOMPARE(f.child<QLineEdit>("area")->text(), QStringLiteral("2.5"));
    QCOMPARE(f.child<QLineEdit>("productName")->text(), s(u"红富士苹果"));
    QCOMPARE(f.child<QLineEdit>("yield")->text(), s(u"50公斤"));
    // The three labour kinds are 采摘, 除草 and 剪枝; the two 采摘 wages share one kind.
    QCOMPARE(f.child<ListGrid>("labourGrid")->rowModel()->rowCount(), 3);
    QCOMPARE(f.child<QLabel>("labourTotal")->text(), QStringLiteral("1200.00"));
    QCOMPARE(f.child<QLabel>("materialTotal")->text(), QStringLiteral("800.00"));
    // The cost per mu is (1200 + 800 + 500) / 2.5 = 1000.00.
    QCOMPARE(f.child<QLabel>("costPerMu")->text(), QStringLiteral("1000.00"));
    // Labour of 1200 against a budget of 1000 overspends by 200, and the label is styled red.
    QCOMPARE(f.child<QLabel>("labourBalance")->text(), s(u"超支200.00元"));
    QVERIFY(f.child<QLabel>("labourBalance")->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(f.child<QLabel>("remark")->text(), s(u"汇总的是当前选择土地成本！"));
    saveShot(screen, QStringLiteral("planting-cost.png"));

    QVERIFY(f.click("print"));
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed.first().caption, s(u"产品成本管理报表"));

    QVERIFY(f.click("summariseAll"));
    // The all-plots area is 2.5 + 1.5 + 4 = 8, shown after a label, and the product fields are
    // cleared.
    QCOMPARE(f.child<QLineEdit>("area")->text(), s(u"土地总面积：8"));
    QCOMPARE(f.child<QLineEdit>("rent")->text(), QStringLiteral("300.00"));
    QVERIFY(f.child<QLineEdit>("productName")->text().isEmpty());
    QCOMPARE(f.child<QLabel>("remark")->text(), s(u"汇总的是全部土地成本！"));
    QCOMPARE(screen.shown().plot, s(u"全部土地"));
    saveShot(screen, QStringLiteral("planting-cost-all.png"));
    QVERIFY(f.click("quit"));
    // Quitting hides the screen.
    QVERIFY(!screen.isVisible());
}

ARV_TEST_MAIN(TstCostScreens)
#include "tst_cost_screens.moc"
