/*
 * Connects the backup and restore actions for the current account set to the user. A file chooser
 * picks the path, AccountSetService does the work under a WorkProgress dialog, and the Prompter
 * reports the outcome. Backup turns Refused and DbError into messages, and the program carries on.
 * Restore runs in a fixed order: a warning question, the file, a preview that changes nothing, an
 * optional second question, release of the main connection, the restore itself, and then the end
 * of the program whatever the result.
 */
#include "maintenance/backup_actions.h"

#include <QFileDialog>

#include "data/account_set_store.h"
#include "data/errors.h"
#include "maintenance/account_set_service.h"
#include "maintenance/work_progress.h"
#include "widgets/screen.h"

namespace arv {

FileChooser backupSaveDialog()
{
    return [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("备份当前帐套数据"), QString(),
                                            QStringLiteral("数据库文件 (*.mdf)"));
    };
}

FileChooser backupOpenDialog()
{
    return [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("恢复当前帐套数据"), QString(),
                                            QStringLiteral("所有文件 (*)"));
    };
}

void backupCurrentSet(ScreenContext& context, QWidget* parent, const FileChooser& choose)
{
    const QString file = choose(parent);
    // An empty path means the dialog was cancelled, so nothing is opened or written and nothing is
    // shown.
    if (file.isEmpty()) return;
    Prompter& prompter = *context.prompter;
    try {
        // The store and the progress object are destroyed when the try block ends, which comes
        // before any message box appears.
        const auto store = AccountSetStore::fromSettings(context.session->settings, context.session->deploy);
        WorkProgress progress(parent, QStringLiteral("正在备份……"));
        AccountSetService(*context.session, *store).backup(file, progress.callback());
    } catch (const Refused& r) {
        // Refused already carries text meant for the user, so it is shown as it is. DbError gets a
        // heading put in front of it.
        prompter.inform(parent, r.message());
        return;
    } catch (const DbError& e) {
        prompter.error(parent, QStringLiteral("数据库备份失败\n") + e.message());
        return;
    }
    prompter.inform(parent, QStringLiteral("数据库已经成功备份到“%1”！").arg(file));
}

void restoreCurrentSet(ScreenContext& context, QWidget* parent, const FileChooser& choose)
{
    Prompter& prompter = *context.prompter;
    const QString question = QStringLiteral("请在服务端计算机运行此功能！\n\n请先确认现在没有任何客户端正在使用数据库！\n\n"
                                            "请选择你当前帐套的相应备份文件！\n\n是否现在进行恢复？");
    // Declining the warning ends the action before any file is chosen or any connection is made.
    if (!prompter.ask(parent, QStringLiteral("恢复数据库？"), question)) return;
    const QString file = choose(parent);
    if (file.isEmpty()) return;
    Session& session = *context.session;
    const QString name = session.accountSet;
    // These are declared outside the lambda so that the store built for the preview is reused by
    // the restore below.
    std::unique_ptr<AccountSetStore> store;
    QString otherName;
    // A file that is no backup of this system changes nothing and ends nothing.
    if (!runAction(prompter, parent, [&] {
            store = AccountSetStore::fromSettings(session.settings, session.deploy);
            otherName = AccountSetService(session, *store).previewRestore(name, file);
        }))
        return;
    // The backup of another account set: only on an explicit yes.
    if (!otherName.isEmpty() && !prompter.ask(parent, QStringLiteral("恢复其他帐套的备份？"), otherName, true)) return;
    // This program must not hold the account set open itself.
    if (context.releaseMainConnection) context.releaseMainConnection();
    // The failure text is collected instead of returning early, because the program ends after
    // every restore attempt, whether it worked or not.
    QString failure;
    try {
        WorkProgress progress(parent, QStringLiteral("正在恢复……"));
        // Reaching this line with a non-empty question means the user said yes to it, so that yes
        // is passed on as the confirmation.
        AccountSetService(session, *store).restore(name, file, !otherName.isEmpty(), progress.callback());
    } catch (const Refused& r) {
        failure = r.message();
    } catch (const DbError& e) {
        failure = e.message();
    }
    if (failure.isEmpty())
        prompter.inform(parent, QStringLiteral("数据库恢复完成,现在重新启动本系统"));
    else
        prompter.error(parent, QStringLiteral("数据库恢复失败,请确认本操作是在服务端运行，并且没有其它客户端连接到服务端。"
                                              "现在重新启动本系统\n") + failure);
    // The program ends on both outcomes, after the main connection was let go above.
    if (context.endProgram) context.endProgram();
}

}  // namespace arv
