#pragma once
#include <QString>

namespace arv {

// The file failed actions are written to: <state folder>/<program>/errors.log,
// where the state folder is $XDG_STATE_HOME or ~/.local/state.
QString errorLogPath();
// Appends one record (time, action, message, the statement where there is one).
// Values bound to the statement are never written. Failing to log is silent.
void logError(const QString& action, const QString& message, const QString& statement = {});

}  // namespace arv
