// Every screen that deletes, opened as a user opens it, with rows listed and
// no row clicked: its delete button changes nothing and says why.
#include <QAbstractItemModel>
#include <QPushButton>
#include <QTabWidget>
#include "test_main.h"
#include <functional>
#include <memory>

#include "data/db.h"
#include "data/schema.h"
#include "finance/funds_service.h"
#include "finance/funds_screen.h"
#include "office/memo_screen.h"
#include "office/memo_service.h"
#include "office/notice_publish_screen.h"
#include "office/notice_service.h"
#include "partners/customer_screen.h"
#include "partners/customer_service.h"
#include "partners/customer_types.h"
#include "partners/supplier_screen.h"
#include "partners/supplier_service.h"
#include "personnel/department_screen.h"
#include "personnel/department_service.h"
#include "personnel/staff_types.h"
#include "personnel/temp_wage_screen.h"
#include "personnel/temp_wage_service.h"
#include "personnel/temp_worker_screen.h"
#include "personnel/temp_worker_service.h"
#include "production/allocation_screen.h"
#include "production/allocation_service.h"
#include "production/growth_screen.h"
#include "production/growth_service.h"
#include "production/land_screen.h"
#include "production/land_service.h"
#include "production/planting_screen.h"
#include "production/planting_service.h"
#include "production/reminder_screen.h"
#include "production/reminder_service.h"
#include "production/work_record_screen.h"
#include "production/work_record_service.h"
#include "production/work_types.h"
#include "recording_prompter.h"
#include "table_contents.h"
#include "test_db.h"
#include "stock/material_issue_screen.h"
#include "stock/material_issue_service.h"
#include "stock/material_receipt_screen.h"
#include "stock/material_receipt_service.h"
#include "sales/product_receipt_screen.h"
#include "sales/product_receipt_service.h"
#include "sales/product_sale_screen.h"
#include "sales/product_sale_service.h"
#include "stock/purchase_request_screen.h"
#include "stock/purchase_request_service.h"
#include "widgets/list_grid.h"
#include "widgets/name_list_screen.h"

using namespace arv;
using namespace arv::test;

