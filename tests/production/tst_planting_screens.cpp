/*
 * Qt Test cases that drive the planting, work record and wage screens against a seeded database,
 * checking the messages, signals and table rows each user action produces. The helpers in the
 * anonymous namespace seed plots, stock-in lots, work types and a plot assignment, and find or
 * select grid rows by a field's trimmed value. Each case seeds the fixture's database, shows a
 * screen, works its widgets by object name and then checks the recording prompter, signal spies
 * and row counts. The last case builds every screen through createScreens and checks how planting
 * signals reach the other screens depending on the funds permission.
 */
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include "test_main.h"

#include "data/db.h"
#include "production/planting_screen.h"
#include "production/planting_service.h"
#include "production/work_record_screen.h"
#include "production/work_record_service.h"
#include "screen_fixture.h"
#include "shell/screen_catalog.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "personnel/temp_wage_screen.h"
#include <QComboBox>
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Inserts one plot into td; the marker goes into 备注 and defaults to the plot-number label, while
// passing the single-plant label, as farm does for S-001, makes the planting screen fix the
// quantity at 1.
void land(Db& db, const QString& unit, const QString& number, double area, const QString& type,
          const QString& marker = QStringLiteral("土地编号"))
{
    db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), number},
                                     {QStringLiteral("面积"), area},
                                     {QStringLiteral("土壤性质"), QStringLiteral("沙壤土")},
                                     {QStringLiteral("土地类型"), type},
                                     {QStringLiteral("所属单位"), unit},
                                     {QStringLiteral("备注"), marker}});
}

// Inserts one stock-in row into sprk and returns what db.insert returns; the amount is derived as
// quantity times price, so 200 at 6.5 stores 1300, and every lot shares supplier, date, handler
// and expiry.
qint64 lot(Db& db, const QString& voucher, const QString& type, const QString& name, const QString& spec,
           double quantity, const QString& unit, double price)
{
    return db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), voucher},
                                             {QStringLiteral("供应商名称"), QStringLiteral("丰收农资有限公司")},
                                             {QStringLiteral("商品类型"), type},
                                             {QStringLiteral("商品名称"), name},
                                             {QStringLiteral("商品规格"), spec},
                                             {QStringLiteral("商品数量"), quantity},
                                             {QStringLiteral("商品单位"), unit},
                                             {QStringLiteral("商品单价"), price},
                                             {QStringLiteral("金额"), quantity * price},
                                             {QStringLiteral("入库时间"), QStringLiteral("2024-04-28")},
                                             {QStringLiteral("经办人"), QStringLiteral("李四")},
                                             {QStringLiteral("保质期至"), QStringLiteral("2025-04-28")}});
}

