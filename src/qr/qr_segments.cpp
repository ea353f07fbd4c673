/*
 * Chooses and encodes QR data segments. makeSegments either checks every character against a
 * forced mode or runs a shortest-path search over character boundaries. That search costs each
 * mode in sixths of a bit, picks a mode per character, merges runs into segments and cuts any that
 * exceed the character-count field. segmentsBitLength predicts the size that appendSegments
 * writes, most significant bit first, into a BitBuffer. In Shift-JIS data, lead/trail byte pairs
 * count as one character, which is what lets them reach Kanji mode.
 */
#include "qr/qr_segments.h"

#include <array>
#include <limits>

namespace arv::qr {

namespace {

// A character's index in this string is its alphanumeric value, 0..44.
constexpr char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Linear search; anything not in the table, including lowercase letters, gives −1.
int alphanumericValue(char c)
{
    for (int i = 0; i < 45; ++i) {
        if (kAlphanumeric[i] == c)
            return i;
    }
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length in bytes of the character starting at each position (0 inside a character).
std::vector<int> characterLengths(const QByteArray& data, bool shiftJis)
{
    // Without Shift-JIS every byte is its own character, so every length stays 1.
    std::vector<int> lengths(static_cast<std::size_t>(data.size()), 1);
    if (!shiftJis)
        return lengths;
    for (int i = 0; i < data.size();) {
        // A lead byte in the last position has no trail byte and stays a one-byte character.
        if (isShiftJisLead(static_cast<unsigned char>(data[i])) && i + 1 < data.size()) {
            lengths[static_cast<std::size_t>(i)] = 2;
            lengths[static_cast<std::size_t>(i + 1)] = 0;
            i += 2;
        } else {
            ++i;
        }
    }
    return lengths;
}

// Whether the character of `len` bytes at `pos` can be written in `mode`.
bool suits(Mode mode, const QByteArray& data, int pos, int len, bool shiftJis)
{
    // Numeric and Alphanumeric accept only one-byte characters, so a two-byte pair can only go to
    // Byte or Kanji.
    switch (mode) {
    case Mode::Numeric: return len == 1 && isDigit(data[pos]);
    case Mode::Alphanumeric: return len == 1 && alphanumericValue(data[pos]) >= 0;
    case Mode::Byte: return true;
    case Mode::Kanji:
        return shiftJis && len == 2
            && isKanjiPair(static_cast<unsigned char>(data[pos]), static_cast<unsigned char>(data[pos + 1]));
    }
    return false;
}

// Cost of one character in sixths of a bit, so that numeric (10/3) and alphanumeric (11/2) are whole.
int characterCost(Mode mode, int len)
{
    // Numeric is 10 bits per 3 digits (×6/3 = 20), alphanumeric 11 bits per 2 (×6/2 = 33), byte 8
    // bits per byte (48) and Kanji 13 bits (78); the rounding of a short final group is ignored.
    switch (mode) {
    case Mode::Numeric: return 20;
    case Mode::Alphanumeric: return 33;
    case Mode::Byte: return 48 * len;
    case Mode::Kanji: return 78;
    }
    return 0;
}

// makeSegments uses static_cast<int>(mode) as the index into its per-mode arrays and casts the
// indices 0..3 back to Mode.
constexpr std::array<Mode, 4> kModes = {Mode::Numeric, Mode::Alphanumeric, Mode::Byte, Mode::Kanji};

// Cuts segments whose character count would overflow the count field.
std::vector<Segment> splitLong(std::vector<Segment> segments, int version)
{
    std::vector<Segment> result;
    for (auto& seg : segments) {
        // Largest count the field can hold; for example, a 9-bit field allows 511 characters,
        // which is 1022 bytes in Kanji since each character is two bytes.
        const int maxChars = (1 << charCountBits(seg.mode, version)) - 1;
        const int unit = seg.mode == Mode::Kanji ? 2 : 1;
        const int maxBytes = maxChars * unit;
        // A segment with empty data adds no pieces.
        for (int pos = 0; pos < seg.data.size(); pos += maxBytes)
            result.push_back({seg.mode, seg.data.mid(pos, maxBytes)});
    }
    return result;
}

}  // namespace

void BitBuffer::append(std::uint32_t value, int count)
{
    // Writes the low `count` bits of value, most significant first; for example, append(0x3, 4)
    // pushes 0, 0, 1, 1.
    for (int i = count - 1; i >= 0; --i)
        m_bits.push_back(((value >> i) & 1U) != 0);
}

QByteArray BitBuffer::toBytes() const
{
    // The byte count is rounded up, and the unused low bits of the last byte stay zero.
    QByteArray bytes((size() + 7) / 8, '\0');
    for (int i = 0; i < size(); ++i) {
        if (at(i))
            bytes[i / 8] = static_cast<char>(static_cast<unsigned char>(bytes[i / 8]) | (0x80U >> (i % 8)));
    }
    return bytes;
}

bool isAlphanumericChar(char c) { return alphanumericValue(c) >= 0; }

bool isKanjiPair(unsigned char lead, unsigned char trail)
{
    // The pair must lie in one of the two ranges, and the trail byte must be in 0x40..0xFC but not
    // 0x7F.
    const int value = lead << 8 | trail;
    const bool inRange = (value >= 0x8140 && value <= 0x9FFC) || (value >= 0xE040 && value <= 0xEBBF);
    return inRange && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

std::optional<std::vector<Segment>> makeSegments(const QByteArray& data, int version,
                                                 std::optional<Mode> forced, bool shiftJis)
{
    const int n = data.size();
    // A forced Kanji mode pairs bytes as Shift-JIS even when shiftJis is false.
    const std::vector<int> lengths = characterLengths(data, shiftJis || forced == Mode::Kanji);
    const bool jis = shiftJis || forced == Mode::Kanji;

    if (forced) {
        // Every character must suit the forced mode; empty data passes and yields no segments.
        for (int i = 0; i < n; i += lengths[static_cast<std::size_t>(i)]) {
            if (!suits(*forced, data, i, lengths[static_cast<std::size_t>(i)], jis))
                return std::nullopt;
        }
        if (n == 0)
            return std::vector<Segment>{};
        return splitLong({{*forced, data}}, version);
    }

    // Shortest path over character boundaries; state = mode of the segment that ends there.
    constexpr int kInf = std::numeric_limits<int>::max() / 2;
    // cost[i][m] is the cheapest encoding, in sixths of a bit, of the first i bytes with the last
    // segment in mode m. from[i][m] records the mode before that segment's last character, or −1
    // at the first character.
    std::vector<std::array<int, 4>> cost(static_cast<std::size_t>(n + 1), {kInf, kInf, kInf, kInf});
    std::vector<std::array<int, 4>> from(static_cast<std::size_t>(n + 1), {-1, -1, -1, -1});
    for (int i = 0; i < n; ++i) {
        const int len = lengths[static_cast<std::size_t>(i)];
        // Positions inside a two-byte character are neither a start nor an end of any step.
        if (len == 0)
            continue;
        for (Mode next : kModes) {
            if (!suits(next, data, i, len, jis))
                continue;
            const int m2 = static_cast<int>(next);
            // The mode indicator (4 bits) plus the count field, in sixths, paid each time a new
            // segment opens.
            const int header = (4 + charCountBits(next, version)) * 6;
            const int step = characterCost(next, len);
            auto relax = [&](int total, int prev) {
                auto& slot = cost[static_cast<std::size_t>(i + len)][static_cast<std::size_t>(m2)];
                if (total < slot) {
                    slot = total;
                    from[static_cast<std::size_t>(i + len)][static_cast<std::size_t>(m2)] = prev;
                }
            };
            // The first character always opens a segment, so it pays the header.
            if (i == 0) {
                relax(header + step, -1);
                continue;
            }
            for (int m1 = 0; m1 < 4; ++m1) {
                const int base = cost[static_cast<std::size_t>(i)][static_cast<std::size_t>(m1)];
                if (base >= kInf)
                    continue;
                // Staying in the same mode adds only the character cost; for example, another
                // digit after a numeric run adds 20, while switching to Alphanumeric adds its
                // header plus 33.
                relax(base + (m1 == m2 ? 0 : header) + step, m1);
            }
        }
    }
    if (n == 0)
        return std::vector<Segment>{};

    // Cheapest final mode; on a tie the lower index wins.
    int mode = 0;
    for (int m = 1; m < 4; ++m) {
        if (cost[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)]
            < cost[static_cast<std::size_t>(n)][static_cast<std::size_t>(mode)])
            mode = m;
    }
    // Walk back to recover the mode of every character.
    std::vector<int> modeAt(static_cast<std::size_t>(n), 0);
    // Walks back one character at a time: start backs up over zero-length positions to the lead
    // byte, and the mode changes only when from records a predecessor.
    for (int end = n; end > 0;) {
        int start = end - 1;
        while (lengths[static_cast<std::size_t>(start)] == 0)
            --start;
        modeAt[static_cast<std::size_t>(start)] = mode;
        const int prev = from[static_cast<std::size_t>(end)][static_cast<std::size_t>(mode)];
        end = start;
        if (prev >= 0)
            mode = prev;
    }
    std::vector<Segment> segments;
    // Consecutive characters in the same mode are merged into one segment.
    for (int i = 0; i < n; i += lengths[static_cast<std::size_t>(i)]) {
        const Mode m = static_cast<Mode>(modeAt[static_cast<std::size_t>(i)]);
        if (segments.empty() || segments.back().mode != m)
            segments.push_back({m, {}});
        segments.back().data.append(data.mid(i, lengths[static_cast<std::size_t>(i)]));
    }
    // Cuts are made after merging, so only merged runs longer than the count field are split.
    return splitLong(std::move(segments), version);
}

int segmentsBitLength(const std::vector<Segment>& segments, int version)
{
    int bits = 0;
    // Each segment costs 4 mode bits, the count field and its data bits.
    for (const auto& seg : segments)
        bits += 4 + charCountBits(seg.mode, version) + segmentBits(seg.mode, seg.charCount());
    return bits;
}

void appendSegments(BitBuffer& buffer, const std::vector<Segment>& segments, int version)
{
    for (const auto& seg : segments) {
        buffer.append(static_cast<std::uint32_t>(modeIndicator(seg.mode)), 4);
        buffer.append(static_cast<std::uint32_t>(seg.charCount()), charCountBits(seg.mode, version));
        const QByteArray& d = seg.data;
        switch (seg.mode) {
        case Mode::Numeric:
            for (int i = 0; i < d.size(); i += 3) {
                // Groups of three digits take 10 bits, and a final group of 2 or 1 digits takes 7
                // or 4 bits (take × 3 + 1).
                const int take = std::min(3, static_cast<int>(d.size()) - i);
                std::uint32_t value = 0;
                for (int k = 0; k < take; ++k)
                    value = value * 10 + static_cast<std::uint32_t>(d[i + k] - '0');
                buffer.append(value, take * 3 + 1);
            }
            break;
        case Mode::Alphanumeric:
            for (int i = 0; i < d.size(); i += 2) {
                // Pairs are stored as 45 × first + second in 11 bits, and a lone final character
                // in 6 bits; for example, "AC" gives 10 × 45 + 12 = 462.
                if (i + 1 < d.size())
                    buffer.append(static_cast<std::uint32_t>(alphanumericValue(d[i]) * 45 + alphanumericValue(d[i + 1])), 11);
                else
                    buffer.append(static_cast<std::uint32_t>(alphanumericValue(d[i])), 6);
            }
            break;
        case Mode::Byte:
            for (char c : d)
                buffer.append(static_cast<unsigned char>(c), 8);
            break;
        case Mode::Kanji:
            for (int i = 0; i + 1 < d.size(); i += 2) {
                int value = static_cast<unsigned char>(d[i]) << 8 | static_cast<unsigned char>(d[i + 1]);
                // Subtracts 0x8140 or 0xC140, then packs the high byte × 0xC0 plus the low byte
                // into 13 bits; for example, 0x935F becomes 0x121F and then 18 × 192 + 31 = 3487.
                value -= value <= 0x9FFC ? 0x8140 : 0xC140;
                buffer.append(static_cast<std::uint32_t>((value >> 8) * 0xC0 + (value & 0xFF)), 13);
            }
            break;
        }
    }
}

}  // namespace arv::qr
