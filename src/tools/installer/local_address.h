#pragma once
#include <QString>

namespace arv {

// This computer's primary IPv4 address as dotted text: the source address of
// the default route, else the first non-loopback address of an interface that
// is up, else empty.
QString primaryLocalAddress();

}  // namespace arv
