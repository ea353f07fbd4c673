#pragma once
#include <QHash>
#include <QString>

#include "data/session.h"

namespace arv {

// Which entries of the main window a department's flags enable. Keys are the
// menu entry ids, the toolbar button ids and the gated menu ids of
// screen_ids.h; every one of them has a value.
class Gating {
public:
    static QHash<QString, bool> compute(const Permissions& p);
    // How the personnel screen's management type selector starts after login.
    struct PersonnelPreset {
        bool showSalaries;    // "职工工资信息" instead of "职工基本信息"
        bool selectorEnabled; // the user may switch between the two
    };
    static PersonnelPreset personnelPreset(const Permissions& p);
    // Whether the purchase request screen's approval buttons are enabled.
    static bool purchaseApprovalEnabled(const Permissions& p);
};

}  // namespace arv
