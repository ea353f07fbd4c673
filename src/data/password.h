#pragma once
#include <QString>

namespace arv {

// Argon2id hash of a login password, as stored in zgxx.密码.
QString hashPassword(const QString& password);
// The cost of new hashes: interactive (64 MiB, two passes) in every program.
// Only test programs lower it, to the library's minimum, to run faster; a
// stored hash names its own cost, so hashes of either cost verify.
enum class PasswordHashCost { Interactive, TestsOnlyMinimum };
void setPasswordHashCost(PasswordHashCost cost);
// Whether a stored value is a well-formed Argon2 hash (never empty).
bool isPasswordHash(const QString& stored);
// An empty or NULL stored value equals an empty typed password.
bool verifyPassword(const QString& typed, const QString& stored);
// A new random password of `length` letters and digits from the system's
// secure random source (for the server login).
QString randomPassword(int length = 24);

}  // namespace arv
