#pragma once
#include "qr/qr_matrix.h"
#include "qr/qr_segments.h"

#include <optional>
#include <vector>

namespace arv::qr {

// Header of one symbol of a structured-append series.
struct StructuredAppend {
    int position = 0;  // 0-based
    int total = 1;     // 2..16
    std::uint8_t parity = 0;
};

struct EncodeOptions {
    int version = 1;
    EcLevel level = EcLevel::L;
    std::optional<Mode> mode;  // forced mode; none = chosen from the data
    int mask = -1;             // 0..7 forced, −1 = chosen by penalty
    bool shiftJis = false;     // the data is Shift-JIS text (allows Kanji mode when chosen)
    std::optional<StructuredAppend> append;
};

struct Symbol {
    Matrix matrix;
    int mask = 0;
    std::vector<Segment> segments;
};

constexpr int kStructuredAppendBits = 20;
constexpr int kMaxConnectedSymbols = 16;

// Data codewords (header, segments, terminator, bit padding, pad codewords), or nothing when
// the segments do not fit the version and level.
std::optional<QByteArray> buildDataCodewords(const std::vector<Segment>& segments, int version,
                                             EcLevel level,
                                             const std::optional<StructuredAppend>& append = std::nullopt);

// The finished symbol for the data, or nothing when it does not fit (the version is never raised)
// or does not suit a forced mode.
std::optional<Symbol> encode(const QByteArray& data, const EncodeOptions& options);

// Characters of one mode that a symbol of the version and level holds.
int capacity(int version, EcLevel level, Mode mode, bool structuredAppend = false);

// Parity byte of structured append: all data bytes XORed.
std::uint8_t parityOf(const QByteArray& data);

// Splits the data into `count` nearly equal parts without cutting a character in two.
std::vector<QByteArray> splitData(const QByteArray& data, int count, bool shiftJis);

}  // namespace arv::qr
