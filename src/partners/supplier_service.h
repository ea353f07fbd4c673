#pragma once
#include <memory>
#include <QString>
#include <QStringList>

#include "data/paged_list.h"
#include "data/session.h"

namespace arv {

// The nine inputs of the supplier screen, as typed.
struct SupplierInput {
    QString name;         // 名称
    QString address;      // 地址
    QString contact;      // 联系人
    QString phone;        // 电话
    QString fax;          // 传真
    QString postcode;     // 邮编
    QString bank;         // 开户银行
    QString bankAccount;  // 银行账号
    QString remark;       // 备注
};

// The suppliers' address book (table gys). Names need not be unique; every
// action addresses one row by its key. All actions need the customer
// relations permission. Receipts that name a supplier are never touched.
class SupplierService {
public:
    explicit SupplierService(Session& session) : m_session(session) {}

    static QString newSupplierMessage();  // "请输入新供应商信息！"
    static QString chooseMessage();       // "请选择供应商信息！"
    static QString emptyMessage();        // "数据为空！"
    // The columns in table order.
    static const QStringList& columns();

    // Every supplier in table order, with its key rid.
    static ListQuery listQuery();
    // The supplier list (customer relations right).
    std::shared_ptr<PagedList> suppliers() const;
    // The nine columns of the row with this key (an empty input when it is gone).
    SupplierInput row(qint64 key) const;

    // 添加: refused when the name is empty or equals the name of the row
    // with selectedKey (-1: none selected); returns the new row's key.
    qint64 add(const SupplierInput& input, qint64 selectedKey);
    // 修改 the row with this key.
    void modify(qint64 key, const SupplierInput& input);
    // 删除 the row with this key, without a question.
    void remove(qint64 key);

private:
    Session& m_session;
};

}  // namespace arv
