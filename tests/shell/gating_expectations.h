/*
 * Gives tests an independent expectation of which main-window entries each permission rule
 * enables. expectedRules maps screen, button, menu and action ids to a Rule. RuleStates holds one
 * department's on or off value per rule, so a data-driven test can ask of(rule) for the expected
 * enabled state of any entry.
 */
#pragma once
#include <QHash>
#include <QStringList>

#include "shell/screen_ids.h"

namespace arv::test {

// The entries of the main window grouped by the rule that enables them, written
// out by hand from the permission table so that tests do not reuse the code's
// own formula.
enum class Rule { P, PorZ, Z, J, K, S, M, Reminder, Always };

inline QHash<QString, Rule> expectedRules()
{
    namespace s = screen_id;
    namespace a = action_id;
    // A button id is the screen id behind a "button." prefix, so a screen and its button can fall
    // under different rules, as tempWorkers does.
    auto b = [](const QString& id) -> QString { return QStringLiteral("button.") + id; };
    QHash<QString, Rule> r;
    // QHash::insert replaces an existing key, so an id listed under two rules would keep the later
    // one.
    for (const QString& id : {s::departments, b(s::departments), s::staffTypes, b(s::staffTypes), s::tempWorkers})
        r.insert(id, Rule::P);
    for (const QString& id : {s::personnel, b(s::personnel)}) r.insert(id, Rule::PorZ);
    for (const QString& id : {b(s::tempWorkers), s::tempWages, s::funds, s::fixedAssets, s::costBudget,
                              b(s::costBudget), s::productIssues, b(s::productIssues)})
        r.insert(id, Rule::Z);
    for (const QString& id : {s::materialReceipts, b(s::materialReceipts), s::materialIssues}) r.insert(id, Rule::J);
    for (const QString& id : {menu_id::customerMenu, s::customerTypes, s::customers, b(s::customerTypes), s::suppliers,
                              b(s::suppliers)})
        r.insert(id, Rule::K);
    for (const QString& id : {s::workTypes, b(s::workTypes), s::landNumbers, b(s::landNumbers), s::landAllocation,
                              b(s::landAllocation), s::publishNotice, b(s::publishNotice), menu_id::dataMenu,
                              s::backup, s::restore, s::baseDataImport, s::accountSets})
        r.insert(id, Rule::S);
    for (const QString& id : {s::purchaseRequests, s::productReceipts, b(s::productReceipts), s::planting,
                              b(s::planting), s::workRecords, b(s::workRecords), s::specChanges, b(s::specChanges)})
        r.insert(id, Rule::M);
    for (const QString& id : {s::reminderSettings, b(s::reminderSettings)}) r.insert(id, Rule::Reminder);
    for (const QString& id : {s::memo, s::passwordChange, s::landOverview, s::latestReminders, b(s::latestReminders),
                              s::plantingCost, s::calendar, a::calculator, s::viewNotices, s::summary, s::about,
                              a::background, s::userGuide, a::exit})
        r.insert(id, Rule::Always);
    return r;
}

// Expected state of each rule for one department, as a row of a _data() table.
struct RuleStates {
    // One flag per rule except Always, which has no flag because it is enabled for everyone.
    bool p, pOrZ, z, j, k, s, m, reminder;
    bool of(Rule rule) const
    {
        switch (rule) {
        case Rule::P: return p;
        case Rule::PorZ: return pOrZ;
        case Rule::Z: return z;
        case Rule::J: return j;
        case Rule::K: return k;
        case Rule::S: return s;
        case Rule::M: return m;
        case Rule::Reminder: return reminder;
        case Rule::Always: return true;
        }
        // Reached only for a value outside the enum, since the switch covers every Rule.
        return false;
    }
};

}  // namespace arv::test

// Registers RuleStates so it can be a QTest data column.
Q_DECLARE_METATYPE(arv::test::RuleStates)
