#pragma once
#include "qr/qr_tables.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace arv::qr {

// Bits appended most significant first, as the symbol's data stream is written.
class BitBuffer {
public:
    void append(std::uint32_t value, int count);
    int size() const { return static_cast<int>(m_bits.size()); }
    bool at(int index) const { return m_bits[static_cast<std::size_t>(index)]; }
    // The bits packed into bytes; a partial last byte is padded with zeros.
    QByteArray toBytes() const;

private:
    std::vector<bool> m_bits;
};

// One run of characters in one mode. `data` holds the characters' bytes: ASCII digits or
// alphanumeric characters, raw bytes, or Shift-JIS double-byte pairs.
struct Segment {
    Mode mode;
    QByteArray data;
    int charCount() const { return mode == Mode::Kanji ? data.size() / 2 : data.size(); }
};

bool isAlphanumericChar(char c);
// A Shift-JIS double-byte character that Kanji mode can carry.
bool isKanjiPair(unsigned char lead, unsigned char trail);

// Splits the data into segments. With `forced` every character must suit that mode (else
// nothing). Without it the modes are chosen for the shortest bit stream; Kanji mode is only
// considered when `shiftJis` says the bytes are Shift-JIS text.
std::optional<std::vector<Segment>> makeSegments(const QByteArray& data, int version,
                                                 std::optional<Mode> forced, bool shiftJis);

// Exact length of the segments' bit stream (headers included) for the version.
int segmentsBitLength(const std::vector<Segment>& segments, int version);
void appendSegments(BitBuffer& buffer, const std::vector<Segment>& segments, int version);

}  // namespace arv::qr
