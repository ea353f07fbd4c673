#include "test_env.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace arv::test {

QString sourceDir() { return qEnvironmentVariable("ARV_SOURCE_DIR", QStringLiteral(".")); }

QString scratchDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

}  // namespace arv::test
