/*
 * Holds the main window's menu bar and toolbar as two ordered lists, each built on first use and
 * then kept for the rest of the run. The menu list mixes entries that open registered screens with
 * the three entries of action_id that the main window handles itself. Toolbar buttons point back
 * to menu entries through their `opens` id. entryCaption answers caption lookups from the menu
 * list alone.
 */
#include "shell/screen_ids.h"

namespace arv {

namespace {
// Interprets the literal's bytes as UTF-8, so the Chinese captions and the portable shortcut texts
// reach QString unchanged.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Returns the entries in menu-bar order. Entries with an empty menu (固定资产管理, 资金管理, 信息汇总, 退出) sit
// on the bar itself rather than inside a menu.
QList<MenuEntry> buildMenu()
{
    namespace s = screen_id;
    namespace a = action_id;
    // Each menu caption is written once and reused by all of its entries, so entries of one menu
    // always carry identical text.
    const QString staff = u("人事类基础信息");
    const QString production = u("生产类基础信息");
    const QString trade = u("进销存管理");
    const QString labour = u("生产劳动");
    const QString cost = u("成本管理");
    const QString tools = u("常用工具");
    const QString notices = u("通知");
    const QString data = u("数据管理");
    const QString system = u("系统");
    // These two name submenus inside 人事类基础信息: for example, 临工信息 and 临工工资 both sit under 临工管理.
    const QString temps = u("临工管理");
    const QString clients = u("客户管理");
    return {
        {s::departments, staff, {}, u("部门及权限设置"), u("Ctrl+B")},
        {s::staffTypes, staff, {}, u("职工类型设置"), u("Ctrl+Z")},
        {s::personnel, staff, {}, u("人事工资管理"), u("Ctrl+R")},
        {s::tempWorkers, staff, temps, u("临工信息"), u("Ctrl+F4")},
        {s::tempWages, staff, temps, u("临工工资"), u("Ctrl+L")},
        {s::suppliers, staff, {}, u("供应商管理"), u("Ctrl+G")},
        {s::customerTypes, staff, clients, u("客户类型/单位管理"), {}},
        {s::customers, staff, clients, u("客户管理"), {}},
        {s::passwordChange, staff, {}, u("修改当前登陆用户密码"), {}},
        {s::workTypes, production, {}, u("工作种类"), {}},
        {s::landNumbers, production, {}, u("土地信息"), u("Ctrl+F1")},
        {s::landAllocation, production, {}, u("土地分配"), u("Ctrl+F")},
        {s::reminderSettings, production, {}, u("日常维护提醒设置"), u("Ctrl+F2")},
        {s::landOverview, production, {}, u("土地综合信息查看"), u("Ctrl+F3")},
        {s::latestReminders, production, {}, u("最新提醒"), u("Ctrl+T")},
        {s::purchaseRequests, trade, {}, u("生产资料采购申请"), u("Ctrl+S")},
        {s::materialReceipts, trade, {}, u("生产资料入库"), u("F1")},
        {s::materialIssues, trade, {}, u("生产资料出库"), u("F2")},
        {s::productReceipts, trade, {}, u("产品入库（采收/出圃）"), u("F3")},
        {s::productIssues, trade, {}, u("产品出库（销售）"), u("F4")},
        {s::memo, labour, {}, u("个人备忘录"), u("Ctrl+Alt+B")},
        {s::planting, labour, {}, u("产品种植"), u("Ctrl+C")},
        {s::workRecords, labour, {}, u("工作情况记录"), u("Ctrl+J")},
        {s::specChanges, labour, {}, u("规格和产量变化记录"), u("Ctrl+D")},
        {s::costBudget, cost, {}, u("成本预算设置"), u("Ctrl+F5")},
        {s::plantingCost, cost, {}, u("种植成本管理"), u("Ctrl+F6")},
        {s::fixedAssets, {}, {}, u("固定资产管理"), {}},
        {s::funds, {}, {}, u("资金管理"), {}},
        {s::calendar, tools, {}, u("万年历"), {}},
        {a::calculator, tools, {}, u("计算器"), u("Ctrl+F7")},
        {s::publishNotice, notices, {}, u("发布通知"), {}},
        {s::viewNotices, notices, {}, u("查看通知"), {}},
        {s::summary, {}, {}, u("信息汇总"), {}},
        {s::backup, data, {}, u("备份当前帐套数据"), {}},
        {s::restore, data, {}, u("恢复当前帐套数据"), {}},
        {s::baseDataImport, data, {}, u("导入帐套基本数据"), {}},
        {s::accountSets, data, {}, u("帐套管理"), {}},
        {s::about, system, {}, u("关于"), {}},
        {a::background, system, {}, u("背景设置"), {}},
        {s::userGuide, system, {}, u("软件说明书"), {}},
        {a::exit, {}, {}, u("退出"), {}},
    };
}

// Button ids carry a "button." prefix so they share the main window's action table with entry ids
// without colliding. Each button's `opens` is a screen id.
QList<ToolbarButton> buildButtons()
{
    namespace s = screen_id;
    // The first sixteen buttons are on row 0 and the last three on row 1, keeping the list ordered
    // by row as toolbarButtons promises.
    return {
        {QStringLiteral("button.departments"), u("部门及权限"), s::departments, 0},
        {QStringLiteral("button.staffTypes"), u("职工类型"), s::staffTypes, 0},
        {QStringLiteral("button.personnel"), u("人事工资"), s::personnel, 0},
        {QStringLiteral("button.tempWorkers"), u("临工管理"), s::tempWorkers, 0},
        {QStringLiteral("button.suppliers"), u("供应商"), s::suppliers, 0},
        {QStringLiteral("button.customerTypes"), u("客户"), s::customerTypes, 0},
        {QStringLiteral("button.workTypes"), u("工作种类"), s::workTypes, 0},
        {QStringLiteral("button.landNumbers"), u("土地信息"), s::landNumbers, 0},
        {QStringLiteral("button.landAllocation"), u("土地分配"), s::landAllocation, 0},
        {QStringLiteral("button.materialReceipts"), u("生产资料入库"), s::materialReceipts, 0},
        {QStringLiteral("button.publishNotice"), u("通知发布"), s::publishNotice, 0},
        {QStringLiteral("button.reminderSettings"), u("日常维护提醒设置"), s::reminderSettings, 0},
        {QStringLiteral("button.costBudget"), u("成本预算"), s::costBudget, 0},
        {QStringLiteral("button.productIssues"), u("产品出库"), s::productIssues, 0},
        {QStringLiteral("button.productReceipts"), u("产品入库"), s::productReceipts, 0},
        {QStringLiteral("button.specChanges"), u("规格和产量变化记录"), s::specChanges, 0},
        {QStringLiteral("button.workRecords"), u("工作情况记录"), s::workRecords, 1},
        {QStringLiteral("button.planting"), u("产品种植"), s::planting, 1},
        {QStringLiteral("button.latestReminders"), u("最新提醒查看"), s::latestReminders, 1},
    };
}
}  // namespace

const QList<MenuEntry>& menuEntries()
{
    // The function-local static is built once, on the first call, with initialisation the language
    // makes thread-safe. The returned reference stays valid until the program ends.
    static const QList<MenuEntry> entries = buildMenu();
    return entries;
}

const QList<ToolbarButton>& toolbarButtons()
{
    static const QList<ToolbarButton> buttons = buildButtons();
    return buttons;
}

// Searches the menu entries in order and returns the first caption whose id matches. Toolbar and
// menu ids are not in this list, so entryCaption("funds") gives 资金管理 while
// entryCaption("button.departments") gives an empty string.
QString entryCaption(const QString& id)
{
    for (const MenuEntry& e : menuEntries())
        if (e.id == id) return e.caption;
    return {};
}

}  // namespace arv
