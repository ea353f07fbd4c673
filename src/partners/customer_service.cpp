/*
 * Holds the kh customer table's column list, builds the paged list queries for customers and for a
 * customer's sales in xs, and reads the distinct type lists from dwlx and khlx. It also checks and
 * writes customers. Every method that touches the database first calls requireRight for the
 * Customers right. Filters use bound parameters. Each write runs in one transaction.
 * CustomerInput::values pairs columns() with the input's fields by position and trims each value.
 */
#include "partners/customer_service.h"

#include "data/errors.h"
#include "data/session.h"

namespace arv {

namespace {

// True when each character is an ASCII digit or in extra; empty text passes. For example,
// "010-123" passes with "-" as extra.
bool allOf(const QString& text, const QString& extra)
{
    for (const QChar c : text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !extra.contains(c)) return false;
    return true;
}

ListField textField(const QString& table, const QString& column)
{
    // QQ is always quoted; the other names fold to themselves.
    const QString ident = column == QLatin1String("QQ") ? QStringLiteral("\"QQ\"") : column;
    // The expression is qualified by table, for example kh."QQ" or kh.姓名.
    return {column, table + QLatin1Char('.') + ident, {}, ListFieldKind::Text, true};
}

ListField keyField(const QString& table)
{
    return {QStringLiteral("rid"), table + QStringLiteral(".rid"), {}, ListFieldKind::Number, false};
}

}  // namespace

ColumnValues CustomerInput::values() const
{
    const QStringList& c = CustomerService::columns();
    // The order must match columns() index for index: values pairs by position, so QQ at index 10
    // takes qq.
    const QStringList v{name, sex, age, post, company, wants, phone, mobile, address,
                        customerType, qq, unitType, email, postcode, hobby};
    ColumnValues out;
    for (int i = 0; i < c.size(); ++i) out.append({c.at(i), v.at(i).trimmed()});
    return out;
}

const QStringList& CustomerService::columns()
{
    // A single static list, shared by the customer query, the screen's grid and inputs, and the
    // empty print-out.
    static const QStringList c{
        QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("年龄"), QStringLiteral("职务"),
        QStringLiteral("单位"), QStringLiteral("求购信息"), QStringLiteral("电话"), QStringLiteral("手机"),
        QStringLiteral("地址"), QStringLiteral("客户类型"), QStringLiteral("QQ"), QStringLiteral("单位类型"),
        QStringLiteral("电子邮件"), QStringLiteral("邮编"), QStringLiteral("爱好")};
    return c;
}

ListQuery CustomerService::customerQuery(const CustomerFilter& filter)
{
    ListQuery q;
    q.from = QStringLiteral("kh");
    for (const QString& c : columns()) q.fields.append(textField(q.from, c));
    // rid is appended last and named as the key, so the grid can report the key of the current
    // row.
    q.fields.append(keyField(q.from));
    q.keyField = QStringLiteral("rid");
    // An empty value matches only empty columns (stored texts are trimmed;
    // a missing value counts as empty).
    const QString unit = QStringLiteral("COALESCE(kh.单位类型, '') = ?");
    const QString type = QStringLiteral("COALESCE(kh.客户类型, '') = ?");
    switch (filter.by) {
    // No where clause: every customer is listed.
    case CustomerFilter::By::All:
        break;
    case CustomerFilter::By::UnitType:
        q.where = unit;
        q.params = {filter.unitType};
        break;
    case CustomerFilter::By::CustomerType:
        q.where = type;
        q.params = {filter.customerType};
        break;
    case CustomerFilter::By::Both:
        // Example: unit "X" and type "" match rows with 单位类型 X and an empty or NULL 客户类型.
        q.where = unit + QStringLiteral(" AND ") + type;
        q.params = {filter.unitType, filter.customerType};
        break;
    }
    return q;
}

ListQuery CustomerService::salesQuery(const QString& name, const QString& customerType)
{
    ListQuery q;
    q.from = QStringLiteral("xs");
    const auto number = [](const QString& c) {
        return ListField{c, QStringLiteral("xs.") + c, {}, ListFieldKind::Number, true};
    };
    const auto date = [](const QString& c) {
        // Dates are shown as a 19-character varchar cast; the third member keeps the plain column.
        return ListField{c, QStringLiteral("CAST(xs.%1 AS varchar(19))").arg(c), QStringLiteral("xs.") + c,
                         ListFieldKind::Date, true};
    };
    for (const char* c : {"出库单号", "客户名称", "商品名称"}) q.fields.append(textField(q.from, QString::fromUtf8(c)));
    q.fields.append(number(QStringLiteral("数量")));
    q.fields.append(textField(q.from, QStringLiteral("单位")));
    q.fields.append(number(QStringLiteral("单价")));
    q.fields.append(number(QStringLiteral("金额")));
    for (const char* c : {"规格", "等级", "经办人"}) q.fields.append(textField(q.from, QString::fromUtf8(c)));
    q.fields.append(date(QStringLiteral("日期")));
    for (const char* c : {"客户类型", "结款情况"}) q.fields.append(textField(q.from, QString::fromUtf8(c)));
    q.fields.append(number(QStringLiteral("未结金额")));
    for (const char* c : {"种植单位", "产地"}) q.fields.append(textField(q.from, QString::fromUtf8(c)));
    q.fields.append(date(QStringLiteral("种植时间")));
    q.fields.append(keyField(q.from));
    q.keyField = QStringLiteral("rid");
    // Only sales whose customer name and customer type both equal the given texts; blank matches
    // empty or NULL.
    q.where = QStringLiteral("COALESCE(xs.客户名称, '') = ? AND COALESCE(xs.客户类型, '') = ?");
    q.params = {name, customerType};
    return q;
}

QString CustomerService::rangeText(const QString& unitTypeQuery, const QString& customerTypeQuery)
{
    const QString unit = unitTypeQuery.trimmed();
    const QString type = customerTypeQuery.trimmed();
    if (unit.isEmpty() && type.isEmpty()) return QStringLiteral("所有客户");
    // Example: unit "A" with a blank type gives "单位类型：A".
    if (type.isEmpty()) return QStringLiteral("单位类型：") + unit;
    if (unit.isEmpty()) return QStringLiteral("客户类型：") + type;
    return QStringLiteral("单位类型：") + unit + QStringLiteral("    客户类型：") + type;
}

void CustomerService::requireRight() const { arv::requireRight(m_session, Right::Customers); }

std::shared_ptr<PagedList> CustomerService::customers(const CustomerFilter& filter) const
{
    requireRight();
    return std::make_shared<PagedList>(*m_session.db, customerQuery(filter));
}

std::shared_ptr<PagedList> CustomerService::sales(const QString& name, const QString& customerType) const
{
    requireRight();
    return std::make_shared<PagedList>(*m_session.db, salesQuery(name, customerType));
}

QStringList CustomerService::distinct(const QString& table, const QString& column) const
{
    requireRight();
    // Table and column are compiled in, never the user's.
    const RowSet rs = m_session.db->select(
        QStringLiteral("SELECT %2 FROM %1 WHERE %2 <> '' GROUP BY %2 ORDER BY min(rid)").arg(table, column));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString();
    return out;
}

QStringList CustomerService::unitTypes() const { return distinct(QStringLiteral("dwlx"), QStringLiteral("单位类型")); }

QStringList CustomerService::customerTypes() const
{
    return distinct(QStringLiteral("khlx"), QStringLiteral("客户类型"));
}

void CustomerService::check(const CustomerInput& input, const QString& missingMessage)
{
    // Name and customer type are required. The message differs between add and modify.
    if (input.name.trimmed().isEmpty() || input.customerType.trimmed().isEmpty()) throw Refused(missingMessage);
    // The screen's inputs take only these characters; pasted or scripted text is held to the same.
    if (input.sex.trimmed().size() > 2) throw Refused(sexMessage());
    const QString age = input.age.trimmed();
    // Age is at most three digits; an empty age passes.
    if (age.size() > 3 || !allOf(age, {})) throw Refused(ageMessage());
    if (!allOf(input.postcode.trimmed(), {})) throw Refused(digitsMessage(QStringLiteral("邮编")));
    if (!allOf(input.mobile.trimmed(), {})) throw Refused(digitsMessage(QStringLiteral("手机")));
    // The phone may hold digits and hyphens only.
    if (!allOf(input.phone.trimmed(), QStringLiteral("-"))) throw Refused(phoneMessage());
}

qint64 CustomerService::add(const CustomerInput& input)
{
    requireRight();
    check(input, missingInputMessage());
    Db& db = *m_session.db;
    qint64 key = -1;
    // The key of the inserted row is returned.
    db.transaction([&] { key = db.insert(QStringLiteral("kh"), input.values()); });
    return key;
}

void CustomerService::modify(qint64 key, const CustomerInput& input)
{
    requireRight();
    // -1 is the screen's key for no chosen row.
    if (key < 0) throw Refused(noSelectionMessage());
    check(input, noSelectionMessage());
    Db& db = *m_session.db;
    db.transaction([&] { db.updateRow(QStringLiteral("kh"), key, input.values()); });
}

void CustomerService::remove(qint64 key)
{
    requireRight();
    if (key < 0) throw Refused(noRecordMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        // The row is read again inside the transaction. A vanished row is refused as gone, and a
        // row with a blank name as no record.
        const RowSet row = db.select(QStringLiteral("SELECT 姓名 FROM kh WHERE rid = ?"), {key});
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        if (row.value(0, 0).toString().trimmed().isEmpty()) throw Refused(noRecordMessage());
        db.deleteRow(QStringLiteral("kh"), key);
    });
}

}  // namespace arv
