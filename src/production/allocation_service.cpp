/*
 * Keeps the tdfp allocation table for the 指定责任人 screen: static builders describe the td, employee
 * and tdfp lists for PagedList, and assign and remove change tdfp inside transactions. Every
 * instance method checks the production data right before anything else. assign copies the land
 * row's 所属单位, 土地编号 and 面积 and the employee's name into the new tdfp row, so those values are
 * stored in tdfp itself.
 */
#include "production/allocation_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/list_fields.h"
#include "data/rights.h"
#include "personnel/staff_directory.h"

namespace arv {

namespace {

// Every allocation takes this lock: the "already allocated" check and the
// insert are then one step across clients.
const QString kLockDetail = QStringLiteral("tdfp");

// Builds a number column that serves as a list's keyField, here rid in both td and tdfp.
ListField key(const QString& name, const QString& select) { return {name, select, {}, ListFieldKind::Number, false}; }

}  // namespace

QString AllocationService::allocatedMessage() { return QStringLiteral("此土地已经分配！\n请不要重复分配！"); }
QString AllocationService::noRowMessage() { return QStringLiteral("已经没有记录了！"); }
QString AllocationService::chooseLandMessage() { return QStringLiteral("请选择土地/单株编号！"); }
QString AllocationService::chooseEmployeeMessage() { return QStringLiteral("请选择职工！"); }

ListQuery AllocationService::landQuery()
{
    ListQuery q;
    q.from = QStringLiteral("td");
    q.fields = {textField(QStringLiteral("所属单位")), textField(QStringLiteral("土地编号")), numberField(QStringLiteral("面积")),
                textField(QStringLiteral("土壤性质")), key(QStringLiteral("rid"), QStringLiteral("rid"))};
    q.keyField = QStringLiteral("rid");
    return q;
}

ListQuery AllocationService::employeeQuery() { return staff::namedEmployeeListQuery(); }

ListQuery AllocationService::allocationQuery()
{
    ListQuery q;
    q.from = QStringLiteral("tdfp");
    q.fields = {textField(QStringLiteral("所属单位")), textField(QStringLiteral("土地编号")), numberField(QStringLiteral("面积")),
                numberField(QStringLiteral("职工编号")), textField(QStringLiteral("姓名")),
                key(QStringLiteral("rid"), QStringLiteral("rid"))};
    q.keyField = QStringLiteral("rid");
    return q;
}

qint64 AllocationService::assign(qint64 landKey, qint64 employeeId)
{
    requireRight(m_session, Right::ProductionData);
    // Negative keys are refused before the transaction; the screen passes its grids' current keys
    // here unchanged.
    if (landKey < 0) throw Refused(chooseLandMessage());
    if (employeeId < 0) throw Refused(chooseEmployeeMessage());
    Db& db = *m_session.db;
    qint64 out = -1;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(kLockDetail));
        const RowSet land =
            db.select(QStringLiteral("SELECT 所属单位, 土地编号, 面积 FROM td WHERE rid = ?"), {landKey});
        if (land.isEmpty()) throw Refused(rowGoneMessage());
        const QString name = staff::employeeName(db, employeeId);
        if (name.isEmpty()) throw Refused(rowGoneMessage());
        const QString unit = land.value(0, 0).toString().trimmed();
        const QString plot = land.value(0, 1).toString().trimmed();
        // Taken is judged by the trimmed unit and number, not by rid: two td rows with the same
        // 所属单位 and 土地编号 share one allocation, so the second assign is refused with
        // allocatedMessage.
        const QVariant taken = db.scalar(
            QStringLiteral("SELECT count(*) FROM tdfp WHERE 土地编号 = ? AND 所属单位 = ?"), {plot, unit});
        if (taken.toLongLong() > 0) throw Refused(allocatedMessage());
        // A null 面积 is stored as an empty QVariant; otherwise the area is copied as read.
        out = db.insert(QStringLiteral("tdfp"), {{QStringLiteral("所属单位"), unit},
                                                 {QStringLiteral("土地编号"), plot},
                                                 {QStringLiteral("面积"), land.value(0, 2).isNull() ? QVariant() : land.value(0, 2)},
                                                 {QStringLiteral("职工编号"), employeeId},
                                                 {QStringLiteral("姓名"), name}});
    });
    return out;
}

void AllocationService::remove(qint64 allocationKey)
{
    requireRight(m_session, Right::ProductionData);
    if (allocationKey < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        // An invalid result is refused as a vanished row and a blank 土地编号 with noRowMessage, both
        // before the row is deleted by rid.
        const QVariant number =
            db.scalar(QStringLiteral("SELECT 土地编号 FROM tdfp WHERE rid = ?"), {allocationKey});
        if (!number.isValid()) throw Refused(rowGoneMessage());
        if (number.toString().trimmed().isEmpty()) throw Refused(noRowMessage());
        db.deleteRow(QStringLiteral("tdfp"), allocationKey);
    });
}

std::shared_ptr<PagedList> AllocationService::lands() const
{
    // The right is checked when the list is built, before PagedList reads anything.
    requireRight(m_session, Right::ProductionData);
    return std::make_shared<PagedList>(*m_session.db, landQuery());
}

std::shared_ptr<PagedList> AllocationService::employees() const
{
    requireRight(m_session, Right::ProductionData);
    return std::make_shared<PagedList>(*m_session.db, employeeQuery());
}

std::shared_ptr<PagedList> AllocationService::allocations() const
{
    requireRight(m_session, Right::ProductionData);
    return std::make_shared<PagedList>(*m_session.db, allocationQuery());
}

}  // namespace arv
