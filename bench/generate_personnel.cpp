/*
 * Fills a database with a reproducible made-up staff: department rows in bm, then one employee row
 * in zgxx and one salary row in gzxx for each employee, all inside one db.transaction. Every
 * random choice comes from a single QRandomGenerator seeded by the caller. The same seed and
 * employee count therefore give the same rows, as long as the order of draws in the loop stays
 * unchanged. Salary amounts are drawn first and passed to SalaryService::compute. The gross,
 * deduction and net figures it returns are stored, rounded, beside the raw amounts.
 */
#include "generate_personnel.h"

#include <QRandomGenerator>
#include <QStringList>

#include "data/db.h"
#include "data/password.h"
#include "data/values.h"
#include "personnel/salary_columns.h"
#include "personnel/salary_service.h"

namespace arv::bench {

void generatePersonnel(Db& db, int employees, const QDate& today, unsigned seed)
{
    // All draws below share this generator, so adding, removing or reordering any bounded() call
    // shifts every later value and changes what a given seed produces.
    QRandomGenerator random(seed);
    const QStringList units{QStringLiteral("Tilwen科技"), QStringLiteral("东区分公司"), QStringLiteral("西区分公司")};
    const QStringList departments{QStringLiteral("办公室"), QStringLiteral("财务部"), QStringLiteral("运营部"),
                                  QStringLiteral("生产部门"), QStringLiteral("苗圃一队"), QStringLiteral("苗圃二队")};
    const QStringList types{QStringLiteral("在职正式职工"), QStringLiteral("在职临时职工"), QStringLiteral("外聘职工"),
                            QStringLiteral("返聘职工")};
    const QStringList family{QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"), QStringLiteral("刘"),
                             QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("赵"), QStringLiteral("黄")};
    const QStringList posts{QStringLiteral("职员"), QStringLiteral("主管"), QStringLiteral("技术员"), QStringLiteral("队长")};
    // Hashing takes a moment: everybody starts with the same initial password.
    const QString password = hashPassword(QStringLiteral("1"));

    db.transaction([&] {
        // units.mid(1) skips the first unit, so only the other two get bm rows: 2 units × 6
        // departments = 12 rows whatever the employee count, while employees are still drawn from
        // all three units.
        for (const QString& u : units.mid(1))
            for (const QString& d : departments)
                db.insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), d}, {QStringLiteral("单位名称"), u}});
        for (int i = 0; i < employees; ++i) {
            // The 1-based index suffix keeps names distinct even when the family name repeats;
            // employee i = 0 gets a family name followed by 员1.
            const QString name = family[random.bounded(family.size())] + QStringLiteral("员%1").arg(i + 1);
            const QString unit = units[random.bounded(units.size())];
            const QString department = departments[random.bounded(departments.size())];
            const QString type = types[random.bounded(types.size())];
            // bounded(15000) yields 0 to 14999 days, so birth dates run from 1960-01-01 to about
            // early 2001.
            const QDate birth = QDate(1960, 1, 1).addDays(random.bounded(15000));
            // The 身份证 value is the fixed prefix plus nine digits, because bounded's upper bound is
            // exclusive.
            db.insert(QStringLiteral("zgxx"),
                      {{QStringLiteral("姓名"), name},
                       {QStringLiteral("性别"), random.bounded(2) ? QStringLiteral("男") : QStringLiteral("女")},
                       {QStringLiteral("出生年月"), dateText(birth)},
                       {QStringLiteral("所属类型"), type},
                       {QStringLiteral("所属单位"), unit},
                       {QStringLiteral("所属部门"), department},
                       {QStringLiteral("职务"), posts[random.bounded(posts.size())]},
                       {QStringLiteral("职称"), QStringLiteral("助理")},
                       {QStringLiteral("学历"), QStringLiteral("本科")},
                       {QStringLiteral("密码"), password},
                       {QStringLiteral("身份证"), QStringLiteral("630102%1").arg(random.bounded(100000000, 999999999))}});

            QList<double> amounts;
            // Index 0 is drawn up to 6000, indexes below kSalaryEarnings up to 800, and the rest
            // up to 300.
            for (int a = 0; a < kSalaryAmounts; ++a) {
                const double top = a == 0 ? 6000 : a < kSalaryEarnings ? 800 : 300;
                // One draw in three on average (bounded(3) == 0) gives zero. Otherwise the value
                // is scaled to cents, rounded half-even and scaled back; e.g. 0.12345 × 300 × 100
                // = 3703.5 → 3704 → 37.04.
                amounts << (random.bounded(3) == 0 ? 0.0 : roundHalfEven(random.generateDouble() * top * 100) / 100.0);
            }
            const SalaryFigures f = SalaryService::compute(amounts);
            ColumnValues pay{{QStringLiteral("姓名"), name},
                             {QStringLiteral("所属类型"), type},
                             {QStringLiteral("所属单位"), unit},
                             {QStringLiteral("所属部门"), department}};
            // Amounts are matched to column names by index, so salaryAmountColumns() must list at
            // least kSalaryAmounts names in the same order as the amounts.
            for (int a = 0; a < kSalaryAmounts; ++a) pay << qMakePair(salaryAmountColumns()[a], QVariant(amounts[a]));
            pay << qMakePair(QStringLiteral("发放工资时间"), QVariant(today));
            // The individual amounts were already rounded to cents when drawn; only the three
            // computed totals pass through roundGeneral here.
            pay << qMakePair(QStringLiteral("应发工资"), QVariant(roundGeneral(f.gross)));
            pay << qMakePair(QStringLiteral("应扣工资"), QVariant(roundGeneral(f.deductions)));
            pay << qMakePair(QStringLiteral("实发工资"), QVariant(roundGeneral(f.net)));
            db.insert(QStringLiteral("gzxx"), pay);
        }
    });
}

}  // namespace arv::bench
