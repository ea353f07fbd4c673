#pragma once
#include <memory>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "data/money.h"
#include "data/rights.h"
#include "data/paged_list.h"
#include "data/row_set.h"
#include "personnel/temp_wage_list.h"

namespace arv {

struct Session;

// The inputs of 记录 on either tab, as typed.
struct WageInput {
    QString workerNumber;  // 输入编号
    QString work;          // 工作
    QString amount;        // 数量 (piece-rate) or 时长 (time-rate)
    QString unitPrice;
    QString allowance;     // 补贴
    QString deduction;     // 扣款
    QString land;          // 土地
    QString weather;       // 天气 (time-rate only)
    QString remark;        // 备注
};

// The header of the wage screen for a typed worker number.
struct WageWorker {
    bool found = false;
    qint64 number = -1;
    QString name;
    QString sex;
    QString age;
};

// What 查询/结算 shows before it asks (its list: wageListQuery with
// WageFilter::unpaidIn).
struct PeriodTotal {
    int rows = 0;
    Fen totalFen = 0;
    QString statusLine;
};

// A settlement as booked: the total, the funds row and the slip's lines.
struct WageSettlement {
    WageKind kind = WageKind::Piece;
    WagePeriod period = WagePeriod::Day;
    QDate day;              // the picker's day
    QDateTime settledAt;
    int rows = 0;           // entries marked paid
    Fen totalFen = 0;
    qint64 fundsId = -1;    // zj.ID of the expense
    QString fundsRemark;
    // One line per group: 编号, 姓名, 性别, 年龄, then 工作 (piece-rate) or
    // 小时 and 单价 (time-rate), then 补贴, 扣款, 工资 (sums).
    RowSet groups;

    double total() const { return toYuan(totalFen); }
    QString slipTitle() const;
    QString successText() const;  // "已完成结算，并列账！合计：-T元"
};

// Temporary-worker wages (jjgz, jsgz): entry, delete, the totals lines and the
// settlement of a day or a month, booked as one expense in the funds ledger.
// Every action needs 资金管理权限 (the screen is gated by it).
//
// Entries, deletions and settlements of a table take the same lock, so a
// settlement sums, marks and books exactly the same rows, and a deletion never
// removes an entry a settlement has marked paid.
class TempWageService {
public:
    explicit TempWageService(Session& session);

    static QString notLandMessage() { return QStringLiteral("（与土地无关）"); }
    static QString unknownWorkerMessage() { return QStringLiteral("请输入一个存在的临工编号！"); }
    static QString pieceIncompleteMessage() { return QStringLiteral("请输入数量或单价！"); }
    static QString timeIncompleteMessage() { return QStringLiteral("请输入相关信息！"); }
    static QString paidNotDeletableMessage() { return QStringLiteral("只容许删除未发工资的记录！"); }
    static QString noRowMessage() { return QStringLiteral("请先在列表中选择要删除的工资记录！"); }
    static QString negativeWageMessage() { return QStringLiteral("扣款多于应得工资，工资不能是负数！"); }
    static QString remarkTooLongMessage(int max);
    static QString settledRemarkTooLongMessage();
    static QString noUnpaidMessage(WagePeriod period);
    static QString settleTitle() { return QStringLiteral("要结算吗？"); }
    static QString settleQuestion(WageKind kind, WagePeriod period);
    static QString deleteTitle() { return QStringLiteral("你确定？"); }
    static QString deleteQuestion() { return QStringLiteral("确定删除吗？"); }
    static QString expenseType(WageKind kind);
    static QString noPermissionMessage() { return rightRefusal(Right::Funds); }
    // What settling appends to a remark: "(yyyy-MM-dd HH:mm:ss 结算)".
    static QString settledSuffix(const QDateTime& at);
    // The longest remark an entry takes, so that settling can still append its suffix.
    static int maxEntryRemark();

    // 工资 = amount × unit price + allowance − deduction, in whole fen.
    // Refuses non-numbers, negative or too large inputs and a negative wage.
    static Fen computeWage(WageKind kind, const WageInput& input);

    WageWorker worker(const QString& numberText) const;
    // The two drop-down lists: 工作 of lggz; "（与土地无关）" then 土地编号 of td.
    QStringList works() const;
    QStringList lands() const;

    // 记录: returns the new row's key.
    qint64 record(WageKind kind, const WageInput& input);
    // 删除记录 after the question: exactly this entry, only while unpaid.
    void remove(WageKind kind, qint64 rid);
    // Whether this entry is paid (false when it is gone).
    bool isPaid(WageKind kind, qint64 rid) const;

    // The status lines.
    QString workerUnpaidLine(WageKind kind, qint64 number, const QString& name) const;
    QString stateLine(WageKind kind, bool paid) const;
    // 查询/结算 before the question: the unpaid entries of the period.
    PeriodTotal periodTotal(WageKind kind, const QDate& day, WagePeriod period) const;

    // Settles the unpaid entries of the period: one transaction that sums,
    // marks and books the same rows; nothing is marked when the booking is
    // refused (over the balance).
    WageSettlement settle(WageKind kind, const QDate& day, WagePeriod period);

    // The wage list of a kind as the filter shows it (funds right).
    std::shared_ptr<PagedList> wages(WageKind kind, const WageFilter& filter) const;

private:
    void requirePermission() const;
    Fen sumFen(WageKind kind, const WageFilter& filter) const;
    RowSet groups(WageKind kind, const WageWhere& where) const;

    Session& m_session;
};

}  // namespace arv
