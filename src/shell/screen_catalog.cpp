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

namespace {
// A screen of type S built from the context (and further arguments) when first wanted.
template <class S, class... Args>
Screens::Build made(ScreenContext& context, Args... args)
{
    return [&context, args...] { return new S(context, args...); };
}
}  // namespace

void createScreens(Screens& screens, ScreenContext& context)
{
    namespace id = screen_id;
    // One line per screen, built when first opened. A screen that needs
    // presets before it opens passes its own opener, e.g. the product receipts:
    //   screens.add(id::productReceipts, made<ProductReceiptScreen>(context), [](Screen* s) {...});
    // Screens that tell others of a change look the others up when it
    // happens: a screen not built yet has nothing to refresh.
    screens.add(id::departments, made<DepartmentScreen>(context));
    screens.add(id::staffTypes, made<NameListScreen>(context, staffTypes()));
    screens.add(id::personnel, made<PersonnelScreen>(context));
    screens.add(id::workTypes, made<NameListScreen>(context, workTypes()));
    screens.add(id::funds, made<FundsScreen>(context));
    screens.add(id::landNumbers, [&context, &screens] {
        auto* land = new LandScreen(context);
        // A booked rent empties the funds screen's entry, as its own 出账 / 入账 does.
        QObject::connect(land, &LandScreen::rentBooked, land, [&screens](bool expense) {
            if (auto* funds = screens.built<FundsScreen>(id::funds))
                expense ? funds->expenseBookedElsewhere() : funds->incomeBookedElsewhere();
        });
        return land;
    });
    screens.add(id::landAllocation, made<AllocationScreen>(context));
    screens.add(id::reminderSettings, made<ReminderScreen>(context));
    // 最新提醒 runs the reminder check each time (also at the first showing of the main window).
    screens.add(id::latestReminders, made<ReminderWindow>(context),
                [](Screen* s) { static_cast<ReminderWindow*>(s)->runCheck(); });
    screens.add(id::landOverview, made<LandOverviewScreen>(context));
    screens.add(id::suppliers, made<SupplierScreen>(context));
    screens.add(id::tempWorkers, made<TempWorkerScreen>(context));
    screens.add(id::tempWages, [&context, &screens] {
        auto* wages = new TempWageScreen(context);
        // A wage settlement empties the funds screen's expense entry, as 出账 does.
        QObject::connect(wages, &TempWageScreen::expenseBooked, wages, [&screens] {
            if (auto* funds = screens.built<FundsScreen>(id::funds)) funds->expenseBookedElsewhere();
        });
        return wages;
    });
    screens.add(id::calendar, made<CalendarScreen>(context));
    screens.add(id::userGuide, made<UserGuideScreen>(context));
    screens.add(id::purchaseRequests, made<PurchaseRequestScreen>(context));
    screens.add(id::materialReceipts, made<MaterialReceiptScreen>(context));
    screens.add(id::materialIssues, made<MaterialIssueScreen>(context));
    screens.add(id::productIssues, [&context, &screens] {
        auto* sales = new ProductSaleScreen(context);
        // 深加工 on the sales screen opens the product receipts on the chosen stock line.
        sales->setDeepProcessingOpener([&screens](qint64 line) {
            auto* receipts = screens.get<ProductReceiptScreen>(id::productReceipts);
            if (receipts && receipts->openProcessing(line)) Screens::show(receipts);
        });
        return sales;
    });
    screens.add(id::fixedAssets, made<FixedAssetScreen>(context));
    screens.add(id::costBudget, made<CostBudgetScreen>(context));
    screens.add(id::plantingCost, made<PlantingCostScreen>(context));
    screens.add(id::publishNotice, made<NoticePublishScreen>(context));
    screens.add(id::viewNotices, made<NoticeViewScreen>(context));
    screens.add(id::memo, made<MemoScreen>(context));
    screens.add(id::passwordChange, made<PasswordScreen>(context));
    screens.add(id::about, made<AboutScreen>(context));
    screens.add(id::customerTypes, made<NameListScreen>(context, unitTypes()));
    screens.add(id::customers, made<CustomerScreen>(context));
    screens.add(id::accountSets, made<AccountSetScreen>(context));
    screens.add(id::baseDataImport, made<ImportScreen>(context));
    screens.add(id::summary, made<SummaryScreen>(context));
    screens.add(id::productReceipts, made<ProductReceiptScreen>(context), [](Screen* s) {
        static_cast<ProductReceiptScreen*>(s)->presetHarvest();
        Screens::show(s);
    });
    screens.add(id::specChanges, made<GrowthScreen>(context));
    // Planting and work records open the wage screen, preset to their land,
    // only for a user whose department may manage funds.
    const auto openWages = [&screens, &context](const QString& land) {
        if (!hasRight(*context.session, Right::Funds)) return;
        auto* wages = screens.get<TempWageScreen>(id::tempWages);
        Screens::show(wages);
        if (!land.isEmpty()) wages->presetLand(land);
    };
    screens.add(id::workRecords, [&context, openWages] {
        auto* workRecords = new WorkRecordScreen(context);
        QObject::connect(workRecords, &WorkRecordScreen::wagesWanted, workRecords, openWages);
        return workRecords;
    });
    screens.add(id::planting, [&context, &screens, openWages] {
        auto* planting = new PlantingScreen(context);
        QObject::connect(planting, &PlantingScreen::wagesWanted, planting, openWages);
        QObject::connect(planting, &PlantingScreen::workRecordsWanted, planting, [&screens](const QString& land) {
            auto* workRecords = screens.get<WorkRecordScreen>(id::workRecords);
            Screens::show(workRecords);
            if (!land.isEmpty()) workRecords->presetLand(land);
        });
        return planting;
    });
    screens.addAction(id::backup, [&context] { backupCurrentSet(context, nullptr); });
    screens.addAction(id::restore, [&context] { restoreCurrentSet(context, nullptr); });
}

}  // namespace arv
