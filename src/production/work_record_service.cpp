/*
 * Reads and writes the work diary table gzjd under the production-management right, with choice
 * lists drawn from td, lggz and tdfp. When a quantity is typed, record first issues that material
 * from the chosen stock line, then inserts the work row and links the issue to it. remove reverses
 * this: it puts the linked issue back and receives the material into stock as a new receipt, then
 * deletes the row. Both run in one transaction under the gzjd base-data lock, so the duplicate
 * check and the write of concurrent clients do not interleave.
 */
#include "production/work_record_service.h"

#include <QSet>

#include "data/db.h"
#include "data/errors.h"
#include "data/list_fields.h"
#include "data/rights.h"
#include "data/values.h"
#include "data/voucher.h"
#include "production/planting_rules.h"
#include "stock/material_stock.h"
#include "stock/stock_lines.h"

namespace arv {

namespace {

const QString kTable = QStringLiteral("gzjd");
// Work records of all clients take this lock, so the duplicate check and the insert go together.
const QString kLockDetail = QStringLiteral("gzjd");
// Inclusive upper bound for 参加人数. checkedParticipants refuses anything outside 0 to 100000.
constexpr qint64 kMaxParticipants = 100000;

// Distinct non-empty values of the first column, in the order read.
QStringList firstColumn(const RowSet& rs)
{
    QStringList out;
    QSet<QString> seen;
    // Values are trimmed before the duplicate test. For example, "A1", " A1" and "" give just
    // ["A1"].
    for (int r = 0; r < rs.size(); ++r) {
        const QString v = rs.value(r, 0).toString().trimmed();
        if (!v.isEmpty() && !seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    }
    return out;
}

qint64 checkedParticipants(const QString& text)
{
    // A blank count is 0. Non-blank text must parse as an integer within the range.
    if (text.trimmed().isEmpty()) return 0;
    const auto n = parseInteger(text);
    if (!n) throw Refused(QStringLiteral("“参加人数”不是有效的整数！"));
    if (*n < 0 || *n > kMaxParticipants) throw Refused(QStringLiteral("“参加人数”不合理！"));
    return *n;
}

}  // namespace

QString WorkRecordService::noLand() { return QStringLiteral("（与土地无关）"); }
QString WorkRecordService::notFinished() { return QStringLiteral("未完成"); }
QString WorkRecordService::finished() { return QStringLiteral("已完成"); }
QString WorkRecordService::duplicateMessage() { return QStringLiteral("请不要重复记录！"); }
QString WorkRecordService::noRowMessage() { return QStringLiteral("已经没有记录了！"); }
QString WorkRecordService::zeroQuantityMessage()
{
    return QStringLiteral("此工作记录的使用数量为0，无法计算单价，不能重新入库！");
}
QString WorkRecordService::badStatusMessage() { return QStringLiteral("“是否完成了此工作”只能是未完成或已完成！"); }
QString WorkRecordService::noMaterialQuestion() { return QStringLiteral("你确定没有使用生产资料？"); }
QString WorkRecordService::noMaterialTitle() { return QStringLiteral("你确定？"); }
QString WorkRecordService::wageQuestion() { return QStringLiteral("如果此劳动产生了人工工资，请在临工工资登记中输入工资信息！"); }
QString WorkRecordService::wageTitle() { return QStringLiteral("是否登记人工工资记录？"); }
QString WorkRecordService::deleteQuestion()
{
    return QStringLiteral("如果确定要删除此记录，曾使用过的生产资料系统将自动进行生产资料入库操作，但会丢失部分生产资料信息！");
}
QString WorkRecordService::deleteTitle() { return QStringLiteral("你确定要删除此工作进度记录？"); }
QString WorkRecordService::deleteWageQuestion() { return QStringLiteral("如果此生产劳动过程产生了人工工资，请删除相应人工工资信息！"); }
QString WorkRecordService::deleteWageTitle() { return QStringLiteral("是否要删除此工作产生的人工工资记录？"); }
QString WorkRecordService::reReceivedRemark() { return QStringLiteral("误出库并重新入库商品"); }

ListQuery WorkRecordService::materialQuery()
{
    return stock::stockLineListQuery({planting::seedType(), planting::seedlingType()}, false);
}

ListQuery WorkRecordService::workQuery(const QString& land)
{
    ListQuery q;
    q.from = kTable;
    q.fields = {textField(QStringLiteral("土地")), dateField(QStringLiteral("时间")), textField(QStringLiteral("工作")), numberField(QStringLiteral("参加人数")), textField(QStringLiteral("责任人")), textField(QStringLiteral("状态")),
                textField(QStringLiteral("生产资料")), numberField(QStringLiteral("数量")), textField(QStringLiteral("单位")), numberField(QStringLiteral("单价")), numberField(QStringLiteral("金额")), textField(QStringLiteral("备注")), rowKeyField()};
    q.keyField = QStringLiteral("rid");
    // With no land every record is listed. A land adds the filter and orders the list by land,
    // then by time.
    if (!land.trimmed().isEmpty()) {
        q.where = QStringLiteral("土地 = ?");
        q.params = {land};
        q.order = {{QStringLiteral("土地"), true}, {QStringLiteral("时间"), true}};
    }
    return q;
}

ListQuery WorkRecordService::plantingQuery()
{
    ListQuery q;
    q.from = QStringLiteral("cpzz");
    // as builds a field whose header differs from its column, as for 土地编号 and 单位.
    const auto as = [](const char* name, const char* column, ListFieldKind kind = ListFieldKind::Text) {
        return ListField{QString::fromUtf8(name), QString::fromUtf8(column), {}, kind, true};
    };
    q.fields = {as("土地或单株编号", "土地编号"), textField(QStringLiteral("所属单位")), numberField(QStringLiteral("土地面积")), textField(QStringLiteral("类型")), textField(QStringLiteral("名称")),
                textField(QStringLiteral("规格")), numberField(QStringLiteral("数量")), as("商品单位", "单位"), dateField(QStringLiteral("种植时间")), dateField(QStringLiteral("采收时间")),
                dateField(QStringLiteral("调查时间")), textField(QStringLiteral("备注")), rowKeyField()};
    q.keyField = QStringLiteral("rid");
    return q;
}

QStringList WorkRecordService::landChoices() const
{
    requireRight(m_session, Right::ProductionManagement);
    // (与土地无关) always comes first, so index 0 is never a real land. td numbers follow in rid order,
    // with duplicates dropped.
    return QStringList{noLand()} + firstColumn(m_session.db->select(QStringLiteral("SELECT 土地编号 FROM td ORDER BY rid")));
}

QStringList WorkRecordService::workChoices() const
{
    requireRight(m_session, Right::ProductionManagement);
    return firstColumn(m_session.db->select(QStringLiteral("SELECT 工作 FROM lggz ORDER BY rid")));
}

QStringList WorkRecordService::responsibleChoices(const QString& land) const
{
    requireRight(m_session, Right::ProductionManagement);
    // Work without a land has no responsible person, so no names are read.
    if (land.trimmed().isEmpty() || land.trimmed() == noLand()) return {};
    return firstColumn(
        m_session.db->select(QStringLiteral("SELECT 姓名 FROM tdfp WHERE 土地编号 = ? ORDER BY rid"), {land}));
}

bool WorkRecordService::usesNoMaterial(const QString& quantity)
{
    // True when typedQuantity yields no value, which record() treats as no material.
    return !planting::typedQuantity(quantity, QStringLiteral("使用数量"));
}

bool WorkRecordService::hasParticipants(const QString& participants)
{
    // Blank, unparsable and zero counts all give false, so none of them brings up the wage
    // questions.
    const auto n = parseInteger(participants);
    return n && *n != 0;
}

WorkOutcome WorkRecordService::record(const WorkInput& in)
{
    requireRight(m_session, Right::ProductionManagement);
    const auto quantity = planting::typedQuantity(in.quantity, QStringLiteral("使用数量"));
    const qint64 participants = checkedParticipants(in.participants);
    const QString status = in.status.trimmed();
    if (status != notFinished() && status != finished()) throw Refused(badStatusMessage());
    // A blank land is stored as (与土地无关). A record without a land keeps no responsible person.
    const QString land = in.land.trimmed().isEmpty() ? noLand() : in.land.trimmed();
    const QString responsible = land == noLand() ? QString() : in.responsible.trimmed();
    Db& db = *m_session.db;
    const QDateTime now = m_session.now();
    const QDate today = now.date();
    ColumnValues row = {{QStringLiteral("土地"), land},
                        {QStringLiteral("时间"), dateTimeText(now)},
                        {QStringLiteral("工作"), in.work},
                        {QStringLiteral("参加人数"), participants},
                        {QStringLiteral("责任人"), responsible},
                        {QStringLiteral("状态"), status},
                        {QStringLiteral("备注"), in.remark}};
    // Lengths and characters before anything is written.
    db.convert(kTable, row);
    // A duplicate is a record on the same calendar day with equal land, participants, work, status
    // and remark. A record made at 15:30 is checked against the range from today 00:00 up to, but
    // not including, tomorrow 00:00.
    const auto duplicate = [&] {
        // The same day is the range [today, tomorrow).
        return db.scalar(QStringLiteral("SELECT count(*) FROM gzjd WHERE 土地 = ? AND 时间 >= ? AND 时间 < ? "
                                        "AND 参加人数 = ? AND 工作 = ? AND 状态 = ? AND 备注 = ?"),
                         {land, QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0)), participants,
                          in.work.trimmed(), status, in.remark.trimmed()})
                   .toLongLong() > 0;
    };
    WorkOutcome out;
    db.transaction([&] {
        // The lock comes first in the transaction, so no other client can check or insert between
        // this check and the insert.
        db.lock(Lock::BaseData, LockOn::table(kLockDetail));
        if (!quantity) {
            if (duplicate()) throw Refused(duplicateMessage());
            out.key = db.insert(kTable, row);
            // A reused key may still carry a link from a deleted record, so the old link is
            // dropped.
            unlinkIssue(db, kTable, out.key);  // a reused key's old link
            return;
        }
        // Without a chosen line the stock counts as 0.
        if (in.lineKey < 0) throw Refused(planting::stockShortMessage());
        // The voucher number is drawn before the stock lock is taken.
        const QString voucher = stock::nextIssueNumber(db, today);
        db.lock(Lock::Stock);
        // The line is read under the stock lock. A line removed meanwhile is refused as gone.
        const auto line = stock::stockLine(db, in.lineKey);
        if (!line) throw Refused(rowGoneMessage());
        const QString name = line->name;
        const QString unit = line->unit;
        MaterialIssueRow issue;
        issue.voucher = voucher;
        issue.type = line->type;
        issue.name = name;
        issue.unit = unit;
        issue.handler = responsible;
        issue.issuedAt = dateText(today);
        issue.remark = planting::usedForLand(land);
        issue.quantity = *quantity;
        // takeFromStock issues the quantity and gives the unit price, the issue key and the
        // remainder. It refuses with the stock-short message when the line does not hold enough.
        const StockTake take = takeFromStock(db, in.lineKey, issue, StockPrecision::Single, planting::stockShortMessage());
        // The duplicate check follows the take. Throwing here rolls back the whole transaction, so
        // the issue is undone as well.
        if (duplicate()) throw Refused(duplicateMessage());  // rolls the issue back too
        row.append({QStringLiteral("生产资料"), name});
        row.append({QStringLiteral("数量"), *quantity});
        row.append({QStringLiteral("单位"), unit});
        row.append({QStringLiteral("单价"), take.unitPrice});
        // The cost is the unit price times the quantity, rounded; for example 2.5 × 4 gives 10.
        row.append({QStringLiteral("金额"), roundGeneral(take.unitPrice * *quantity)});
        out.key = db.insert(kTable, row);
        // The link ties the issue to this row, so remove can find and put back that issue.
        linkIssue(db, kTable, out.key, take.issueRid, take.voucher);
        out.material = true;
        out.issueKey = take.issueRid;
        out.voucher = take.voucher;
        out.remainder = take.remainder;
        out.lineDeleted = take.lineDeleted;
    });
    return out;
}

