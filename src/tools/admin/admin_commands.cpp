/*
 * Implements arvctl. runAdminCommand strips the leading --config and --deploy pairs and checks the
 * command word and its argument count; only then does it load the settings and deployment files
 * and build the account-set store. Each command then runs against that store. Refused and DbError
 * from any command become a message on standard error plus an error-log entry with exit code 1,
 * malformed command lines give kUsageExitCode, and check gives 3 when it repaired the funds
 * totals. Long work reports progress through a throttled callback on standard error, and copy and
 * restore recompute the funds totals as their last step.
 */
#include "tools/admin/admin_commands.h"

#include <QElapsedTimer>
#include <memory>

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/money.h"
#include "data/state_store.h"
#include "data/error_log.h"
#include "data/errors.h"
#include "data/file_check.h"
#include "data/program_info.h"
#include "data/settings.h"
#include "finance/funds_ledger.h"
#include "maintenance/import_service.h"
#include "tools/admin/table_export.h"

namespace arv {

namespace {

// Shown by --help under the about text; it is the only description of each command's arguments, so
// it has to match the parsing in runAdminCommand.
const char* kCommands =
    "命令：\n"
    "  list         列出帐套，一行一个\n"
    "  create 名称  建立帐套（完整名称，例如 种植业_测试账套）\n"
    "  drop 名称    删除帐套（有其他用户使用时拒绝）\n"
    "  check 名称   检查帐套文件，核对资金结余（与资金明细不符时修复）\n"
    "  backup 名称 文件    把帐套备份到文件（已有的文件被替换；文件权限 0640，不能放在数据目录中）\n"
    "  restore 名称 文件 [--other-name]\n"
    "               用备份文件恢复帐套（有其他用户使用时拒绝）；备份文件是另一个帐套的\n"
    "               备份或没有记明帐套时，须加 --other-name 才恢复\n"
    "  import --from 源帐套 --to 目的帐套 [项目…]\n"
    "               导入基础数据，目的帐套原数据将丢失；项目为表名或名称\n"
    "               （bm 部门及权限设置、rylx 职工类型、zgxx 职工信息、gzxx 职工工资信息、\n"
    "               lg 零工信息、lggz 工作种类、td 土地信息、gys 供应商信息、kh 客户信息），\n"
    "               不写时导入全部九项\n"
    "  copy 名称 --to-config 设置文件\n"
    "               把帐套复制到另一个设置文件所指的数据库（那里还没有同名帐套）\n"
    "  export 名称 表名 文件\n"
    "               把帐套中一个表的全部行导出为 Excel 文件（.xlsx；文件名以 .csv 结尾时为 CSV），\n"
    "               表名例如 zgxx、zj；密码不导出\n"
    "\n"
    "设置文件 arvcfgpz.ini 依次在 ~/.config/arvimo/、程序所在的文件夹和 /etc/arvimo/ 中查找；\n"
    "部署设置文件 deploy.ini 在程序所在的文件夹，否则在 /etc/arvimo/。";

// Printed for an empty, unknown or malformed command line, always with kUsageExitCode.
const char* kShortUsage = "用法：arvctl [--config 设置文件] [--deploy 部署设置文件] 命令 [参数…]\n"
                          "用 arvctl --help 查看命令和说明。\n";

// The command line, for the error log.
QString commandLine(const QStringList& args) { return (QStringList{QStringLiteral("arvctl")} + args).join(QLatin1Char(' ')); }

// A failed command: on standard error and in the error log, which the
// administrator finds again after a night's scheduled run.
int fail(QTextStream& err, const QStringList& args, const QString& text)
{
    err << "arvctl: " << text << Qt::endl;
    // The message goes to both places before the return, so callers can return fail(...) directly
    // as the exit code.
    logError(commandLine(args), text);
    return 1;
}

QString totalsText(const FundsTotals& t)
{
    // Both totals are held in fen and shown through moneyFixedText.
    return QStringLiteral("收入%1元，支出%2元").arg(moneyFixedText(t.incomeFen), moneyFixedText(t.expenseFen));
}

// check NAME: the whole file (embedded sets), then the kept funds totals
// against the ledger's sums.
int checkAccountSet(AccountSetStore& store, const QString& name, QTextStream& out)
{
    // The whole-file check comes first and throws on damage, which ends the command with exit code
    // 1, so the funds check only ever runs on a whole file; StateStore::ensureTable is called
    // before the ledger is read.
    const std::unique_ptr<Db> db = store.open(name);
    if (const QString why = wholeFileProblem(*db); !why.isEmpty())
        throw DbError(QStringLiteral("帐套“%1”的文件已损坏：%2").arg(name, why));
    StateStore::ensureTable(*db);
    const FundsCheck c = FundsLedger(*db).check();
    if (c.repaired) {
        out << QStringLiteral("帐套“%1”：资金结余记录（%2）与资金明细（%3）不符，已按资金明细修复。")
                   .arg(name, totalsText(c.kept), totalsText(c.ledger))
            << Qt::endl;
        // 3 reports a repair, kept apart from failure's 1 so a scheduled run can tell the two
        // apart.
        return 3;
    }
    out << QStringLiteral("帐套“%1”：资金结余记录与资金明细相符（%2）。").arg(name, totalsText(c.ledger)) << Qt::endl;
    return 0;
}

// Progress of long work on standard error, at most once a second.
CopyProgress progressTo(QTextStream& err)
{
    // The timer is held by shared pointer so every copy of the callback shares one throttle. It
    // starts invalid, so the first call always prints. After a print, calls 0.2 s and 0.7 s later
    // are skipped, but a call with done equal to total always prints, so the final count is shown.
    auto last = std::make_shared<QElapsedTimer>();
    return [&err, last](qint64 done, qint64 total) {
        if (last->isValid() && last->elapsed() < 1000 && done < total) return;
        last->start();
        err << QStringLiteral("已处理 %1 / %2 行").arg(done).arg(total) << Qt::endl;
    };
}

// Given as the last step to replaceAllTables and to restore, so the target's funds totals are
// recomputed after its rows are in place.
const CopyFinish kRecomputeFunds = [](Db& db) { FundsLedger(db).recomputeTotals(); };

// import: items named by table or by caption; none means all nine.
QStringList importTables(const QStringList& named)
{
    // Each name is matched against both table and caption, and if several items match, the last
    // match wins. An unknown name refuses the whole command before anything is imported. A name
    // given twice is listed twice, and an empty list gives every item's table in items() order.
    QStringList tables;
    for (const QString& n : named) {
        QString table;
        for (const ImportItem& item : ImportService::items())
            if (item.table == n || item.caption == n) table = item.table;
        if (table.isEmpty()) throw Refused(QStringLiteral("“%1”不是可以导入的项目！").arg(n));
        tables << table;
    }
    if (named.isEmpty())
        for (const ImportItem& item : ImportService::items()) tables << item.table;
    return tables;
}

int copyAccountSet(AccountSetStore& from, const QString& name, const QString& otherConfig, const DeploySettings& deploy,
                   QTextStream& out, QTextStream& err)
{
    const std::unique_ptr<Db> source = from.open(name);
    // The target store is built from the other settings file but with this run's deployment
    // settings.
    const auto to = AccountSetStore::fromSettings(AppSettings::load(otherConfig), deploy);
    // Built under a name that is never listed and renamed when whole: a
    // failed or killed copy leaves no account set behind.
    to->create(name, [&](Db& db) { replaceAllTables(*source, db, progressTo(err), kRecomputeFunds); });
    out << QStringLiteral("已把帐套“%1”复制到“%2”所指的数据库。").arg(name, otherConfig) << Qt::endl;
    return 0;
}

}  // namespace

ProgramHelp adminHelp()
{
    ProgramHelp help;
    help.program = QStringLiteral("arvctl");
    help.usage = QStringLiteral("[--config 设置文件] [--deploy 部署设置文件] 命令 [参数…]");
    help.about = QStringLiteral("在终端中管理 Tilwen种植业管理系统的帐套（没有窗口，不需要图形界面）。\n\n") +
                 QString::fromUtf8(kCommands);
    help.options = {{QStringLiteral("--config 设置文件"), QStringLiteral("使用这个设置文件（arvcfgpz.ini 的格式）"), true},
                    {QStringLiteral("--deploy 部署设置文件"), QStringLiteral("使用这个部署设置文件（deploy.ini 的格式）"), true}};
    help.exitCodes = QStringLiteral("  0  成功\n"
                                    "  1  操作失败，原因写在标准错误输出和错误日志中\n"
                                    "  2  命令行有误\n"
                                    "  3  check 发现资金结余与资金明细不符，已经修复\n");
    help.qtOptions = false;
    help.checksOwnOptions = true;
    return help;
}

int runAdminCommand(const QStringList& argsIn, const QString& programDir, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    QString configPath, deployPath;
    // Options are taken only before the command, in any order and repeatable, and a later one of
    // the same kind wins. A lone --config with no value stays in args and is then reported as an
    // unknown command.
    while (args.size() >= 2 && (args.first() == QLatin1String("--config") || args.first() == QLatin1String("--deploy"))) {
        (args.first() == QLatin1String("--config") ? configPath : deployPath) = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        err << kShortUsage;
        return kUsageExitCode;
    }
    const QString command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << helpText(adminHelp());
        return 0;
    }
    // create, drop and check take just a name; list takes nothing.
    const bool needsName = command == QLatin1String("create") || command == QLatin1String("drop") ||
                           command == QLatin1String("check");
    const bool withFile = command == QLatin1String("backup") || command == QLatin1String("restore");
    const bool isImport = command == QLatin1String("import");
    const bool isCopy = command == QLatin1String("copy");
    const bool isExport = command == QLatin1String("export");
    // restore … --other-name: the backup of another account set, on purpose.
    const bool otherName = command == QLatin1String("restore") && args.removeAll(QStringLiteral("--other-name")) > 0;
    if (command != QLatin1String("list") && !needsName && !withFile && !isImport && !isCopy && !isExport) {
        err << "arvctl: " << QStringLiteral("未知的命令：") << command << '\n' << kShortUsage;
        return kUsageExitCode;
    }
    QString from, to, otherConfig;
    QStringList items;
    if (isImport) {
        // Scans from index 1. A --from or --to with no following word, and any other word, is
        // collected as an item, which importTables later refuses unless the count check already
        // fails.
        for (int i = 1; i < args.size(); ++i) {
            if ((args.at(i) == QLatin1String("--from") || args.at(i) == QLatin1String("--to")) && i + 1 < args.size()) {
                (args.at(i) == QLatin1String("--from") ? from : to) = args.at(i + 1);
                ++i;
            } else {
                items << args.at(i);
            }
        }
    }
    // copy must be exactly copy NAME --to-config FILE; any other shape leaves otherConfig empty
    // and fails the check below.
    if (isCopy && args.size() == 4 && args.at(2) == QLatin1String("--to-config")) otherConfig = args.at(3);
    // Example: backup NAME FILE is 3 words and passes; check with no name is 1 word and fails with
    // the short usage.
    const bool wellFormed = isImport ? !from.isEmpty() && !to.isEmpty()
                            : isCopy  ? !otherConfig.isEmpty()
                            : isExport ? args.size() == 4
                            : withFile ? args.size() == 3
                            : needsName ? args.size() == 2
                                        : args.size() == 1;
    if (!wellFormed) {
        err << kShortUsage;
        return kUsageExitCode;
    }