// Plots, a single plant, a rented-out plot and seed, seedling and fertiliser lots.
void farm(Db& db)
{
    // Five plots, of which the planting land grid shows four: the test below expects the
    // rented-out plot 22 to be left out.
    land(db, QStringLiteral("一分场"), QStringLiteral("12"), 8.5, QStringLiteral("自营地"));
    land(db, QStringLiteral("一分场"), QStringLiteral("13"), 6, QStringLiteral("自营地"));
    land(db, QStringLiteral("二分场"), QStringLiteral("21"), 12, QStringLiteral("租入地"));
    land(db, QStringLiteral("二分场"), QStringLiteral("S-001"), 0, QStringLiteral("自营地"), QStringLiteral("单株编号"));
    land(db, QStringLiteral("二分场"), QStringLiteral("22"), 4, QStringLiteral("租出地"));
    // The seed and two seedling lots are the three rows the planting material grid shows, and the
    // fertiliser and pesticide lots the two the work record grid shows; the quantities set the
    // stock checks, e.g. 200 kg of seed less 85 planted leaves 115.
    lot(db, QStringLiteral("SPRK202404281"), QStringLiteral("种子"), QStringLiteral("郑麦9023"), QStringLiteral("一级"), 200, QStringLiteral("公斤"), 6.5);
    lot(db, QStringLiteral("SPRK202404281"), QStringLiteral("苗木"), QStringLiteral("红富士苹果苗"), QStringLiteral("一年生"), 500, QStringLiteral("株"), 4.2);
    lot(db, QStringLiteral("SPRK202404282"), QStringLiteral("苗木"), QStringLiteral("巨峰葡萄苗"), QStringLiteral("扦插苗"), 300, QStringLiteral("株"), 3);
    lot(db, QStringLiteral("SPRK202404283"), QStringLiteral("化肥"), QStringLiteral("复合肥"), QStringLiteral("50公斤/袋"), 80, QStringLiteral("袋"), 145);
    lot(db, QStringLiteral("SPRK202404283"), QStringLiteral("农药"), QStringLiteral("吡虫啉"), QStringLiteral("10%可湿性粉剂"), 40, QStringLiteral("包"), 12.5);
    // Work types in lggz, and a tdfp row assigning plot 12 of 一分场 to 张三, which the work record
    // screen later offers as responsible person.
    for (const char* w : {"播种", "施肥", "打药"}) db.insert(QStringLiteral("lggz"), {{QStringLiteral("工作"), QString::fromUtf8(w)}});
    db.insert(QStringLiteral("tdfp"), {{QStringLiteral("所属单位"), QStringLiteral("一分场")},
                                       {QStringLiteral("土地编号"), QStringLiteral("12")},
                                       {QStringLiteral("姓名"), QStringLiteral("张三")}});
}

// The column titles as the user reads them.
QStringList titles(ListGrid* grid)
{
    // Reads the horizontal header display text, so spaced titles such as 入  库  单  号 must match
    // character for character.
    QStringList t;
    for (int c = 0; c < grid->rowModel()->columnCount(); ++c)
        t << grid->rowModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return t;
}

// Returns the first row whose field value, trimmed, equals value, or -1 when none does; trimming
// lets padded cell text match.
int rowOf(ListGrid* grid, const QString& field, const QString& value)
{
    for (int r = 0; r < grid->rowModel()->rowCount(); ++r)
        if (grid->rowModel()->value(r, field).toString().trimmed() == value) return r;
    return -1;
}

void select(ListGrid* grid, const QString& field, const QString& value)
{
    const int row = rowOf(grid, field, value);
    // A failed QVERIFY2 records the failure with the value as message but returns only from this
    // helper, so the calling test goes on.
    QVERIFY2(row >= 0, qPrintable(value));
    // Moving the current index to column 0 of the row is what makes the screen react, e.g. filling
    // the quantity for a single plant.
    grid->setCurrentIndex(grid->rowModel()->index(row, 0));
}

// Builds the query by appending the table name, so callers pass only fixed table names.
int count(Db& db, const QString& table) { return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

}  // namespace

class TstPlantingScreens : public QObject {
    Q_OBJECT
private slots:
    void plantingAddsAndAsksForPresets();
    void mergeWithoutLotRefusedOnScreen();
    void deletesRefuseBeforeAsking_data();
    void deletesRefuseBeforeAsking();
    void workRecordWithMaterial();
    void wageScreenOnlyWithTheFundsRight();
};