namespace {

using Make = std::function<Screen*(ScreenContext&)>;

struct Case {
    const char* name;
    Make make;
    QStringList tables;  // filled with rows of every kind of value
    QString button;      // the delete button's caption
    QString message;     // what it says with no row chosen
};

template <class S>
Make screen()
{
    return [](ScreenContext& c) -> Screen* { return new S(c); };
}

Make nameList(const NameList& list)
{
    return [&list](ScreenContext& c) -> Screen* { return new NameListScreen(c, list); };
}

QList<Case> cases()
{
    const QString none = QStringLiteral("已经没有记录了！");
    return {
        {"职工类型", nameList(staffTypes()), {QStringLiteral("rylx")}, QStringLiteral("删除"), QStringLiteral("请选择一条记录了！")},
        {"工作种类", nameList(workTypes()), {QStringLiteral("lggz")}, QStringLiteral("删除"), QStringLiteral("已经没有可删除的记录了！")},
        {"客户类型", nameList(unitTypes()), {QStringLiteral("khlx"), QStringLiteral("dwlx")}, QStringLiteral("删除"),
         QStringLiteral("请选择一条记录了！")},
        {"单位部门", screen<DepartmentScreen>(), {QStringLiteral("bm")}, QStringLiteral("删除"), DepartmentService::noRowMessage()},
        {"临时工", screen<TempWorkerScreen>(), {QStringLiteral("lg")}, QStringLiteral("删除"), TempWorkerService::noRowMessage()},
        {"临工工资", screen<TempWageScreen>(), {QStringLiteral("jjgz"), QStringLiteral("jsgz")}, QStringLiteral("删除记录"),
         TempWageService::noRowMessage()},
        {"土地信息", screen<LandScreen>(), {QStringLiteral("td")}, QStringLiteral("删除"), LandService::noRowMessage()},
        {"土地分配", screen<AllocationScreen>(), {QStringLiteral("tdfp")}, QStringLiteral("删除"), AllocationService::noRowMessage()},
        {"提醒设置", screen<ReminderScreen>(), {QStringLiteral("txsz")}, QStringLiteral("删除"), ReminderService::noRowMessage()},
        {"种植 彻底删除", screen<PlantingScreen>(), {}, QStringLiteral("彻底删除种植记录"), none},
        {"种植 重新入库", screen<PlantingScreen>(), {}, QStringLiteral("删除种植记录并重新入库"), none},
        {"种植 合并", screen<PlantingScreen>(), {},
         QStringLiteral("删除种植记录并合并到所选生产资料中"), none},
        {"规格产量变更", screen<GrowthScreen>(), {}, QStringLiteral("删除记录"), GrowthService::noRowMessage()},
        {"工作记录", screen<WorkRecordScreen>(), {QStringLiteral("gzjd")}, QStringLiteral("删除工作记录"),
         WorkRecordService::noRowMessage()},
        {"采购申请", screen<PurchaseRequestScreen>(), {QStringLiteral("cgsq")}, QStringLiteral("取消申请"),
         PurchaseRequestService::noRowMessage()},
        {"生产资料入库", screen<MaterialReceiptScreen>(), {}, QStringLiteral("删除"),
         MaterialReceiptService::noLinesMessage()},
        {"生产资料出库", screen<MaterialIssueScreen>(), {},
         QStringLiteral("删除出库记录"), MaterialIssueService::noIssuesMessage()},
        {"产品入库", screen<ProductReceiptScreen>(), {QStringLiteral("cprk"), QStringLiteral("cpzz")}, QStringLiteral("删除"),
         ProductReceiptService::noRowMessage()},
        {"产品出库", screen<ProductSaleScreen>(), {QStringLiteral("xs"), QStringLiteral("cprk")}, QStringLiteral("删除销售记录"),
         ProductSaleService::noRowMessage()},
        {"资金管理", screen<FundsScreen>(), {QStringLiteral("zj")}, QStringLiteral("删除记录"), FundsService::nothingSelectedMessage()},
        {"供应商", screen<SupplierScreen>(), {QStringLiteral("gys")}, QStringLiteral("删除"), SupplierService::emptyMessage()},
        {"客户", screen<CustomerScreen>(), {QStringLiteral("kh")}, QStringLiteral("删除"), CustomerService::noRecordMessage()},
        {"备忘录", screen<MemoScreen>(), {}, QStringLiteral("删除"), MemoService::noEntryMessage()},
        {"发布通知", screen<NoticePublishScreen>(), {QStringLiteral("tz")}, QStringLiteral("取消通知"),
         NoticeService::nothingToWithdrawMessage()},
    };
}

// The first shown button with this caption that can be pressed, going through
// the screen's tabs until one is.
QPushButton* deleteButton(QWidget& screen, const QString& caption)
{
    const auto find = [&]() -> QPushButton* {
        for (QPushButton* b : screen.findChildren<QPushButton*>())
            if (b->text() == caption && b->isVisible() && b->isEnabled()) return b;
        return nullptr;
    };
    if (QPushButton* b = find()) return b;
    for (QTabWidget* tabs : screen.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            if (QPushButton* b = find()) return b;
        }
    }
    return nullptr;
}

int listedRows(QWidget& screen)
{
    int rows = 0;
    for (ListGrid* grid : screen.findChildren<ListGrid*>())
        if (grid->isVisibleTo(&screen)) rows += grid->model()->rowCount();
    return rows;
}

}  // namespace

class TstDeleteNeedsChoice : public QObject {
    Q_OBJECT
private slots:
    void deleteWithoutChosenRowChangesNothing_data();
    void deleteWithoutChosenRowChangesNothing();
};

