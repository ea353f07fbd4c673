// arvctl: account-set administration from the command line.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "tools/admin/admin_commands.h"

int main(int argc, char* argv[])
{
    // --help and --version are answered before any Qt application exists.
    if (const auto done = arv::answerInfoOptions(argc, argv, arv::adminHelp())) return *done;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The program name is dropped from the arguments; the command's result becomes the exit code.
    return arv::runAdminCommand(app.arguments().mid(1), QCoreApplication::applicationDirPath(), out, err);
}