void TstPlantingScreens::plantingAddsAndAsksForPresets()
{
    // The fixture supplies database, session and recording prompter; the farm is seeded before
    // show because the screen reads its lists when shown.
    ScreenFixture<PlantingScreen> f;
    farm(f.db());
    PlantingScreen& screen = f.screen();
    QSignalSpy wages(&screen, &PlantingScreen::wagesWanted);
    QSignalSpy works(&screen, &PlantingScreen::workRecordsWanted);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), QStringLiteral("产品种植管理"));
    QCOMPARE(f.child<QDateEdit>("harvestDate")->date(), QDate(2024, 5, 20));
    QCOMPARE(screen.landGrid()->rowModel()->rowCount(), 4);  // not the rented-out plot
    QCOMPARE(screen.materialGrid()->rowModel()->rowCount(), 3);  // seed and seedlings only
    QCOMPARE(titles(screen.materialGrid()),
             QStringList({QStringLiteral("入  库  单  号"), QStringLiteral("供应商名称"), QStringLiteral("商品类型"),
                          QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("商品数量"),
                          QStringLiteral("商品单位"), QStringLiteral("商品单价"), QStringLiteral("金额"),
                          QStringLiteral("入 库 时 间"), QStringLiteral("经办人"), QStringLiteral("保 质 期 至"),
                          QStringLiteral("备      注")}));

    auto* quantity = f.child<QLineEdit>("quantityEdit");
    select(screen.landGrid(), QStringLiteral("土地编号"), QStringLiteral("S-001"));
    // Choosing the single plant forces quantity 1 and makes the field read-only, with a hint
    // explaining why.
    QCOMPARE(quantity->text(), QStringLiteral("1"));
    QVERIFY(quantity->isReadOnly());
    QCOMPARE(f.child<QLabel>("landHint")->text(), QStringLiteral("当前选择的是单株编号，种植数量只能为1."));

    // Types the quantity only when the field is editable, so the single plant keeps its fixed 1.
    const auto plant = [&](const QString& number, const QString& material, const QString& q) {
        select(screen.landGrid(), QStringLiteral("土地编号"), number);
        select(screen.materialGrid(), QStringLiteral("商品名称"), material);
        if (!quantity->isReadOnly()) quantity->setText(q);
        QVERIFY(f.click("addButton"));
    };
    // Planting 85 of the 200 kg of seed stocks the material out automatically and emits both
    // signals with plot 12; takeFirst consumes each recorded emission.
    plant(QStringLiteral("12"), QStringLiteral("郑麦9023"), QStringLiteral("85"));
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("此生产资料已自动出库！")});
    QCOMPARE(wages.takeFirst().at(0).toString(), QStringLiteral("12"));
    QCOMPARE(works.takeFirst().at(0).toString(), QStringLiteral("12"));
    plant(QStringLiteral("13"), QStringLiteral("红富士苹果苗"), QStringLiteral("330"));
    plant(QStringLiteral("S-001"), QStringLiteral("巨峰葡萄苗"), {});
    // S-001 already took one grape seedling, leaving 299, so 600 is refused and only three
    // plantings are stored.
    plant(QStringLiteral("21"), QStringLiteral("巨峰葡萄苗"), QStringLiteral("600"));
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("库存商品数量不足！"));
    QCOMPARE(count(f.db(), QStringLiteral("cpzz")), 3);
    QCOMPARE(screen.plantingGrid()->rowModel()->rowCount(), 3);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE 商品名称 = '郑麦9023'")).toDouble(), 115.0);
    // Clears the typed quantity so the screenshot shows an empty field.
    quantity->clear();
    saveShot(screen, QStringLiteral("planting.png"));
}

