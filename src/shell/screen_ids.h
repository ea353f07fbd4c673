#pragma once
#include <QList>
#include <QString>

namespace arv {

// Ids of the main window's entries. An entry that opens a screen has the id
// under which that screen is registered in Screens; the others are handled
// by the main window itself.
namespace screen_id {
inline const QString departments = QStringLiteral("departments");            // 部门及权限设置
inline const QString staffTypes = QStringLiteral("staffTypes");              // 职工类型设置
inline const QString personnel = QStringLiteral("personnel");                // 人事工资管理
inline const QString tempWorkers = QStringLiteral("tempWorkers");            // 临工信息
inline const QString tempWages = QStringLiteral("tempWages");                // 临工工资
inline const QString suppliers = QStringLiteral("suppliers");                // 供应商管理
inline const QString customerTypes = QStringLiteral("customerTypes");        // 客户类型/单位管理
inline const QString customers = QStringLiteral("customers");                // 客户管理
inline const QString passwordChange = QStringLiteral("passwordChange");      // 修改当前登陆用户密码
inline const QString workTypes = QStringLiteral("workTypes");                // 工作种类
inline const QString landNumbers = QStringLiteral("landNumbers");            // 土地信息
inline const QString landAllocation = QStringLiteral("landAllocation");      // 土地分配
inline const QString reminderSettings = QStringLiteral("reminderSettings");  // 日常维护提醒设置
inline const QString landOverview = QStringLiteral("landOverview");          // 土地综合信息查看
inline const QString latestReminders = QStringLiteral("latestReminders");    // 最新提醒
inline const QString purchaseRequests = QStringLiteral("purchaseRequests");  // 生产资料采购申请
inline const QString materialReceipts = QStringLiteral("materialReceipts");  // 生产资料入库
inline const QString materialIssues = QStringLiteral("materialIssues");      // 生产资料出库
inline const QString productReceipts = QStringLiteral("productReceipts");    // 产品入库（采收/出圃）
inline const QString productIssues = QStringLiteral("productIssues");        // 产品出库（销售）
inline const QString memo = QStringLiteral("memo");                          // 个人备忘录
inline const QString planting = QStringLiteral("planting");                  // 产品种植
inline const QString workRecords = QStringLiteral("workRecords");            // 工作情况记录
inline const QString specChanges = QStringLiteral("specChanges");            // 规格和产量变化记录
inline const QString costBudget = QStringLiteral("costBudget");              // 成本预算设置
inline const QString plantingCost = QStringLiteral("plantingCost");          // 种植成本管理
inline const QString fixedAssets = QStringLiteral("fixedAssets");            // 固定资产管理
inline const QString funds = QStringLiteral("funds");                        // 资金管理
inline const QString calendar = QStringLiteral("calendar");                  // 万年历
inline const QString publishNotice = QStringLiteral("publishNotice");        // 发布通知
inline const QString viewNotices = QStringLiteral("viewNotices");            // 查看通知
inline const QString summary = QStringLiteral("summary");                    // 信息汇总
inline const QString backup = QStringLiteral("backup");                      // 备份当前帐套数据
inline const QString restore = QStringLiteral("restore");                    // 恢复当前帐套数据
inline const QString baseDataImport = QStringLiteral("baseDataImport");      // 导入帐套基本数据
inline const QString accountSets = QStringLiteral("accountSets");            // 帐套管理
inline const QString about = QStringLiteral("about");                        // 关于
inline const QString userGuide = QStringLiteral("userGuide");                // 软件说明书
}  // namespace screen_id

// Entries the main window handles itself (no screen behind them).
namespace action_id {
inline const QString calculator = QStringLiteral("calculator");  // 计算器
inline const QString background = QStringLiteral("background");  // 背景设置
inline const QString exit = QStringLiteral("exit");              // 退出
}  // namespace action_id

// Menus whose title is gated as a whole.
namespace menu_id {
inline const QString customerMenu = QStringLiteral("menu.customers");  // 客户管理 submenu
inline const QString dataMenu = QStringLiteral("menu.data");           // 数据管理
}  // namespace menu_id

// One entry of the menu bar. `menu` empty: the entry sits on the bar itself.
struct MenuEntry {
    QString id;
    QString menu;
    QString submenu;  // caption of the submenu inside `menu`, or empty
    QString caption;
    QString shortcut;  // portable text for QKeySequence, or empty
};

// One toolbar button: its own id (for gating), caption and the entry it stands for.
struct ToolbarButton {
    QString id;
    QString caption;
    QString opens;  // id of the entry it does the same as
    int row;        // 0 first row, 1 second row
};

// The menu bar in order.
const QList<MenuEntry>& menuEntries();
// The toolbar buttons, first row left to right, then the second row.
const QList<ToolbarButton>& toolbarButtons();
// Caption of an entry by id (empty when unknown).
QString entryCaption(const QString& id);

}  // namespace arv
