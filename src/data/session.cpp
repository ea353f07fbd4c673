/*
 * Session::now asks the injected clock when one is set, and otherwise a shared default Clock.
 */
#include "data/session.h"

namespace arv {

Permissions Permissions::all() { return {true, true, true, true, true, true}; }

QDateTime Session::now() const
{
    static const Clock systemClock;
    return (clock ? clock : &systemClock)->now();
}

}  // namespace arv
