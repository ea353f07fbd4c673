/*
 * Carries out the supplier actions on table gys. Each action first checks the customer right and
 * then reads or writes a single row addressed by rid. Writes run inside db.transaction, and each
 * refusal is thrown as Refused. valuesOf maps the nine inputs onto the columns by position. The
 * list query pairs those columns with the rid key.
 */
#include "partners/supplier_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"

namespace arv {

namespace {

const QString kTable = QStringLiteral("gys");

// The values are passed as typed, without trimming, in the order of columns().
ColumnValues valuesOf(const SupplierInput& in)
{
    const QStringList& c = SupplierService::columns();
    return {{c[0], in.name},    {c[1], in.address},  {c[2], in.contact},
            {c[3], in.phone},   {c[4], in.fax},      {c[5], in.postcode},
            {c[6], in.bank},    {c[7], in.bankAccount}, {c[8], in.remark}};
}

}  // namespace

QString SupplierService::newSupplierMessage() { return QStringLiteral("请输入新供应商信息！"); }
QString SupplierService::chooseMessage() { return QStringLiteral("请选择供应商信息！"); }
QString SupplierService::emptyMessage() { return QStringLiteral("数据为空！"); }

const QStringList& SupplierService::columns()
{
    static const QStringList c = {QStringLiteral("名称"),     QStringLiteral("地址"),     QStringLiteral("联系人"),
                                  QStringLiteral("电话"),     QStringLiteral("传真"),     QStringLiteral("邮编"),
                                  QStringLiteral("开户银行"), QStringLiteral("银行账号"), QStringLiteral("备注")};
    return c;
}

ListQuery SupplierService::listQuery()
{
    ListQuery q;
    q.from = kTable;
    for (const QString& c : columns()) q.fields.append({c, c, {}, ListFieldKind::Text, true});
    // rid comes last as a numeric field and is made the key field; the screen reads it back as
    // each row's key.
    q.fields.append({QStringLiteral("rid"), QStringLiteral("rid"), {}, ListFieldKind::Number, false});
    q.keyField = QStringLiteral("rid");
    return q;
}

std::shared_ptr<PagedList> SupplierService::suppliers() const
{
    requireRight(m_session, Right::Customers);
    return std::make_shared<PagedList>(*m_session.db, listQuery());
}

SupplierInput SupplierService::row(qint64 key) const
{
    requireRight(m_session, Right::Customers);
    const RowSet rs = m_session.db->select(
        QStringLiteral("SELECT %1 FROM gys WHERE rid = ?").arg(columns().join(QStringLiteral(", "))), {key});
    // A key that matches no row yields an input with every field empty.
    if (rs.isEmpty()) return {};
    const auto v = [&](int c) { return rs.value(0, c).toString().trimmed(); };
    return {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8)};
}

qint64 SupplierService::add(const SupplierInput& input, qint64 selectedKey)
{
    requireRight(m_session, Right::Customers);
    const QString name = input.name.trimmed();
    // The name is trimmed first, so a name made only of blanks is refused.
    if (name.isEmpty()) throw Refused(newSupplierMessage());
    Db& db = *m_session.db;
    qint64 key = -1;
    db.transaction([&] {
        // The selected row unchanged is not a new supplier.
        if (selectedKey >= 0) {
            // For example, with row 7 named "甲" selected and "甲 " typed, the add is refused. Once
            // the name is changed to "乙", a new row is inserted, even if every other field still
            // comes from row 7. When the selected row is gone, the scalar is invalid and nothing
            // is refused.
            const QVariant selected = db.scalar(QStringLiteral("SELECT 名称 FROM gys WHERE rid = ?"), {selectedKey});
            if (selected.isValid() && selected.toString().trimmed() == name) throw Refused(newSupplierMessage());
        }
        key = db.insert(kTable, valuesOf(input));
    });
    return key;
}

void SupplierService::modify(qint64 key, const SupplierInput& input)
{
    requireRight(m_session, Right::Customers);
    // An empty name and a missing key both get the same choose message.
    if (input.name.trimmed().isEmpty() || key < 0) throw Refused(chooseMessage());
    Db& db = *m_session.db;
    db.transaction([&] { db.updateRow(kTable, key, valuesOf(input)); });
}

void SupplierService::remove(qint64 key)
{
    requireRight(m_session, Right::Customers);
    if (key < 0) throw Refused(emptyMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        const QVariant name = db.scalar(QStringLiteral("SELECT 名称 FROM gys WHERE rid = ?"), {key});
        // A row already deleted gets the row-gone refusal; a row with a blank name gets
        // emptyMessage and is not deleted.
        if (!name.isValid()) throw Refused(rowGoneMessage());
        if (name.toString().trimmed().isEmpty()) throw Refused(emptyMessage());
        db.deleteRow(kTable, key);
    });
}

}  // namespace arv
