#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "data/db.h"
#include "data/paged_list.h"
#include "data/rights.h"
#include "data/row_set.h"

namespace arv {

struct Session;

// The fifteen fields of a customer (kh), as typed.
struct CustomerInput {
    QString name;          // 姓名
    QString sex;           // 性别, at most 2 characters
    QString age;           // 年龄, at most 3 digits
    QString post;          // 职务
    QString company;       // 单位
    QString wants;         // 求购信息
    QString phone;         // 电话: digits and "-"
    QString mobile;        // 手机: digits
    QString address;       // 地址
    QString customerType;  // 客户类型
    QString qq;            // QQ
    QString unitType;      // 单位类型
    QString email;         // 电子邮件
    QString postcode;      // 邮编: digits
    QString hobby;         // 爱好

    // Column → value in table order, blanks around each value removed.
    ColumnValues values() const;
};

// Which customers the list holds.
struct CustomerFilter {
    enum class By { All, UnitType, CustomerType, Both };
    By by = By::All;
    QString unitType;      // for UnitType and Both
    QString customerType;  // for CustomerType and Both
};

// Customers (kh) with their sales (xs). Names are not unique: every edit
// addresses the row the screen loaded, by its key. Each action is one
// transaction and needs the customer permission.
class CustomerService {
public:
    explicit CustomerService(Session& session) : m_session(session) {}

    static QString missingInputMessage() { return QStringLiteral("请输入客户信息！"); }
    static QString noSelectionMessage() { return QStringLiteral("请选择客户信息！"); }
    static QString noRecordMessage() { return QStringLiteral("已经没有记录了！"); }
    static QString sexMessage() { return QStringLiteral("“性别”最多 2 个字符！"); }
    static QString ageMessage() { return QStringLiteral("“年龄”只能是数字，最多 3 位！"); }
    static QString digitsMessage(const QString& label) { return QStringLiteral("“%1”只能是数字！").arg(label); }
    static QString phoneMessage() { return QStringLiteral("“固定电话”只能是数字和“-”！"); }

    // kh's columns in table order (the list shows them all).
    static const QStringList& columns();
    // The list of the customers the filter names, in table order; row key rid.
    static ListQuery customerQuery(const CustomerFilter& filter);
    // The sales made to a customer of this name and type, in table order; row key rid.
    static ListQuery salesQuery(const QString& name, const QString& customerType);
    // "报表范围：" text of the print-out from the two query values.
    static QString rangeText(const QString& unitTypeQuery, const QString& customerTypeQuery);

    std::shared_ptr<PagedList> customers(const CustomerFilter& filter) const;
    std::shared_ptr<PagedList> sales(const QString& name, const QString& customerType) const;
    // The distinct non-empty types, in table order of their first row.
    QStringList unitTypes() const;
    QStringList customerTypes() const;

    // Adds a customer; returns its key.
    qint64 add(const CustomerInput& input);
    // Writes the inputs into the customer with this key (none when key < 0).
    void modify(qint64 key, const CustomerInput& input);
    // Deletes the customer with this key; its sales stay.
    void remove(qint64 key);

private:
    void requireRight() const;
    QStringList distinct(const QString& table, const QString& column) const;
    // Name and customer type given, and the restricted fields hold what they may.
    static void check(const CustomerInput& input, const QString& missingMessage);

    Session& m_session;
};

}  // namespace arv
