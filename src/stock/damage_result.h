#pragma once

namespace arv {

// The outcome of a damage registration on a stock line: part of it registered,
// the whole line registered and removed, or the whole line asked for first.
enum class DamageResult { Registered, WholeLineRemoved, NeedsConfirmation };

}  // namespace arv