void TstDeleteNeedsChoice::deleteWithoutChosenRowChangesNothing_data()
{
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i) QTest::newRow(all.at(i).name) << i;
}

void TstDeleteNeedsChoice::deleteWithoutChosenRowChangesNothing()
{
    QFETCH(int, index);
    const Case c = cases().at(index);
    TestAccountSet set;
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter};
    Db& db = set.db();
    for (const QString& table : c.tables) fillTable(db, *findTable(table), 4, index);
    // Rows that the screens list only when they are well formed: the user's
    // memo entry, a planting with its actual information, a material lot and its issue.
    db.insert(QStringLiteral("bwl"), {{QStringLiteral("标题"), QStringLiteral("周会")},
                                      {QStringLiteral("内容"), QStringLiteral("准备材料")},
                                      {QStringLiteral("日期"), session.today()},
                                      {QStringLiteral("人员"), session.user.name}});
    for (const char* remark : {"原始种植信息", "实际信息"})
        db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), QStringLiteral("A9")},
                                           {QStringLiteral("所属单位"), QStringLiteral("一分场")},
                                           {QStringLiteral("土地面积"), 2.0},
                                           {QStringLiteral("类型"), QStringLiteral("种子")},
                                           {QStringLiteral("名称"), QStringLiteral("小麦")},
                                           {QStringLiteral("数量"), 5.0},
                                           {QStringLiteral("单位"), QStringLiteral("公斤")},
                                           {QStringLiteral("金额"), 10.0},
                                           {QStringLiteral("种植时间"), QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                           {QStringLiteral("调查时间"), QDateTime(QDate(2024, 5, 1), QTime(8, 0))},
                                           {QStringLiteral("备注"), QString::fromUtf8(remark)}});
    db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QStringLiteral("SPRK202405011")},
                                       {QStringLiteral("商品类型"), QStringLiteral("种子")},
                                       {QStringLiteral("商品名称"), QStringLiteral("小麦")},
                                       {QStringLiteral("商品数量"), 10.0},
                                       {QStringLiteral("商品单位"), QStringLiteral("公斤")},
                                       {QStringLiteral("商品单价"), 2.0},
                                       {QStringLiteral("金额"), 20.0},
                                       {QStringLiteral("入库时间"), QDateTime(QDate(2024, 5, 1), QTime(8, 0))}});
    db.insert(QStringLiteral("spck"), {{QStringLiteral("出库单号"), QStringLiteral("SPCK202405011")},
                                       {QStringLiteral("商品类型"), QStringLiteral("种子")},
                                       {QStringLiteral("商品名称"), QStringLiteral("小麦")},
                                       {QStringLiteral("数量"), 1.0},
                                       {QStringLiteral("单位"), QStringLiteral("公斤")},
                                       {QStringLiteral("出库时间"), QDateTime(QDate(2024, 5, 2), QTime(8, 0))}});

    std::unique_ptr<Screen> screen(c.make(context));
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    // Each list takes the focus once, as by Tab: that chooses no row.
    for (ListGrid* grid : screen->findChildren<ListGrid*>()) {
        if (!grid->isVisible()) continue;
        grid->setFocus(Qt::TabFocusReason);
        QVERIFY(grid->hasFocus());
    }
    QCOMPARE(prompter.errors, QStringList());
    QPushButton* button = deleteButton(*screen, c.button);
    QVERIFY2(button, qPrintable(c.button));
    QVERIFY2(listedRows(*screen) > 0, "the screen lists rows to delete");
    prompter.clear();
    const QStringList before = contentsOfEveryTable(db);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(prompter.errors, QStringList());
    QVERIFY2(prompter.informed.contains(c.message), qPrintable(prompter.informed.join(QLatin1Char('|'))));
    QCOMPARE(contentsOfEveryTable(db), before);
}

ARV_TEST_MAIN(TstDeleteNeedsChoice)
#include "tst_delete_needs_choice.moc"
