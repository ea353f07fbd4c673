#pragma once
#include <QString>

namespace arv::test {

// Folder of the source tree (set by CTest), for test data shipped with the sources.
QString sourceDir();
// A scratch folder that lives until the test process ends.
QString scratchDir();

}  // namespace arv::test
