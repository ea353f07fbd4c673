/*
 * Holds the fixed structure of QR symbols for versions 1 to 40: their sizes, codeword counts,
 * block layout per error-correction level, alignment pattern centres, count-field widths and mode
 * indicators. It also builds the BCH-protected format and version words, and does the bit-length
 * arithmetic of segments. Both tables are indexed [EcLevel value][version], and their index 0
 * holds -1. dataCodewords combines totalCodewords with the two tables. charsFittingBits works out
 * the inverse of segmentBits, with the segment headers counted in.
 */
#include "qr/qr_tables.h"

#include <array>

namespace arv::qr {

namespace {

using LevelRow = std::array<std::int8_t, 41>;

// Index 0 unused; rows L, M, Q, H.
constexpr std::array<LevelRow, 4> kEccPerBlock = {{
    {-1, 7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
}};

// Number of error-correction blocks for each level and version; dataCodewords multiplies this by
// the per-block count in kEccPerBlock to get the codewords taken by error correction.
constexpr std::array<LevelRow, 4> kBlocks = {{
    {-1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
}};

// Remainder of value·x^degree divided by the generator, for the BCH codes of format/version info.
int bchRemainder(int value, int generator, int degree)
{
    // Long division over GF(2): each set bit from bit 31 down to `degree` is cleared by XOR with
    // the generator shifted under it, which works because the generator's own top bit is bit
    // `degree`. What is left fits in `degree` bits.
    int r = value << degree;
    for (int bit = 31; bit >= degree; --bit) {
        if (r & (1 << bit))
            r ^= generator << (bit - degree);
    }
    return r;
}

}  // namespace

int symbolSize(int version) { return 17 + 4 * version; }

int rawDataModules(int version)
{
    // Example: version 1 gives (16 + 128) · 1 + 64 = 208 modules, which is 26 codewords; version 1
    // has no alignment patterns, so it skips the subtraction below.
    int result = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int align = version / 7 + 2;
        // Version 2: align = 2, so (50 − 10) · 2 − 55 = 25 modules come off 384, leaving 359. From
        // version 7 on, the two 6×3 version information areas take another 36 modules.
        result -= (25 * align - 10) * align - 55;
        if (version >= 7)
            result -= 36;
    }
    return result;
}

// Integer division drops the leftover remainder bits, e.g. 359 / 8 = 44 for version 2, with 7 bits
// left over.
int totalCodewords(int version) { return rawDataModules(version) / 8; }

int eccCodewordsPerBlock(int version, EcLevel level)
{
    return kEccPerBlock[static_cast<int>(level)][version];
}

int errorCorrectionBlocks(int version, EcLevel level)
{
    return kBlocks[static_cast<int>(level)][version];
}

int dataCodewords(int version, EcLevel level)
{
    // Example: version 1 at level L gives 26 − 7 · 1 = 19 data codewords.
    return totalCodewords(version) - eccCodewordsPerBlock(version, level) * errorCorrectionBlocks(version, level);
}

std::vector<int> alignmentPositions(int version)
{
    if (version == 1)
        return {};
    // Example: version 7 gives count = 3 and step = (28 + 6 + 1) / 4 · 2 = 16. Positions are
    // filled backwards from 45 − 7 = 38, which yields 6, 22, 38. The first entry is always 6.
    const int count = version / 7 + 2;
    // Version 32 breaks the even-spacing rule of all the others.
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> result(count);
    result[0] = 6;
    for (int i = count - 1, pos = symbolSize(version) - 7; i >= 1; --i, pos -= step)
        result[i] = pos;
    return result;
}

int charCountBits(Mode mode, int version)
{
    // Bands are versions 1–9, 10–26 and 27–40.
    const int band = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    switch (mode) {
    case Mode::Numeric: return std::array{10, 12, 14}[band];
    case Mode::Alphanumeric: return std::array{9, 11, 13}[band];
    case Mode::Byte: return std::array{8, 16, 16}[band];
    case Mode::Kanji: return std::array{8, 10, 12}[band];
    }
    return 0;
}

int modeIndicator(Mode mode)
{
    switch (mode) {
    case Mode::Numeric: return 0x1;
    case Mode::Alphanumeric: return 0x2;
    case Mode::Byte: return 0x4;
    case Mode::Kanji: return 0x8;
    }
    return 0;
}

int formatBits(EcLevel level, int mask)
{
    // The two-bit level codes are not in enum order, so they are mapped here. The 5 data bits are
    // the level code followed by the 3 mask bits. Example: M with mask 0 gives data 0 and
    // remainder 0, so the word is 0x5412.
    static constexpr std::array<int, 4> kIndicator = {1, 0, 3, 2};  // L M Q H
    const int data = kIndicator[static_cast<int>(level)] << 3 | mask;
    return (data << 10 | bchRemainder(data, 0x537, 10)) ^ 0x5412;
}

// The 6 version bits sit above a 12-bit remainder, giving the 18-bit word.
int versionBits(int version) { return version << 12 | bchRemainder(version, 0x1F25, 12); }

int segmentBits(Mode mode, int chars)
{
    switch (mode) {
    // Three digits take 10 bits, and a leftover one or two digits take 4 or 7 bits; e.g. 8 digits
    // give 2 · 10 + 7 = 27 bits.
    case Mode::Numeric: return chars / 3 * 10 + std::array{0, 4, 7}[chars % 3];
    // Pairs of characters take 11 bits, and a final single character takes 6.
    case Mode::Alphanumeric: return chars / 2 * 11 + (chars % 2) * 6;
    case Mode::Byte: return chars * 8;
    case Mode::Kanji: return chars * 13;
    }
    return 0;
}

int charsFittingBits(Mode mode, int bits, int version)
{
    // Example: Byte mode, version 1, 100 bits: the header is 4 + 8 = 12 bits, which leaves 88 bits
    // and n = 11. That is within the count limit of 255, so 11 is returned.
    const int header = 4 + charCountBits(mode, version);
    const int maxCount = (1 << charCountBits(mode, version)) - 1;
    int total = 0;
    // A run longer than the count field allows goes on in a further segment with its own header.
    while (bits >= header) {
        bits -= header;
        int n = 0;
        switch (mode) {
        // Same packing as segmentBits in reverse: 7 or more leftover bits hold 2 more digits, and
        // 4 to 6 hold 1.
        case Mode::Numeric: n = bits / 10 * 3 + (bits % 10 >= 7 ? 2 : bits % 10 >= 4 ? 1 : 0); break;
        case Mode::Alphanumeric: n = bits / 11 * 2 + (bits % 11 >= 6 ? 1 : 0); break;
        case Mode::Byte: n = bits / 8; break;
        case Mode::Kanji: n = bits / 13; break;
        }
        if (n <= maxCount)
            return total + n;
        total += maxCount;
        // A full segment of maxCount characters is used up, and the loop charges a new header for
        // the rest.
        bits -= segmentBits(mode, maxCount);
    }
    return total;
}

}  // namespace arv::qr