void TstPlantingScreens::mergeWithoutLotRefusedOnScreen()
{
    ScreenFixture<PlantingScreen> f;
    farm(f.db());
    PlantingScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    select(screen.landGrid(), QStringLiteral("土地编号"), QStringLiteral("12"));
    select(screen.materialGrid(), QStringLiteral("商品名称"), QStringLiteral("郑麦9023"));
    f.child<QLineEdit>("quantityEdit")->setText(QStringLiteral("10"));
    QVERIFY(f.click("addButton"));
    // Chooses the one planting row and clears the material choice so the merge has no lot to use.
    screen.plantingGrid()->setCurrentIndex(screen.plantingGrid()->rowModel()->index(0, 0));
    screen.materialGrid()->setCurrentIndex(QModelIndex());
    f.prompter().clear();
    QVERIFY(f.click("mergeButton"));
    QCOMPARE(f.prompter().informed, QStringList{PlantingService::noLotMessage()});
    QCOMPARE(count(f.db(), QStringLiteral("cpzz")), 1);
    // The single spck row is the automatic stock-out from the add, unchanged by the refused merge.
    QCOMPARE(count(f.db(), QStringLiteral("spck")), 1);
    // Cancel on the question writes nothing either.
    select(screen.materialGrid(), QStringLiteral("商品名称"), QStringLiteral("郑麦9023"));
    // The prompter answers no to the next question, so the receive is cancelled and no row is
    // written.
    f.prompter().answers = {false};
    QVERIFY(f.click("receiveButton"));
    QCOMPARE(count(f.db(), QStringLiteral("cpzz")), 1);

    // The blue columns are edited in place: a bad date is refused and nothing changes.
    ListGrid* grid = screen.plantingGrid();
    // Finds the harvest column by field name rather than position; if several matched, the last
    // would win.
    int column = -1;
    for (int c = 0; c < grid->rowModel()->columnCount(); ++c)
        if (grid->rowModel()->columns().at(c).field == QStringLiteral("采收时间")) column = c;
    QString typed = QStringLiteral("2024-13-40");
    // Replaces the in-place editor with a lambda that writes typed into the text and accepts;
    // typed is captured by reference, so each later change applies to the next double-click.
    screen.setCellEditor([&](const QString&, QString& text) {
        text = typed;
        return true;
    });
    f.prompter().clear();
    // Emitting doubleClicked directly triggers the edit on row 0's harvest cell; month 13 and day
    // 40 make the date invalid.
    emit grid->doubleClicked(grid->rowModel()->index(0, column));
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("“采收时间”不是有效的日期！")});
    // The slash form with single-digit month is accepted and stored; left(10) compares only the
    // date part, and the remark must stay the original-planting label.
    typed = QStringLiteral("2024/9/15");
    emit grid->doubleClicked(grid->rowModel()->index(0, column));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 采收时间 FROM cpzz")).toString().left(10), QStringLiteral("2024-09-15"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 备注 FROM cpzz")).toString(), QStringLiteral("原始种植信息"));
}

void TstPlantingScreens::deletesRefuseBeforeAsking_data()
{
    // Each row pairs a button with whether the plot has actual information, whether a lot is
    // chosen, and the only message expected.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("actual");  // the plot has actual information
    QTest::addColumn<bool>("lot");     // a material lot is chosen
    QTest::addColumn<QString>("message");
    // The no-row cases expect no planting row to be clicked before pressing the button.
    QTest::newRow("重新入库, no row") << "receiveButton" << false << true << PlantingService::noRowMessage();
    QTest::newRow("重新入库, actual information") << "receiveButton" << true << true << PlantingService::hasActualMessage();
    QTest::newRow("合并, no row") << "mergeButton" << false << true << PlantingService::noRowMessage();
    QTest::newRow("合并, actual information") << "mergeButton" << true << true << PlantingService::hasActualMessage();
    QTest::newRow("合并, no lot") << "mergeButton" << false << false << PlantingService::noLotMessage();
    QTest::newRow("彻底删除, actual information") << "completeButton" << true << true << PlantingService::hasActualMessage();
}

