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
    return {};
}

bool hasRight(const Session& session, Right right)
{
    const Permissions& p = session.permissions;
    switch (right) {
    case Right::Personnel: return p.personnel;
    case Right::Funds: return p.funds;
    case Right::ProductionData: return p.productionData;
    case Right::ProductionManagement: return p.productionManagement;
    case Right::Inventory: return p.inventory;
    case Right::Customers: return p.customers;
    }
    return false;
}

void requireRight(const Session& session, Right right)
{
    if (!hasRight(session, right)) throw Refused(rightRefusal(right));
}

}  // namespace arv
