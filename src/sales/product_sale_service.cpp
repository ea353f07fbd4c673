/*
 * Reads and writes the product tables for the sales screen: list queries with their counts and
 * sums, pick-list values, a sale, a sale removal and a damage registration. Every public member
 * that touches the database first requires Right::Funds. Each write checks all inputs before its
 * transaction. Inside it, the write takes the stock lock, re-reads the stock line, checks
 * quantities against it and checks field lengths with convert before the first write. User-facing
 * texts come from static functions, so the screen and the service use the same wording.
 */
#include "sales/product_sale_service.h"

#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/list_fields.h"
#include "data/rights.h"
#include "data/values.h"
#include "data/voucher.h"
#include "finance/funds_ledger.h"
#include "partners/partner_directory.h"
#include "sales/product_stock.h"

namespace arv {

namespace {

// Table names used in the SQL here. kPrefix goes to nextVoucherNumber when a new sales voucher
// number is needed.
const QString kStock = QStringLiteral("cprk");
const QString kSales = QStringLiteral("xs");
const QString kDamage = QStringLiteral("psdj");
const QString kPrefix = QStringLiteral("CPXS");

// Every writer of product stock lines takes this lock before re-reading a line.
void lockStock(Db& db) { db.lock(Lock::Stock, LockOn::table(kStock)); }

// The column order here is the index order lineFrom reads, so both must change together.
const char* const kStockColumns =
    "SELECT rid, 入库单号, 产品类型, 名称, 加工后名称, 数量, 单位, 等级, 规格, 成本价, 种植单位, 产地, 土地, "
    "入库时间, 保质期至, 种植时间, 经办人, 备注 FROM cprk WHERE rid = ?";

// Reads only row 0 of the result. Texts are trimmed, so an all-space cell becomes empty, and the
// quantity and cost price are read as doubles.
StockLine lineFrom(const RowSet& rs)
{
    StockLine l;
    auto t = [&](int c) { return rs.value(0, c).toString().trimmed(); };
    l.key = rs.value(0, 0).toLongLong();
    l.voucher = t(1);
    l.productType = t(2);
    l.name = t(3);
    l.processedName = t(4);
    l.quantity = rs.value(0, 5).toDouble();
    l.unit = t(6);
    l.grade = t(7);
    l.spec = t(8);
    l.costPrice = rs.value(0, 9).toDouble();
    l.plantingUnit = t(10);
    l.origin = t(11);
    l.land = t(12);
    l.receivedAt = t(13);
    l.expiresAt = t(14);
    l.plantedAt = t(15);
    l.handler = t(16);
    l.remark = t(17);
    return l;
}

StockLine readLine(const Db& db, qint64 key)
{
    const RowSet rs = db.select(QString::fromUtf8(kStockColumns), {key});
    // A key whose row no longer exists raises Refused with rowGoneMessage rather than returning an
    // empty line.
    if (rs.isEmpty()) throw Refused(rowGoneMessage());
    return lineFrom(rs);
}

// Returns the distinct trimmed, non-empty values of one column in rid order, keeping the first
// occurrence: " A", "B", "A" and "" give A, B. The column and table names are pasted into the SQL
// text, and every caller shown passes fixed names.
QStringList distinctOf(const Db& db, const QString& column, const QString& table)
{
    const RowSet rs = db.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY rid").arg(column, table));
    QStringList out;
    for (const QVariantList& row : rs.rows) {
        const QString v = row.at(0).toString().trimmed();
        if (!v.isEmpty() && !out.contains(v)) out << v;
    }
    return out;
}

// A stored time stamp's date, or an invalid date for NULL or nonsense.
QVariant storedDate(const QString& stamp)
{
    const auto dt = parseDateTime(stamp);
    return dt ? QVariant(dt->date()) : QVariant();
}

}  // namespace

QString ProductSaleService::newVoucherItem() { return QStringLiteral("新的出库单"); }
// Each text's index is the Settlement value it stands for; sell looks the text up with
// int(in.settlement).
QStringList ProductSaleService::settlementChoices()
{
    return {QStringLiteral("已结算，直接入账"), QStringLiteral("未结算，暂不入账"), QStringLiteral("部分结算，部分入账")};
}
// The three states that sell writes into 结款情况.
QString ProductSaleService::settledState() { return QStringLiteral("已结算，并入账"); }
QString ProductSaleService::unsettledState() { return QStringLiteral("未结算，未入账"); }
QString ProductSaleService::partlyState() { return QStringLiteral("部分结算，部分入账"); }
QString ProductSaleService::fundsType() { return QStringLiteral("产品销售额"); }
QString ProductSaleService::deepProcessedType() { return QStringLiteral("深加工产品"); }

QString ProductSaleService::missingInputMessage() { return QStringLiteral("请选择库存的产品或输入产品信息！"); }
QString ProductSaleService::overStockMessage() { return QStringLiteral("输入的数量大于库存的数量，请重新输入！"); }
QString ProductSaleService::overAmountMessage() { return QStringLiteral("输入金额大于余款！"); }
QString ProductSaleService::quantityNotWholeMessage() { return QStringLiteral("“产品数量”不是有效的整数！"); }
QString ProductSaleService::quantityNotPositiveMessage() { return QStringLiteral("产品数量必须大于0！"); }
QString ProductSaleService::priceNotANumberMessage() { return QStringLiteral("“产品单价”不是有效的数字！"); }
QString ProductSaleService::badPriceMessage() { return QStringLiteral("产品单价不合理！"); }
QString ProductSaleService::badDateMessage() { return QStringLiteral("“销售日期”不是有效的日期！"); }
QString ProductSaleService::zeroPaymentMessage() { return QStringLiteral("结款金额必须大于0！"); }
QString ProductSaleService::noRowMessage() { return QStringLiteral("已经没有记录了！"); }
QString ProductSaleService::noVoucherMessage() { return QStringLiteral("请选择出库单号！"); }
QString ProductSaleService::alreadyProcessedMessage()
{
    return QStringLiteral("此产品已经是深加工过的产品，请选择初级产品进行此操作！");
}
QString ProductSaleService::noLineMessage() { return QStringLiteral("请选择一条库存信息！"); }
QString ProductSaleService::damageMissingMessage() { return QStringLiteral("请输入破损数量及破损情况说明！"); }
QString ProductSaleService::damageOverMessage() { return QStringLiteral("输入数量此库存数量大，无法登记！"); }
QString ProductSaleService::damageNotWholeMessage() { return QStringLiteral("“破损数量”不是有效的整数！"); }
QString ProductSaleService::damageZeroMessage() { return QStringLiteral("破损数量必须大于0！"); }

// Example: 5 rows give 共5条记录.
QString ProductSaleService::stockSummary(qint64 rows)
{
    return QStringLiteral("共") + QString::number(rows) + QStringLiteral("条记录");
}

QString ProductSaleService::salesSummary(qint64 rows, Fen total)
{
    return stockSummary(rows) + QStringLiteral("  金额合计：") + moneyFixedText(total) + QStringLiteral("元");
}

// The amount is the product of the two parsed numbers, passed through roundGeneral. Unparsable
// input or an infinite product gives empty text.
QString ProductSaleService::tradeValueText(const QString& price, const QString& quantity)
{
    const auto p = parseNumber(price);
    const auto q = parseNumber(quantity);
    if (!p || !q || !std::isfinite(*p * *q)) return {};
    const double amount = roundGeneral(*p * *q);
    // An amount that cannot be saved (over two decimals, negative) shows as it is.
    QString shown;
    try {
        shown = moneyFixedText(toFen(amount));
    } catch (const Refused&) {
        shown = formatGeneral(amount);
    }
    return QStringLiteral("此交易销售额为：") + shown + QStringLiteral("元人民币");
}

// The field list does not depend on the filter. Name and land each add an equality condition,
// joined by AND in that order with matching parameters. Example: name 苹果 with an empty land gives
// 名称 = ? with parameter 苹果; both empty give no where at all.
ListQuery ProductSaleService::stockQuery(const StockFilter& filter)
{
    ListQuery q;
    q.from = kStock;
    q.fields = {textField(QStringLiteral("入库单号")), textField(QStringLiteral("产品类型")),
                textField(QStringLiteral("名称")),     textField(QStringLiteral("加工后名称")),
                numberField(QStringLiteral("数量")),   textField(QStringLiteral("单位")),
                textField(QStringLiteral("等级")),     textField(QStringLiteral("规格")),
                numberField(QStringLiteral("成本价")), textField(QStringLiteral("种植单位")),
                textField(QStringLiteral("产地")),     textField(QStringLiteral("土地")),
                dateField(QStringLiteral("入库时间")), dateField(QStringLiteral("保质期至")),
                dateField(QStringLiteral("种植时间")), textField(QStringLiteral("经办人")),
                textField(QStringLiteral("备注")),     rowKeyField()};
    q.keyField = QStringLiteral("rid");
    QStringList where;
    const QString name = filter.name.trimmed();
    const QString land = filter.land.trimmed();
    if (!name.isEmpty()) {
        where << QStringLiteral("名称 = ?");
        q.params << name;
    }
    if (!land.isEmpty()) {
        where << QStringLiteral("土地 = ?");
        q.params << land;
    }
    q.where = where.join(QStringLiteral(" AND "));
    return q;
}

ListQuery ProductSaleService::expiringQuery(const QDateTime& now)
{
    // Starts from the unfiltered stock query and replaces its where, so the name and land filters
    // never apply.
    ListQuery q = stockQuery({});
    q.where = QStringLiteral("保质期至 BETWEEN ? AND ?");
    // The window runs from thirty days before now to thirty days after.
    q.params = {now.addDays(-30), now.addDays(30)};
    return q;
}

// The date conditions come before the name condition, so the parameters line up with the
// placeholders. The name only filters when byName is set and the name is not blank.
ListQuery ProductSaleService::salesQuery(const SalesFilter& filter)
{
    ListQuery q;
    q.from = kSales;
    q.fields = {textField(QStringLiteral("出库单号")), textField(QStringLiteral("客户名称")),
                textField(QStringLiteral("商品名称")), numberField(QStringLiteral("数量")),
                textField(QStringLiteral("单位")),     numberField(QStringLiteral("单价")),
                numberField(QStringLiteral("金额")),   textField(QStringLiteral("规格")),
                textField(QStringLiteral("等级")),     textField(QStringLiteral("经办人")),
                dateField(QStringLiteral("日期")),     textField(QStringLiteral("客户类型")),
                textField(QStringLiteral("结款情况")), numberField(QStringLiteral("未结金额")),
                textField(QStringLiteral("种植单位")), textField(QStringLiteral("产地")),
                dateField(QStringLiteral("种植时间")), rowKeyField()};
    q.keyField = QStringLiteral("rid");
    QStringList where;
    const QString name = filter.name.trimmed();
    if (filter.byDate) {
        // Dates are checked only when byDate is set, so unused date values never stop a query.
        checkDateParameter(filter.from, QStringLiteral("开始时间"));
        checkDateParameter(filter.to, QStringLiteral("结束时间"));
        // A day is the half-open range [d, d + 1).
        where << QStringLiteral("日期 >= ? AND 日期 < ?");
        // A range from F to T gives 日期 >= F and 日期 < T plus one day, so sales stamped at any time
        // on day T are included.
        q.params << filter.from << filter.to.addDays(1);
    }
    if (filter.byName && !name.isEmpty()) {
        where << QStringLiteral("商品名称 = ?");
        q.params << name;
    }
    q.where = where.join(QStringLiteral(" AND "));
    return q;
}

// No filter: every damage record is listed.
ListQuery ProductSaleService::damageQuery()
{
    ListQuery q;
    q.from = kDamage;
    q.fields = {textField(QStringLiteral("入库单号")), textField(QStringLiteral("产品类型")),
                textField(QStringLiteral("名称")),     numberField(QStringLiteral("数量")),
                textField(QStringLiteral("单位")),     textField(QStringLiteral("等级")),
                textField(QStringLiteral("规格")),     textField(QStringLiteral("土地")),
                dateField(QStringLiteral("入库时间")), dateField(QStringLiteral("种植时间")),
                dateField(QStringLiteral("登记时间")), textField(QStringLiteral("经办人")),
                textField(QStringLiteral("情况说明")), rowKeyField()};
    q.keyField = QStringLiteral("rid");
    return q;
}

std::shared_ptr<PagedList> ProductSaleService::stock(const StockFilter& filter) const
{
    // Each list function requires Right::Funds and hands its query to a PagedList on the session's
    // database.
    requireRight(m_session, Right::Funds);
    return std::make_shared<PagedList>(*m_session.db, stockQuery(filter));
}

std::shared_ptr<PagedList> ProductSaleService::expiring(const QDateTime& now) const
{
    requireRight(m_session, Right::Funds);
    return std::make_shared<PagedList>(*m_session.db, expiringQuery(now));
}

std::shared_ptr<PagedList> ProductSaleService::sales(const SalesFilter& filter) const
{
    requireRight(m_session, Right::Funds);
    return std::make_shared<PagedList>(*m_session.db, salesQuery(filter));
}

std::shared_ptr<PagedList> ProductSaleService::damages() const
{
    requireRight(m_session, Right::Funds);
    return std::make_shared<PagedList>(*m_session.db, damageQuery());
}

qint64 ProductSaleService::count(const ListQuery& q) const
{
    requireRight(m_session, Right::Funds);
    // Uses the query's own where and parameters, so the count matches the rows the grid lists.
    const QString where = q.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + q.where;
    return m_session.db->scalar(QStringLiteral("SELECT count(*) FROM ") + q.from + where, q.params).toLongLong();
}

Fen ProductSaleService::salesTotal(const ListQuery& q) const
{
    requireRight(m_session, Right::Funds);
    const QString where = q.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + q.where;
    // Sums 金额 through fenSql, and COALESCE gives 0 when no row matches. The table is fixed to xs,
    // so q must be a sales query.
    return m_session.db
        ->scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM xs").arg(fenSql(QStringLiteral("金额"))) + where,
                 q.params)
        .toLongLong();
}