WorkRemoval WorkRecordService::remove(qint64 key)
{
    requireRight(m_session, Right::ProductionManagement);
    // A key below 0 is the screen's "no row selected".
    if (key < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    WorkRemoval out;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(kLockDetail));
        const RowSet rs = db.select(
            QStringLiteral("SELECT 土地, 责任人, 生产资料, 数量, 单位, 金额 FROM gzjd WHERE rid = ?"), {key});
        // The row may have been deleted by another client since it was listed.
        if (rs.isEmpty()) throw Refused(rowGoneMessage());
        const QString material = rs.value(0, 2).toString().trimmed();
        if (!material.isEmpty()) {
            const double quantity = rs.value(0, 3).toDouble();
            const double amount = rs.value(0, 5).toDouble();
            // A zero quantity would make the unit price below a division by zero, so the row is
            // refused before anything is changed.
            if (quantity == 0) throw Refused(zeroQuantityMessage());
            const QString land = rs.value(0, 0).toString().trimmed();
            const QString responsible = rs.value(0, 1).toString().trimmed();
            const QString unit = rs.value(0, 4).toString().trimmed();
            // The issue this record made; equal issues of other records stay.
            putBackLinkedIssue(db, kTable, key,
                               QStringLiteral("商品名称 = ? AND 数量 = ? AND COALESCE(单位, '') = ? "
                                              "AND COALESCE(经办人, '') = ? AND 备注 = ?"),
                               {material, quantity, unit, responsible, planting::usedForLand(land)});
            MaterialReceiptLine receipt;
            receipt.name = material;
            receipt.unit = unit;
            receipt.quantity = quantity;
            receipt.amount = amount;
            // The unit price is recovered from the stored cost; for example 10 / 4 gives 2.5.
            receipt.unitPrice = roundGeneral(amount / quantity);
            receipt.receivedAt = dateText(m_session.today());
            receipt.handler = responsible;
            receipt.remark = reReceivedRemark();
            // The material comes back as a new receipt dated today and marked with the re-received
            // remark.
            out.receiptKey = receiveIntoStock(db, receipt, m_session.today(), ReceiptNumber::General);
        }
        // The link is dropped and the row deleted whether or not material was used.
        unlinkIssue(db, kTable, key);
        db.deleteRow(kTable, key);
    });
    return out;
}

std::shared_ptr<PagedList> WorkRecordService::plantings() const
{
    requireRight(m_session, Right::ProductionManagement);
    // Each list builds its PagedList only after the right check passes.
    return std::make_shared<PagedList>(*m_session.db, plantingQuery());
}

std::shared_ptr<PagedList> WorkRecordService::works(const QString& land) const
{
    requireRight(m_session, Right::ProductionManagement);
    return std::make_shared<PagedList>(*m_session.db, workQuery(land));
}

std::shared_ptr<PagedList> WorkRecordService::materials() const
{
    requireRight(m_session, Right::ProductionManagement);
    return std::make_shared<PagedList>(*m_session.db, materialQuery());
}

}  // namespace arv