    // Without --config, findSettingsFile looks for the settings file relative to programDir.
    if (configPath.isEmpty()) configPath = findSettingsFile(programDir);
    const AppSettings settings = AppSettings::load(configPath);
    QString why;
    const auto deploy = deployPath.isEmpty() ? DeploySettings::find(programDir, &why)
                                             : DeploySettings::load(deployPath, &why);
    // A deployment file that cannot be found or read fails with its reason before any store is
    // built.
    if (!deploy) return fail(err, argsIn, why);
    try {
        const auto store = AccountSetStore::fromSettings(settings, *deploy);
        if (command == QLatin1String("list")) {
            for (const QString& name : store->list()) out << name << '\n';
            out.flush();
            return 0;
        }
        if (isImport) {
            out << importBaseData(*store, from, to, importTables(items), progressTo(err)) << Qt::endl;
            return 0;
        }
        // Every command left at this point has its account-set name at index 1, which the count
        // check guarantees.
        const QString name = args.at(1);
        if (isCopy) return copyAccountSet(*store, name, otherConfig, *deploy, out, err);
        if (isExport) {
            const std::unique_ptr<Db> db = store->open(name);
            // The returned row count is the one reported in the message below.
            const qint64 rows = exportTable(*db, args.at(2), args.at(3), progressTo(err));
            out << QStringLiteral("已把帐套“%1”的表 %2 导出到“%3”（%4 行）。").arg(name, args.at(2), args.at(3)).arg(rows)
                << Qt::endl;
            return 0;
        }
        if (command == QLatin1String("backup")) {
            store->backup(name, args.at(2), progressTo(err));
            out << QStringLiteral("已把帐套“%1”备份到“%2”。").arg(name, args.at(2)) << Qt::endl;
            return 0;
        }
        if (command == QLatin1String("restore")) {
            // This inner handler deals only with a refusal caused by the backup's name; every
            // other refusal is rethrown to the outer handler.
            try {
                store->restore(name, args.at(2), kRecomputeFunds, progressTo(err),
                               otherName ? AccountSetStore::OtherName::Allow : AccountSetStore::OtherName::Refuse);
            } catch (const Refused& r) {
                // Refused for its name alone: say how to restore it all the same.
                bool forName = false;
                try {
                    // The refusal is recognised by comparing its message with the text
                    // otherNameRefusal builds for this name and file. A DbError while building
                    // that text leaves forName false, so the original refusal is rethrown.
                    forName = !otherName && AccountSetStore::otherNameRefusal(name, args.at(2)) == r.message();
                } catch (const DbError&) {
                }
                if (!forName) throw;
                return fail(err, argsIn, r.message() + QStringLiteral("确实要用它恢复时，请加选项 --other-name。"));
            }
            out << QStringLiteral("已用“%2”恢复帐套“%1”。").arg(name, args.at(2)) << Qt::endl;
            return 0;
        }
        if (command == QLatin1String("check")) return checkAccountSet(*store, name, out);
        if (command == QLatin1String("create")) {
            store->create(name);
            // The initial password shown comes from the deployment settings.
            out << QStringLiteral("成功创建新帐套：%1！初始用户'系统管理员'密码为'%2'").arg(name, deploy->initialPassword)
                << Qt::endl;
            return 0;
        }
        // drop is the only command left at this point.
        store->drop(name);
        out << QStringLiteral("已删除帐套：%1").arg(name) << Qt::endl;
        return 0;
    } catch (const Refused& r) {
        return fail(err, argsIn, r.message());
    } catch (const DbError& e) {
        return fail(err, argsIn, e.message());
    }
}

}  // namespace arv
