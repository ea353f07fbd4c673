#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/paged_list.h"
#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// What 入库 takes, as typed or chosen.
struct NewMaterialReceipt {
    QString voucher;  // the chosen 入库单号; empty or "新的入库单": a new number
    QString supplier, type, name, spec, unit, handler, remark;
    QString unitPrice, quantity;  // as typed
    QString receivedAt;           // 入库日期 as typed
    QDate expiry;                 // 保质期至
};

struct MaterialReceiptStored {
    QString voucher;
    qint64 lineRid = 0;
    qint64 fundsId = -1;  // -1: price 0, nothing booked
};

// The filter of 查询/统计.
struct MaterialReceiptFilter {
    bool byType = false;
    bool byDate = false;
    QString type;  // "全部": every type
    QDate from, to;
};

// Receipt lines (sprk) under a filter as a list read page by page, and the
// summary over all of them: "共N条库存记录    合计价值：X元".
ListQuery receiptLineQuery(const QString& where, const QVariantList& params);
QString receiptLineSummary(const Db& db, const QString& where, const QVariantList& params);

// Production material receipts: receipt lines (sprk, which also are the
// stock), the receipt totals per material (spzrk) and the purchase booked as
// an expense. Every action needs the inventory right and runs as one
// transaction; a line is addressed by its row key.
class MaterialReceiptService {
public:
    explicit MaterialReceiptService(Session& session) : m_session(session) {}

    static QString newVoucherItem();         // 新的入库单
    static QString allTypes();               // 全部
    static QStringList typeItems();          // 全部, 种子, … 其它
    static QString noSupplierMessage();      // 请选择供应商名称！
    static QString noTypeMessage();          // 请选择生产资料类型！
    static QString noNameOrQuantityMessage();// 请输入商品名称或数量！
    static QString noPriceMessage();         // 请输入商品单价，无单价请输入“0”！
    static QString storedMessage();          // 完成入库，并已列账！
    static QString noSuppliersMessage();     // 请先输入供应商信息！
    static QString noLinesMessage();         // 已经没有记录了！
    static QString deleteQuestion();         // 别忘记删除对应的财务入账哦！
    static QString deleteCaption();          // 确定删除入库明细吗？
    static QString noVoucherChosenMessage(); // 请选择一条入库信息！

    // "新的入库单", then each voucher number once, in table order.
    QStringList voucherItems() const;
    // Supplier names once each in table order; empty when there are none.
    QStringList supplierNames() const;

    RowSet lines(const MaterialReceiptFilter& filter) const;
    // The same lines for the grid, page by page, and their summary.
    std::shared_ptr<PagedList> lineList(const MaterialReceiptFilter& filter) const;
    QString lineSummary(const MaterialReceiptFilter& filter) const;
    RowSet allLines() const { return lines({}); }
    // Totals rows ("全部": all).
    RowSet totals(const QString& type = allTypes()) const;
    // "共N条库存记录    合计价值：X元" over the lines' 金额.
    static QString summaryText(const RowSet& lines);

    MaterialReceiptStored store(const NewMaterialReceipt& input);
    // Deletes the line with this key, taking its remainder out of its totals row.
    void remove(qint64 lineRid);

    // The lines of one voucher (for its printout); refused without a voucher.
    RowSet voucherLines(const QString& voucher) const;
    // The material stock report's rows (remaining stock per supplier, type,
    // name, spec, unit, price and expiry; latest expiry first).
    RowSet stockReport() const;

private:
    QString whereOf(const MaterialReceiptFilter& filter, QVariantList* params) const;

    Session& m_session;
};

}  // namespace arv