void TstPlantingScreens::deletesRefuseBeforeAsking()
{
    QFETCH(QString, button);
    QFETCH(bool, actual);
    QFETCH(bool, lot);
    QFETCH(QString, message);
    ScreenFixture<PlantingScreen> f;
    farm(f.db());
    PlantingScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    select(screen.landGrid(), QStringLiteral("土地编号"), QStringLiteral("12"));
    select(screen.materialGrid(), QStringLiteral("商品名称"), QStringLiteral("郑麦9023"));
    f.child<QLineEdit>("quantityEdit")->setText(QStringLiteral("10"));
    QVERIFY(f.click("addButton"));
    if (actual) {
        // A second cpzz row for plot 12 marked as actual information, which the screen then treats
        // as the plot having actual data.
        f.db().insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), QStringLiteral("12")},
                                               {QStringLiteral("所属单位"), QStringLiteral("一分场")},
                                               {QStringLiteral("名称"), QStringLiteral("郑麦9023")},
                                               {QStringLiteral("数量"), 9.0},
                                               {QStringLiteral("备注"), QStringLiteral("实际信息")}});
    }
    // Shown again: the lists are read anew and choose nothing.
    screen.hide();
    // Hiding and showing again rereads the lists and clears every choice, so only the choices made
    // below count.
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Whether a planting row is chosen is derived from the expected message: none is clicked when
    // no-row is expected.
    const bool noRow = message == PlantingService::noRowMessage();
    if (!noRow) {
        ListGrid* plantings = screen.plantingGrid();
        const int row = rowOf(plantings, QStringLiteral("备注"), QStringLiteral("原始种植信息"));
        QVERIFY(row >= 0);
        // A real mouse click at the cell's centre chooses the planting row through the view.
        QTest::mouseClick(plantings->viewport(), Qt::LeftButton, {}, plantings->visualRect(plantings->rowModel()->index(row, 0)).center());
    }
    if (lot)
        select(screen.materialGrid(), QStringLiteral("商品名称"), QStringLiteral("郑麦9023"));
    else
        screen.materialGrid()->clearChoice();
    // Row counts of stock-in, stock-out and planting tables, taken before and after the click to
    // show nothing was written.
    const auto stockRows = [&] {
        return QList<int>{count(f.db(), QStringLiteral("sprk")), count(f.db(), QStringLiteral("spck")),
                          count(f.db(), QStringLiteral("cpzz"))};
    };
    const QList<int> before = stockRows();
    const double seeds = f.db().scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE 商品名称 = '郑麦9023'")).toDouble();
    f.prompter().clear();
    QVERIFY(f.click(qPrintable(button)));
    // The refusal, and no question before it.
    QCOMPARE(f.prompter().asked, QStringList());
    QCOMPARE(f.prompter().informed, QStringList{message});
    QCOMPARE(stockRows(), before);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE 商品名称 = '郑麦9023'")).toDouble(), seeds);
}

