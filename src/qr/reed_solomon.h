#pragma once
#include "qr/qr_tables.h"

#include <QByteArray>

namespace arv::qr {

// Product of two elements of GF(256) with the field polynomial x^8+x^4+x^3+x^2+1 (0x11D).
std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b);

// Generator polynomial of the given degree (roots α^0 … α^(degree−1)), leading 1 omitted,
// highest power first.
QByteArray rsGenerator(int degree);
// Error-correction codewords of `data` for a generator of rsGenerator().
QByteArray rsRemainder(const QByteArray& data, const QByteArray& generator);

// Splits the data codewords into the version's blocks, adds each block's error-correction
// codewords and interleaves them into the final codeword sequence.
QByteArray addErrorCorrection(const QByteArray& data, int version, EcLevel level);

}  // namespace arv::qr
