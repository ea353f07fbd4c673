#pragma once
#include <QString>

namespace arv {

struct Session;
struct Permissions;

// The six areas a department's flags open (the check boxes of the
// department screen).
enum class Right { Personnel, Funds, ProductionData, ProductionManagement, Inventory, Customers };

// The one refusal text of each right.
QString rightRefusal(Right right);
bool hasRight(const Session& session, Right right);
// The department flag that grants the right.
bool Permissions::*permissionFlag(Right right);
// Refuses (Refused with rightRefusal) when the user's department lacks the right.
void requireRight(const Session& session, Right right);

}  // namespace arv
