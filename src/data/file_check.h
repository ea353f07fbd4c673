#pragma once
#include <QString>

namespace arv {

class Db;

// The whole-file check of an embedded account set (every page, index and
// constraint): what the engine reports, or empty when the file is sound. A
// server database is kept whole by its server: always empty there. Opening a
// set looks only at its tables' roots; this reads everything.
QString wholeFileProblem(Db& db);

}  // namespace arv
