#include "shell/screen_catalog.h"

#include "data/rights.h"
#include "finance/cost_budget_screen.h"
#include "finance/fixed_asset_screen.h"
#include "finance/funds_screen.h"
#include "finance/planting_cost_screen.h"
#include "maintenance/account_set_screen.h"
#include "maintenance/backup_actions.h"
#include "maintenance/import_screen.h"
#include "maintenance/summary_screen.h"
#include "office/about_screen.h"
#include "office/memo_screen.h"
#include "office/notice_publish_screen.h"
#include "office/notice_view_screen.h"
#include "office/password_screen.h"
#include "partners/customer_screen.h"
#include "partners/customer_types.h"
#include "partners/supplier_screen.h"
#include "personnel/department_screen.h"
#include "personnel/personnel_screen.h"
#include "personnel/staff_types.h"
#include "personnel/temp_wage_screen.h"
#include "personnel/temp_worker_screen.h"
#include "production/allocation_screen.h"
#include "production/growth_screen.h"
#include "production/land_overview_screen.h"
#include "production/land_screen.h"
#include "production/planting_screen.h"
#include "production/reminder_screen.h"
#include "production/reminder_window.h"
#include "production/work_record_screen.h"
#include "production/work_types.h"
#include "shell/calendar_screen.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "shell/user_guide_screen.h"
#include "stock/material_issue_screen.h"
#include "stock/material_receipt_screen.h"
#include "sales/product_receipt_screen.h"
#include "sales/product_sale_screen.h"
#include "stock/purchase_request_screen.h"
#include "widgets/name_list_screen.h"

namespace arv {

void createScreens(Screens& screens, ScreenContext& context)
{
    namespace id = screen_id;
    // One line per screen. A screen that needs presets before it opens passes
    // its own opener, e.g. the product receipts:
    //   screens.add(id::productReceipts, s, [s] { s->presetReceipt(); Screens::show(s); });
    screens.add(id::departments, new DepartmentScreen(context));
    screens.add(id::staffTypes, new NameListScreen(context, staffTypes()));
    screens.add(id::personnel, new PersonnelScreen(context));
    screens.add(id::workTypes, new NameListScreen(context, workTypes()));
    auto* funds = new FundsScreen(context);
    screens.add(id::funds, funds);
    auto* land = new LandScreen(context);
    screens.add(id::landNumbers, land);
    // A booked rent empties the funds screen's entry, as its own 出账 / 入账 does.
    QObject::connect(land, &LandScreen::rentBooked, funds, [funds](bool expense) {
        expense ? funds->expenseBookedElsewhere() : funds->incomeBookedElsewhere();
    });
    screens.add(id::landAllocation, new AllocationScreen(context));
    screens.add(id::reminderSettings, new ReminderScreen(context));
    // 最新提醒 runs the reminder check each time (also at the first showing of the main window).
    auto* reminders = new ReminderWindow(context);
    screens.add(id::latestReminders, reminders, [reminders] { reminders->runCheck(); });
    screens.add(id::landOverview, new LandOverviewScreen(context));
    screens.add(id::suppliers, new SupplierScreen(context));
    screens.add(id::tempWorkers, new TempWorkerScreen(context));
    auto* wages = new TempWageScreen(context);
    screens.add(id::tempWages, wages);
    // A wage settlement empties the funds screen's expense entry, as 出账 does.
    QObject::connect(wages, &TempWageScreen::expenseBooked, funds, &FundsScreen::expenseBookedElsewhere);
    screens.add(id::calendar, new CalendarScreen(context));
    screens.add(id::userGuide, new UserGuideScreen(context));
    screens.add(id::purchaseRequests, new PurchaseRequestScreen(context));
    screens.add(id::materialReceipts, new MaterialReceiptScreen(context));
    screens.add(id::materialIssues, new MaterialIssueScreen(context));
    auto* sales = new ProductSaleScreen(context);
    screens.add(id::productIssues, sales);
    screens.add(id::fixedAssets, new FixedAssetScreen(context));
    screens.add(id::costBudget, new CostBudgetScreen(context));
    screens.add(id::plantingCost, new PlantingCostScreen(context));
    screens.add(id::publishNotice, new NoticePublishScreen(context));
    screens.add(id::viewNotices, new NoticeViewScreen(context));
    screens.add(id::memo, new MemoScreen(context));
    screens.add(id::passwordChange, new PasswordScreen(context));
    screens.add(id::about, new AboutScreen(context));
    screens.add(id::customerTypes, new NameListScreen(context, unitTypes()));
    screens.add(id::customers, new CustomerScreen(context));
    screens.add(id::accountSets, new AccountSetScreen(context));
    screens.add(id::baseDataImport, new ImportScreen(context));
    screens.add(id::summary, new SummaryScreen(context));
    auto* receipts = new ProductReceiptScreen(context);
    screens.add(id::productReceipts, receipts, [receipts] {
        receipts->presetHarvest();
        Screens::show(receipts);
    });
    // 深加工 on the sales screen opens the product receipts on the chosen stock line.
    sales->setDeepProcessingOpener([receipts](qint64 line) {
        if (receipts->openProcessing(line)) Screens::show(receipts);
    });
    screens.add(id::specChanges, new GrowthScreen(context));
    auto* workRecords = new WorkRecordScreen(context);
    screens.add(id::workRecords, workRecords);
    auto* planting = new PlantingScreen(context);
    screens.add(id::planting, planting);
    // Planting and work records open the wage screen, preset to their land,
    // only for a user whose department may manage funds.
    const auto openWages = [wages, &context](const QString& land) {
        if (!hasRight(*context.session, Right::Funds)) return;
        Screens::show(wages);
        if (!land.isEmpty()) wages->presetLand(land);
    };
    QObject::connect(planting, &PlantingScreen::wagesWanted, wages, openWages);
    QObject::connect(workRecords, &WorkRecordScreen::wagesWanted, wages, openWages);
    QObject::connect(planting, &PlantingScreen::workRecordsWanted, workRecords,
                     [workRecords](const QString& land) {
                         Screens::show(workRecords);
                         if (!land.isEmpty()) workRecords->presetLand(land);
                     });
    screens.addAction(id::backup, [&context] { backupCurrentSet(context, nullptr); });
    screens.addAction(id::restore, [&context] { restoreCurrentSet(context, nullptr); });
}

}  // namespace arv
