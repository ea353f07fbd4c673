/*
 * Turns raw bytes into a finished QR symbol at one fixed version. makeSegments picks the segments,
 * and buildDataCodewords packs an optional structured-append header, the segments, a terminator
 * and padding into data codewords. Error correction is then added, and the codewords are placed
 * into a matrix that already carries the function patterns. Each mask is tried on a copy of that
 * unmasked matrix, and the lowest penalty wins unless a mask is forced. capacity, parityOf and
 * splitData support spreading data over a structured-append series.
 */
#include "qr/qr_encoder.h"

#include "qr/qr_mask.h"
#include "qr/reed_solomon.h"

namespace arv::qr {

std::optional<QByteArray> buildDataCodewords(const std::vector<Segment>& segments, int version,
                                             EcLevel level, const std::optional<StructuredAppend>& append)
{
    // Capacity in bits from the data codeword count; for example, 19 codewords give 152 bits.
    const int capacityBits = dataCodewords(version, level) * 8;
    BitBuffer bits;
    if (append) {
        // The header is 4+4+4+8 = 20 bits, matching kStructuredAppendBits; total is stored minus
        // one so that 16 symbols fit in 4 bits.
        bits.append(0x3, 4);
        bits.append(static_cast<std::uint32_t>(append->position), 4);
        bits.append(static_cast<std::uint32_t>(append->total - 1), 4);
        bits.append(append->parity, 8);
    }
    // The fit check happens before anything is written, so the buffer never grows past capacity.
    if (bits.size() + segmentsBitLength(segments, version) > capacityBits)
        return std::nullopt;
    appendSegments(bits, segments, version);
    // Terminator of up to four zero bits, shortened when fewer bits remain and zero when the data
    // fills the symbol exactly.
    bits.append(0, std::min(4, capacityBits - bits.size()));
    // Zero bits up to the next byte boundary; for example, a size of 157 gets 3 bits and becomes
    // 160.
    bits.append(0, (8 - bits.size() % 8) % 8);
    QByteArray bytes = bits.toBytes();
    // Pad codewords alternate 0xEC, 0x11, … until the byte count equals the capacity.
    for (bool even = true; bytes.size() < capacityBits / 8; even = !even)
        bytes.append(static_cast<char>(even ? 0xEC : 0x11));
    return bytes;
}

std::optional<Symbol> encode(const QByteArray& data, const EncodeOptions& options)
{
    if (options.version < kMinVersion || options.version > kMaxVersion || options.mask < -1 || options.mask > 7)
        return std::nullopt;
    auto segments = makeSegments(data, options.version, options.mode, options.shiftJis);
    if (!segments)
        return std::nullopt;
    const auto dataWords = buildDataCodewords(*segments, options.version, options.level, options.append);
    if (!dataWords)
        return std::nullopt;

    Matrix base(options.version);
    base.drawFunctionPatterns();
    base.placeCodewords(addErrorCorrection(*dataWords, options.version, options.level));

    // Each candidate starts from a copy of the unmasked base, and the real format bits replace the
    // placeholder drawn by drawFunctionPatterns.
    auto finish = [&](int mask) {
        Matrix m = base;
        m.applyMask(mask);
        m.drawFormatBits(options.level, mask);
        return m;
    };
    if (options.mask >= 0)
        return Symbol{finish(options.mask), options.mask, std::move(*segments)};

    std::optional<Symbol> best;
    // bestScore is only compared once best holds a candidate.
    int bestScore = 0;
    for (int mask = 0; mask < 8; ++mask) {
        Matrix m = finish(mask);
        const int score = penaltyScore(m);
        // The strict comparison keeps the lowest-numbered mask on a tie.
        if (!best || score < bestScore) {
            bestScore = score;
            // Candidates carry empty segments; the segments are moved in once after the loop
            // instead of being copied for each candidate.
            best = Symbol{std::move(m), mask, {}};
        }
    }
    best->segments = std::move(*segments);
    return best;
}

int capacity(int version, EcLevel level, Mode mode, bool structuredAppend)
{
    // The structured-append header takes its bits out of the space left for characters.
    const int bits = dataCodewords(version, level) * 8 - (structuredAppend ? kStructuredAppendBits : 0);
    return charsFittingBits(mode, bits, version);
}

std::uint8_t parityOf(const QByteArray& data)
{
    std::uint8_t parity = 0;
    for (char c : data)
        parity ^= static_cast<std::uint8_t>(c);
    return parity;
}

std::vector<QByteArray> splitData(const QByteArray& data, int count, bool shiftJis)
{
    // Character starts: Shift-JIS pairs, or (for UTF-8) any byte that is not a continuation byte.
    std::vector<bool> start(static_cast<std::size_t>(data.size()) + 1, true);
    // For Shift-JIS, a lead byte marks the byte after it as not a start; a lead byte in the last
    // position stands alone.
    for (int i = 0; i < data.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (shiftJis) {
            if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < data.size()) {
                start[static_cast<std::size_t>(i + 1)] = false;
                ++i;
            }
        } else if ((c & 0xC0) == 0x80) {
            start[static_cast<std::size_t>(i)] = false;
        }
    }
    std::vector<QByteArray> parts;
    int from = 0;
    for (int k = 1; k <= count; ++k) {
        // Nominal cut at k/count of the data; for example, 10 bytes in 3 parts give cuts at 3, 6
        // and 10 before adjustment.
        int to = static_cast<int>(data.size() * k / count);
        // A run of continuation bytes longer than a character is binary data: cut it anywhere.
        for (int shift = 0; shift < 3 && to < data.size() && !start[static_cast<std::size_t>(to)]; ++shift)
            ++to;
        // A cut moved forward past the next nominal cut makes the next part empty rather than
        // negative in length.
        to = std::max(to, from);
        parts.push_back(data.mid(from, to - from));
        from = to;
    }
    return parts;
}

}  // namespace arv::qr
