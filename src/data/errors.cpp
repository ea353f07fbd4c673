#include "data/errors.h"

namespace arv {

Refused::Refused(const QString& message, const QString& title)
    : std::runtime_error(message.toStdString()), m_message(message), m_title(title) {}

DbError::DbError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

}  // namespace arv
