#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "tools/admin/admin_commands.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return arv::runAdminCommand(app.arguments().mid(1), QCoreApplication::applicationDirPath(), out, err);
}
