#include "tools/admin/admin_commands.h"

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/money.h"
#include "data/state_store.h"
#include "data/errors.h"
#include "data/settings.h"
#include "finance/funds_ledger.h"

namespace arv {

namespace {

const char* kUsage =
    "用法: arvctl [--config 设置文件] [--deploy 部署设置文件] 命令\n"
    "\n"
    "命令:\n"
    "  list         列出帐套，一行一个\n"
    "  create 名称  建立帐套（完整名称，例如 种植业_测试账套）\n"
    "  drop 名称    删除帐套（有其他用户使用时拒绝）\n"
    "  check 名称   核对帐套的资金结余（与资金明细不符时修复）\n"
    "  --help       显示本说明\n"
    "\n"
    "默认使用程序目录旁的 arvcfgpz.ini 和 deploy.ini。\n";

int fail(QTextStream& err, const QString& text)
{
    err << "arvctl: " << text << Qt::endl;
    return 1;
}

QString totalsText(const FundsTotals& t)
{
    return QStringLiteral("收入%1元，支出%2元").arg(moneyText(t.incomeFen), moneyText(t.expenseFen));
}

// check NAME: the kept funds totals against the ledger's sums.
int checkAccountSet(AccountSetStore& store, const QString& name, QTextStream& out)
{
    const std::unique_ptr<Db> db = store.open(name);
    StateStore::ensureTable(*db);
    const FundsCheck c = FundsLedger(*db).check();
    if (c.repaired) {
        out << QStringLiteral("帐套“%1”：资金结余记录（%2）与资金明细（%3）不符，已按资金明细修复。")
                   .arg(name, c.kept.incomeFen < 0 ? QStringLiteral("缺失") : totalsText(c.kept), totalsText(c.ledger))
            << Qt::endl;
        return 3;
    }
    out << QStringLiteral("帐套“%1”：资金结余记录与资金明细相符（%2）。").arg(name, totalsText(c.ledger)) << Qt::endl;
    return 0;
}

}  // namespace

int runAdminCommand(const QStringList& argsIn, const QString& programDir, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    QString configPath, deployPath;
    while (args.size() >= 2 && (args.first() == QLatin1String("--config") || args.first() == QLatin1String("--deploy"))) {
        (args.first() == QLatin1String("--config") ? configPath : deployPath) = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << kUsage;
        return 0;
    }
    const bool needsName = command == QLatin1String("create") || command == QLatin1String("drop") ||
                           command == QLatin1String("check");
    if (command != QLatin1String("list") && !needsName) return fail(err, QStringLiteral("未知的命令：") + command);
    if ((needsName && args.size() != 2) || (!needsName && args.size() != 1)) {
        err << kUsage;
        return 2;
    }

    if (configPath.isEmpty()) configPath = findSettingsFile(programDir);
    const AppSettings settings = AppSettings::load(configPath);
    QString why;
    const auto deploy = deployPath.isEmpty() ? DeploySettings::find(programDir, &why)
                                             : DeploySettings::load(deployPath, &why);
    if (!deploy) return fail(err, why);
    try {
        const auto store = AccountSetStore::fromSettings(settings, *deploy);
        if (command == QLatin1String("list")) {
            for (const QString& name : store->list()) out << name << '\n';
            out.flush();
            return 0;
        }
        const QString name = args.at(1);
        if (command == QLatin1String("check")) return checkAccountSet(*store, name, out);
        if (command == QLatin1String("create")) {
            store->create(name);
            out << QStringLiteral("成功创建新帐套：%1！初始用户'系统管理员'密码为'%2'").arg(name, deploy->initialPassword)
                << Qt::endl;
            return 0;
        }
        store->drop(name);
        out << QStringLiteral("已删除帐套：%1").arg(name) << Qt::endl;
        return 0;
    } catch (const Refused& r) {
        return fail(err, r.message());
    } catch (const DbError& e) {
        return fail(err, e.message());
    }
}

}  // namespace arv
