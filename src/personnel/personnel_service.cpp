#include "personnel/personnel_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/password.h"
#include "data/session.h"
#include "personnel/salary_columns.h"

namespace arv {

namespace {

const QString kEmployeeSelect = QStringLiteral(
    "SELECT \"ID\", 姓名, 性别, 出生年月, 所属类型, 所属单位, 所属部门, 职务, 职称, 学历, 身份证 FROM zgxx");

QStringList firstColumn(const RowSet& rs, bool distinct)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) {
        const QString v = rs.value(r, 0).toString().trimmed();
        if (!distinct || !out.contains(v)) out << v;
    }
    return out;
}

ColumnValues typedFields(const EmployeeInput& in)
{
    return {{QStringLiteral("姓名"), in.name},     {QStringLiteral("性别"), in.sex},
            {QStringLiteral("出生年月"), in.birth}, {QStringLiteral("职务"), in.post},
            {QStringLiteral("职称"), in.title},     {QStringLiteral("学历"), in.education},
            {QStringLiteral("身份证"), in.idCard}};
}

ColumnValues placeFields(const StaffPlace& p)
{
    return {{QStringLiteral("所属类型"), p.type},
            {QStringLiteral("所属单位"), p.unit},
            {QStringLiteral("所属部门"), p.department}};
}

}  // namespace

PersonnelService::PersonnelService(Session& session) : m_session(session) {}

QStringList PersonnelService::listColumns()
{
    return {QStringLiteral("ID"),   QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("出生年月"),
            QStringLiteral("所属类型"), QStringLiteral("所属单位"), QStringLiteral("所属部门"), QStringLiteral("职务"),
            QStringLiteral("职称"), QStringLiteral("学历"),     QStringLiteral("身份证")};
}

RowSet PersonnelService::employees() const
{
    return m_session.db->select(kEmployeeSelect + QStringLiteral(" ORDER BY \"ID\""));
}

RowSet PersonnelService::employees(const StaffPlace& place) const
{
    return m_session.db->select(kEmployeeSelect +
                                    QStringLiteral(" WHERE 所属类型 = ? AND 所属部门 = ? AND 所属单位 = ? ORDER BY \"ID\""),
                                {place.type, place.department, place.unit});
}

RowSet PersonnelService::employee(qint64 id) const
{
    return m_session.db->select(kEmployeeSelect + QStringLiteral(" WHERE \"ID\" = ?"), {id});
}

QStringList PersonnelService::unitPerDepartmentRow() const
{
    return firstColumn(m_session.db->select(QStringLiteral("SELECT 单位名称 FROM bm ORDER BY rid")), false);
}

QStringList PersonnelService::departmentsOf(const QString& unit) const
{
    return firstColumn(
        m_session.db->select(QStringLiteral("SELECT 部门名称 FROM bm WHERE 单位名称 = ? ORDER BY rid"), {unit}), true);
}

QStringList PersonnelService::staffTypes() const
{
    return firstColumn(m_session.db->select(QStringLiteral("SELECT 人员类型 FROM rylx ORDER BY rid")), false);
}

QStringList PersonnelService::distinctUnits() const
{
    return firstColumn(m_session.db->select(QStringLiteral("SELECT 单位名称 FROM bm ORDER BY rid")), true);
}

QStringList PersonnelService::distinctDepartments() const
{
    return firstColumn(m_session.db->select(QStringLiteral("SELECT 部门名称 FROM bm ORDER BY rid")), true);
}

QStringList PersonnelService::distinctStaffTypes() const
{
    return firstColumn(m_session.db->select(QStringLiteral("SELECT 人员类型 FROM rylx ORDER BY rid")), true);
}

void PersonnelService::requirePermission() const
{
    requireRight(m_session, Right::Personnel);
}

void PersonnelService::checkBirth(const QString& birth)
{
    // Only the length is checked; the input lets through nothing but digits and '-'.
    if (birth.trimmed().size() != 10) throw Refused(birthFormatMessage());
}

