#include "data/errors.h"

namespace arv {

Refused::Refused(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

DbError::DbError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

}  // namespace arv
