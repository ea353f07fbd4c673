#pragma once
#include <QStringList>

namespace arv {

// The thirteen amounts of a salary row in column order: nine earnings, then
// four deductions.
inline const QStringList& salaryAmountColumns()
{
    static const QStringList c{QStringLiteral("基础工资"),     QStringLiteral("岗位工资"),
                               QStringLiteral("加班工资"),     QStringLiteral("住房补贴"),
                               QStringLiteral("效益工资"),     QStringLiteral("地区补贴"),
                               QStringLiteral("工龄工资"),     QStringLiteral("其他1"),
                               QStringLiteral("其他2"),        QStringLiteral("医疗保险扣款"),
                               QStringLiteral("住房公积金扣款"), QStringLiteral("养老保险扣款"),
                               QStringLiteral("其他扣款")};
    return c;
}

inline constexpr int kSalaryEarnings = 9;
inline constexpr int kSalaryAmounts = 13;

// Gross pay, deductions and net pay.
inline const QStringList& salaryResultColumns()
{
    static const QStringList c{QStringLiteral("应发工资"), QStringLiteral("应扣工资"), QStringLiteral("实发工资")};
    return c;
}

// Every column of gzxx in table order (the row key aside).
inline const QStringList& salaryListColumns()
{
    static const QStringList c = [] {
        QStringList all{QStringLiteral("姓名"), QStringLiteral("所属类型"), QStringLiteral("所属单位"),
                        QStringLiteral("所属部门")};
        all += salaryAmountColumns();
        all << QStringLiteral("发放工资时间");
        all += salaryResultColumns();
        return all;
    }();
    return c;
}

}  // namespace arv
