#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// What 确认申请 takes, as typed or chosen.
struct NewPurchaseRequest {
    QString goodsSpec;      // 商品规格
    QString goodsName;      // 商品名称
    QString goodsQuantity;  // 商品数量
    QString goodsUnit;      // 商品单位
    QString department;     // 申请部门
    QString requester;      // 申请人
};

// The states a request can be put in by the three status buttons.
enum class PurchaseDecision { Approve, Refuse, Bought };

// Purchase requests for production materials (table cgsq). Opening the
// screen needs the production-management right; approving, refusing and
// marking as bought also need the production-data right, checked at the
// moment of the action. Every change addresses one request by its row key.
class PurchaseRequestService {
public:
    explicit PurchaseRequestService(Session& session) : m_session(session) {}

    static QString noRequesterMessage();     // 请选择申请部门或申请人！
    static QString noRowMessage();           // 请先在列表中选择要取消的申请！
    static QString incompleteMessage();      // 请请输入详细信息！
    static QString notANumberMessage();
    static QString notPositiveMessage();
    static QString tooLargeMessage();
    static QString boughtReminder();         // 请及时入库！
    static QString allDepartments();         // 全部
    // The stored state texts.
    static QString requestedState();         // 申请中
    static QString stateText(PurchaseDecision decision);
    // Whether a department's rights allow approving, refusing and marking as bought.
    static bool mayApprove(const Permissions& p) { return p.productionData; }
    // The largest quantity a request may ask for.
    static constexpr double kMaxQuantity = 1e9;

    // The shown columns in table order (the row key rid comes last in results).
    static const QStringList& columns();

    // Every request in table order.
    RowSet listAll() const;
    // The requests of one department ("全部": every request).
    RowSet listByDepartment(const QString& department) const;
    // The requests made from `from` to `to`, both days included.
    RowSet listByPeriod(const QDate& from, const QDate& to) const;

    // The department filter: "全部" and each department met in requests, in
    // table order; empty without requests.
    QStringList departmentFilterEntries() const;
    // Each department name of bm once, in table order.
    QStringList departments() const;
    // Each employee name of the department once, in table order.
    QStringList requesters(const QString& department) const;

    // Stores a new request in state 申请中 dated today; returns its key.
    qint64 add(const NewPurchaseRequest& input);
    // Deletes the request with this key, whatever its state.
    void remove(qint64 key);
    // Sets the state of the request with this key; returns the message to
    // show afterwards (the stock-entry reminder after 已采购, else empty).
    QString decide(qint64 key, PurchaseDecision decision);

private:
    RowSet select(const QString& where, const QVariantList& params) const;

    Session& m_session;
};

}  // namespace arv
