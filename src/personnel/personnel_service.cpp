/*
 * Reads and writes employee rows in zgxx and keeps each employee's salary row in gzxx in step with
 * them. The two rows are linked by name, type, unit and department, not by a key. Reads need the
 * personnel or the funds permission. Each write needs the personnel right, validates its input
 * first and then runs as one db.transaction. Add, transfer and delete take a write lock before
 * checking other rows, so their checks and writes see the same data. Refusals are thrown as
 * Refused carrying the class's message texts.
 */
#include "personnel/personnel_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/password.h"
#include "data/session.h"
#include "personnel/salary_columns.h"

namespace arv {

namespace {

// The eleven columns every employee read returns, in the same order as listColumns; the password
// column is not among them.
const QString kEmployeeSelect = QStringLiteral(
    "SELECT \"ID\", 姓名, 性别, 出生年月, 所属类型, 所属单位, 所属部门, 职务, 职称, 学历, 身份证 FROM zgxx");

// Takes column 0 of each row, trimmed. With distinct, a value already collected is skipped, so the
// first occurrence keeps its place. Rows "A", "B ", "A" give A, B, A, or A, B when distinct. An
// empty RowSet gives an empty list.
QStringList firstColumn(const RowSet& rs, bool distinct)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) {
        const QString v = rs.value(r, 0).toString().trimmed();
        if (!distinct || !out.contains(v)) out << v;
    }
    return out;
}

// Maps the seven typed fields to their zgxx columns; modifyEmployee writes only these, so a change
// of place has to go through transferEmployee.
ColumnValues typedFields(const EmployeeInput& in)
{
    return {{QStringLiteral("姓名"), in.name},     {QStringLiteral("性别"), in.sex},
            {QStringLiteral("出生年月"), in.birth}, {QStringLiteral("职务"), in.post},
            {QStringLiteral("职称"), in.title},     {QStringLiteral("学历"), in.education},
            {QStringLiteral("身份证"), in.idCard}};
}

// The three place columns exist in both zgxx and gzxx; writing the same values to both is what
// lets salaryRowOf find the salary row again.
ColumnValues placeFields(const StaffPlace& p)
{
    return {{QStringLiteral("所属类型"), p.type},
            {QStringLiteral("所属单位"), p.unit},
            {QStringLiteral("所属部门"), p.department}};
}

}  // namespace

PersonnelService::PersonnelService(Session& session) : m_session(session) {}

QString PersonnelService::unknownPlaceMessage(const QString& unit, const QString& department)
{
    return QStringLiteral("单位“%1”中没有部门“%2”，请重新选择！").arg(unit, department);
}

QString PersonnelService::unknownTypeMessage(const QString& type)
{
    return QStringLiteral("人员类型“%1”不存在，请重新选择！").arg(type);
}

// Counts zgxx rows other than exceptEmployee whose unit and department match a bm row (other than
// exceptDepartmentRow) flagged 人员管理权限 = '是'; units compare with NULL as empty. Comparing the count
// with and without one employee shows whether he is the last holder: with employee 7 the only
// holder, the plain count is 1 and the count excluding 7 is 0.
qint64 PersonnelService::personnelHolders(Db& db, qint64 exceptEmployee, qint64 exceptDepartmentRow)
{
    // The login finds the flags by the employee's unit and department.
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM zgxx z WHERE z.\"ID\" <> ? AND EXISTS (SELECT 1 FROM bm b "
                               "WHERE b.rid <> ? AND b.人员管理权限 = '是' AND b.部门名称 = z.所属部门 "
                               "AND COALESCE(b.单位名称, '') = COALESCE(z.所属单位, ''))"),
                {exceptEmployee, exceptDepartmentRow})
        .toLongLong();
}

// Same order as kEmployeeSelect, so column i of a RowSet and list column i agree.
QStringList PersonnelService::listColumns()
{
    return {QStringLiteral("ID"),   QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("出生年月"),
            QStringLiteral("所属类型"), QStringLiteral("所属单位"), QStringLiteral("所属部门"), QStringLiteral("职务"),
            QStringLiteral("职称"), QStringLiteral("学历"),     QStringLiteral("身份证")};
}

RowSet PersonnelService::employees() const
{
    requireReadPermission();
    return m_session.db->select(kEmployeeSelect + QStringLiteral(" ORDER BY \"ID\""));
}

// The place is matched exactly as passed, untrimmed, whereas checkPlace trims before looking up.
RowSet PersonnelService::employees(const StaffPlace& place) const
{
    requireReadPermission();
    return m_session.db->select(kEmployeeSelect +
                                    QStringLiteral(" WHERE 所属类型 = ? AND 所属部门 = ? AND 所属单位 = ? ORDER BY \"ID\""),
                                {place.type, place.department, place.unit});
}

