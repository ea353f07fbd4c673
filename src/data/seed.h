#pragma once
#include <QString>

namespace arv {

class Db;

// The rows every new account set starts with; the administrator gets the
// hash of the initial password.
void insertSeedRows(Db& db, const QString& initialPassword);

}  // namespace arv
