/*
 * Turns a department's permission flags into an on/off value for each main-window entry id, so the
 * window can enable or disable all its menu actions and toolbar buttons in one pass. Most entries
 * follow a single flag. An entry set through both gives its toolbar twin, keyed with a button.
 * prefix, the same value. The personnel preset and purchase approval are derived from the same
 * flags.
 */
#include "shell/gating.h"

#include "shell/screen_ids.h"
#include "stock/purchase_request_service.h"

namespace arv {

QHash<QString, bool> Gating::compute(const Permissions& p)
{
    namespace s = screen_id;
    namespace a = action_id;
    const bool P = p.personnel, Z = p.funds, J = p.inventory, K = p.customers, S = p.productionData,
               M = p.productionManagement;
    // The reminder settings are closed only to pure customer-relation departments.
    const bool reminders = M || S || !K;

    QHash<QString, bool> on;
    auto set = [&on](const QString& id, bool value) { on.insert(id, value); };
    // Gives the entry and its toolbar button, whose key is the entry id with button. in front, the
    // same value.
    auto both = [&on](const QString& id, bool value) {
        on.insert(id, value);
        on.insert(QStringLiteral("button.") + id, value);
    };

    both(s::departments, P);
    both(s::staffTypes, P);
    set(s::tempWorkers, P);
    // Toolbar buttons are gated exactly like their menu twins.
    both(s::personnel, P || Z);
    set(QStringLiteral("button.tempWorkers"), Z);
    set(s::tempWages, Z);
    set(s::funds, Z);
    set(s::fixedAssets, Z);
    both(s::costBudget, Z);
    both(s::productIssues, Z);
    both(s::materialReceipts, J);
    set(s::materialIssues, J);
    set(menu_id::customerMenu, K);
    set(s::customerTypes, K);
    set(s::customers, K);
    set(QStringLiteral("button.customerTypes"), K);
    both(s::suppliers, K);
    both(s::workTypes, S);
    both(s::landNumbers, S);
    both(s::landAllocation, S);
    both(s::publishNotice, S);
    set(menu_id::dataMenu, S);
    // The data-management entries follow the production-data flag, like the menu that holds them.
    for (const QString& id : {s::backup, s::restore, s::baseDataImport, s::accountSets}) set(id, S);
    set(s::purchaseRequests, M);
    both(s::productReceipts, M);
    both(s::planting, M);
    both(s::workRecords, M);
    both(s::specChanges, M);
    both(s::reminderSettings, reminders);

    // These entries are open to every department, whatever its flags.
    for (const QString& id : {s::memo, s::passwordChange, s::landOverview, s::plantingCost, s::calendar,
                              a::calculator, s::viewNotices, s::summary, s::about, a::background,
                              s::userGuide, a::exit})
        set(id, true);
    both(s::latestReminders, true);
    return on;
}

Gating::PersonnelPreset Gating::personnelPreset(const Permissions& p)
{
    // Salaries are shown first to funds departments; switching between the two views is allowed
    // only when personnel rights are also present. Example: funds only gives {true, false}; funds
    // and personnel give {true, true}.
    return {p.funds, p.personnel && p.funds};
}

bool Gating::purchaseApprovalEnabled(const Permissions& p) { return PurchaseRequestService::mayApprove(p); }

}  // namespace arv
