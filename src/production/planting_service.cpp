/*
 * Plants a land number from a seed or seedling stock line, and deletes or restarts plantings. Each
 * write runs in one db transaction that first takes the base-data lock on the planting lock
 * detail. add refuses a number that already has any cpzz row, issues the material through
 * takeFromStock and links that issue row to the new record. The deletes and restartCycle re-read
 * the record through checkedForDelete under that lock. The check methods run the same reads
 * without the lock so the screen can refuse before asking the user, and the real call repeats them
 * because the rows may change in between.
 */
#include "production/planting_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/list_fields.h"
#include "data/money.h"
#include "data/rights.h"
#include "data/values.h"
#include "data/voucher.h"
#include "production/planting_rules.h"
#include "stock/material_stock.h"
#include "stock/stock_lines.h"

namespace arv {

namespace {

// Holds the planting records (remark set to the original marker) and also other rows on the same
// land number, such as those with the actual marker.
const QString kTable = QStringLiteral("cpzz");

// The planting record itself is one row, so a count of two or more means some other cpzz row
// shares the number; a number with only its own record passes.
bool hasActualInformation(Db& db, const QString& number)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM cpzz WHERE 土地编号 = ?"), {number}).toLongLong() >= 2;
}

}  // namespace

QString PlantingService::noQuantityMessage() { return QStringLiteral("请输入种植数量！"); }
QString PlantingService::alreadyPlantedMessage() { return QStringLiteral("此土地已经种植，不能再种植了！"); }
QString PlantingService::singlePlantMessage() { return QStringLiteral("当前选择的是单株编号，种植数量只能为1."); }
QString PlantingService::actualRowMessage() { return QStringLiteral("在此不能删除实际信息！"); }
QString PlantingService::hasActualMessage() { return QStringLiteral("目前此地块还有实际信息，不能删除！"); }
QString PlantingService::hasActualRestartMessage() { return QStringLiteral("目前此地块还有实际信息，不能开始新的生产周期！"); }
QString PlantingService::noRowMessage() { return QStringLiteral("已经没有记录了！"); }
QString PlantingService::noLotMessage() { return QStringLiteral("请先在“选择生产资料”中选择要合并到的生产资料！"); }
QString PlantingService::zeroQuantityMessage() { return QStringLiteral("此种植记录的数量为0，无法计算单价，不能重新入库！"); }
QString PlantingService::notSeedMessage() { return QStringLiteral("所选生产资料不是种子或苗木，不能用于种植！"); }
QString PlantingService::receiveQuestion()
{
    return QStringLiteral("如果确定要删除此记录，系统将自动进行生产资料入库操作，但会丢失部分生产资料信息！");
}
QString PlantingService::mergeQuestion()
{
    return QStringLiteral("如果确定要删除此记录，系统将自动进行生产资料入库操作，并合并所选生产资料信息！");
}
QString PlantingService::deleteQuestionTitle() { return QStringLiteral("你确定要删除此种植记录？"); }
QString PlantingService::followUpQuestion() { return QStringLiteral("可能有人工工资及使用的其他生产资料等信息需要删除！"); }
QString PlantingService::followUpTitle() { return QStringLiteral("是否需要删除人工工资及使用的其他生产资料记录？"); }
QString PlantingService::note()
{
    return QStringLiteral("请在''工作情况''中记录工作、使用的其他生产资料等信息，在''临工工资''中记录产生的人工工资。");
}
// Remark of the receipt line that removeAndReceive writes back into stock.
QString PlantingService::reReceivedRemark() { return QStringLiteral("误种植并重新入库商品"); }

ListQuery PlantingService::landQuery()
{
    ListQuery q;
    q.from = QStringLiteral("td");
    // COALESCE keeps land rows with a null type, which a plain <> comparison would drop because
    // NULL <> ? is never true.
    q.where = QStringLiteral("COALESCE(土地类型, '') <> ?");
    q.params = {planting::rentedOutType()};
    q.fields = {textField(QStringLiteral("所属单位")), textField(QStringLiteral("土地编号")), numberField(QStringLiteral("面积")), textField(QStringLiteral("土壤性质")), textField(QStringLiteral("土地类型")), textField(QStringLiteral("备注")), rowKeyField()};
    q.keyField = QStringLiteral("rid");
    return q;
}

ListQuery PlantingService::materialQuery()
{
    return stock::stockLineListQuery({planting::seedType(), planting::seedlingType()}, true);
}

