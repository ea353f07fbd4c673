/*
 * Reads and writes product receipts: receipt lines in cprk, per-product totals in cpzrk (through
 * sales::addToProductTotal and takeFromProductTotal) and per-plot costs per unit in cb. A harvest
 * receipt takes a standing crop, computes the plot's cost, inserts a line and harvests the crop. A
 * processed receipt copies a primary line into a processed one and deletes the source. Every write
 * runs in one transaction that first takes the stock lock on cprk and then rereads the crop or
 * line, so the stored state, not the screen's earlier read, decides. Lists and reads need the
 * production management or funds right; harvest and remove need production management.
 */
#include "sales/product_receipt_service.h"

#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/list_fields.h"
#include "data/rights.h"
#include "data/values.h"
#include "data/voucher.h"
#include "personnel/staff_directory.h"
#include "production/plot_cost_facts.h"
#include "production/standing_crops.h"
#include "sales/product_receipt_cost.h"
#include "sales/product_stock.h"

namespace arv {

namespace {

// Receipt lines.
const QString kLines = QStringLiteral("cprk");
// Per-product totals.
const QString kTotals = QStringLiteral("cpzrk");
// Per-plot costs per unit.
const QString kCost = QStringLiteral("cb");

// cprk's columns in table order.
const QStringList& lineColumns()
{
    // receiptListQuery lists the fields in this order. The line built in receiveHarvest follows
    // the same order, with 成本价 at index 8.
    static const QStringList c = {
        QStringLiteral("入库单号"), QStringLiteral("产品类型"), QStringLiteral("名称"), QStringLiteral("加工后名称"),
        QStringLiteral("数量"),     QStringLiteral("单位"),     QStringLiteral("等级"), QStringLiteral("规格"),
        QStringLiteral("成本价"),   QStringLiteral("种植单位"), QStringLiteral("产地"), QStringLiteral("土地"),
        QStringLiteral("入库时间"), QStringLiteral("保质期至"), QStringLiteral("种植时间"), QStringLiteral("经办人"),
        QStringLiteral("备注")};
    return c;
}

bool isDateColumn(const QString& c)
{
    // These three columns become date fields in the line list.
    return c == u"入库时间" || c == u"保质期至" || c == u"种植时间";
}

// Cell values are compared and stored without surrounding spaces.
QString text(const QVariant& v) { return v.toString().trimmed(); }

QList<double> amounts(const QList<CostRow>& rows)
{
    QList<double> out;
    for (const CostRow& r : rows) out << r.amount;
    return out;
}

// A stored time as a bound value (NULL stays NULL and then matches nothing).
QVariant timeParam(const QVariant& stored)
{
    // An unparseable time also becomes NULL.
    if (stored.isNull()) return {};
    const auto t = parseDateTime(stored.toString());
    return t ? QVariant(*t) : QVariant();
}

// Lists and presets serve the receipt screen (production management) and the
// product issue screen's hand-over (funds).
void requireScreenRight(const Session& session)
{
    // The refusal names production management even when the funds right is missing too.
    if (!hasRight(session, Right::ProductionManagement) && !hasRight(session, Right::Funds))
        throw Refused(rightRefusal(Right::ProductionManagement));
}

// Deletes the row with this key only while it still holds the quantity that
// was read: a client that changed it meanwhile without the stock lock makes
// the receipt refuse rather than count the old quantity.
void consume(Db& db, const QString& table, qint64 key, const QVariant& quantity)
{
    // Example: a line read with 数量 10 that another client lowered to 6 deletes 0 rows, so Refused
    // is thrown.
    if (db.exec(QStringLiteral("DELETE FROM %1 WHERE rid = ? AND 数量 = ?").arg(table), {key, quantity}) != 1)
        throw Refused(rowGoneMessage());
}

}  // namespace

// What check returns: the receipt date at midnight, and the validated expiry date.
struct ProductReceiptService::Checked {
    QDateTime receiptDate;
    QDate expiry;
};

QString ProductReceiptService::newVoucher() { return QStringLiteral("新的入库单"); }
QString ProductReceiptService::primaryProduct() { return QStringLiteral("初级产品"); }
QString ProductReceiptService::processedProduct() { return QStringLiteral("深加工产品"); }
QString ProductReceiptService::noVoucherMessage() { return QStringLiteral("请选择一个\"入库单号\"选项！"); }
QString ProductReceiptService::noCropMessage() { return QStringLiteral("请选择种植信息！"); }
QString ProductReceiptService::noRowMessage() { return QStringLiteral("已经没有记录了！"); }
QString ProductReceiptService::deleteQuestion() { return QStringLiteral("删除后将丢失产品产量信息！"); }
QString ProductReceiptService::deleteProcessedQuestion()
{
    return QStringLiteral("这是深加工产品，删除后将丢失产品产量信息！");
}
QString ProductReceiptService::deleteTitle() { return QStringLiteral("确定删除吗？"); }
QString ProductReceiptService::printNoVoucherMessage() { return QStringLiteral("请选择入库单号！"); }
QString ProductReceiptService::alreadyProcessedMessage()
{
    return QStringLiteral("此产品已经是深加工过的产品，请选择初级产品进行此操作！");
}
QString ProductReceiptService::badQuantityMessage() { return QStringLiteral("产品数量必须是大于0的数字！"); }
QString ProductReceiptService::badDateMessage()
{
    return QStringLiteral("“入库日期”不是有效的日期，请按“年-月-日”输入！");
}
// The stock lock is taken on the receipt line table by this name.
QString ProductReceiptService::stockLockDetail() { return QStringLiteral("cprk"); }

ListQuery ProductReceiptService::cropListQuery() { return production::standingCropListQuery(); }

// Builds the receipt line list: one field per lineColumns entry plus the row key. Each filter adds
// a clause joined with AND, and its parameters follow in the same order as its placeholders.
ListQuery ProductReceiptService::receiptListQuery(const ReceiptFilter& f)
{
    ListQuery q;
    q.from = kLines;
    for (const QString& c : lineColumns()) {
        if (isDateColumn(c))
            q.fields << dateField(c);
        else if (c == u"数量" || c == u"成本价")
            q.fields << numberField(c);
        else
            q.fields << textField(c);
    }
    q.fields << rowKeyField();
    q.keyField = QStringLiteral("rid");
    QStringList where;
    if (f.byDate) {
        checkDateParameter(f.from, QStringLiteral("开始时间"));
        checkDateParameter(f.to, QStringLiteral("结束时间"));
        // 入库时间 holds a day; the range is [from, to + 1).
        where << QStringLiteral("入库时间 >= ? AND 入库时间 < ?");
        // Example: from and to on the same day bind that day and the next, so exactly one day is
        // listed.
        q.params << f.from << f.to.addDays(1);
    }
    // A blank type leaves the type filter off even when the box is checked.
    if (f.byType && !f.productType.trimmed().isEmpty()) {
        where << QStringLiteral("产品类型 = ?");
        q.params << f.productType.trimmed();
    }
    // With no filter, the where clause is empty and every line is listed.
    q.where = where.join(QStringLiteral(" AND "));
    return q;
}

ListQuery ProductReceiptService::totalsListQuery()
{
    ListQuery q;
    q.from = kTotals;
    q.fields = {textField(QStringLiteral("产品类型")), textField(QStringLiteral("名称")),
                textField(QStringLiteral("规格")), textField(QStringLiteral("单位")),
                numberField(QStringLiteral("数量")), rowKeyField()};
    q.keyField = QStringLiteral("rid");
    return q;
}

// Lists 新的入库单 first, then each distinct non-empty voucher number in the order of its first line by
// rid.
QStringList ProductReceiptService::voucherNumbers() const
{
    requireScreenRight(m_session);
    const RowSet rs = m_session.db->select(QStringLiteral("SELECT 入库单号 FROM cprk ORDER BY rid"));
    QStringList out{newVoucher()};
    for (int r = 0; r < rs.size(); ++r) {
        const QString v = text(rs.value(r, 0));
        if (!v.isEmpty() && !out.contains(v)) out << v;
    }
    return out;
}

// Reads a standing crop for display. The receipt reads it again inside its transaction.
ReceiptSource ProductReceiptService::crop(qint64 cropKey) const
{
    requireScreenRight(m_session);
    Db& db = *m_session.db;
    const auto crop = production::standingCrop(db, cropKey);
    if (!crop) throw Refused(rowGoneMessage());
    ReceiptSource s;
    s.key = cropKey;
    s.plantingUnit = crop->unit.trimmed();
    s.land = crop->plot.trimmed();
    s.name = crop->name.trimmed();
    s.spec = crop->spec.trimmed();
    s.unit = crop->quantityUnit.trimmed();
    s.quantity = displayText(crop->quantity);
    s.plantingTime = crop->plantedAt.toString();
    // The origin is the planting unit's address from the staff directory.
    s.origin = staff::unitAddress(db, s.plantingUnit);
    return s;
}

// Reads a receipt line for processing mode and refuses a line that is already processed. Example
// remark: planting unit A, land 3, name x and quantity 10 give "A3号地之x深加工产品，原数量：10".
ReceiptSource ProductReceiptService::processingSource(qint64 lineKey) const
{
    requireScreenRight(m_session);
    const RowSet rs = m_session.db->select(
        QStringLiteral("SELECT 产品类型, 名称, 土地, 规格, 等级, 单位, 数量, 入库时间, 经办人, 种植单位, 产地, 种植时间 "
                       "FROM cprk WHERE rid = ?"),
        {lineKey});
    if (rs.isEmpty()) throw Refused(rowGoneMessage());
    if (text(rs.value(0, 0)) == processedProduct()) throw Refused(alreadyProcessedMessage());
    ReceiptSource s;
    s.key = lineKey;
    s.name = text(rs.value(0, 1));
    s.land = text(rs.value(0, 2));
    s.spec = text(rs.value(0, 3));
    s.grade = text(rs.value(0, 4));
    s.unit = text(rs.value(0, 5));
    s.quantity = displayText(rs.value(0, 6));
    s.receiptDate = displayText(rs.value(0, 7));
    s.handler = text(rs.value(0, 8));
    s.plantingUnit = text(rs.value(0, 9));
    s.origin = text(rs.value(0, 10));
    s.plantingTime = rs.value(0, 11).toString();
    s.remark = s.plantingUnit + s.land + QStringLiteral("号地之") + s.name + QStringLiteral("深加工产品，原数量：") +
               s.quantity;
    return s;
}

ProductReceiptService::Checked ProductReceiptService::check(const ProductReceiptInput& in) const
{
    Checked c;
    const auto date = parseDate(in.receiptDate);
    // The date must parse and lie within dateInRange. The receipt stores it at midnight.
    if (!date || !dateInRange(*date)) throw Refused(badDateMessage());
    c.receiptDate = QDateTime(*date, QTime(0, 0));
    checkDateParameter(in.expiry, QStringLiteral("保质期至"));
    c.expiry = in.expiry;
    return c;
}

// A chosen voucher number is reused as it stands, so several lines can share one voucher. Only
// 新的入库单 draws a new number with the prefix CPRK for today.
QString ProductReceiptService::voucherFor(const ProductReceiptInput& in)
{
    const QString chosen = in.voucher.trimmed();
    if (chosen != newVoucher()) return chosen;
    return nextVoucherNumber(*m_session.db, kLines, QStringLiteral("入库单号"), QStringLiteral("CPRK"),
                             m_session.today());
}

// The plot's cost per unit; writes its cost row (the row found, by key).
double ProductReceiptService::computeCost(const production::StandingCrop& crop, const QString& land)
{
    // The plot's cost rows, read in rid order.
    Db& db = *m_session.db;
    const RowSet costRows =
        db.select(QStringLiteral("SELECT rid, 成本价, 时间 FROM cb WHERE 土地编号 = ? ORDER BY rid"), {land});
    // With more than one cost row, the first row's stored cost is returned and nothing is
    // recomputed or written.
    if (costRows.size() > 1) return costRows.value(0, 1).toDouble();

    // Costs are counted from planting when the plot has no cost row, and otherwise from the time
    // of its stored cost.
    const QVariant since = costRows.isEmpty() ? timeParam(crop.plantedAt) : timeParam(costRows.value(0, 2));
    const production::PlotCostSources sources = production::plotCostSources(db, land, since, crop.unit.trimmed());
    PlotCostInputs in;
    // The quantity is the plot's total standing quantity, not only this crop's.
    in.quantity = production::standingTotals(db, land).quantity;
    in.wages = amounts(sources.wages);
    // A first costing includes planting amounts and rent. A later one adds only the new wages and
    // materials onto the earlier cost per unit.
    if (costRows.isEmpty()) {
        in.materials = amounts(sources.plantings);
        in.rent = sources.rent.value_or(0);
    } else {
        in.earlierCost = costRows.value(0, 1).toDouble();
    }
    // Materials used in work count in both cases.
    in.materials << amounts(sources.workMaterials);
    const double cost = plotUnitCost(in, land);
    const QDateTime now = m_session.now();
    // Inserts the plot's first cost row, or updates the found one with the new cost and time, so
    // the next costing counts from now.
    if (costRows.isEmpty())
        db.insert(kCost, {{QStringLiteral("土地编号"), land},
                          {QStringLiteral("类型"), crop.type},
                          {QStringLiteral("名称"), crop.name},
                          {QStringLiteral("成本价"), cost},
                          {QStringLiteral("时间"), now}});
    else
        db.updateRow(kCost, costRows.value(0, 0).toLongLong(),
                     {{QStringLiteral("成本价"), cost}, {QStringLiteral("时间"), now}});
    return cost;
}

void ProductReceiptService::addToTotals(const QString& type, const QString& name, const QString& spec,
                                        const QString& unit, double quantity)
{
    sales::addToProductTotal(*m_session.db, {type, name, spec}, unit, quantity);
}

QString ProductReceiptService::receiveHarvest(qint64 cropKey, const ProductReceiptInput& in)
{
    // The crop and voucher checks below run before the transaction; the crop itself is reread
    // inside it.
    requireRight(m_session, Right::ProductionManagement);
    if (in.voucher.trimmed().isEmpty()) throw Refused(noVoucherMessage());
    if (cropKey < 0) throw Refused(noCropMessage());
    Db& db = *m_session.db;
    QString number;
    db.transaction([&] {
        number = voucherFor(in);
        db.lock(Lock::Stock, LockOn::table(stockLockDetail()));
        // The crop as it stands now: another client may have received it.
        const auto crop = production::standingCrop(db, cropKey);
        if (!crop) throw Refused(rowGoneMessage());
        const QString land = crop->plot.trimmed();
        const QString plantingUnit = crop->unit.trimmed();
        const QString name = crop->name.trimmed();
        // Planting unit, name, land, quantity and the entered unit are all required; otherwise
        // noCropMessage is raised.
        if (plantingUnit.isEmpty() || name.isEmpty() || land.isEmpty() || crop->quantity.isNull() ||
            in.unit.trimmed().isEmpty())
            throw Refused(noCropMessage());
        const double quantity = crop->quantity.toDouble();
        if (!std::isfinite(quantity) || quantity <= 0) throw Refused(badQuantityMessage());
        const Checked c = check(in);
        const QString origin = staff::unitAddress(db, plantingUnit);
        ColumnValues line = {{QStringLiteral("入库单号"), number},
                             {QStringLiteral("产品类型"), primaryProduct()},
                             {QStringLiteral("名称"), name},
                             {QStringLiteral("加工后名称"), QString()},
                             {QStringLiteral("数量"), quantity},
                             {QStringLiteral("单位"), in.unit},
                             {QStringLiteral("等级"), in.grade},
                             {QStringLiteral("规格"), in.spec},
                             {QStringLiteral("成本价"), 0.0},
                             {QStringLiteral("种植单位"), plantingUnit},
                             {QStringLiteral("产地"), origin},
                             {QStringLiteral("土地"), land},
                             {QStringLiteral("入库时间"), c.receiptDate},
                             {QStringLiteral("保质期至"), QDateTime(c.expiry, QTime(0, 0))},
                             {QStringLiteral("种植时间"), timeParam(crop->plantedAt)},
                             {QStringLiteral("经办人"), in.handler},
                             {QStringLiteral("备注"), in.remark}};
        // Every length is checked before the first write.
        db.convert(kLines, line);
        // cpzrk's unit and spec are converted too, because addToTotals writes them there.
        db.convert(kTotals, {{QStringLiteral("单位"), in.unit}, {QStringLiteral("规格"), in.spec}});
        // The cost is filled into 成本价 (index 8) only after every check, so cb is written only for
        // a receipt that passed them.
        line[8].second = computeCost(*crop, land);
        db.insert(kLines, line);
        // When production::harvestCrop returns false, the plot's cost rows are deleted, so the
        // next harvest there is costed from planting again.
        if (!production::harvestCrop(db, *crop))
            db.exec(QStringLiteral("DELETE FROM cb WHERE 土地编号 = ?"), {land});
        // The total is keyed by primary type, name and spec, and grows by the crop's quantity.
        addToTotals(primaryProduct(), name, in.spec, in.unit, quantity);
    });
    return number;
}

QString ProductReceiptService::receiveProcessed(qint64 sourceLineKey, const ProductReceiptInput& in)
{
    // Needs only the screen right, so the funds right is enough to store a processed receipt.
    requireScreenRight(m_session);
    if (in.voucher.trimmed().isEmpty()) throw Refused(noVoucherMessage());
    if (sourceLineKey < 0) throw Refused(noCropMessage());
    Db& db = *m_session.db;
    QString number;
    db.transaction([&] {
        number = voucherFor(in);
        db.lock(Lock::Stock, LockOn::table(stockLockDetail()));
        // The source line as it stands now: a sale may have lowered or removed it.
        const RowSet rs = db.select(QStringLiteral("SELECT 产品类型, 名称, 数量, 成本价, 种植单位, 产地, 土地, 种植时间 "
                                                   "FROM cprk WHERE rid = ?"),
                                    {sourceLineKey});
        if (rs.isEmpty()) throw Refused(rowGoneMessage());
        const QVariantList src = rs.row(0);
        if (text(src.at(0)) == processedProduct()) throw Refused(alreadyProcessedMessage());
        const QString name = text(src.at(1));
        const QString plantingUnit = text(src.at(4));
        const QString land = text(src.at(6));
        // Unlike a harvest, land and planting unit may be empty here.
        if (name.isEmpty() || src.at(2).isNull() || in.unit.trimmed().isEmpty()) throw Refused(noCropMessage());
        const double quantity = src.at(2).toDouble();
        if (!std::isfinite(quantity) || quantity <= 0) throw Refused(badQuantityMessage());
        const Checked c = check(in);
        const QString processed = in.processedName.trimmed();
        // The processed name is what the total is kept under, so its length is converted with unit
        // and spec.
        db.convert(kTotals, {{QStringLiteral("名称"), processed}, {QStringLiteral("单位"), in.unit},
                             {QStringLiteral("规格"), in.spec}});
        // Origin, planting time and cost per unit are the source line's own.
        db.insert(kLines, {{QStringLiteral("入库单号"), number},
                           {QStringLiteral("产品类型"), processedProduct()},
                           {QStringLiteral("名称"), name},
                           {QStringLiteral("加工后名称"), processed},
                           {QStringLiteral("数量"), quantity},
                           {QStringLiteral("单位"), in.unit},
                           {QStringLiteral("等级"), in.grade},
                           {QStringLiteral("规格"), in.spec},
                           {QStringLiteral("成本价"), src.at(3)},
                           {QStringLiteral("种植单位"), plantingUnit},
                           {QStringLiteral("产地"), text(src.at(5))},
                           {QStringLiteral("土地"), land},
                           {QStringLiteral("入库时间"), c.receiptDate},
                           {QStringLiteral("保质期至"), QDateTime(c.expiry, QTime(0, 0))},
                           {QStringLiteral("种植时间"), timeParam(src.at(7))},
                           {QStringLiteral("经办人"), in.handler},
                           {QStringLiteral("备注"), in.remark}});
        // The source line is deleted after the insert, matched on the quantity read above.
        consume(db, kLines, sourceLineKey, src.at(2));
        // An empty processed name totals under the product's own name.
        addToTotals(processedProduct(), processed.isEmpty() ? name : processed, in.spec, in.unit, quantity);
    });
    return number;
}

// Removes a line and takes its quantity out of the total it was added to: the processed name when
// present, otherwise the name, with the line's type and spec.
void ProductReceiptService::remove(qint64 lineKey)
{
    requireRight(m_session, Right::ProductionManagement);
    if (lineKey < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        db.lock(Lock::Stock, LockOn::table(stockLockDetail()));
        const RowSet rs = db.select(
            QStringLiteral("SELECT 产品类型, 名称, 加工后名称, 规格, 数量 FROM cprk WHERE rid = ?"), {lineKey});
        if (rs.isEmpty()) throw Refused(rowGoneMessage());
        const QString processed = text(rs.value(0, 2));
        const QString name = processed.isEmpty() ? text(rs.value(0, 1)) : processed;
        sales::takeFromProductTotal(db, {text(rs.value(0, 0)), name, text(rs.value(0, 3))}, rs.value(0, 4).toDouble());
        db.deleteRow(kLines, lineKey);
    });
}

