/*
 * Maps each Right to its refusal text and to the Permissions flag that grants it; hasRight reads
 * that flag from the session's permissions, and requireRight turns a false into a thrown Refused.
 */
#include "data/rights.h"

#include "data/errors.h"
#include "data/session.h"

namespace arv {

QString rightRefusal(Right right)
{
    switch (right) {
    case Right::Funds:
        return QStringLiteral("你没有资金管理权限，不能使用资金管理！");
    case Right::Personnel:
        return QStringLiteral("您没有人员管理权限，不能进行此操作！");
    case Right::ProductionData:
        return QStringLiteral("您没有基础生产数据权限，不能进行此操作！");
    case Right::ProductionManagement:
        return QStringLiteral("您没有生产管理权限，不能进行此操作！");
    case Right::Inventory:
        return QStringLiteral("您没有进销存管理权限，不能进行此操作！");
    case Right::Customers:
        return QStringLiteral("您没有客户关系管理权限，不能进行此操作！");
    }
    // A value outside the enum gets an empty text.
    return {};
}

// Returns a pointer to member so that hasRight can read any flag through one expression; a value
// outside the enum falls through to the personnel flag.
bool Permissions::*permissionFlag(Right right)
{
    switch (right) {
    case Right::Personnel: return &Permissions::personnel;
    case Right::Funds: return &Permissions::funds;
    case Right::ProductionData: return &Permissions::productionData;
    case Right::ProductionManagement: return &Permissions::productionManagement;
    case Right::Inventory: return &Permissions::inventory;
    case Right::Customers: return &Permissions::customers;
    }
    return &Permissions::personnel;
}

bool hasRight(const Session& session, Right right) { return session.permissions.*permissionFlag(right); }

void requireRight(const Session& session, Right right)
{
    if (!hasRight(session, right)) throw Refused(rightRefusal(right));
}

}  // namespace arv