// ID is the key and the initial ascending order; every other column reads zgxx.<column> as text.
// The placeholders bind in type, department, unit order; without a place the query has no where
// clause.
ListQuery PersonnelService::employeeList(const std::optional<StaffPlace>& place) const
{
    requireReadPermission();
    ListQuery q;
    q.from = QStringLiteral("zgxx");
    for (const QString& c : listColumns()) {
        if (c == QStringLiteral("ID")) q.fields << ListField{c, QStringLiteral("zgxx.\"ID\""), {}, ListFieldKind::Number, false};
        else q.fields << ListField{c, QStringLiteral("zgxx.") + c, {}, ListFieldKind::Text, true};
    }
    q.keyField = QStringLiteral("ID");
    q.order = {{QStringLiteral("ID"), true}};
    if (place) {
        q.where = QStringLiteral("zgxx.所属类型 = ? AND zgxx.所属部门 = ? AND zgxx.所属单位 = ?");
        q.params = {place->type, place->department, place->unit};
    }
    return q;
}

// An id with no row gives an empty RowSet, which modify, transfer and delete turn into the
// row-gone refusal.
RowSet PersonnelService::employee(qint64 id) const
{
    requireReadPermission();
    return m_session.db->select(kEmployeeSelect + QStringLiteral(" WHERE \"ID\" = ?"), {id});
}

// Not distinct, so entry i stands for bm row i in rid order, and a unit with three department rows
// appears three times.
QStringList PersonnelService::unitPerDepartmentRow() const
{
    return firstColumn(m_session.db->select(QStringLiteral("SELECT 单位名称 FROM bm ORDER BY rid")), false);
}

// Distinct, so a department name repeated among this unit's bm rows appears once.
QStringList PersonnelService::departmentsOf(const QString& unit) const
{
    return firstColumn(
        m_session.db->select(QStringLiteral("SELECT 部门名称 FROM bm WHERE 单位名称 = ? ORDER BY rid"), {unit}), true);
}

QStringList PersonnelService::staffTypes() const
{
    return firstColumn(m_session.db->select(QStringLiteral("SELECT 人员类型 FROM rylx ORDER BY rid")), false);
}

// The same reads as the filter lists, but each value is kept once in first-seen order.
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

void PersonnelService::requireReadPermission() const
{
    // Either right is enough to read; the writes go through requirePermission, which needs the
    // personnel right.
    if (!m_session.permissions.personnel && !m_session.permissions.funds) throw Refused(noReadPermissionMessage());
}

void PersonnelService::checkBirth(const QString& birth)
{
    // Ten characters of digits and '-': the rule of the input, kept here for
    // pasted or programmatic text.
    const QString b = birth.trimmed();
    // Only length and character set are checked: "2015-01-01" passes, while "2015/01/01" and
    // "20150101" fail.
    if (b.size() != 10) throw Refused(birthFormatMessage());
    for (const QChar c : b)
        if (!(c >= u'0' && c <= u'9') && c != u'-') throw Refused(birthFormatMessage());
}

void PersonnelService::checkIdCard(const QString& idCard)
{
    // Empty, 15 digits, or 17 digits and a check character (digit or X).
    const QString id = idCard.trimmed();
    // An empty or all-space number is accepted as no number.
    if (id.isEmpty()) return;
    if (id.size() != 15 && id.size() != 18) throw Refused(idCardMessage());
    for (int i = 0; i < id.size(); ++i) {
        const QChar c = id[i];
        const bool digit = c >= u'0' && c <= u'9';
        // 'X' or 'x' counts only as the eighteenth character, so a 15-character number must be all
        // digits.
        const bool check = i == 17 && (c == u'X' || c == u'x');
        if (!digit && !check) throw Refused(idCardMessage());
    }
}

void PersonnelService::checkPlace(const StaffPlace& place) const
{
    Db& db = *m_session.db;
    const QString unit = place.unit.trimmed();
    const QString department = place.department.trimmed();
    const QString type = place.type.trimmed();
    // Unit, department and type are trimmed before lookup, so surrounding spaces do not make an
    // existing place fail.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM bm WHERE 单位名称 = ? AND 部门名称 = ?"), {unit, department})
            .toLongLong() == 0)
        throw Refused(unknownPlaceMessage(unit, department));
    if (db.scalar(QStringLiteral("SELECT count(*) FROM rylx WHERE 人员类型 = ?"), {type}).toLongLong() == 0)
        throw Refused(unknownTypeMessage(type));
}

qint64 PersonnelService::salaryRowOf(const RowSet& employee) const
{
    // One salary row per employee: with two identical employees each keeps one.
    const QVariant rid = m_session.db->scalar(
        QStringLiteral("SELECT rid FROM gzxx WHERE 姓名 = ? AND 所属类型 = ? AND 所属单位 = ? AND 所属部门 = ? "
                       "ORDER BY rid LIMIT 1"),
        {employee.value(0, QStringLiteral("姓名")), employee.value(0, QStringLiteral("所属类型")),
         employee.value(0, QStringLiteral("所属单位")), employee.value(0, QStringLiteral("所属部门"))});
    // scalar gives an invalid QVariant when no gzxx row matches; this is reported as -1 so that
    // callers skip the salary update or delete.
    return rid.isValid() ? rid.toLongLong() : -1;
}

