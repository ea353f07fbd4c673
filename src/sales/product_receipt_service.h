#pragma once
#include <memory>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "data/paged_list.h"
#include "data/row_set.h"
#include "data/session.h"

namespace arv {

namespace production {
struct StandingCrop;
}

// The inputs of 入库 as typed or chosen. Name, land, quantity and planting
// unit are never taken from here: they come from the crop or the source
// line, re-read when the receipt is stored.
struct ProductReceiptInput {
    QString voucher;        // 入库单号： (its text; "新的入库单" draws the next number)
    QString processedName;  // 深加工后名称 (deep processing only)
    QDate expiry;           // 保质期至
    QString spec;           // 产品规格
    QString grade;          // 产品等级
    QString unit;           // 产品单位
    QString receiptDate;    // 入库日期 (a typed date)
    QString handler;        // 经办人
    QString remark;         // 备注
};

// What the inputs show for a chosen crop or an issued source line.
struct ReceiptSource {
    qint64 key = -1;
    QString plantingUnit;  // 种植单位
    QString land;          // 收获土地
    QString name;          // 产品名称
    QString quantity;      // 产品数量, as shown
    QString spec;
    QString grade;
    QString unit;
    QString plantingTime;  // 种植日期：, "yyyy-MM-dd HH:mm:ss"
    QString origin;        // 产地：
    // Source lines only: their receipt date, handler and the remark a
    // deep-processed receipt starts with.
    QString receiptDate;
    QString handler;
    QString remark;
};

// The receipt lists' filter (查询/统计).
struct ReceiptFilter {
    bool byType = false;
    QString productType;  // the text of 产品类型：
    bool byDate = false;
    QDate from;
    QDate to;
};

// Product receipts (cprk) with their totals (cpzrk) and the running
// production cost of each plot (cb). A harvest consumes one standing crop
// (a cpzz row "实际信息"); a deep-processed product replaces one receipt
// line that leaves stock whole. Every change runs as one transaction under
// the product stock lock, acts on rows by their key and refuses when the
// row is gone, so a crop or a source line is never received twice.
// Harvest receipts and deletes need the production-management right; a
// deep-processed receipt is handed over by the product issue screen and
// needs its right (funds) or the production-management right.
class ProductReceiptService {
public:
    explicit ProductReceiptService(Session& session) : m_session(session) {}

    static QString newVoucher();          // 新的入库单
    static QString primaryProduct();      // 初级产品
    static QString processedProduct();    // 深加工产品
    static QString noVoucherMessage();    // 请选择一个"入库单号"选项！
    static QString noCropMessage();       // 请选择种植信息！
    static QString noRowMessage();        // 已经没有记录了！
    static QString deleteQuestion();      // 删除后将丢失产品产量信息！
    static QString deleteProcessedQuestion();
    static QString deleteTitle();         // 确定删除吗？
    static QString printNoVoucherMessage();  // 请选择入库单号！
    static QString alreadyProcessedMessage();
    static QString badQuantityMessage();
    static QString badDateMessage();
    // The lock every change of product stock takes (receipts, sales, damage).
    static QString stockLockDetail();     // "cprk"

    // The list of standing crops, their columns in order, with the row key.
    static ListQuery cropListQuery();
    // The receipt lines (every column of cprk in table order) the filter selects.
    static ListQuery receiptListQuery(const ReceiptFilter& filter);
    static ListQuery totalsListQuery();
    // The screen's lists (production management or funds right).
    std::shared_ptr<PagedList> crops() const;
    std::shared_ptr<PagedList> receipts(const ReceiptFilter& filter) const;
    std::shared_ptr<PagedList> totals() const;

    // "新的入库单" and each voucher number of cprk once, in table order.
    QStringList voucherNumbers() const;
    // What the inputs show for the crop with this key (Refused when it is gone).
    ReceiptSource crop(qint64 cropKey) const;
    // What the deep-processing mode starts from: the receipt line with this key.
    ReceiptSource processingSource(qint64 lineKey) const;

    // 入库 of the standing crop with this key; returns the voucher number used.
    QString receiveHarvest(qint64 cropKey, const ProductReceiptInput& input);
    // 入库 of a deep-processed product made from the receipt line with this key:
    // the line leaves stock in the same transaction; returns the voucher number.
    QString receiveProcessed(qint64 sourceLineKey, const ProductReceiptInput& input);
    // 删除 the receipt line with this key, lowering its totals row.
    void remove(qint64 lineKey);

    // The rows of one voucher for 打印入库单, in table order (Refused when the
    // choice is empty or "新的入库单").
    RowSet voucherRows(const QString& voucher) const;

private:
    struct Checked;
    Checked check(const ProductReceiptInput& input) const;
    double computeCost(const production::StandingCrop& crop, const QString& land);
    void addToTotals(const QString& type, const QString& name, const QString& spec, const QString& unit,
                     double quantity);
    QString voucherFor(const ProductReceiptInput& input);

    Session& m_session;
};

}  // namespace arv
