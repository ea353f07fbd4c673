#pragma once
#include <QString>
#include <QStringList>

namespace arv::test {

// Folder of the source tree (set by CTest), for test data shipped with the sources.
QString sourceDir();
// A scratch folder that lives until the test process ends.
QString scratchDir();

}  // namespace arv::test

namespace arv::test {

// A program folder as the build lays it out under `root`: bin/arvcfgpz.ini for
// the embedded engine, bin/deploy.ini (initial password "1"), bin/data with the
// named account sets made by the real creation code. Returns the bin folder.
QString makeProgramFolder(const QString& root, const QStringList& accountSets);

}  // namespace arv::test
