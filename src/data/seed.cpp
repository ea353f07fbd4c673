/*
 * Fills a freshly made account set with its starting rows: two work kinds, four departments with
 * six permission flags each, one administrator employee, a zeroed pay row for that administrator,
 * and six personnel types. Every row goes through Db::insert as column/value pairs. The
 * administrator's password column gets the hash of the given password, not the password itself.
 */
#include "data/seed.h"

#include "data/db.h"
#include "data/password.h"

namespace arv {

namespace {
// Table names, column names and values are written as UTF-8 literals, and each one becomes a
// QString here before it reaches Db.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

void insertSeedRows(Db& db, const QString& initialPassword)
{
    for (const char* work : {"种植", "采收/出圃"}) db.insert(s("lggz"), {{s("工作"), s(work)}});

    struct Dept {
        const char* name;
        // Position i pairs with flagColumns[i]. For example, the second department gets "是" only
        // for 资金管理权限 and 进销存管理权限.
        const char* flags[6];
    };
    const Dept depts[] = {
        {"办公室", {"是", "是", "是", "是", "是", "是"}},
        {"财务部", {"否", "是", "否", "否", "是", "否"}},
        {"运营部", {"否", "否", "是", "是", "否", "是"}},
        {"生产部门", {"否", "否", "否", "是", "是", "否"}},
    };
    const char* flagColumns[6] = {"人员管理权限", "资金管理权限", "生产数据权限",
                                  "生产管理权限", "进销存管理权限", "客户关系管理权限"};
    for (const Dept& d : depts) {
        ColumnValues v{{s("部门名称"), s(d.name)}};
        // Adds the six flag columns in flagColumns order, so the flag arrays and the column list
        // must keep the same length and order.
        for (int i = 0; i < 6; ++i) v << qMakePair(s(flagColumns[i]), QVariant(s(d.flags[i])));
        v << qMakePair(s("单位名称"), QVariant(s("Tilwen科技")));
        v << qMakePair(s("单位地址"), QVariant(s("青海省")));
        db.insert(s("bm"), v);
    }

    // The administrator belongs to the first department inserted above, whose six flags are all
    // "是". 身份证 is given a null QString.
    db.insert(s("zgxx"), {{s("姓名"), s("系统管理员")},
                          {s("性别"), s("男")},
                          {s("出生年月"), s("2015-1-1")},
                          {s("所属类型"), s("在职正式职工")},
                          {s("所属单位"), s("Tilwen科技")},
                          {s("所属部门"), s("办公室")},
                          {s("职务"), s("主管")},
                          {s("职称"), s("工程师")},
                          {s("学历"), s("本科")},
                          {s("密码"), hashPassword(initialPassword)},
                          {s("身份证"), QString()}});

    ColumnValues pay{{s("姓名"), s("系统管理员")},
                     {s("所属类型"), s("在职正式职工")},
                     {s("所属单位"), s("Tilwen科技")},
                     {s("所属部门"), s("办公室")}};
    // The thirteen pay components are set to 0.0 as doubles. They come before the pay date, and
    // the three totals follow it.
    for (const char* c : {"基础工资", "岗位工资", "加班工资", "住房补贴", "效益工资", "地区补贴", "工龄工资",
                          "其他1", "其他2", "医疗保险扣款", "住房公积金扣款", "养老保险扣款", "其他扣款"})
        pay << qMakePair(s(c), QVariant(0.0));
    pay << qMakePair(s("发放工资时间"), QVariant(s("2008-8-8")));
    for (const char* c : {"应发工资", "应扣工资", "实发工资"}) pay << qMakePair(s(c), QVariant(0.0));
    db.insert(s("gzxx"), pay);

    for (const char* t : {"退休职工", "返聘职工", "病休职工", "在职正式职工", "在职临时职工", "外聘职工"})
        db.insert(s("rylx"), {{s("人员类型"), s(t)}});
}

}  // namespace arv
