#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/paged_list.h"
#include "data/row_set.h"
#include "data/session.h"
#include "stock/damage_result.h"

namespace arv {

// What 出库 takes: the chosen stock line (its row key, captured at the
// click) and the typed inputs.
struct NewMaterialIssue {
    qint64 lineRid = 0;  // 0: no line chosen
    QString voucher;     // the chosen 出库单号; empty or "新的出库单": a new number
    QString quantity;    // as typed
    QString issuedAt;    // 出库日期 as typed
    QString handler, remark;
};

// What 破损登记 takes.
struct NewMaterialDamage {
    qint64 lineRid = 0;
    QString quantity;  // a whole number, as typed
    QString note;      // 情况说明
};

struct MaterialIssueFilter {
    bool byName = false;
    bool byDate = false;
    QString name;  // empty: every name
    QDate from, to;
};

// Material issues (spck) and damage (spps) against the stock, which is the
// receipt lines of sprk. Every action needs the inventory right, runs as one
// transaction and re-reads its stock line by key under the stock lock.
class MaterialIssueService {
public:
    explicit MaterialIssueService(Session& session) : m_session(session) {}

    static QString newVoucherItem();            // 新的出库单
    static QString noLineOrQuantityMessage();   // 请选择库存的商品或输入商品的单位或数量！
    static QString tooMuchMessage();            // 输入的数量大于库存的数量，请重新输入！
    static QString noIssuesMessage();           // 已经没有记录了！
    static QString deleteQuestion();            // 如果删除，请记住出库信息然后重新入库！
    static QString deleteCaption();             // 确定删除吗？
    static QString noStockLineMessage();        // 请选择一条库存信息！
    static QString damageIncompleteMessage();   // 请输入破损数量及破损情况说明！
    static QString damageWholeQuestion();       // 确定全部破损吗？
    static QString damageWholeCaption();        // 你确定？
    static QString damageTooMuchMessage();      // 输入数量此库存数量大，无法登记！
    static QString noIssueChosenMessage();      // 请选择一条出库信息！
    static QString damageHint();

    // Pick lists, each value once in table order.
    QStringList stockTypes() const;
    QStringList stockNames(const QString& type) const;
    QStringList issueNames() const;
    // "新的出库单", then each issue voucher number once.
    QStringList voucherItems() const;

    // Stock lines of the type and name (an empty one does not narrow).
    RowSet stockLines(const QString& type = {}, const QString& name = {}) const;
    // The same lines for the grid, page by page, and their summary.
    std::shared_ptr<PagedList> stockList(const QString& type, const QString& name) const;
    QString stockSummary(const QString& type, const QString& name) const;
    // Lines whose expiry lies within 30 days before or after `now`.
    RowSet expiringLines(const QDateTime& now) const;
    RowSet issues(const MaterialIssueFilter& filter = {}) const;
    // Damage registrations, newest first.
    RowSet damages() const;
    // Whether the typed quantity exceeds the line's remaining stock (the hint on leaving the input).
    bool exceedsStock(qint64 lineRid, const QString& quantity) const;

    // Issues from the line; returns the issue voucher number used.
    QString issue(const NewMaterialIssue& input);
    void removeIssue(qint64 issueRid);
    // Registers damage; the whole line needs wholeConfirmed, else nothing is
    // written and NeedsConfirmation comes back.
    DamageResult registerDamage(const NewMaterialDamage& input, bool wholeConfirmed = false);

    // The rows of one issue voucher (for its printout); refused without a voucher.
    RowSet voucherLines(const QString& voucher) const;

private:
    QString stockWhere(const QString& type, const QString& name, QVariantList* params) const;

    Session& m_session;
};

}  // namespace arv