ListQuery PlantingService::plantingQuery(bool byNumberDesc)
{
    ListQuery q;
    q.from = kTable;
    q.where = QStringLiteral("备注 = ?");
    // Only the planting records are listed; other cpzz rows on the same numbers stay hidden.
    q.params = {planting::originalMarker()};
    q.fields = {textField(QStringLiteral("所属单位")), textField(QStringLiteral("土地编号")), numberField(QStringLiteral("土地面积")), textField(QStringLiteral("类型")), textField(QStringLiteral("名称")), textField(QStringLiteral("规格")),
                numberField(QStringLiteral("数量")), textField(QStringLiteral("单位")), numberField(QStringLiteral("金额")), dateField(QStringLiteral("种植时间")), dateField(QStringLiteral("采收时间")), textField(QStringLiteral("备注")), rowKeyField()};
    q.keyField = QStringLiteral("rid");
    // The false flag sorts descending; without byNumberDesc no order is set at all.
    if (byNumberDesc) q.order = {{QStringLiteral("土地编号"), false}};
    return q;
}

PlantingOutcome PlantingService::add(const PlantingInput& in)
{
    requireRight(m_session, Right::ProductionManagement);
    // These input checks need no database, so they run before the transaction and its lock.
    const auto quantity = planting::typedQuantity(in.quantity, QStringLiteral("种植数量"));
    if (!quantity) throw Refused(noQuantityMessage());
    if (!in.harvest.isValid() || !dateInRange(in.harvest)) throw Refused(QStringLiteral("预计采收日期不是有效的日期！"));
    if (in.landKey < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    const QDate today = m_session.today();
    PlantingOutcome out;
    db.transaction([&] {
        // Two clients planting the same number must not both pass the check.
        db.lock(Lock::BaseData, LockOn::table(planting::lockDetail()));
        // The land is read again by key inside the lock, so a row deleted or switched to rented
        // out since the list was loaded is refused as gone.
        const RowSet land = db.select(
            QStringLiteral("SELECT 土地编号, 所属单位, 面积, 备注, 土地类型 FROM td WHERE rid = ?"), {in.landKey});
        if (land.isEmpty()) throw Refused(rowGoneMessage());
        const QString number = land.value(0, 0).toString().trimmed();
        const QString unit = land.value(0, 1).toString().trimmed();
        if (land.value(0, 4).toString().trimmed() == planting::rentedOutType()) throw Refused(rowGoneMessage());
        // A land row whose remark is the single-plant marker takes exactly one unit: 1 passes, 2
        // or 0.5 is refused.
        if (land.value(0, 3).toString().trimmed() == planting::plantMarker() && *quantity != 1.0)
            throw Refused(singlePlantMessage());
        // Any cpzz row on the number, planting record or not, blocks a second planting; counting
        // under the lock keeps the check and the insert together.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM cpzz WHERE 土地编号 = ?"), {number}).toLongLong() > 0)
            throw Refused(alreadyPlantedMessage());
        // Without a chosen lot the stock counts as 0.
        if (in.lineKey < 0) throw Refused(planting::stockShortMessage());

        // Voucher first, then the stock lock, then the line as it is now.
        const QString voucher = stock::nextIssueNumber(db, today);
        db.lock(Lock::Stock);
        const auto line = stock::stockLine(db, in.lineKey);
        if (!line) throw Refused(rowGoneMessage());
        const QString type = line->type;
        // The type is checked on the line as read now, not on the list the user chose from.
        if (type != planting::seedType() && type != planting::seedlingType()) throw Refused(notSeedMessage());
        const QString name = line->name;
        const QString unitName = line->unit;

        MaterialIssueRow issue;
        issue.voucher = voucher;
        issue.type = type;
        issue.name = name;
        issue.unit = unitName;
        issue.handler = m_session.user.name;
        issue.issuedAt = dateText(today);
        // The issue remark is unit plus number; putBackIssue matches the same text later, so both
        // must be built alike.
        issue.remark = planting::usedForLand(unit + number);
        issue.quantity = *quantity;
        const StockTake take =
            takeFromStock(db, in.lineKey, issue, StockPrecision::Single, planting::stockShortMessage());
        // The whole lot planted: the planting is worth what the lot was worth.
        const double amount = take.lineDeleted ? take.lineAmount : roundGeneral(*quantity * take.unitPrice);
        out.key = db.insert(kTable, {{QStringLiteral("土地编号"), number},
                                     {QStringLiteral("所属单位"), unit},
                                     {QStringLiteral("土地面积"), land.value(0, 2)},
                                     {QStringLiteral("类型"), type},
                                     {QStringLiteral("名称"), name},
                                     {QStringLiteral("规格"), line->spec},
                                     {QStringLiteral("数量"), *quantity},
                                     {QStringLiteral("单位"), unitName},
                                     {QStringLiteral("金额"), amount},
                                     {QStringLiteral("种植时间"), dateTimeText(m_session.now())},
                                     {QStringLiteral("采收时间"), in.harvest},
                                     {QStringLiteral("备注"), planting::originalMarker()}});
        // Linking the issue row to the record is what lets putBackIssue and unlinkIssue later find
        // this planting's issue among equal ones.
        linkIssue(db, kTable, out.key, take.issueRid, take.voucher);
        out.issueKey = take.issueRid;
        out.voucher = take.voucher;
        out.remainder = take.remainder;
        out.lineDeleted = take.lineDeleted;
        out.landNumber = number;
    });
    return out;
}

// Checks run in order: negative key, missing row, actual-marker row, other rows on the number
// (refused with the caller's text, so restart and delete word it differently), then an empty
// number. It takes no lock itself; the writing callers hold the planting lock when they call it.
PlantingService::Planting PlantingService::checkedForDelete(qint64 key, const QString& hasActual) const
{
    Db& db = *m_session.db;
    if (key < 0) throw Refused(noRowMessage());
    const RowSet rs = db.select(QStringLiteral("SELECT 备注, 所属单位, 土地编号, 类型, 名称, 规格, 单位, 数量, 金额 "
                                               "FROM cpzz WHERE rid = ?"),
                                {key});
    if (rs.isEmpty()) throw Refused(rowGoneMessage());
    if (rs.value(0, 0).toString().trimmed() == planting::actualMarker()) throw Refused(actualRowMessage());
    Planting p;
    p.key = key;
    p.unit = rs.value(0, 1).toString().trimmed();
    p.number = rs.value(0, 2).toString().trimmed();
    if (hasActualInformation(db, p.number)) throw Refused(hasActual);
    if (p.number.isEmpty()) throw Refused(noRowMessage());
    p.type = rs.value(0, 3).toString().trimmed();
    p.name = rs.value(0, 4).toString().trimmed();
    p.spec = rs.value(0, 5).toString().trimmed();
    p.unitName = rs.value(0, 6).toString().trimmed();
    p.quantity = rs.value(0, 7).toDouble();
    p.amount = rs.value(0, 8).toDouble();
    return p;
}

void PlantingService::putBackIssue(const Planting& p)
{
    Db& db = *m_session.db;
    // The issue row this planting made; equal rows of other plantings stay.
    putBackLinkedIssue(
        db, kTable, p.key,
        QStringLiteral("商品名称 = ? AND 数量 = ? AND COALESCE(单位, '') = ? AND COALESCE(商品类型, '') = ? AND 备注 = ?"),
        {p.name, p.quantity, p.unitName, p.type, planting::usedForLand(p.unit + p.number)});
}

void PlantingService::checkRemoveAndReceive(qint64 plantingKey) const
{
    requireRight(m_session, Right::ProductionManagement);
    const Planting p = checkedForDelete(plantingKey, hasActualMessage());
    // Zero is refused here too so the user is not asked to confirm a delete that removeAndReceive
    // would refuse.
    if (p.quantity == 0) throw Refused(zeroQuantityMessage());
}

void PlantingService::checkRemoveAndMerge(qint64 plantingKey, qint64 lineKey) const
{
    requireRight(m_session, Right::ProductionManagement);
    checkedForDelete(plantingKey, hasActualMessage());
    // The lot must exist at this point; removeAndMerge itself tests only the key and hands the lot
    // to mergeIntoLine.
    if (lineKey < 0 || !stock::stockLine(*m_session.db, lineKey))
        throw Refused(noLotMessage());
}

qint64 PlantingService::removeAndReceive(qint64 plantingKey)
{
    requireRight(m_session, Right::ProductionManagement);
    Db& db = *m_session.db;
    qint64 line = -1;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(planting::lockDetail()));
        const Planting p = checkedForDelete(plantingKey, hasActualMessage());
        // The zero check guards the division below: amount 10 over quantity 4 gives a unit price
        // of 2.5, while quantity 0 would divide by zero.
        if (p.quantity == 0) throw Refused(zeroQuantityMessage());
        MaterialReceiptLine receipt;
        receipt.type = p.type;
        receipt.name = p.name;
        receipt.spec = p.spec;
        receipt.unit = p.unitName;
        receipt.quantity = p.quantity;
        receipt.amount = p.amount;
        receipt.unitPrice = roundGeneral(p.amount / p.quantity);
        receipt.receivedAt = dateText(m_session.today());
        receipt.handler = m_session.user.name;
        receipt.remark = reReceivedRemark();
        // The issue row goes first, then the new receipt line, then the record, all within the one
        // transaction.
        putBackIssue(p);
        line = receiveIntoStock(db, receipt, m_session.today(), ReceiptNumber::TodaysDate);
        db.deleteRow(kTable, p.key);
    });
    return line;
}

