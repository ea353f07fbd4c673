#pragma once
#include <QString>

namespace arv {

// The one file failed actions of all the programs are written to:
// <state folder>/arvimo/errors.log, where the state folder is $XDG_STATE_HOME
// (when it is an absolute path) or ~/.local/state.
QString errorLogPath();
// Appends one record (time, action, message, the statement where there is one).
// Values bound to the statement are never written. Failing to log is silent.
void logError(const QString& action, const QString& message, const QString& statement = {});
// Earlier versions kept the log in <state folder>/<folderName>/errors.log (the
// folder named after a program's title). Moves its records to the end of the
// one log and removes the old file, and its folder when that is empty; nothing
// happens when there is no such file, so the move is done once.
void adoptOlderErrorLog(const QString& folderName);

}  // namespace arv
