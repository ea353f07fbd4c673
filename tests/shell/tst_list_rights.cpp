/*
 * Checks that each list a screen loads from a service is refused when the session lacks that
 * list's right. The refusal carries `rightRefusal` for the right, and the same call goes through
 * once every permission is on. `cases()` holds one lambda per list call, and the data function
 * passes only an index into that static table. A separate test shows that the reminder list,
 * refused to customer relations alone, opens once production data is added.
 */
#include "test_main.h"
#include <functional>

#include "data/errors.h"
#include "data/rights.h"
#include "finance/funds_service.h"
#include "partners/supplier_service.h"
#include "personnel/temp_wage_service.h"
#include "production/allocation_service.h"
#include "production/growth_service.h"
#include "production/land_service.h"
#include "production/planting_service.h"
#include "production/reminder_service.h"
#include "production/work_record_service.h"
#include "refusal.h"
#include "sales/product_receipt_service.h"
#include "sales/product_report_service.h"
#include "sales/product_sale_service.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// A list a screen shows, asked for by a user of another department.
struct ListCase {
    // Used as the QTest row tag.
    const char* name;
    Right right;  // the right whose refusal the user gets
    // Makes one service call against the given session; its result is discarded, because only
    // whether it throws matters.
    std::function<void(Session&)> ask;
};

const QList<ListCase>& cases()
{
    // Built once and returned by reference, so the data function's repeated calls and the test's
    // reference into the list stay valid.
    static const QList<ListCase> c = {
        {"suppliers", Right::Customers, [](Session& s) { SupplierService(s).suppliers(); }},
        {"sales", Right::Funds, [](Session& s) { ProductSaleService(s).sales({}); }},
        {"product stock", Right::Funds, [](Session& s) { ProductSaleService(s).stock({}); }},
        {"product stock with cost", Right::ProductionManagement,
         [](Session& s) { ProductReportService(s).stockRows(true); }},
        {"product receipts", Right::ProductionManagement, [](Session& s) { ProductReceiptService(s).receipts({}); }},
        {"standing crops", Right::ProductionManagement, [](Session& s) { ProductReceiptService(s).crops(); }},
        {"product totals", Right::ProductionManagement, [](Session& s) { ProductReceiptService(s).totals(); }},
        {"funds ledger", Right::Funds, [](Session& s) { FundsService(s).entries(); }},
        {"temporary wages", Right::Funds, [](Session& s) { TempWageService(s).wages(WageKind::Piece, {}); }},
        {"land numbers", Right::ProductionData, [](Session& s) { LandService(s).lands(); }},
        {"allocation lands", Right::ProductionData, [](Session& s) { AllocationService(s).lands(); }},
        {"allocation employees", Right::ProductionData, [](Session& s) { AllocationService(s).employees(); }},
        {"allocations", Right::ProductionData, [](Session& s) { AllocationService(s).allocations(); }},
        {"surveys", Right::ProductionManagement, [](Session& s) { GrowthService(s).surveys({}, {}); }},
        {"planting lands", Right::ProductionManagement, [](Session& s) { PlantingService(s).lands(); }},
        {"seed stock", Right::ProductionManagement, [](Session& s) { PlantingService(s).materials(); }},
        {"plantings", Right::ProductionManagement, [](Session& s) { PlantingService(s).plantings(false); }},
        {"work records", Right::ProductionManagement, [](Session& s) { WorkRecordService(s).works({}); }},
        {"work materials", Right::ProductionManagement, [](Session& s) { WorkRecordService(s).materials(); }},
        {"work plantings", Right::ProductionManagement, [](Session& s) { WorkRecordService(s).plantings(); }},
    };
    return c;
}

}  // namespace

class TstListRights : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void withoutTheRightNoRows_data();
    void withoutTheRightNoRows();
    void reminderListClosedToCustomerRelationsOnly();
};

void TstListRights::withoutTheRightNoRows_data()
{
    QTest::addColumn<int>("index");
    // Only the index travels through QTest, and the test looks the case up again by that index.
    for (int i = 0; i < cases().size(); ++i) QTest::newRow(cases().at(i).name) << i;
}

// Every right but the list's own: the list is refused with the right's message
// (a screen shows it and lists nothing); with the right it is handed out.
void TstListRights::withoutTheRightNoRows()
{
    QFETCH(int, index);
    const ListCase& c = cases().at(index);
    TestAccountSet set;
    Session s = set.session();
    s.permissions = Permissions::all();
    // `permissionFlag` gives a pointer to the matching `Permissions` member, so exactly that one
    // flag is cleared.
    s.permissions.*permissionFlag(c.right) = false;
    // Clearing both funds and production management means neither right alone can open the shared
    // lists. The refusal must then name `c.right`. For example, "product stock with cost" is
    // checked with funds also off.
    if (c.right == Right::ProductionManagement) s.permissions.funds = false;  // either opens the receipt lists
    if (c.right == Right::Funds) s.permissions.productionManagement = false;
    // The refusal message must be the one for `c.right`, not just any refusal.
    ARV_COMPARE_REFUSED(c.ask(s), rightRefusal(c.right));
    Session all = set.session();
    all.permissions = Permissions::all();
    // With every permission the same call must not throw; an exception escaping here fails the
    // row.
    c.ask(all);
}

void TstListRights::reminderListClosedToCustomerRelationsOnly()
{
    TestAccountSet set;
    Session s = set.session();
    s.permissions = Permissions{};
    s.permissions.customers = true;
    // Customers alone is refused, and the message names production management.
    ARV_COMPARE_REFUSED(ReminderService(s).reminderList(), rightRefusal(Right::ProductionManagement));
    s.permissions.productionData = true;
    // Production data alone, added to customers, is enough to get a list back, even though the
    // refusal above named production management.
    QVERIFY(ReminderService(s).reminderList() != nullptr);
}

ARV_TEST_GUILESS_MAIN(TstListRights)
#include "tst_list_rights.moc"