void PlantingService::removeAndMerge(qint64 plantingKey, qint64 lineKey)
{
    requireRight(m_session, Right::ProductionManagement);
    Db& db = *m_session.db;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(planting::lockDetail()));
        const Planting p = checkedForDelete(plantingKey, hasActualMessage());
        // Without a lot the material would vanish: refuse before anything goes.
        if (lineKey < 0) throw Refused(noLotMessage());
        putBackIssue(p);
        // mergeIntoLine adds the planted quantity and amount back to the chosen lot and gets the
        // no-lot text as its refusal.
        stock::mergeIntoLine(db, lineKey, p.quantity, p.amount, noLotMessage());
        db.deleteRow(kTable, p.key);
    });
}

void PlantingService::removeCompletely(qint64 plantingKey)
{
    requireRight(m_session, Right::ProductionManagement);
    Db& db = *m_session.db;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(planting::lockDetail()));
        // Same checks as the other deletes, so a number with other rows keeps its planting record.
        const Planting p = checkedForDelete(plantingKey, hasActualMessage());
        unlinkIssue(db, kTable, p.key);  // its material stays issued
        db.deleteRow(kTable, p.key);
    });
}

void PlantingService::restartCycle(qint64 plantingKey)
{
    requireRight(m_session, Right::ProductionManagement);
    Db& db = *m_session.db;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(planting::lockDetail()));
        const Planting p = checkedForDelete(plantingKey, hasActualRestartMessage());
        // Only the planting time moves to now; material, amount, issue link and the original
        // marker stay.
        db.updateRow(kTable, p.key, {{QStringLiteral("种植时间"), dateTimeText(m_session.now())}});
    });
}

