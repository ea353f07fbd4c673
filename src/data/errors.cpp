/*
 * Builds the two exception types the data layer throws and the fixed Chinese texts shown when a
 * row has vanished or the database server cannot be reached. Refused carries a business refusal
 * and DbError a failed statement with its kind, SQL state and cause. serverConnectionReason turns
 * a driver's text into a reason, which serverDownMessage then wraps into a full message.
 */
#include "data/errors.h"

namespace arv {

// The base class gets the same text, so what() reports it too.
Refused::Refused(const QString& message, const QString& title)
    : std::runtime_error(message.toStdString()), m_message(message), m_title(title) {}

DbError::DbError(const QString& message, const QString& statement, Kind kind, const QString& sqlState,
                 const QString& cause)
    : std::runtime_error(message.toStdString()),
      m_message(message),
      m_statement(statement),
      m_kind(kind),
      m_sqlState(sqlState),
      m_cause(cause)
{
}

QString rowGoneMessage() { return QStringLiteral("这条记录已被删除或修改，请刷新后重试！"); }

QString serverConnectionReason(const QString& driverText)
{
    // Whitespace runs, line breaks included, collapse to single spaces, so a phrase split over two
    // lines of the driver's text still matches.
    const QString t = driverText.simplified();
    // These are case-insensitive substring tests. The first test that matches wins, so the order
    // of the checks decides the reason.
    const auto has = [&](const char* s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (has("shutting down")) return QStringLiteral("服务器正在关闭");
    if (has("starting up") || has("recovery mode") || has("not yet accepting"))
        return QStringLiteral("服务器正在启动，还不能接受连接");
    if (has("Connection refused") || has("No such file or directory") || has("Is the server running"))
        return QStringLiteral("服务器没有运行，或不接受连接");
    if (has("timeout expired") || has("timed out")) return QStringLiteral("连接超时，服务器没有回应");
    if (has("translate host name") || has("Name or service not known") || has("nodename nor servname"))
        return QStringLiteral("找不到服务器的地址");
    if (has("No route to host") || has("Network is unreachable")) return QStringLiteral("网络不通");
    if (has("password authentication failed") || has("no password supplied") || has("authentication failed"))
        return QStringLiteral("服务器拒绝了登录名或密码");
    if (has("no pg_hba.conf entry")) return QStringLiteral("服务器不允许这台电脑连接");
    if (has("too many clients") || has("remaining connection slots"))
        return QStringLiteral("服务器的连接数已满");
    // This must come before the next test: for 'role "x" does not exist' both match, and this one
    // names the missing login name rather than the database.
    if (has("role \"") && has("does not exist")) return QStringLiteral("服务器上没有这个登录名");
    if (has("does not exist")) return QStringLiteral("服务器上没有这个数据库");
    if (has("terminating connection") || has("closed the connection") || has("server closed"))
        return QStringLiteral("服务器中断了连接");
    // An unknown text is passed on verbatim after a lead-in; an empty one gives the unknown-reason
    // text.
    return t.isEmpty() ? QStringLiteral("原因不明") : QStringLiteral("服务器的回答是：") + t;
}

QString serverDownMessage(const QString& server, const QString& reason, bool outcomeUnknown)
{
    const QString lead = QStringLiteral("无法连接数据库服务器 %1：%2。").arg(server, reason);
    return lead + (outcomeUnknown ? QStringLiteral("无法确定刚才的操作是否已经保存：服务器恢复后请先刷新查看，"
                                                   "确认没有保存后再重新执行，以免重复。")
                                  : QStringLiteral("刚才的操作没有完成，请确认服务器正常运行后重新执行。"));
}

QString connectionLostText()
{
    return QStringLiteral("与数据库服务器的连接中断过，现已重新连接。刚才的操作没有完成，请重新执行一次。");
}

QString outcomeUnknownText()
{
    return QStringLiteral("与数据库服务器的连接在保存时中断，现已重新连接。无法确定刚才的操作是否已经保存："
                          "请先刷新查看，确认没有保存后再重新执行，以免重复。");
}

}  // namespace arv
