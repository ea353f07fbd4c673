#pragma once
#include <QStringList>
#include <QTextStream>

#include "data/program_info.h"

namespace arv {

// arvctl: account-set administration from the command line. Never prompts;
// errors go to err and the error log with a non-zero result (exit codes in adminHelp()).
//   arvctl [--config FILE] [--deploy FILE] list | create NAME | drop NAME | check NAME
//     | backup NAME FILE | restore NAME FILE | import --from A --to B [ITEMS] | copy NAME --to-config FILE
//     | export NAME TABLE FILE
// programDir is where the settings and deployment files are looked for.
int runAdminCommand(const QStringList& args, const QString& programDir, QTextStream& out, QTextStream& err);

// arvctl's --help.
ProgramHelp adminHelp();

}  // namespace arv
