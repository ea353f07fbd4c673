#pragma once
#include <memory>
#include "data/rights.h"
#include <QList>
#include <QString>
#include <QStringList>

#include "data/money.h"
#include "data/row_set.h"
#include "personnel/personnel_service.h"

namespace arv {

struct Session;

// Gross pay, deductions and net pay of one salary row.
struct SalaryFigures {
    double gross = 0;
    double deductions = 0;
    double net = 0;
};

// Sums over a set of salary rows; `any` is false when there was no row.
struct SalaryTotals {
    bool any = false;
    double gross = 0;
    double deductions = 0;
    double net = 0;
};

// Salary rows (gzxx): listing, totals, changing one row, and the monthly
// payment booked into the funds ledger. Every action, reads included, needs
// the funds permission (the salary view is shown only with it).
class SalaryService {
public:
    explicit SalaryService(Session& session);

    static QString missingInputMessage() { return QStringLiteral("请输入修改信息！"); }
    static QString alreadyPaidMessage() { return QStringLiteral("本月工资已发，不要重复发放！"); }
    static QString noPermissionMessage() { return rightRefusal(Right::Funds); }
    // The conversion error of a sum over no rows.
    static QString noSalaryRowsMessage() { return QStringLiteral("没有工资信息，实发工资合计不是有效的数字！"); }
    static QString expenseType() { return QStringLiteral("职工工资"); }
    static QString nonPositiveTotalMessage() { return QStringLiteral("实发工资合计不大于0，不能发工资！"); }
    // A row whose deductions exceed its gross pay.
    static QString negativeNetMessage(const QString& employee, double net)
    {
        return QStringLiteral("职工“%1”的实发工资为负数（%2元）：扣款不能大于应发工资，请修改该职工的工资！")
            .arg(employee, moneyShown(net));
    }

    // Every salary row in table order, with its row key `rid`.
    RowSet salaries() const;
    // The rows of exactly this unit, department and type.
    RowSet salaries(const StaffPlace& place) const;
    // The salary rows the list shows, paged (all, or exactly this place), in
    // table order until a title is clicked; the row key is `rid`.
    ListQuery salaryList(const std::optional<StaffPlace>& place) const;
    // The same list, read from the account set.
    std::shared_ptr<PagedList> salaryPages(const std::optional<StaffPlace>& place) const;
    // One row by key (no row when it is gone).
    RowSet salary(qint64 rid) const;

    SalaryTotals totals() const;
    // The rows of one type and department, whatever their unit.
    SalaryTotals totals(const QString& type, const QString& department) const;
    // "(合计): 应发:…元 应扣:…元 实发:…元"; sums of no rows show as empty text.
    static QString totalsLine(const SalaryTotals& totals);

    // Added from left to right; net pay subtracts the deductions one by one.
    static SalaryFigures compute(const QList<double>& amounts);

    // Writes the thirteen typed amounts (column order) into row `rid` (none
    // when rid < 0), with the computed pay and today's date.
    void modifySalary(qint64 rid, const QString& name, const QStringList& amounts);

    // "05月工资" for May.
    QString monthKey() const;
    // Refuses when this month's salaries are already booked this year.
    void checkNotPaid() const;
    // Books the net pay of every salary row as one expense; returns the
    // success text.
    QString paySalaries();

private:
    void requirePermission() const;
    bool alreadyPaid() const;
    SalaryTotals sums(const QString& where, const QVariantList& params) const;

    Session& m_session;
};

}  // namespace arv
