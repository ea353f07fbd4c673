/*
 * Builds folders for tests that run the real programs: one scratch folder per test process, and a
 * program folder holding two settings files and an SQLite data folder whose account sets the store
 * itself creates.
 */
#include "test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/account_set_store.h"

namespace arv::test {

QString sourceDir() { return qEnvironmentVariable("ARV_SOURCE_DIR", QStringLiteral(".")); }

QString scratchDir()
{
    // A function-local static, made on the first call and removed when the process exits, so every
    // call returns the same path.
    static QTemporaryDir dir;
    return dir.path();
}


QString makeProgramFolder(const QString& root, const QStringList& accountSets)
{
    const QString program = root + QStringLiteral("/bin");
    // mkpath of bin/data also makes bin; any failure ends the test process.
    if (!QDir().mkpath(program + QStringLiteral("/data"))) qFatal("cannot make %s", qPrintable(program));
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) qFatal("cannot write %s", qPrintable(path));
    };
    write(program + QStringLiteral("/arvcfgpz.ini"), "[数据库引擎]\n引擎=sqlite\n数据目录=data\n");
    write(program + QStringLiteral("/deploy.ini"), "[server]\nlogin=sa\npassword=x\n[account]\ninitial_password=1\n");
    DeploySettings deploy;
    deploy.initialPassword = QStringLiteral("1");
    // The store writes into the same bin/data folder that the settings file just written names as
    // its data folder.
    auto store = makeSqliteStore(program + QStringLiteral("/data"), deploy);
    for (const QString& name : accountSets) store->create(name);
    return program;
}

}  // namespace arv::test