void TstPlantingScreens::workRecordWithMaterial()
{
    ScreenFixture<WorkRecordScreen> f;
    farm(f.db());
    WorkRecordScreen& screen = f.screen();
    QSignalSpy wages(&screen, &WorkRecordScreen::wagesWanted);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Only the fertiliser and pesticide lots; unlike the planting grid, these titles carry no
    // padding spaces.
    QCOMPARE(screen.materialGrid()->rowModel()->rowCount(), 2);  // not seed or seedlings
    QCOMPARE(titles(screen.materialGrid()),
             QStringList({QStringLiteral("入库单号"), QStringLiteral("供应商名称"), QStringLiteral("商品类型"),
                          QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("商品数量"),
                          QStringLiteral("商品单位"), QStringLiteral("商品单价"), QStringLiteral("金额"),
                          QStringLiteral("入库时间"), QStringLiteral("经办人"), QStringLiteral("保质期至"),
                          QStringLiteral("备注")}));
    Session& s = f.session();
    // A service on the same session records a plot-13 work and a work with no land directly,
    // without the screen.
    WorkRecordService svc(s);
    svc.record({QStringLiteral("13"), QStringLiteral("播种"), QStringLiteral("4"), {}, QStringLiteral("已完成"),
                QStringLiteral("小麦条播"), {}, -1});
    svc.record({WorkRecordService::noLand(), QStringLiteral("打药"), QStringLiteral("1"), {}, QStringLiteral("已完成"),
                QStringLiteral("仓库消毒"), {}, -1});
    screen.presetLand(QStringLiteral("12"));
    // Presetting plot 12 filters the grid to that plot, so the two records above are hidden.
    QCOMPARE(screen.workGrid()->rowModel()->rowCount(), 0);
    auto* responsible = f.child<PickList>("responsibleList");
    // Tab focus on the responsible list fills it, and it picks 张三 from the plot assignment.
    responsible->setFocus(Qt::TabFocusReason);
    QCOMPARE(responsible->currentText(), QStringLiteral("张三"));
    f.child<QLineEdit>("participantsEdit")->setText(QStringLiteral("3"));
    f.child<QLineEdit>("quantityEdit")->setText(QStringLiteral("2"));
    f.child<QLineEdit>("remarkEdit")->setText(QStringLiteral("追施拔节肥"));
    select(screen.materialGrid(), QStringLiteral("商品名称"), QStringLiteral("复合肥"));
    // Accepting the wage question is what emits wagesWanted once.
    f.prompter().answers = {true};  // the wage question
    QVERIFY(f.click("recordButton"));
    QCOMPARE(wages.size(), 1);
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("此生产资料已自动出库！")});
    QCOMPARE(screen.workGrid()->rowModel()->rowCount(), 1);
    // Two bags at 145 give 290, and the fertiliser stock drops from 80 to 78.
    QCOMPARE(screen.workGrid()->rowModel()->value(0, QStringLiteral("金额")).toDouble(), 290.0);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE 商品名称 = '复合肥'")).toDouble(), 78.0);
    // While the planting tab shows, nothing can be recorded or deleted.
    auto* tabs = f.child<QTabWidget>("tabs");
    tabs->setCurrentIndex(1);
    QVERIFY(!f.child<QPushButton>("recordButton")->isEnabled());
    QVERIFY(!f.child<QPushButton>("deleteButton")->isEnabled());
    tabs->setCurrentIndex(0);
    // The all button drops the plot filter, showing the two service records and the new one.
    QVERIFY(f.click("allButton"));
    QCOMPARE(screen.workGrid()->rowModel()->rowCount(), 3);
    saveShot(screen, QStringLiteral("work_records.png"));
}

void TstPlantingScreens::wageScreenOnlyWithTheFundsRight()
{
    // The account set supplies database and session; createScreens builds every screen from the
    // shared context.
    TestAccountSet set;
    farm(set.db());
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter};
    Screens screens;
    createScreens(screens, context);
    auto* planting = qobject_cast<PlantingScreen*>(screens.screen(screen_id::planting));
    auto* wages = qobject_cast<TempWageScreen*>(screens.screen(screen_id::tempWages));
    auto* works = qobject_cast<WorkRecordScreen*>(screens.screen(screen_id::workRecords));
    QVERIFY(planting && wages && works);
    QVERIFY(screens.contains(screen_id::specChanges));
    // Without the funds right the wage request is ignored while the work record request still
    // opens its screen with plot 12 preset.
    session.permissions.funds = false;
    emit planting->wagesWanted(QStringLiteral("12"));
    emit planting->workRecordsWanted(QStringLiteral("12"));
    QVERIFY(!wages->isVisible());
    QVERIFY(works->isVisible());
    QCOMPARE(works->findChild<QComboBox*>(QStringLiteral("landList"))->currentText(), QStringLiteral("12"));
    // With the right restored the wage screen opens, and both wage pages get plot 13.
    session.permissions.funds = true;
    emit planting->wagesWanted(QStringLiteral("13"));
    QVERIFY(wages->isVisible());
    // Both pages, piece and time wages, are preset.
    for (const char* name : {"piece.land", "time.land"}) {
        // The combo boxes are found by object name; QVERIFY2 names the missing one.
        auto* land = wages->findChild<QComboBox*>(QLatin1String(name));
        QVERIFY2(land, name);
        QCOMPARE(land->currentText(), QStringLiteral("13"));
    }
    // Closes both screens opened by the signals.
    wages->close();
    works->close();
}

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
ARV_TEST_MAIN(TstPlantingScreens)
#include "tst_planting_screens.moc"