RowSet ProductReceiptService::voucherRows(const QString& voucher) const
{
    requireScreenRight(m_session);
    const QString number = voucher.trimmed();
    // A blank choice or 新的入库单 has no stored lines to print.
    if (number.isEmpty() || number == newVoucher()) throw Refused(printNoVoucherMessage());
    RowSet rs = m_session.db->select(
        QStringLiteral("SELECT 入库单号, 产品类型, 名称, 加工后名称, 数量, 单位, 等级, 规格, 种植单位, 产地, 土地, 种植时间, "
                       "入库时间, 保质期至, 经办人, 备注 FROM cprk WHERE 入库单号 = ? ORDER BY rid"),
        {number});
    // The voucher prints the first characters of grade, specification and remark.
    const QList<QPair<int, int>> cuts = {{6, 5}, {7, 8}, {15, 12}};
    // Indexes follow the SELECT: 6 is 等级 (5 characters), 7 is 规格 (8) and 15 is 备注 (12). NULL cells
    // stay NULL.
    for (int r = 0; r < rs.size(); ++r)
        for (const auto& [column, length] : cuts)
            if (!rs.value(r, column).isNull()) rs.rows.setCell(r, column, text(rs.value(r, column)).left(length));
    return rs;
}

// The paged lists use the same queries from which the screen's grids take their columns.
std::shared_ptr<PagedList> ProductReceiptService::crops() const
{
    requireScreenRight(m_session);
    return std::make_shared<PagedList>(*m_session.db, cropListQuery());
}

std::shared_ptr<PagedList> ProductReceiptService::receipts(const ReceiptFilter& filter) const
{
    requireScreenRight(m_session);
    return std::make_shared<PagedList>(*m_session.db, receiptListQuery(filter));
}

std::shared_ptr<PagedList> ProductReceiptService::totals() const
{
    requireScreenRight(m_session);
    return std::make_shared<PagedList>(*m_session.db, totalsListQuery());
}

}  // namespace arv
