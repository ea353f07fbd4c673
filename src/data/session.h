#pragma once
#include <QString>
#include <memory>

#include "data/clock.h"
#include "data/data_events.h"
#include "data/settings.h"

namespace arv {

class Db;

// The six permission flags of the user's department; a flag grants only when
// it holds exactly "是".
struct Permissions {
    bool personnel = false;        // 人员管理权限
    bool funds = false;            // 资金管理权限
    bool productionData = false;   // 生产数据权限
    bool productionManagement = false;  // 生产管理权限
    bool inventory = false;        // 进销存管理权限
    bool customers = false;        // 客户关系管理权限

    static Permissions all();
};

struct CurrentUser {
    QString unit;        // 单位
    QString department;  // 部门
    QString name;        // 姓名
};

// What every service and screen is given: the main connection, who is
// working, and the settings. Nothing else is global.
struct Session {
    Db* db = nullptr;
    QString accountSet;
    CurrentUser user;
    Permissions permissions;
    AppSettings settings;
    DeploySettings deploy;
    const Clock* clock = nullptr;
    // Shared by copies of the session: screens listen, services report.
    std::shared_ptr<DataEvents> events = std::make_shared<DataEvents>();

    QDateTime now() const;
    QDate today() const { return now().date(); }
};

}  // namespace arv
