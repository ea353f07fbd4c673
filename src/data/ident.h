#pragma once
#include <QString>

namespace arv {

// Delimited identifier: double quotes, inner quotes doubled.
QString quoteIdentifier(const QString& name);

// Empty when the name may be used for an account set, else the reason.
// Letters (CJK included), digits, '_' and '-' only; at most 63 UTF-8 bytes.
QString accountSetNameProblem(const QString& name);

// Whether a database of this name counts as an account set: "种植业" followed
// by at least one character, or "tilwen" in any ASCII case.
bool isAccountSetName(const QString& name);

}  // namespace arv