qint64 PersonnelService::addEmployee(const StaffPlace& place, const EmployeeInput& input)
{
    requirePermission();
    // A blank name, type or department is reported before a blank unit, which has its own message.
    if (input.name.trimmed().isEmpty() || place.type.trimmed().isEmpty() || place.department.trimmed().isEmpty())
        throw Refused(missingInputMessage());
    if (place.unit.trimmed().isEmpty()) throw Refused(unitMissingMessage());
    // The format checks run before any database access, so a bad birth date or ID number opens no
    // transaction.
    checkBirth(input.birth);
    checkIdCard(input.idCard);

    Db& db = *m_session.db;
    qint64 id = -1;
    // Hashing takes a moment: do it before the write lock is taken.
    const QString password = hashPassword(m_session.deploy.initialPassword);
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::Personnel);
        // The place is checked after the lock is taken and in the same transaction as the two
        // inserts.
        checkPlace(place);
        ColumnValues record = typedFields(input) + placeFields(place);
        record << qMakePair(QStringLiteral("密码"), QVariant(password));
        id = db.insert(QStringLiteral("zgxx"), record);

        // The salary row copies the name and place written to zgxx, which is exactly what
        // salaryRowOf matches on; all thirteen amounts and the three results start at 0.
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
    checkIdCard(input.idCard);
    // Input is validated even without a selection, so format errors show first; with id < 0
    // nothing is written.
    if (id < 0) return;

    Db& db = *m_session.db;
    db.transaction([&] {
        const RowSet current = employee(id);
        if (current.isEmpty()) throw Refused(rowGoneMessage());
        // Looked up from the row read before the update, that is by the old name; the salary row
        // is then renamed to input.name.
        const qint64 salaryRow = salaryRowOf(current);
        db.updateRow(QStringLiteral("zgxx"), id, typedFields(input));
        if (salaryRow >= 0) db.updateRow(QStringLiteral("gzxx"), salaryRow, {{QStringLiteral("姓名"), input.name}});
    });
}

void PersonnelService::transferEmployee(qint64 id, const StaffPlace& to)
{
    requirePermission();
    // Selection, then blank fields, then the unit are checked before the transaction opens.
    if (id < 0) throw Refused(noSelectionMessage());
    if (to.department.trimmed().isEmpty() || to.type.trimmed().isEmpty()) throw Refused(missingInputMessage());
    if (to.unit.trimmed().isEmpty()) throw Refused(unitMissingMessage());

    Db& db = *m_session.db;
    db.transaction([&] {
        // Serialised with other transfers and deletes: the holder count holds.
        db.lock(Lock::BaseData, LockOn::Personnel);
        checkPlace(to);
        const RowSet current = employee(id);
        if (current.isEmpty()) throw Refused(rowGoneMessage());
        // If the destination's bm row grants the personnel right, the employee stays a holder and
        // the holder count does not matter.
        const bool grantsAfter =
            db.scalar(QStringLiteral("SELECT count(*) FROM bm WHERE 单位名称 = ? AND 部门名称 = ? AND 人员管理权限 = '是'"),
                      {to.unit.trimmed(), to.department.trimmed()})
                .toLongLong() > 0;
        // Refused only when some holder exists now and none would remain without this employee;
        // with no holders at all, the move is allowed.
        if (!grantsAfter && personnelHolders(db) > 0 && personnelHolders(db, id) == 0)
            throw Refused(lastPersonnelHolderMessage());
        // Found by the old place before either table is updated; both rows then receive the same
        // new place, which keeps them linked.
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
        db.lock(Lock::BaseData, LockOn::table(QStringLiteral("zgxx")));
        const qint64 employees = db.scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toLongLong();
        const qint64 salaries = db.scalar(QStringLiteral("SELECT count(*) FROM gzxx")).toLongLong();
        // Refused while zgxx has at most one row or gzxx exactly one; this is checked before the
        // selection, so the last-employee message takes precedence.
        if (salaries == 1 || employees <= 1) throw Refused(lastEmployeeMessage());
        if (id < 0) throw Refused(noSelectionMessage());

        const RowSet current = employee(id);
        if (current.isEmpty()) throw Refused(rowGoneMessage());
        // Same last-holder rule as for a transfer, with no destination that could keep the right.
        if (personnelHolders(db) > 0 && personnelHolders(db, id) == 0) throw Refused(lastPersonnelHolderMessage());
        const qint64 salaryRow = salaryRowOf(current);
        // The salary row goes first; both deletes share the transaction, so a failure leaves both
        // rows in place.
        if (salaryRow >= 0) db.deleteRow(QStringLiteral("gzxx"), salaryRow);
        db.deleteRow(QStringLiteral("zgxx"), id);
    });
}

std::shared_ptr<PagedList> PersonnelService::employeePages(const std::optional<StaffPlace>& place) const
{
    return std::make_shared<PagedList>(*m_session.db, employeeList(place));  // employeeList checks the right
}

}  // namespace arv