QStringList ProductSaleService::stockNames() const
{
    requireRight(m_session, Right::Funds);
    return distinctOf(*m_session.db, QStringLiteral("名称"), kStock);
}
QStringList ProductSaleService::stockLands() const
{
    requireRight(m_session, Right::Funds);
    return distinctOf(*m_session.db, QStringLiteral("土地"), kStock);
}
QStringList ProductSaleService::saleNames() const
{
    requireRight(m_session, Right::Funds);
    return distinctOf(*m_session.db, QStringLiteral("商品名称"), kSales);
}
QStringList ProductSaleService::saleVouchers() const
{
    requireRight(m_session, Right::Funds);
    // The new-voucher item always comes first, so the screen can select it at index 0.
    return QStringList{newVoucherItem()} + distinctOf(*m_session.db, QStringLiteral("出库单号"), kSales);
}
QStringList ProductSaleService::customerNames() const
{
    requireRight(m_session, Right::Funds);
    return partners::customerNames(*m_session.db);
}

StockLine ProductSaleService::line(qint64 key) const
{
    requireRight(m_session, Right::Funds);
    return readLine(*m_session.db, key);
}

// Checks every input before the transaction. Inside it, the method takes the voucher number, locks
// stock, re-reads and checks the line, and checks lengths. It then writes the stock change, the
// funds income and the sales row in that order. The outcome carries the voucher, the amount, the
// stock result, the funds id when one is booked, and the new sales key.
SaleOutcome ProductSaleService::sell(qint64 lineKey, const SaleInput& in)
{
    requireRight(m_session, Right::Funds);
    // A negative key means no stock line was chosen; an empty price or quantity is refused with
    // the same message.
    if (lineKey < 0 || in.price.trimmed().isEmpty() || in.quantity.trimmed().isEmpty())
        throw Refused(missingInputMessage());
    // Every conversion before anything is written.
    const auto qty = parseInteger(in.quantity);
    // The quantity must be a whole number above zero, and the price a finite number from 0 up to
    // kMaxYuan.
    if (!qty) throw Refused(quantityNotWholeMessage());
    if (*qty <= 0) throw Refused(quantityNotPositiveMessage());
    const auto price = parseNumber(in.price);
    if (!price) throw Refused(priceNotANumberMessage());
    if (!std::isfinite(*price) || *price < 0 || *price > kMaxYuan) throw Refused(badPriceMessage());
    const auto day = parseDate(in.date);
    if (!day || !dateInRange(*day)) throw Refused(badDateMessage());
    // Example: a price of 2.5 and a quantity of 4 give an amount of 10 yuan, which toFen turns
    // into fen.
    const double amount = roundGeneral(*price * double(*qty));
    const Fen amountFen = toFen(amount, QStringLiteral("金额"));
    Fen paidFen = 0;
    // Paid-now pays the whole amount and unpaid pays nothing. Partly takes the typed amount, which
    // must be above zero and at most the sale amount; 3 paid on 10 leaves 7 in 未结金额.
    if (in.settlement == Settlement::PaidNow) paidFen = amountFen;
    if (in.settlement == Settlement::Partly) {
        paidFen = parseFen(in.paid, QStringLiteral("结款金额"));
        if (paidFen > amountFen) throw Refused(overAmountMessage());
        if (paidFen == 0) throw Refused(zeroPaymentMessage());
    }
    // The choice text ends the funds remark; the state text goes into 结款情况.
    const QString choice = settlementChoices().value(int(in.settlement));
    QString state = settledState();
    if (in.settlement == Settlement::Unpaid) state = unsettledState();
    if (in.settlement == Settlement::Partly) state = partlyState();

    Db& db = *m_session.db;
    SaleOutcome out;
    out.amountFen = amountFen;
    db.transaction([&] {
        const QString chosen = in.voucher.trimmed();
        // A blank voucher or the new-voucher item gets the next number for today; any other text
        // adds this sale to that voucher.
        out.voucher = (chosen.isEmpty() || chosen == newVoucherItem())
                          ? nextVoucherNumber(db, kSales, QStringLiteral("出库单号"), kPrefix, m_session.today())
                          : chosen;
        // The lock is taken before the line is read, so the quantity check below sees the line
        // while other stock writers, which take the same lock, wait.
        lockStock(db);
        const StockLine l = readLine(db, lineKey);
        if (l.saleName().isEmpty()) throw Refused(missingInputMessage());
        // Checked again here because the screen's check only warns, and the line may have changed
        // since it was chosen.
        if (double(*qty) > l.quantity) throw Refused(overStockMessage());

        const QString customerType = partners::customerType(db, in.buyer);
        // The funds remark names the planting unit, the land, the product and any processed name,
        // then the settlement choice.
        QString remark = l.plantingUnit + l.land + QStringLiteral("地的产品：") + l.name;
        if (!l.processedName.isEmpty()) remark += QStringLiteral("深加工产品：") + l.processedName;
        remark += QStringLiteral("；") + choice;
        const ColumnValues sale = {{QStringLiteral("出库单号"), out.voucher},
                                   {QStringLiteral("客户名称"), in.buyer},
                                   {QStringLiteral("商品名称"), l.saleName()},
                                   {QStringLiteral("数量"), *qty},
                                   {QStringLiteral("单位"), in.unit},
                                   {QStringLiteral("单价"), roundGeneral(*price)},
                                   {QStringLiteral("金额"), toYuan(amountFen)},
                                   {QStringLiteral("规格"), l.spec},
                                   {QStringLiteral("等级"), l.grade},
                                   {QStringLiteral("经办人"), in.handler},
                                   {QStringLiteral("日期"), *day},
                                   {QStringLiteral("客户类型"), customerType},
                                   {QStringLiteral("结款情况"), state},
                                   {QStringLiteral("未结金额"), toYuan(amountFen - paidFen)},
                                   {QStringLiteral("种植单位"), l.plantingUnit},
                                   {QStringLiteral("产地"), l.origin},
                                   {QStringLiteral("种植时间"), storedDate(l.plantedAt)}};
        // Lengths of every row this sale writes, before the first write.
        db.convert(kSales, sale);
        // The funds texts are checked before the first write too, but only when money is booked.
        if (paidFen > 0)
            FundsLedger(db).checkTexts(fundsType(), remark);

        // The stock line changes first, then the funds entry is booked, and the sales row is
        // inserted last, its key returned.
        out.lineRemoved = sales::lowerProductLine(db, lineKey, l.quantity, double(*qty));
        if (paidFen > 0) {
            out.fundsId = FundsLedger(m_session).bookIncome(fundsType(), Money::fromFen(paidFen), *day, remark).id;
        }
        out.saleKey = db.insert(kSales, sale);
    });
    return out;
}

