/*
 * Stores material receipts. Each line goes into sprk and is added to the spzrk totals row of its
 * type, name and spec. A positive amount is booked as an expense in the funds ledger. All of this
 * happens in one transaction under the stock lock. Removing a line takes its share back out of the
 * totals, but leaves the funds entry to the user. The line list, the summary and the plain line
 * query share whereOf, so all three use the same filter.
 */
#include "stock/material_receipt_service.h"

#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/rights.h"
#include "data/schema.h"
#include "data/values.h"
#include "data/voucher.h"
#include "finance/funds_ledger.h"
#include "partners/partner_directory.h"
#include "stock/material_stock.h"

namespace arv {

namespace {

const QString kLines = QStringLiteral("sprk");
const QString kTotals = QStringLiteral("spzrk");

// The column list comes from the table's schema definition and is used in each SELECT, so columns
// arrive in schema order.
QString columnsOf(const QString& table) { return findTable(table)->columnList(true); }

// Text that does not parse, or parses to infinity or NaN, is refused with the field named in the
// message.
double typedNumber(const QString& text, const QString& field)
{
    const auto v = parseNumber(text);
    if (!v || !std::isfinite(*v)) throw Refused(quantityNotANumberMessage(field));
    return *v;
}

}  // namespace

QString MaterialReceiptService::newVoucherItem() { return QStringLiteral("新的入库单"); }
QString MaterialReceiptService::allTypes() { return QStringLiteral("全部"); }
// The type pick list. 全部 comes first and stands for "no type" in filters; store refuses it.
QStringList MaterialReceiptService::typeItems()
{
    return {QStringLiteral("全部"),     QStringLiteral("种子"),     QStringLiteral("苗木"),     QStringLiteral("工具"),
            QStringLiteral("农药"),     QStringLiteral("肥料"),     QStringLiteral("机械"),     QStringLiteral("车辆"),
            QStringLiteral("基础建设"), QStringLiteral("建筑材料"), QStringLiteral("喷灌材料"), QStringLiteral("劳保用品"),
            QStringLiteral("办公设备"), QStringLiteral("耗材"),     QStringLiteral("其它 ")};
}
QString MaterialReceiptService::noSupplierMessage() { return QStringLiteral("请选择供应商名称！"); }
QString MaterialReceiptService::noTypeMessage() { return QStringLiteral("请选择生产资料类型！"); }
QString MaterialReceiptService::noNameOrQuantityMessage() { return QStringLiteral("请输入商品名称或数量！"); }
QString MaterialReceiptService::noPriceMessage() { return QStringLiteral("请输入商品单价，无单价请输入“0”！"); }
QString MaterialReceiptService::storedMessage() { return QStringLiteral("完成入库，并已列账！"); }
QString MaterialReceiptService::noSuppliersMessage() { return QStringLiteral("请先输入供应商信息！"); }
QString MaterialReceiptService::noLinesMessage() { return QStringLiteral("已经没有记录了！"); }
QString MaterialReceiptService::deleteQuestion() { return QStringLiteral("别忘记删除对应的财务入账哦！"); }
QString MaterialReceiptService::deleteCaption() { return QStringLiteral("确定删除入库明细吗？"); }
QString MaterialReceiptService::noVoucherChosenMessage() { return QStringLiteral("请选择一条入库信息！"); }

QStringList MaterialReceiptService::voucherItems() const
{
    // Lists the new-voucher item first, then each receipt voucher number once, in rid order.
    requireRight(m_session, Right::Inventory);
    return QStringList{newVoucherItem()} +
           distinctTexts(m_session.db->select(QStringLiteral("SELECT 入库单号 FROM sprk ORDER BY rid")));
}

QStringList MaterialReceiptService::supplierNames() const
{
    requireRight(m_session, Right::Inventory);
    return partners::supplierNames(*m_session.db);
}

QString MaterialReceiptService::whereOf(const MaterialReceiptFilter& f, QVariantList* params) const
{
    requireRight(m_session, Right::Inventory);
    QStringList where;
    // Both dates are checked only when the date filter is on.
    if (f.byDate) {
        checkDateParameter(f.from, QStringLiteral("开始时间"));
        checkDateParameter(f.to, QStringLiteral("结束时间"));
        // 入库时间 holds a day: the range is [from, to + 1).
        where << QStringLiteral("入库时间 >= ? AND 入库时间 < ?");
        *params << f.from << f.to.addDays(1);
    }
    // The type adds a condition only when byType is set and the type is real; blank or 全部 adds
    // nothing. With both filters on, the parameters run from, to + 1, type, in placeholder order.
    if (f.byType && !f.type.trimmed().isEmpty() && f.type.trimmed() != allTypes()) {
        where << QStringLiteral("商品类型 = ?");
        *params << f.type.trimmed();
    }
    // Empty when no filter applies; callers then leave out the WHERE clause.
    return where.join(QStringLiteral(" AND "));
}

RowSet MaterialReceiptService::lines(const MaterialReceiptFilter& f) const
{
    QVariantList params;
    const QString where = whereOf(f, &params);
    return m_session.db->select(QStringLiteral("SELECT %1 FROM sprk%2 ORDER BY rid")
                                    .arg(columnsOf(kLines), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                params);
}

std::shared_ptr<PagedList> MaterialReceiptService::lineList(const MaterialReceiptFilter& f) const
{
    QVariantList params;
    const QString where = whereOf(f, &params);
    return std::make_shared<PagedList>(*m_session.db, receiptLineQuery(where, params));
}

QString MaterialReceiptService::lineSummary(const MaterialReceiptFilter& f) const
{
    QVariantList params;
    const QString where = whereOf(f, &params);
    return receiptLineSummary(*m_session.db, where, params);
}

// Builds the paged-list query over sprk. Each visible column becomes a field whose kind follows
// its type: DateTime becomes Date, Float becomes Number, and anything else becomes Text. rid is
// added last as the key field, which lets the grid report its current key.
ListQuery receiptLineQuery(const QString& where, const QVariantList& params)
{
    ListQuery q;
    q.from = kLines;
    q.where = where;
    q.params = params;
    for (const ColumnDef& c : findTable(kLines)->visibleColumns()) {
        const ListFieldKind kind = c.type == ColumnType::DateTime ? ListFieldKind::Date
                                   : c.type == ColumnType::Float  ? ListFieldKind::Number
                                                                  : ListFieldKind::Text;
        q.fields << ListField{c.name, sqlName(c.name), {}, kind, true};
    }
    q.fields << ListField{QStringLiteral("rid"), QStringLiteral("rid"), {}, ListFieldKind::Number, false};
    q.keyField = QStringLiteral("rid");
    return q;
}

QString receiptLineSummary(const Db& db, const QString& where, const QVariantList& params)
{
    // Counts and sums in the database under the same filter; the COALESCE gives 0 when no row
    // matches.
    const RowSet rs = db.select(QStringLiteral("SELECT count(*), COALESCE(sum(%1), 0) FROM sprk%2")
                                    .arg(fenSql(QStringLiteral("金额")),
                                         where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                params);
    return QStringLiteral("共%1条库存记录    合计价值：%2元").arg(rs.value(0, 0).toLongLong()).arg(moneyFixedText(rs.value(0, 1).toLongLong()));
}

RowSet MaterialReceiptService::totals(const QString& type) const
{
    requireRight(m_session, Right::Inventory);
    // A blank type or 全部 lists every totals row.
    if (type.trimmed().isEmpty() || type.trimmed() == allTypes())
        return m_session.db->select(QStringLiteral("SELECT %1 FROM spzrk ORDER BY rid").arg(columnsOf(kTotals)));
    return m_session.db->select(QStringLiteral("SELECT %1 FROM spzrk WHERE 商品类型 = ? ORDER BY rid").arg(columnsOf(kTotals)),
                                {type.trimmed()});
}

// Gives the same text as receiptLineSummary, but computed from rows already in memory. Each amount
// is turned into fen before it is added, so the sum stays in whole fen.
QString MaterialReceiptService::summaryText(const RowSet& lines)
{
    const int amount = lines.columnIndex(QStringLiteral("金额"));
    Fen sum = 0;
    for (const QVariantList& r : lines.rows) sum += storedFen(r.at(amount).toDouble());
    return QStringLiteral("共%1条库存记录    合计价值：%2元").arg(lines.size()).arg(moneyFixedText(sum));
}

MaterialReceiptStored MaterialReceiptService::store(const NewMaterialReceipt& in)
{
    // Checks run in this order, and the first failing one refuses: supplier, type, name and
    // quantity, price present, both numbers parse, price range, quantity.
    requireRight(m_session, Right::Inventory);
    const QString type = in.type.trimmed();
    if (in.supplier.trimmed().isEmpty()) throw Refused(noSupplierMessage());
    if (type.isEmpty() || type == allTypes()) throw Refused(noTypeMessage());
    if (in.name.trimmed().isEmpty() || in.quantity.trimmed().isEmpty()) throw Refused(noNameOrQuantityMessage());
    if (in.unitPrice.trimmed().isEmpty()) throw Refused(noPriceMessage());
    const double price = typedNumber(in.unitPrice, QStringLiteral("商品单价"));
    const double quantity = typedNumber(in.quantity, QStringLiteral("商品数量"));
    if (price < 0) throw Refused(QStringLiteral("商品单价不能小于0！"));
    if (price > kMaxYuan) throw Refused(QStringLiteral("商品单价不能超过%1元！").arg(formatGeneral(kMaxYuan)));
    checkStockQuantity(quantity, QStringLiteral("商品数量"));
    // The amount is money: whole fen.
    const double rawAmount = roundGeneral(price * quantity);
    if (rawAmount > kMaxYuan) throw Refused(amountTooLargeMessage());
    const Fen amountFen = storedFen(rawAmount);
    // The receipt date is parsed from the typed text. The expiry is checked only when one was set;
    // an invalid date is stored as null.
    const QDate received = parseTypedDate(in.receivedAt, QStringLiteral("入库日期"));
    if (in.expiry.isValid()) checkDateParameter(in.expiry, QStringLiteral("保质期至"));

    Db& db = *m_session.db;
    MaterialReceiptStored out;
    db.transaction([&] {
        const QString chosen = in.voucher.trimmed();
        // A chosen voucher number takes the line as typed. A blank one or the new-voucher item
        // draws the next SPRK number for today, inside the same transaction as the insert.
        out.voucher = chosen.isEmpty() || chosen == newVoucherItem()
                          ? nextVoucherNumber(db, kLines, QStringLiteral("入库单号"), QStringLiteral("SPRK"), m_session.today())
                          : chosen;
        // Takes the stock lock before writing the line and reading or updating its totals row.
        db.lock(Lock::Stock);
        out.lineRid = db.insert(kLines, {{QStringLiteral("入库单号"), out.voucher},
                                         {QStringLiteral("供应商名称"), in.supplier},
                                         {QStringLiteral("商品名称"), in.name},
                                         {QStringLiteral("商品规格"), in.spec},
                                         {QStringLiteral("商品单价"), price},
                                         {QStringLiteral("商品数量"), quantity},
                                         {QStringLiteral("金额"), toYuan(amountFen)},
                                         {QStringLiteral("入库时间"), received},
                                         {QStringLiteral("经办人"), in.handler},
                                         {QStringLiteral("备注"), in.remark},
                                         {QStringLiteral("商品类型"), type},
                                         {QStringLiteral("保质期至"), in.expiry.isValid() ? QVariant(in.expiry) : QVariant()},
                                         {QStringLiteral("商品单位"), in.unit}});
        // The totals row of this type, name and specification (the first one).
        const RowSet total = db.select(
            QStringLiteral("SELECT rid, 商品数量, 商品金额 FROM spzrk WHERE 商品类型 = ? AND 商品名称 = ? AND "
                           "COALESCE(商品规格, '') = ? ORDER BY rid LIMIT 1"),
            {type, in.name.trimmed(), in.spec.trimmed()});
        // With no totals row yet, a new row starts with this line's quantity and amount.
        if (total.isEmpty()) {
            db.insert(kTotals, {{QStringLiteral("商品名称"), in.name},
                                {QStringLiteral("商品规格"), in.spec},
                                {QStringLiteral("商品数量"), quantity},
                                {QStringLiteral("商品金额"), toYuan(amountFen)},
                                {QStringLiteral("商品类型"), type},
                                {QStringLiteral("商品单位"), in.unit}});
        } else {
            // The stored totals are read in single precision.
            const double q = readSingle(total.value(0, 1).toDouble());
            // Adds this line to the first matching totals row. The quantity is rounded after the
            // sum, and the amount is summed in fen.
            const Fen v = storedFen(readSingle(total.value(0, 2).toDouble()));
            db.updateRow(kTotals, total.value(0, 0).toLongLong(),
                         {{QStringLiteral("商品数量"), roundGeneral(q + quantity)},
                          {QStringLiteral("商品金额"), toYuan(v + amountFen)}});
        }
        // A price that makes no amount books nothing.
        if (amountFen > 0) {
            // For example, name 钢管, quantity 5 and unit 根 give the remark 购买"钢管"5根.
            const QString remark = QStringLiteral("购买\"") + in.name.trimmed() + QStringLiteral("\"") + in.quantity.trimmed() +
                                   in.unit.trimmed();
            // fundsId is set only here; a zero amount leaves it at its default.
            out.fundsId = FundsLedger(m_session).bookExpense(QStringLiteral("购买") + type, Money::fromFen(amountFen), received, remark).id;
        }
    });
    return out;
}

void MaterialReceiptService::remove(qint64 lineRid)
{
    requireRight(m_session, Right::Inventory);
    Db& db = *m_session.db;
    db.transaction([&] {
        // Locks before reading, so the line and its totals row are read and changed under the
        // stock lock.
        db.lock(Lock::Stock);
        const RowSet line = db.select(
            QStringLiteral("SELECT 商品类型, 商品名称, 商品规格, 商品数量, 金额 FROM sprk WHERE rid = ?"), {lineRid});
        // A line that is already gone is refused, and nothing is changed.
        if (line.isEmpty()) throw Refused(rowGoneMessage());
        // Matches on the trimmed type, name and spec, with nulls read as empty, and takes the
        // first row by rid.
        const RowSet total = db.select(
            QStringLiteral("SELECT rid, 商品数量, 商品金额 FROM spzrk WHERE COALESCE(商品类型, '') = ? AND "
                           "COALESCE(商品名称, '') = ? AND COALESCE(商品规格, '') = ? ORDER BY rid LIMIT 1"),
            {line.value(0, 0).toString().trimmed(), line.value(0, 1).toString().trimmed(),
             line.value(0, 2).toString().trimmed()});
        if (!total.isEmpty()) {
            const double n = line.value(0, 3).toDouble();
            const double q = readSingle(total.value(0, 1).toDouble());
            const double v = readSingle(total.value(0, 2).toDouble());
            const double diff = q - n;
            const qint64 totalRid = total.value(0, 0).toLongLong();
            // For example, a totals row of 10 units and 100 yuan minus a line of 4 units and 40
            // yuan becomes 6 units and 60 yuan. A line of 10 units leaves zero, so the row is
            // deleted. A negative difference leaves the totals row unchanged.
            if (remainderIsZero(diff, q, StockPrecision::Single)) {
                db.deleteRow(kTotals, totalRid);
            } else if (diff > 0) {
                db.updateRow(kTotals, totalRid,
                             {{QStringLiteral("商品数量"), roundGeneral(diff)},
                              {QStringLiteral("商品金额"), toYuan(storedFen(v) - storedFen(line.value(0, 4).toDouble()))}});
            }
        }
        // The line is deleted whether or not a totals row matched.
        db.deleteRow(kLines, lineRid);
    });
}

RowSet MaterialReceiptService::voucherLines(const QString& voucher) const
{
    requireRight(m_session, Right::Inventory);
    // A blank voucher is refused before any query runs.
    if (voucher.trimmed().isEmpty()) throw Refused(noVoucherChosenMessage());
    return m_session.db->select(QStringLiteral("SELECT %1 FROM sprk WHERE 入库单号 = ? ORDER BY rid").arg(columnsOf(kLines)),
                                {voucher.trimmed()});
}

RowSet MaterialReceiptService::stockReport() const
{
    requireRight(m_session, Right::Inventory);
    // Groups the lines by supplier, type, name, spec, unit, price and expiry, summing quantities
    // and amounts. Rows come out latest expiry first, with lines that have no expiry last.
    return m_session.db->select(QStringLiteral(
        "SELECT TRIM(供应商名称) AS 供应商名称, 商品类型, 商品名称, 商品规格, sum(商品数量) AS 商品数量, 商品单位, 商品单价, "
        "sum(金额) AS 金额, 保质期至 FROM sprk GROUP BY 供应商名称, 商品类型, 商品名称, 商品规格, 商品单位, 商品单价, "
        "保质期至 ORDER BY 保质期至 DESC NULLS LAST, 供应商名称, 商品类型, 商品名称"));
}

}  // namespace arv
