#include "office/password_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/password.h"
#include "personnel/staff_directory.h"

namespace arv {

namespace {
bool hasControlCharacter(const QString& s)
{
    for (QChar c : s)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}
}  // namespace

QString PasswordService::successMessage() { return QStringLiteral("密码修改成功！请重新登陆！"); }

void PasswordService::change(const QString& oldPassword, const QString& newPassword, const QString& repeated)
{
    if (newPassword.isEmpty()) throw Refused(QStringLiteral("请输入新密码！"));
    if (repeated.isEmpty()) throw Refused(QStringLiteral("请重复新密码！"));
    if (oldPassword.isEmpty()) throw Refused(QStringLiteral("请输入原密码！"));

    Db& db = *m_session.db;
    const staff::LoginRow row = staff::loginRow(db, m_session.user.department, m_session.user.name);
    // No employee row left for the user counts like a wrong password.
    const QString wrongOld = QStringLiteral("原密码不正确！");
    if (!row.found) throw Refused(wrongOld);
    const QVariant stored = row.storedPassword;
    if (!verifyPassword(oldPassword, stored.toString())) throw Refused(wrongOld);

    // The login box takes at most six characters: a longer password could never be typed there.
    if (newPassword.size() > kMaxLength)
        throw Refused(QStringLiteral("新密码最多 %1 个字符！").arg(kMaxLength));
    if (hasControlCharacter(newPassword))
        throw Refused(QStringLiteral("新密码中含有不允许的控制字符！"));
    if (newPassword != repeated) throw Refused(QStringLiteral("两次输入的密码不一致！"));

    // Hashing takes a moment and much memory: done before the transaction.
    const QString hash = hashPassword(newPassword);
    db.transaction([&] {
        // Written only over the value that was checked: a change by another
        // client meanwhile is refused rather than overwritten.
        if (!staff::replacePassword(db, row.id, stored, hash)) throw Refused(rowGoneMessage());
    });
}

}  // namespace arv
