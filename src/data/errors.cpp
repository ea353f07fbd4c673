#include "data/errors.h"

namespace arv {

Refused::Refused(const QString& message, const QString& title)
    : std::runtime_error(message.toStdString()), m_message(message), m_title(title) {}

DbError::DbError(const QString& message, const QString& statement, Kind kind, const QString& sqlState)
    : std::runtime_error(message.toStdString()),
      m_message(message),
      m_statement(statement),
      m_kind(kind),
      m_sqlState(sqlState)
{
}

QString rowGoneMessage() { return QStringLiteral("这条记录已被删除或修改，请刷新后重试！"); }

}  // namespace arv
