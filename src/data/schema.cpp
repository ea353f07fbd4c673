/*
 * Holds the fixed table definitions of an account set and the lookups over them. buildTables
 * describes each table with short column helpers, and table() appends a hidden rid row key to a
 * table without an identity column. schemaTables and internalTables build their lists once, on the
 * first call, and hand out references. Because of this, the pointers returned by column() and
 * findTable stay valid for the life of the program. columnList and sqlName turn column names into
 * SQL identifiers.
 */
#include "data/schema.h"

namespace arv {

bool ColumnDef::isText() const
{
    // Only the three character types count as text; the PostgreSQL widening checks this before
    // comparing lengths.
    return type == ColumnType::Char || type == ColumnType::Varchar || type == ColumnType::NVarchar;
}

bool ColumnDef::isNumber() const
{
    // RowKey and BigInt count as numbers alongside Float and Int; DateTime and Image do not.
    return type == ColumnType::Float || type == ColumnType::Int || type == ColumnType::RowKey ||
           type == ColumnType::BigInt;
}

const ColumnDef* TableDef::column(const QString& n) const
{
    // A linear search by exact name; the pointer points into the table's own list, so it lives as
    // long as the TableDef.
    for (const ColumnDef& c : columns)
        if (c.name == n) return &c;
    return nullptr;
}

QString TableDef::keyColumn() const
{
    // The first identity or RowKey column wins, and a table with neither, such as the internal
    // state table, gives an empty string.
    for (const ColumnDef& c : columns)
        if (c.identity || c.type == ColumnType::RowKey) return c.name;
    return {};
}

QList<ColumnDef> TableDef::visibleColumns() const
{
    QList<ColumnDef> out;
    // Only RowKey columns are dropped, so an identity column such as ID stays visible.
    for (const ColumnDef& c : columns)
        if (c.type != ColumnType::RowKey) out << c;
    return out;
}

QString TableDef::columnList(bool withRowKey) const
{
    QStringList names;
    for (const ColumnDef& c : columns)
        if (withRowKey || c.type != ColumnType::RowKey) names << sqlName(c.name);
    return names.join(QLatin1Char(','));
}

QString sqlName(const QString& column)
{
    // The match is exact and case-sensitive, so only ID and QQ are quoted: ID becomes "ID", while
    // id is left as it is.
    if (column == QLatin1String("ID") || column == QLatin1String("QQ"))
        return QLatin1Char('"') + column + QLatin1Char('"');
    return column;
}

namespace {

// Each helper fills ColumnDef in aggregate order (name, type, length, then notNull and identity),
// and the names arrive as UTF-8 literals.
ColumnDef ch(const char* n, int len) { return {QString::fromUtf8(n), ColumnType::Char, len}; }
ColumnDef vc(const char* n, int len) { return {QString::fromUtf8(n), ColumnType::Varchar, len}; }
ColumnDef nv(const char* n, int len) { return {QString::fromUtf8(n), ColumnType::NVarchar, len}; }
ColumnDef fl(const char* n) { return {QString::fromUtf8(n), ColumnType::Float}; }
ColumnDef in(const char* n) { return {QString::fromUtf8(n), ColumnType::Int}; }
ColumnDef dt(const char* n) { return {QString::fromUtf8(n), ColumnType::DateTime}; }
ColumnDef im(const char* n) { return {QString::fromUtf8(n), ColumnType::Image}; }
// An identity column is a not-null Int with no length.
ColumnDef identity(const char* n) { return {QString::fromUtf8(n), ColumnType::Int, 0, true, true}; }
// Voucher numbers take 20 characters so the sequence can pass 999.
ColumnDef voucher(const char* n) { return vc(n, 20); }

TableDef table(const char* name, QList<ColumnDef> cols)
{
    // A table without an identity column gets a trailing not-null rid of type RowKey, so every
    // table built here has a key column for keyColumn to find.
    bool hasIdentity = false;
    for (const ColumnDef& c : cols) hasIdentity |= c.identity;
    if (!hasIdentity) cols << ColumnDef{QStringLiteral("rid"), ColumnType::RowKey, 0, true, false};
    return {QString::fromUtf8(name), cols};
}

QList<TableDef> buildTables()
{
    QList<TableDef> t;
    ColumnDef deptName = nv("部门名称", 30);
    // The helpers take no notNull, so this column is built first and marked before it goes into
    // the table.
    deptName.notNull = true;
    t << table("bm", {deptName, vc("人员管理权限", 2), vc("资金管理权限", 2), vc("生产数据权限", 2),
                      vc("生产管理权限", 2), vc("进销存管理权限", 2), vc("客户关系管理权限", 2),
                      vc("单位名称", 30), vc("单位地址", 40)});
    t << table("cgsq", {ch("商品规格", 20), ch("商品名称", 20), fl("商品数量"), ch("商品单位", 4),
                        ch("申请部门", 20), ch("申请人", 10), dt("申请时间"), ch("现在状态", 10)});
    // Voucher columns are Varchar, while the other text columns here are Char.
    t << table("cprk", {voucher("入库单号"), ch("产品类型", 40), ch("名称", 40), ch("加工后名称", 40),
                        fl("数量"), ch("单位", 8), ch("等级", 20), ch("规格", 40), fl("成本价"),
                        ch("种植单位", 30), ch("产地", 50), ch("土地", 30), dt("入库时间"),
                        dt("保质期至"), dt("种植时间"), ch("经办人", 10), ch("备注", 100)});
    // 单位 receives material units (8 wide) when a planting is recorded.
    t << table("cpzz", {ch("土地编号", 20), ch("所属单位", 30), fl("土地面积"), ch("类型", 20),
                        ch("名称", 40), ch("规格", 40), fl("数量"), ch("单位", 8), fl("金额"),
                        dt("种植时间"), dt("采收时间"), dt("调查时间"), ch("备注", 12), im("照片")});
    t << table("gys", {ch("名称", 20), ch("地址", 20), ch("联系人", 10), ch("电话", 20), ch("传真", 20),
                       ch("邮编", 6), ch("开户银行", 20), ch("银行账号", 20), ch("备注", 50)});
    t << table("gzxx", {ch("姓名", 10), ch("所属类型", 20), nv("所属单位", 30), ch("所属部门", 30),
                        fl("基础工资"), fl("岗位工资"), fl("加班工资"), fl("住房补贴"), fl("效益工资"),
                        fl("地区补贴"), fl("工龄工资"), fl("其他1"), fl("其他2"), fl("医疗保险扣款"),
                        fl("住房公积金扣款"), fl("养老保险扣款"), fl("其他扣款"), dt("发放工资时间"),
                        fl("应发工资"), fl("应扣工资"), fl("实发工资")});
    // The QQ column here is one of the two names that sqlName quotes.
    t << table("kh", {ch("姓名", 10), ch("性别", 10), ch("年龄", 10), ch("职务", 30), ch("单位", 20),
                      ch("求购信息", 50), ch("电话", 30), ch("手机", 20), ch("地址", 50),
                      ch("客户类型", 20), ch("QQ", 10), ch("单位类型", 20), ch("电子邮件", 20),
                      ch("邮编", 10), ch("爱好", 20)});
    t << table("rylx", {ch("人员类型", 20)});
    t << table("spck", {voucher("出库单号"), ch("商品类型", 40), ch("商品名称", 40), fl("数量"),
                        ch("单位", 8), ch("经办人", 10), dt("出库时间"), ch("备注", 100)});
    t << table("sprk", {voucher("入库单号"), ch("供应商名称", 40), ch("商品类型", 20), ch("商品名称", 40),
                        ch("商品规格", 40), fl("商品数量"), ch("商品单位", 8), fl("商品单价"), fl("金额"),
                        dt("入库时间"), ch("经办人", 20), dt("保质期至"), ch("备注", 100)});
    t << table("td", {ch("土地编号", 20), fl("面积"), nv("土壤性质", 50), ch("土地类型", 6),
                      fl("每生产周期租金"), ch("所属单位", 30), ch("备注", 8)});
    t << table("tdfp", {ch("所属单位", 30), ch("土地编号", 20), fl("面积"), in("职工编号"), ch("姓名", 20)});
    t << table("txsz", {ch("土地编号", 20), ch("维护类型", 50), vc("年", 4), vc("月", 2), vc("日", 2),
                        vc("时", 2), vc("分", 2), ch("内容", 50), ch("提醒类型", 10), ch("提醒方式", 13)});
    t << table("tz", {dt("时间"), ch("标题", 20), vc("内容", 255)});
    // Sales copy name, unit, grade and specification from product receipts: same widths.
    t << table("xs", {voucher("出库单号"), ch("客户名称", 30), ch("商品名称", 40), in("数量"), ch("单位", 8),
                      fl("单价"), fl("金额"), ch("规格", 40), ch("等级", 20), ch("经办人", 10), dt("日期"),
                      ch("客户类型", 20), ch("结款情况", 20), fl("未结金额"), ch("种植单位", 30),
                      ch("产地", 50), dt("种植时间")});
    // 编号 is a plain Int here, not an identity, so rid is added.
    t << table("jsgz", {in("编号"), ch("姓名", 10), ch("性别", 2), in("年龄"), ch("天气", 20), dt("时间"),
                        fl("小时"), fl("单价"), fl("补贴"), fl("扣款"), fl("工资"), ch("土地", 30),
                        ch("工作", 30), ch("已发否", 4), ch("备注", 100)});
    t << table("jjgz", {in("编号"), ch("姓名", 10), ch("性别", 2), in("年龄"), dt("时间"), ch("工作", 30),
                        fl("数量"), fl("单价"), fl("补贴"), fl("扣款"), fl("工资"), ch("土地", 30),
                        ch("已发否", 4), ch("备注", 100)});
    // 密码 holds an Argon2id hash, hence 128; 身份证 takes 18-character numbers.
    t << table("zgxx", {identity("ID"), nv("姓名", 8), nv("性别", 4), ch("出生年月", 14), nv("所属类型", 20),
                        nv("所属单位", 30), nv("所属部门", 30), nv("职务", 20), nv("职称", 20),
                        nv("学历", 8), vc("密码", 128), nv("身份证", 18)});
    t << table("zj", {identity("ID"), ch("类型", 30), fl("金额"), dt("时间"), ch("备注", 100)});
    t << table("bwl", {nv("标题", 20), nv("内容", 200), dt("日期"), ch("人员", 10)});
    // The identity column is named 编号, so keyColumn returns 编号 and no rid is added.
    t << table("lg", {identity("编号"), ch("姓名", 10), ch("性别", 2), in("年龄"), ch("身份证", 19)});
    // 生产资料 and 单位 receive material names and units (40 and 8 wide).
    t << table("gzjd", {ch("土地", 20), dt("时间"), ch("工作", 30), in("参加人数"), ch("责任人", 10),
                        ch("状态", 6), ch("生产资料", 40), fl("数量"), ch("单位", 8), fl("单价"),
                        fl("金额"), ch("备注", 60)});
    t << table("gzjh", {ch("土地", 20), ch("工作", 30), dt("开始时间"), dt("结束时间"), ch("计划用时天数", 10),
                        ch("商品类型", 20), ch("商品名称", 30), ch("商品规格", 30), fl("种植数量"),
                        ch("单位", 8), dt("种植时间"), dt("采收时间")});
    t << table("lggz", {ch("工作", 30)});
    t << table("cpzrk", {ch("产品类型", 40), ch("名称", 40), ch("规格", 40), ch("单位", 8), fl("数量")});
    t << table("spzrk", {ch("商品类型", 40), ch("商品名称", 40), ch("商品规格", 40), ch("商品单位", 8),
                         fl("商品数量"), fl("商品金额")});
    t << table("ys", {ch("土地编号", 30), fl("人工预算"), fl("物资预算")});
    // The only Int column here is 固定资产编号, which is not an identity, so rid is added after it.
    t << table("capital", {ch("固定资产名称", 10), ch("固定资产型号", 10), ch("制造商", 10),
                           ch("国家或地区", 10), ch("购买时间", 10), ch("单价", 10), ch("数量", 10),
                           ch("使用单位", 10), ch("使用人", 10), ch("管理员", 10), ch("放置地点", 10),
                           ch("已使用年限", 10), ch("来源", 10), ch("报销年限", 10), in("固定资产编号")});
    t << table("khlx", {ch("客户类型", 20)});
    t << table("dwlx", {ch("单位类型", 20)});
    // 类型 and 名称 receive the crop's type and name (20 and 40 wide).
    t << table("cb", {ch("土地编号", 20), ch("类型", 20), ch("名称", 40), fl("成本价"), dt("时间")});
    t << table("psdj", {voucher("入库单号"), ch("产品类型", 40), ch("名称", 40), fl("数量"), ch("单位", 8),
                        ch("等级", 20), ch("规格", 40), ch("土地", 30), dt("入库时间"), dt("种植时间"),
                        dt("登记时间"), ch("经办人", 10), ch("情况说明", 60)});
    t << table("spps", {voucher("入库单号"), ch("商品类型", 40), ch("商品名称", 40), ch("商品规格", 40),
                        fl("商品数量"), ch("商品单位", 8), fl("商品单价"), dt("入库时间"), dt("登记时间"),
                        ch("经办人", 10), ch("情况说明", 60)});
    // This list order is the order that schemaTables hands out and in which the tables are
    // created.
    return t;
}

}  // namespace

const QList<TableDef>& schemaTables()
{
    // The list is built once, on the first call, and C++ guarantees this even when first calls run
    // at the same time; it lives until the program ends, so pointers into it stay valid.
    static const QList<TableDef> tables = buildTables();
    return tables;
}

const QList<TableDef>& internalTables()
{
    static const QList<TableDef> tables = [] {
        // Brace order is name, type, length, notNull: 键 is a not-null Varchar of 60, then marked
        // as the primary key.
        ColumnDef key{QStringLiteral("键"), ColumnType::Varchar, 60, true};
        key.primaryKey = true;
        // The state table is built directly, not through table(), so it gets no rid; 值 is a
        // not-null BigInt.
        TableDef state{QString::fromLatin1(kStateTable), {key, {QStringLiteral("值"), ColumnType::BigInt, 0, true}}};
        state.internal = true;
        return QList<TableDef>{state};
    }();
    return tables;
}

const TableDef* findTable(const QString& name)
{
    // Schema tables are searched before the internal ones, by exact name, and the result is
    // nullptr when neither list has the name.
    for (const TableDef& t : schemaTables())
        if (t.name == name) return &t;
    for (const TableDef& t : internalTables())
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace arv