void PlantingService::editPlanting(qint64 plantingKey, const QString& plantedAt, const QString& harvestAt,
                                   const QString& remark)
{
    requireRight(m_session, Right::ProductionManagement);
    // Parsing happens before the transaction: an empty text becomes a null value that clears the
    // field, any other text must parse as a date time in range and is stored reformatted, else the
    // refusal names the field.
    const auto checked = [](const QString& text, const QString& field) -> QVariant {
        if (text.trimmed().isEmpty()) return QVariant();
        const auto dt = parseDateTime(text);
        if (!dt || !dateInRange(dt->date())) throw Refused(QStringLiteral("“%1”不是有效的日期！").arg(field));
        return dateTimeText(*dt);
    };
    const QVariant planted = checked(plantedAt, QStringLiteral("种植时间"));
    const QVariant harvest = checked(harvestAt, QStringLiteral("采收时间"));
    Db& db = *m_session.db;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(planting::lockDetail()));
        // Only planting records are edited here; the remark is free text.
        if (db.update(kTable,
                      {{QStringLiteral("种植时间"), planted}, {QStringLiteral("采收时间"), harvest},
                       {QStringLiteral("备注"), remark}},
                      QStringLiteral("rid = ? AND 备注 = ?"), {plantingKey, planting::originalMarker()}) != 1)
            throw Refused(rowGoneMessage());
    });
}

// Each list checks the right first, then opens a paged list over its static query.
std::shared_ptr<PagedList> PlantingService::lands() const
{
    requireRight(m_session, Right::ProductionManagement);
    return std::make_shared<PagedList>(*m_session.db, landQuery());
}

std::shared_ptr<PagedList> PlantingService::materials() const
{
    requireRight(m_session, Right::ProductionManagement);
    return std::make_shared<PagedList>(*m_session.db, materialQuery());
}

std::shared_ptr<PagedList> PlantingService::plantings(bool byNumberDesc) const
{
    requireRight(m_session, Right::ProductionManagement);
    return std::make_shared<PagedList>(*m_session.db, plantingQuery(byNumberDesc));
}

}  // namespace arv
