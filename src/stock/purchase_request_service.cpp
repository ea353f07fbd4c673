/*
 * Backs the purchase-request screen with reads and writes on table cgsq. Each list, lookup and
 * change first checks the production-management right through requireRight, and decide also checks
 * the production-data right. The list calls all pass through select, which adds the row key rid
 * after the shown columns so the screen can address the row it shows. add checks the typed fields
 * before inserting, and remove and decide change one row by that key. Each write runs inside a
 * database transaction, and the message texts come from static functions so the screen and the
 * thrown Refused use the same wording.
 */
#include "stock/purchase_request_service.h"

#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/values.h"
#include "personnel/staff_directory.h"

namespace arv {

namespace {

// Table name used by the insert, delete and update calls; the SELECT texts name cgsq themselves.
const QString kTable = QStringLiteral("cgsq");

}  // namespace

QString PurchaseRequestService::noRequesterMessage() { return QStringLiteral("请选择申请部门或申请人！"); }
QString PurchaseRequestService::noRowMessage() { return QStringLiteral("请先在列表中选择要取消的申请！"); }
QString PurchaseRequestService::incompleteMessage() { return QStringLiteral("请请输入详细信息！"); }
QString PurchaseRequestService::notANumberMessage() { return QStringLiteral("商品数量不是有效的数字！"); }
QString PurchaseRequestService::notPositiveMessage() { return QStringLiteral("商品数量必须大于0！"); }
QString PurchaseRequestService::tooLargeMessage() { return QStringLiteral("商品数量不能超过1000000000！"); }
QString PurchaseRequestService::boughtReminder() { return QStringLiteral("请及时入库！"); }
QString PurchaseRequestService::allDepartments() { return QStringLiteral("全部"); }
QString PurchaseRequestService::requestedState() { return QStringLiteral("申请中"); }

// Maps each decision to the text stored in 现在状态; the empty return is reached only for a value
// outside the three enumerators.
QString PurchaseRequestService::stateText(PurchaseDecision decision)
{
    switch (decision) {
    case PurchaseDecision::Approve: return QStringLiteral("同意采购");
    case PurchaseDecision::Refuse: return QStringLiteral("不予采购");
    case PurchaseDecision::Bought: return QStringLiteral("已经采购");
    }
    return {};
}

// Built once, on the first call; this order is the column order of every list result, so with
// eight shown columns a result row holds rid at index 8.
const QStringList& PurchaseRequestService::columns()
{
    static const QStringList c = {QStringLiteral("商品规格"), QStringLiteral("商品名称"), QStringLiteral("商品数量"),
                                  QStringLiteral("商品单位"), QStringLiteral("申请部门"), QStringLiteral("申请人"),
                                  QStringLiteral("申请时间"), QStringLiteral("现在状态")};
    return c;
}

// where is spliced in as %2, so it must be empty or start with a space; its ? placeholders are
// filled from params in order, and rows come back in rid order.
RowSet PurchaseRequestService::select(const QString& where, const QVariantList& params) const
{
    requireRight(m_session, Right::ProductionManagement);
    return m_session.db->select(QStringLiteral("SELECT %1, rid FROM cgsq%2 ORDER BY rid")
                                    .arg(columns().join(QStringLiteral(", ")), where),
                                params);
}

RowSet PurchaseRequestService::listAll() const { return select({}, {}); }

RowSet PurchaseRequestService::listByDepartment(const QString& department) const
{
    const QString d = department.trimmed();
    // A trimmed 全部 means no filter, so the filter list can hold that entry beside real department
    // names.
    if (d == allDepartments()) return listAll();
    return select(QStringLiteral(" WHERE 申请部门 = ?"), {d});
}

RowSet PurchaseRequestService::listByPeriod(const QDate& from, const QDate& to) const
{
    // Both bounds are checked before any query runs; the second argument tells the two checks
    // apart. The upper bound is the day after to, so from day D to day D gives the range [D, D+1),
    // one whole day.
    checkDateParameter(from, QStringLiteral("自"));
    checkDateParameter(to, QStringLiteral("至"));
    // 申请时间 holds a day; the range is [from, to + 1).
    return select(QStringLiteral(" WHERE 申请时间 >= ? AND 申请时间 < ?"), {from, to.addDays(1)});
}

QStringList PurchaseRequestService::departmentFilterEntries() const
{
    requireRight(m_session, Right::ProductionManagement);
    // Departments are read in rid order and reduced to distinct texts. The count below then
    // decides whether any request exists; with none the filter gets no entries at all, not even
    // 全部.
    const QStringList met = distinctTexts(m_session.db->select(QStringLiteral("SELECT 申请部门 FROM cgsq ORDER BY rid")));
    const bool any = m_session.db->scalar(QStringLiteral("SELECT count(*) FROM cgsq")).toLongLong() > 0;
    if (!any) return {};
    return QStringList{allDepartments()} + met;
}

QStringList PurchaseRequestService::departments() const
{
    requireRight(m_session, Right::ProductionManagement);
    return staff::departmentNames(*m_session.db);
}

QStringList PurchaseRequestService::requesters(const QString& department) const
{
    requireRight(m_session, Right::ProductionManagement);
    const QString d = department.trimmed();
    // A blank department gives no names without reading staff data, so an unchosen department
    // empties the requester choice.
    if (d.isEmpty()) return {};
    return staff::namesIn(*m_session.db, d);
}

qint64 PurchaseRequestService::add(const NewPurchaseRequest& input)
{
    requireRight(m_session, Right::ProductionManagement);
    // The checks run in this order and the first one that fails throws Refused: department and
    // requester, then the four goods fields, then the quantity as a number, positive and at most
    // kMaxQuantity. Nothing is written before all of them pass.
    if (input.department.trimmed().isEmpty() || input.requester.trimmed().isEmpty())
        throw Refused(noRequesterMessage());
    if (input.goodsSpec.trimmed().isEmpty() || input.goodsName.trimmed().isEmpty() ||
        input.goodsQuantity.trimmed().isEmpty() || input.goodsUnit.trimmed().isEmpty())
        throw Refused(incompleteMessage());
    const auto quantity = parseNumber(input.goodsQuantity);
    if (!quantity) throw Refused(notANumberMessage());
    // The negated comparison refuses any value that is not greater than zero, NaN included.
    if (!(*quantity > 0)) throw Refused(notPositiveMessage());
    // Example: exactly 1000000000 passes, 1000000001 is refused.
    if (*quantity > kMaxQuantity) throw Refused(tooLargeMessage());

    Db& db = *m_session.db;
    // Captured by reference, so the key the insert returns inside the transaction lambda is the
    // one returned below.
    qint64 key = -1;
    db.transaction([&] {
        // The stored quantity is the parsed number passed through roundGeneral, the date is the
        // session's today, and the state is always 申请中.
        key = db.insert(kTable, {{QStringLiteral("商品规格"), input.goodsSpec},
                                 {QStringLiteral("商品名称"), input.goodsName},
                                 {QStringLiteral("商品数量"), roundGeneral(*quantity)},
                                 {QStringLiteral("商品单位"), input.goodsUnit},
                                 {QStringLiteral("申请部门"), input.department},
                                 {QStringLiteral("申请人"), input.requester},
                                 {QStringLiteral("申请时间"), m_session.today()},
                                 {QStringLiteral("现在状态"), requestedState()}});
    });
    return key;
}

void PurchaseRequestService::remove(qint64 key)
{
    // No state is checked: the row is deleted whatever its 现在状态.
    requireRight(m_session, Right::ProductionManagement);
    Db& db = *m_session.db;
    db.transaction([&] { db.deleteRow(kTable, key); });
}

QString PurchaseRequestService::decide(qint64 key, PurchaseDecision decision)
{
    requireRight(m_session, Right::ProductionManagement);
    // The second right is checked only here, so a user who can open the list may still be refused
    // at this action.
    requireRight(m_session, Right::ProductionData);
    Db& db = *m_session.db;
    db.transaction([&] { db.updateRow(kTable, key, {{QStringLiteral("现在状态"), stateText(decision)}}); });
    // Only Bought brings the stock-entry reminder; Approve and Refuse return an empty text.
    return decision == PurchaseDecision::Bought ? boughtReminder() : QString();
}

}  // namespace arv