// Deletes only the sales row; the stock and funds changes made by the sale stay.
void ProductSaleService::removeSale(qint64 saleKey)
{
    requireRight(m_session, Right::Funds);
    if (saleKey < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    db.transaction([&] { db.deleteRow(kSales, saleKey); });
}

RowSet ProductSaleService::voucherRows(const QString& voucher) const
{
    requireRight(m_session, Right::Funds);
    const QString v = voucher.trimmed();
    // Printing needs a real voucher number, not blank text or the new-voucher item.
    if (v.isEmpty() || v == newVoucherItem()) throw Refused(noVoucherMessage());
    return m_session.db->select(
        QStringLiteral("SELECT 出库单号, 客户名称, 商品名称, 数量, 单位, 单价, 金额, 规格, 等级, 经办人, 日期, "
                       "结款情况, 未结金额 FROM xs WHERE 出库单号 = ? ORDER BY rid"),
        {v});
}

// Validates the texts, then in one transaction locks stock, re-reads the line and compares the
// damage with its quantity. Damaging the whole quantity needs allConfirmed; without it the call
// returns NeedsConfirmation and writes nothing. A whole damage notes the loss and deletes the
// stock line, while a partial one lowers the quantity and raises the cost price.
DamageResult ProductSaleService::registerDamage(qint64 lineKey, const QString& quantity, const QString& note,
                                                bool allConfirmed)
{
    requireRight(m_session, Right::Funds);
    if (lineKey < 0) throw Refused(noLineMessage());
    if (quantity.trimmed().isEmpty() || note.trimmed().isEmpty()) throw Refused(damageMissingMessage());
    const auto n = parseInteger(quantity);
    if (!n) throw Refused(damageNotWholeMessage());
    if (*n <= 0) throw Refused(damageZeroMessage());
    Db& db = *m_session.db;
    DamageResult result = DamageResult::Registered;
    db.transaction([&] {
        lockStock(db);
        const StockLine l = readLine(db, lineKey);
        if (l.name.isEmpty()) throw Refused(noLineMessage());
        const double a = l.quantity;
        if (double(*n) > a) throw Refused(damageOverMessage());
        // This compares the whole number exactly with the stored quantity, so a line of 10.5 with
        // 10 damaged is a partial damage.
        const bool whole = double(*n) == a;
        if (whole && !allConfirmed) {
            result = DamageResult::NeedsConfirmation;
            return;
        }
        QString text = note.trimmed();
        if (whole) {
            // The loss is quantity times cost price in single precision; 4 units at 2.5 give 10 in
            // the note.
            const float loss = single(a * l.costPrice);
            text += QStringLiteral("<全部破损,损失") + formatFixed2(loss) + QStringLiteral(">");
        }
        const ColumnValues damage = {{QStringLiteral("入库单号"), l.voucher},
                                     {QStringLiteral("产品类型"), l.productType},
                                     {QStringLiteral("名称"), l.name},
                                     {QStringLiteral("数量"), double(*n)},
                                     {QStringLiteral("单位"), l.unit},
                                     {QStringLiteral("等级"), l.grade},
                                     {QStringLiteral("规格"), l.spec},
                                     {QStringLiteral("土地"), l.land},
                                     {QStringLiteral("入库时间"), l.receivedAt.isEmpty() ? QVariant() : QVariant(l.receivedAt)},
                                     {QStringLiteral("种植时间"), l.plantedAt.isEmpty() ? QVariant() : QVariant(l.plantedAt)},
                                     {QStringLiteral("登记时间"), m_session.now()},
                                     {QStringLiteral("经办人"), m_session.user.name},
                                     {QStringLiteral("情况说明"), text}};
        db.convert(kDamage, damage);
        if (whole) {
            db.insert(kDamage, damage);
            db.deleteRow(kStock, lineKey);
            return;
        }
        // The cost of the damaged units is spread over the remaining ones.
        const double rounded = double(roundHalfEven(a));
        const double left = rounded - double(*n);
        // This can happen when rounding lowers the quantity: 2.4 rounds to 2, and damaging 2 units
        // of it leaves 0.
        if (left <= 0) throw Refused(damageOverMessage());
        const QString remark = QStringLiteral("最近有") + QString::number(*n) + l.unit + QStringLiteral("被破损出库");
        // The new remark's length is checked before the damage row is written.
        db.convert(kStock, {{QStringLiteral("备注"), remark}});
        db.insert(kDamage, damage);
        db.updateRow(kStock, lineKey,
                     {{QStringLiteral("数量"), left},
                      {QStringLiteral("成本价"), double(single(rounded * l.costPrice / left))},
                      {QStringLiteral("备注"), remark}});
    });
    return result;
}

// Reads the line without the lock and refuses it only when its type is already the deep-processed
// type.
StockLine ProductSaleService::deepProcessingSource(qint64 lineKey) const
{
    requireRight(m_session, Right::Funds);
    if (lineKey < 0) throw Refused(noLineMessage());
    const StockLine l = readLine(*m_session.db, lineKey);
    if (l.productType == deepProcessedType()) throw Refused(alreadyProcessedMessage());
    return l;
}

}  // namespace arv
