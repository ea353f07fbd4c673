#pragma once
#include <QStringList>

namespace arv {

class Db;

// What other areas may read of production's lists (td, lggz) for their choice
// lists. The caller's action checks rights.
namespace production {
// Every plot number, each once, in table order.
QStringList plotNumbers(Db& db);
// The kinds of work (工作种类), in table order.
QStringList workKinds(Db& db);
}  // namespace production

}  // namespace arv