qint64 PersonnelService::salaryRowOf(const RowSet& employee) const
{
    // One salary row per employee: with two identical employees each keeps one.
    const QVariant rid = m_session.db->scalar(
        QStringLiteral("SELECT rid FROM gzxx WHERE 姓名 = ? AND 所属类型 = ? AND 所属单位 = ? AND 所属部门 = ? "
                       "ORDER BY rid LIMIT 1"),
        {employee.value(0, QStringLiteral("姓名")), employee.value(0, QStringLiteral("所属类型")),
         employee.value(0, QStringLiteral("所属单位")), employee.value(0, QStringLiteral("所属部门"))});
    return rid.isValid() ? rid.toLongLong() : -1;
}

qint64 PersonnelService::addEmployee(const StaffPlace& place, const EmployeeInput& input)
{
    requirePermission();
    if (input.name.trimmed().isEmpty() || place.type.trimmed().isEmpty() || place.department.trimmed().isEmpty())
        throw Refused(missingInputMessage());
    checkBirth(input.birth);

    Db& db = *m_session.db;
    qint64 id = -1;
    // Hashing takes a moment: do it before the write lock is taken.
    const QString password = hashPassword(m_session.deploy.initialPassword);
    db.transaction([&] {
        ColumnValues record = typedFields(input) + placeFields(place);
        record << qMakePair(QStringLiteral("密码"), QVariant(password));
        id = db.insert(QStringLiteral("zgxx"), record);

        ColumnValues pay{{QStringLiteral("姓名"), input.name}};
        pay += placeFields(place);
        for (const QString& c : salaryAmountColumns()) pay << qMakePair(c, QVariant(0.0));
        for (const QString& c : salaryResultColumns()) pay << qMakePair(c, QVariant(0.0));
        pay << qMakePair(QStringLiteral("发放工资时间"), QVariant(m_session.today()));
        db.insert(QStringLiteral("gzxx"), pay);
    });
    return id;
}

void PersonnelService::modifyEmployee(qint64 id, const EmployeeInput& input)
{
    requirePermission();
    checkBirth(input.birth);
    if (id < 0) return;

    Db& db = *m_session.db;
    db.transaction([&] {
        const RowSet current = employee(id);
        if (current.isEmpty()) throw Refused(rowGoneMessage());
        const qint64 salaryRow = salaryRowOf(current);
        db.updateRow(QStringLiteral("zgxx"), id, typedFields(input));
        if (salaryRow >= 0) db.updateRow(QStringLiteral("gzxx"), salaryRow, {{QStringLiteral("姓名"), input.name}});
    });
}

void PersonnelService::transferEmployee(qint64 id, const StaffPlace& to)
{
    requirePermission();
    if (id < 0) throw Refused(noSelectionMessage());

    Db& db = *m_session.db;
    db.transaction([&] {
        const RowSet current = employee(id);
        if (current.isEmpty()) throw Refused(rowGoneMessage());
        const qint64 salaryRow = salaryRowOf(current);
        db.updateRow(QStringLiteral("zgxx"), id, placeFields(to));
        if (salaryRow >= 0) db.updateRow(QStringLiteral("gzxx"), salaryRow, placeFields(to));
    });
}

void PersonnelService::deleteEmployee(qint64 id)
{
    requirePermission();
    Db& db = *m_session.db;
    db.transaction([&] {
        // Two clients deleting at once must not both pass the last-employee check.
        db.lock(Lock::BaseData, QStringLiteral("zgxx"));
        const qint64 employees = db.scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toLongLong();
        const qint64 salaries = db.scalar(QStringLiteral("SELECT count(*) FROM gzxx")).toLongLong();
        if (salaries == 1 || employees <= 1) throw Refused(lastEmployeeMessage());
        if (id < 0) return;

        const RowSet current = employee(id);
        if (current.isEmpty()) throw Refused(rowGoneMessage());
        const qint64 salaryRow = salaryRowOf(current);
        if (salaryRow >= 0) db.deleteRow(QStringLiteral("gzxx"), salaryRow);
        db.deleteRow(QStringLiteral("zgxx"), id);
    });
}

}  // namespace arv
