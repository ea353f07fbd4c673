#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/money.h"
#include "data/paged_list.h"
#include "data/row_set.h"
#include "data/session.h"
#include "stock/damage_result.h"

namespace arv {

// One product stock line (cprk) as read by its key.
struct StockLine {
    qint64 key = -1;
    QString voucher;        // 入库单号
    QString productType;    // 产品类型
    QString name;           // 名称
    QString processedName;  // 加工后名称
    double quantity = 0;    // 数量
    QString unit, grade, spec;
    double costPrice = 0;  // 成本价
    QString plantingUnit, origin, land;
    QString receivedAt, expiresAt, plantedAt;  // stored time stamps (text)
    QString handler, remark;

    // What a sale calls the product: the processed name when there is one.
    QString saleName() const { return processedName.isEmpty() ? name : processedName; }
};

// How the buyer pays, in the order the sale offers them.
enum class Settlement { PaidNow = 0, Unpaid = 1, Partly = 2 };

// The inputs of 销售, as typed. Product name, grade and specification are
// read-only on the screen and come from the stock line itself.
struct SaleInput {
    QString voucher;  // 出库单 (empty or "新的出库单": a new number)
    QString unit;     // 产品单位
    QString price;    // 产品单价
    QString quantity; // 产品数量 (whole number)
    QString date;     // 销售日期
    QString handler;  // 经办人
    QString buyer;    // 购买人
    Settlement settlement = Settlement::PaidNow;
    QString paid;     // 结款金额 (partly paid only)
};

struct SaleOutcome {
    qint64 saleKey = -1;
    QString voucher;
    Fen amountFen = 0;
    bool lineRemoved = false;  // the whole remaining quantity was sold
    qint64 fundsId = -1;       // the funds entry, -1 when none
};

// What the stock grid shows.
struct StockFilter {
    QString name;  // 产品名称
    QString land;  // 收获自土地
};

// What the sales grid shows.
struct SalesFilter {
    bool byName = false;
    QString name;
    bool byDate = false;
    QDate from, to;
};

// 产品出库（销售）: sales, damage and the hand-over to deep processing against
// the product stock lines. Every action needs the funds right (the right that
// opens the screen). A sale is one transaction: its voucher number, the stock
// decrease (the line re-read by key under the stock lock and the quantity
// re-checked), the funds entry and the sale row; every length is checked
// before the first write, so no money is booked without a sale row.
class ProductSaleService {
public:
    explicit ProductSaleService(Session& session) : m_session(session) {}

    static QString newVoucherItem();          // "新的出库单"
    static QStringList settlementChoices();   // the three choices, in order
    static QString settledState();            // "已结算，并入账"
    static QString unsettledState();          // "未结算，未入账"
    static QString partlyState();             // "部分结算，部分入账"
    static QString fundsType();               // "产品销售额"
    static QString deepProcessedType();       // "深加工产品"

    static QString missingInputMessage();     // "请选择库存的产品或输入产品信息！"
    static QString overStockMessage();        // "输入的数量大于库存的数量，请重新输入！"
    static QString overAmountMessage();       // "输入金额大于余款！"
    static QString quantityNotWholeMessage();
    static QString quantityNotPositiveMessage();
    static QString priceNotANumberMessage();
    static QString badPriceMessage();
    static QString badDateMessage();
    static QString zeroPaymentMessage();
    static QString noRowMessage();            // "已经没有记录了！"
    static QString noVoucherMessage();        // "请选择出库单号！"
    static QString alreadyProcessedMessage(); // deep processing of a processed product
    static QString noLineMessage();           // "请选择一条库存信息！"
    static QString damageMissingMessage();
    static QString damageOverMessage();       // "输入数量此库存数量大，无法登记！"
    static QString damageNotWholeMessage();
    static QString damageZeroMessage();

    // "共12条记录" and "共12条记录  金额合计：300.3元".
    static QString stockSummary(qint64 rows);
    static QString salesSummary(qint64 rows, Fen total);
    // "此交易销售额为：…元人民币", empty when either text is no number.
    static QString tradeValueText(const QString& price, const QString& quantity);

    static ListQuery stockQuery(const StockFilter& filter);
    // Lines whose expiry is within 30 days before or after now.
    static ListQuery expiringQuery(const QDateTime& now);
    static ListQuery salesQuery(const SalesFilter& filter);
    static ListQuery damageQuery();
    // The lists the screen shows, each only with the funds right.
    std::shared_ptr<PagedList> stock(const StockFilter& filter) const;
    std::shared_ptr<PagedList> expiring(const QDateTime& now) const;
    std::shared_ptr<PagedList> sales(const SalesFilter& filter) const;
    std::shared_ptr<PagedList> damages() const;
    qint64 count(const ListQuery& query) const;
    Fen salesTotal(const ListQuery& query) const;

    // The drop-down lists: values once each, in table order.
    QStringList stockNames() const;
    QStringList stockLands() const;
    QStringList saleNames() const;
    QStringList saleVouchers() const;  // "新的出库单" first
    QStringList customerNames() const;

    // The stock line with this key (Refused(rowGoneMessage()) when it is gone).
    StockLine line(qint64 key) const;

    // 销售 from the stock line with this key.
    SaleOutcome sell(qint64 lineKey, const SaleInput& input);
    // 删除销售记录: the sale row with this key; stock and funds stay.
    void removeSale(qint64 saleKey);
    // The rows of one sales voucher, in table order.
    RowSet voucherRows(const QString& voucher) const;

    // 登  记 on the stock line with this key. Damaging the whole line needs
    // the user's confirmation: without it nothing is written.
    DamageResult registerDamage(qint64 lineKey, const QString& quantity, const QString& note, bool allConfirmed);

    // The line to hand over to deep processing; refuses a processed product.
    StockLine deepProcessingSource(qint64 lineKey) const;

private:
    Session& m_session;
};

}  // namespace arv
