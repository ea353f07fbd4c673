/*
 * Account set operations behind the maintenance screens: listing, creating, dropping, backup and
 * restore, all carried out by an AccountSetStore. Every public method first requires the
 * ProductionData right. Refusals are thrown as Refused carrying the text to show, and create and
 * drop return the message that reports their success.
 */
#include "maintenance/account_set_service.h"

#include "data/account_set_store.h"
#include "data/backup_file.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/session.h"
#include "finance/funds_ledger.h"

namespace arv {

QStringList AccountSetService::list()
{
    requireRight(m_session, Right::ProductionData);
    return m_store.list();
}

QString AccountSetService::create(const QString& typed)
{
    requireRight(m_session, Right::ProductionData);
    const QString text = typed.trimmed();
    if (text.isEmpty()) throw Refused(QStringLiteral("请输入帐套名称！"));
    // The stored name is the prefix followed by the trimmed text, so a typed " a1 " becomes
    // prefix() + "a1"; the existence check uses this full name.
    const QString name = prefix() + text;
    if (m_store.exists(name)) throw Refused(QStringLiteral("要增加的帐套已经存在，请重新输入'帐套名称'！"));
    m_store.create(name);
    return QStringLiteral("成功创建新帐套：%1！初始用户'系统管理员'密码为'%2'").arg(name, m_session.deploy.initialPassword);
}

void AccountSetService::checkDrop(const QString& name, int listed)
{
    requireRight(m_session, Right::ProductionData);
    // listed is the row count the screen shows, so 1 means this is the last account set.
    if (listed == 1)
        throw Refused(QStringLiteral("现在是最后一个帐套了，请先增加一个有效帐套后再删除，否则将无法登陆系统！"));
    if (name.trimmed().isEmpty()) throw Refused(QStringLiteral("请先选择帐套，然后删除帐套！"));
    // Every screen works through the current account set's connection.
    if (name == m_session.accountSet) throw Refused(currentSetMessage());
}

QString AccountSetService::drop(const QString& name, int listed)
{
    // Repeats the checks, so a drop is refused even when checkDrop was not called first.
    checkDrop(name, listed);
    m_store.drop(name);
    return QStringLiteral("删除帐套") + name + QStringLiteral("成功！");
}

void AccountSetService::backup(const QString& file, const CopyProgress& progress)
{
    requireRight(m_session, Right::ProductionData);
    m_store.backup(m_session.accountSet, file, progress);
}

QString AccountSetService::previewRestore(const QString& name, const QString& file)
{
    requireRight(m_session, Right::ProductionData);
    if (const QString why = backupFileProblem(file); !why.isEmpty()) throw Refused(why);
    // An empty refusal means the backup may be restored under this name without a question, so no
    // preview text is returned. Otherwise the text names whose backup it is and asks for
    // confirmation.
    if (AccountSetStore::otherNameRefusal(name, file).isEmpty()) return {};
    const BackupInfo info = readBackupInfo(file);
    const QString whose =
        info.accountSet.isEmpty()
            ? QStringLiteral("这份备份没有记明是哪个帐套的备份（较早的版本所做），无法确认它是帐套“%1”的备份。").arg(name)
            : QStringLiteral("这是帐套“%1”的备份（%2备份），不是帐套“%3”的备份。").arg(info.accountSet, info.time, name);
    return whose + QStringLiteral("\n\n恢复后，帐套“%1”现有的全部数据将被这份备份的数据替换，不能撤销。\n\n"
                                  "确实要用这份备份恢复帐套“%1”吗？").arg(name);
}

void AccountSetService::restore(const QString& name, const QString& file, bool otherNameConfirmed,
                                const CopyProgress& progress)
{
    requireRight(m_session, Right::ProductionData);
    // The callback recomputes the funds ledger's totals on the restored Db. A backup under another
    // name is allowed only when the user confirmed the preview.
    m_store.restore(name, file, [](Db& db) { FundsLedger(db).recomputeTotals(); }, progress,
                    otherNameConfirmed ? AccountSetStore::OtherName::Allow : AccountSetStore::OtherName::Refuse);
}

}  // namespace arv
