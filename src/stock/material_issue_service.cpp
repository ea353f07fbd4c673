/*
 * Holds the queries and writes behind the material issue screen, over the tables sprk (stock
 * lines), spck (issues) and spps (damages). Every public query and action first calls requireRight
 * for the inventory right. Issue and damage registration validate their inputs before opening a
 * transaction, then re-read the stock line inside it. Refusals are thrown as Refused with the
 * message texts defined here, and the screen shows those texts.
 */
#include "stock/material_issue_service.h"

#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/schema.h"
#include "data/values.h"
#include "stock/material_receipt_service.h"
#include "stock/material_stock.h"

namespace arv {

namespace {

QString columnsOf(const QString& table) { return findTable(table)->columnList(true); }

QString whereOf(const QStringList& conditions)
{
    // An empty condition list gives an empty string, so the query carries no WHERE clause at all.
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

}  // namespace

QString MaterialIssueService::newVoucherItem() { return QStringLiteral("新的出库单"); }
QString MaterialIssueService::noLineOrQuantityMessage() { return QStringLiteral("请选择库存的商品或输入商品的单位或数量！"); }
QString MaterialIssueService::tooMuchMessage() { return QStringLiteral("输入的数量大于库存的数量，请重新输入！"); }
QString MaterialIssueService::noIssuesMessage() { return QStringLiteral("已经没有记录了！"); }
QString MaterialIssueService::deleteQuestion() { return QStringLiteral("如果删除，请记住出库信息然后重新入库！"); }
QString MaterialIssueService::deleteCaption() { return QStringLiteral("确定删除吗？"); }
QString MaterialIssueService::noStockLineMessage() { return QStringLiteral("请选择一条库存信息！"); }
QString MaterialIssueService::damageIncompleteMessage() { return QStringLiteral("请输入破损数量及破损情况说明！"); }
QString MaterialIssueService::damageWholeQuestion() { return QStringLiteral("确定全部破损吗？"); }
QString MaterialIssueService::damageWholeCaption() { return QStringLiteral("你确定？"); }
QString MaterialIssueService::damageTooMuchMessage() { return QStringLiteral("输入数量此库存数量大，无法登记！"); }
QString MaterialIssueService::noIssueChosenMessage() { return QStringLiteral("请选择一条出库信息！"); }
QString MaterialIssueService::damageHint()
{
    return QStringLiteral("请从库存表中选择一条存在破损情况的库存信息后进行破损登记！");
}

QStringList MaterialIssueService::stockTypes() const
{
    requireRight(m_session, Right::Inventory);
    return distinctTexts(m_session.db->select(QStringLiteral("SELECT 商品类型 FROM sprk ORDER BY rid")));
}

QStringList MaterialIssueService::stockNames(const QString& type) const
{
    requireRight(m_session, Right::Inventory);
    if (type.trimmed().isEmpty())
        return distinctTexts(m_session.db->select(QStringLiteral("SELECT 商品名称 FROM sprk ORDER BY rid")));
    return distinctTexts(
        m_session.db->select(QStringLiteral("SELECT 商品名称 FROM sprk WHERE 商品类型 = ? ORDER BY rid"), {type.trimmed()}));
}

QStringList MaterialIssueService::issueNames() const
{
    requireRight(m_session, Right::Inventory);
    return distinctTexts(m_session.db->select(QStringLiteral("SELECT 商品名称 FROM spck ORDER BY rid")));
}

QStringList MaterialIssueService::voucherItems() const
{
    requireRight(m_session, Right::Inventory);
    // The new-voucher entry always comes first, ahead of the existing vouchers in order of first
    // use.
    return QStringList{newVoucherItem()} +
           distinctTexts(m_session.db->select(QStringLiteral("SELECT 出库单号 FROM spck ORDER BY rid")));
}

// Builds the stock conditions joined with AND, but without the WHERE keyword. It appends to params
// in the same order as the placeholders, type first and then name. Blank inputs add no condition.
QString MaterialIssueService::stockWhere(const QString& type, const QString& name, QVariantList* params) const
{
    requireRight(m_session, Right::Inventory);
    QStringList where;
    if (!type.trimmed().isEmpty()) {
        where << QStringLiteral("商品类型 = ?");
        *params << type.trimmed();
    }
    if (!name.trimmed().isEmpty()) {
        where << QStringLiteral("商品名称 = ?");
        *params << name.trimmed();
    }
    return where.join(QStringLiteral(" AND "));
}

RowSet MaterialIssueService::stockLines(const QString& type, const QString& name) const
{
    QVariantList params;
    const QString where = stockWhere(type, name, &params);
    return m_session.db->select(QStringLiteral("SELECT %1 FROM sprk%2 ORDER BY rid")
                                    .arg(columnsOf(QStringLiteral("sprk")),
                                         where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                params);
}

// Returns a paged list over the receipt-line query, built from the same conditions as stockLines
// and stockSummary.
std::shared_ptr<PagedList> MaterialIssueService::stockList(const QString& type, const QString& name) const
{
    QVariantList params;
    const QString where = stockWhere(type, name, &params);
    return std::make_shared<PagedList>(*m_session.db, receiptLineQuery(where, params));
}

QString MaterialIssueService::stockSummary(const QString& type, const QString& name) const
{
    QVariantList params;
    const QString where = stockWhere(type, name, &params);
    return receiptLineSummary(*m_session.db, where, params);
}

RowSet MaterialIssueService::expiringLines(const QDateTime& now) const
{
    requireRight(m_session, Right::Inventory);
    // The bounds are computed here, not by the engine's clock.
    return m_session.db->select(QStringLiteral("SELECT %1 FROM sprk WHERE 保质期至 BETWEEN ? AND ? ORDER BY rid")
                                    .arg(columnsOf(QStringLiteral("sprk"))),
                                {dateTimeText(now.addDays(-30)), dateTimeText(now.addDays(30))});
}

RowSet MaterialIssueService::issues(const MaterialIssueFilter& f) const
{
    requireRight(m_session, Right::Inventory);
    QStringList where;
    QVariantList params;
    if (f.byDate) {
        checkDateParameter(f.from, QStringLiteral("开始时间"));
        checkDateParameter(f.to, QStringLiteral("结束时间"));
        // 出库时间 holds a day: the range is [from, to + 1).
        where << QStringLiteral("出库时间 >= ? AND 出库时间 < ?");
        // For example, when to is the 5th, the bound is the 6th, so records issued on the 5th
        // itself are kept.
        params << f.from << f.to.addDays(1);
    }
    // A checked name filter with an empty name is ignored rather than matching blank names.
    if (f.byName && !f.name.trimmed().isEmpty()) {
        where << QStringLiteral("商品名称 = ?");
        params << f.name.trimmed();
    }
    return m_session.db->select(
        QStringLiteral("SELECT %1 FROM spck%2 ORDER BY rid").arg(columnsOf(QStringLiteral("spck")), whereOf(where)), params);
}

RowSet MaterialIssueService::damages() const
{
    requireRight(m_session, Right::Inventory);
    // Newest registrations come first, rows without a registration time go last, and rid breaks
    // ties.
    return m_session.db->select(QStringLiteral("SELECT %1 FROM spps ORDER BY 登记时间 DESC NULLS LAST, rid DESC")
                                    .arg(columnsOf(QStringLiteral("spps"))));
}

bool MaterialIssueService::exceedsStock(qint64 lineRid, const QString& quantity) const
{
    requireRight(m_session, Right::Inventory);
    const auto q = parseNumber(quantity);
    // An unparsable quantity, no chosen line or a line that has gone all answer false. This is
    // only the early warning; issue() refuses those cases itself.
    if (!q || lineRid <= 0) return false;
    const QVariant stock = m_session.db->scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE rid = ?"), {lineRid});
    if (!stock.isValid()) return false;
    const double r = stockRemainder(stock.toDouble(), *q, StockPrecision::Double);
    return r < 0;
}

QString MaterialIssueService::issue(const NewMaterialIssue& in)
{
    requireRight(m_session, Right::Inventory);
    // Checks that need no database run before the transaction, so bad input is refused without
    // touching the tables.
    if (in.lineRid <= 0 || in.quantity.trimmed().isEmpty()) throw Refused(noLineOrQuantityMessage());
    const auto q = parseNumber(in.quantity);
    if (!q) throw Refused(quantityNotANumberMessage(QStringLiteral("商品数量")));
    checkStockQuantity(*q, QStringLiteral("商品数量"));
    parseTypedDate(in.issuedAt, QStringLiteral("出库日期"));
    Db& db = *m_session.db;
    QString voucher;
    db.transaction([&] {
        // Type, name and unit of a line never change in place; the quantity is re-read under the lock.
        const RowSet line = db.select(QStringLiteral("SELECT 商品类型, 商品名称, 商品单位 FROM sprk WHERE rid = ?"), {in.lineRid});
        if (line.isEmpty()) throw Refused(rowGoneMessage());
        // A line without a unit is refused with the same message as a missing line or quantity.
        if (line.value(0, 2).toString().trimmed().isEmpty()) throw Refused(noLineOrQuantityMessage());
        MaterialIssueRow row;
        const QString chosen = in.voucher.trimmed();
        // Choosing the new-voucher entry hands an empty voucher on to takeFromStock. The voucher
        // returned comes from takeFromStock's result.
        row.voucher = chosen == newVoucherItem() ? QString() : chosen;
        row.type = line.value(0, 0).toString();
        row.name = line.value(0, 1).toString();
        row.unit = line.value(0, 2).toString();
        row.handler = in.handler;
        row.issuedAt = in.issuedAt;
        row.remark = in.remark;
        row.quantity = *q;
        row.today = m_session.today();
        voucher = takeFromStock(db, in.lineRid, row, StockPrecision::Double, tooMuchMessage()).voucher;
    });
    return voucher;
}

void MaterialIssueService::removeIssue(qint64 issueRid)
{
    requireRight(m_session, Right::Inventory);
    // Only the spck row is deleted; the stock quantity is not restored, which is why the question
    // asks the user to re-enter the goods.
    if (issueRid <= 0) throw Refused(noIssuesMessage());
    Db& db = *m_session.db;
    db.transaction([&] { db.deleteRow(QStringLiteral("spck"), issueRid); });
}

DamageResult MaterialIssueService::registerDamage(const NewMaterialDamage& in, bool wholeConfirmed)
{
    requireRight(m_session, Right::Inventory);
    if (in.lineRid <= 0) throw Refused(noStockLineMessage());
    if (in.note.trimmed().isEmpty() || in.quantity.trimmed().isEmpty()) throw Refused(damageIncompleteMessage());
    // Damage quantities must be whole numbers, unlike issue quantities, which parseNumber reads.
    const auto n = parseInteger(in.quantity);
    if (!n) throw Refused(QStringLiteral("商品数量不是有效的整数！"));
    checkStockQuantity(double(*n), QStringLiteral("商品数量"));
    Db& db = *m_session.db;
    DamageResult result = DamageResult::Registered;
    db.transaction([&] {
        // The stock lock is taken before the line is read, so the remainder is computed from the
        // quantity inside the same locked transaction.
        db.lock(Lock::Stock);
        const RowSet line = db.select(
            QStringLiteral("SELECT 入库单号, 商品类型, 商品名称, 商品规格, 商品数量, 商品单位, 商品单价, 入库时间 "
                           "FROM sprk WHERE rid = ?"),
            {in.lineRid});
        if (line.isEmpty()) throw Refused(rowGoneMessage());
        if (line.value(0, 2).toString().trimmed().isEmpty()) throw Refused(noStockLineMessage());
        const double a = line.value(0, 4).toDouble();
        const double rest = stockRemainder(a, double(*n), StockPrecision::Double);
        // For example, with a stock of 5, a damage of 5 is whole, a damage of 7 leaves -2 and is
        // refused, and a damage of 2 leaves 3.
        const bool whole = remainderIsZero(rest, a, StockPrecision::Double);
        if (!whole && rest < 0) throw Refused(damageTooMuchMessage());
        if (whole && !wholeConfirmed) {
            result = DamageResult::NeedsConfirmation;
            // Returning here writes nothing, and the caller is expected to call again with
            // wholeConfirmed set.
            return;
        }
        // The damage row copies the line's own fields, so it still describes the goods after a
        // whole line is deleted.
        db.insert(QStringLiteral("spps"), {{QStringLiteral("入库单号"), line.value(0, 0).toString().trimmed()},
                                           {QStringLiteral("商品类型"), line.value(0, 1)},
                                           {QStringLiteral("商品名称"), line.value(0, 2)},
                                           {QStringLiteral("商品规格"), line.value(0, 3)},
                                           {QStringLiteral("商品数量"), double(*n)},
                                           {QStringLiteral("商品单位"), line.value(0, 5)},
                                           {QStringLiteral("商品单价"), line.value(0, 6)},
                                           {QStringLiteral("入库时间"), line.value(0, 7)},
                                           {QStringLiteral("登记时间"), dateTimeText(m_session.now())},
                                           {QStringLiteral("经办人"), m_session.user.name},
                                           {QStringLiteral("情况说明"), in.note}});
        if (whole) {
            db.deleteRow(QStringLiteral("sprk"), in.lineRid);
            result = DamageResult::WholeLineRemoved;
        } else {
            // The remaining value is left as it was.
            db.updateRow(QStringLiteral("sprk"), in.lineRid,
                         {{QStringLiteral("商品数量"), rest},
                          {QStringLiteral("备注"), QStringLiteral("最近有%1%2被破损出库").arg(*n).arg(line.value(0, 5).toString().trimmed())}});
        }
    });
    return result;
}

RowSet MaterialIssueService::voucherLines(const QString& voucher) const
{
    requireRight(m_session, Right::Inventory);
    // A blank voucher is refused; the screen sends an empty one when no issue row has been
    // clicked.
    if (voucher.trimmed().isEmpty()) throw Refused(noIssueChosenMessage());
    return m_session.db->select(
        QStringLiteral("SELECT %1 FROM spck WHERE 出库单号 = ? ORDER BY rid").arg(columnsOf(QStringLiteral("spck"))),
        {voucher.trimmed()});
}

}  // namespace arv
