/*
 * Builds one symbol's module grid in stages. drawFunctionPatterns marks the fixed patterns and
 * reserves the format and version areas as function modules. placeCodewords then fills the
 * remaining modules in zigzag order, applyMask flips selected non-function modules, and
 * drawFormatBits rewrites the format area for the chosen level and mask. Two row-major byte
 * vectors hold colour and the function flag. The function flag keeps placement and masking off the
 * fixed patterns, so drawFunctionPatterns must run before placeCodewords and applyMask.
 */
#include "qr/qr_matrix.h"

#include <cstdlib>

namespace arv::qr {

// Both vectors hold size × size entries, all light and non-function at the start.
Matrix::Matrix(int version)
    : m_version(version)
    , m_size(symbolSize(version))
    , m_dark(static_cast<std::size_t>(m_size * m_size), 0)
    , m_function(static_cast<std::size_t>(m_size * m_size), 0)
{
}

void Matrix::setFunction(int x, int y, bool dark)
{
    setDark(x, y, dark);
    m_function[index(x, y)] = 1;
}

// Chebyshev rings around the centre: rings 0, 1 and 3 are dark, ring 2 is light, and ring 4 is the
// light separator. Parts off the grid are clipped; for example, drawFinder(3, 3) spans −1..7 and
// keeps 0..7.
void Matrix::drawFinder(int cx, int cy)
{
    // 7×7 finder plus the one-module light separator around it.
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = cx + dx;
            const int y = cy + dy;
            if (x < 0 || y < 0 || x >= m_size || y >= m_size)
                continue;
            const int ring = std::max(std::abs(dx), std::abs(dy));
            setFunction(x, y, ring != 2 && ring != 4);
        }
    }
}

// Rings 0 and 2 are dark and ring 1 is light; there is no bounds check, so the centre must lie at
// least two modules inside the grid.
void Matrix::drawAlignment(int cx, int cy)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx)
            setFunction(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }
}

void Matrix::drawFunctionPatterns()
{
    // Timing patterns along row and column 6 with even indices dark; the finders drawn afterwards
    // overwrite the parts under them.
    for (int i = 0; i < m_size; ++i) {
        setFunction(6, i, i % 2 == 0);
        setFunction(i, 6, i % 2 == 0);
    }
    drawFinder(3, 3);
    drawFinder(m_size - 4, 3);
    drawFinder(3, m_size - 4);

    // Every pair of listed positions gets an alignment pattern, except the three pairs that fall
    // on finder corners.
    const std::vector<int> pos = alignmentPositions(m_version);
    const auto count = pos.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < count; ++j) {
            // The three corners taken by finder patterns get none.
            if ((i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0))
                continue;
            drawAlignment(pos[i], pos[j]);
        }
    }
    // The placeholder marks the format area as function modules before codewords are placed;
    // encode redraws it with the real level and mask.
    drawFormatBits(EcLevel::L, 0);
    drawVersionBits();
}

void Matrix::drawFormatBits(EcLevel level, int mask)
{
    // Bit i of the 15-bit format word goes to the i-th position of each copy.
    const int bits = formatBits(level, mask);
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    // Copy around the top left finder.
    for (int i = 0; i <= 5; ++i)
        setFunction(8, i, bit(i));
    setFunction(8, 7, bit(6));
    setFunction(8, 8, bit(7));
    setFunction(7, 8, bit(8));
    for (int i = 9; i < 15; ++i)
        setFunction(14 - i, 8, bit(i));
    // Copy split between the top right and bottom left finders.
    for (int i = 0; i < 8; ++i)
        setFunction(m_size - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i)
        setFunction(8, m_size - 15 + i, bit(i));
    // Always dark, and written last so neither format copy overwrites it.
    setFunction(8, m_size - 8, true);  // the dark module at (8, 4V + 9)
}

void Matrix::drawVersionBits()
{
    if (m_version < 7)
        return;
    const int bits = versionBits(m_version);
    for (int i = 0; i < 18; ++i) {
        const bool on = ((bits >> i) & 1) != 0;
        // The 18 version bits fill a 6×3 block in rows size−11..size−9 and columns 0..5, and the
        // same bit is mirrored across the diagonal.
        const int a = m_size - 11 + i % 3;
        const int b = i / 3;
        setFunction(a, b, on);
        setFunction(b, a, on);
    }
}

void Matrix::placeCodewords(const QByteArray& codewords)
{
    const int totalBits = static_cast<int>(codewords.size()) * 8;
    int i = 0;
    // Column pairs are taken from the right edge; after column 6 is skipped, the pairs become
    // (5,4), (3,2), (1,0).
    for (int right = m_size - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;  // the vertical timing pattern is skipped as a whole column
        for (int vert = 0; vert < m_size; ++vert) {
            for (int j = 0; j < 2; ++j) {
                const int x = right - j;
                // Direction alternates per pair; for a 21-module symbol, right = 20 gives 21 & 2 =
                // 0 (upward), and right = 18 gives 19 & 2 = 2 (downward).
                const bool upward = ((right + 1) & 2) == 0;
                const int y = upward ? m_size - 1 - vert : vert;
                // Function modules are skipped without consuming a bit; once all bits are used,
                // the remaining modules keep their initial light value.
                if (isFunction(x, y) || i >= totalBits)
                    continue;
                // Bits are taken most significant first within each codeword.
                const auto byte = static_cast<unsigned char>(codewords[i / 8]);
                setDark(x, y, ((byte >> (7 - i % 8)) & 1) != 0);
                ++i;
            }
        }
    }
}

// i is the row and j the column, so applyMask passes (y, x).
bool maskSelects(int mask, int i, int j)
{
    switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return i * j % 2 + i * j % 3 == 0;
    case 6: return (i * j % 2 + i * j % 3) % 2 == 0;
    case 7: return ((i + j) % 2 + i * j % 3) % 2 == 0;
    }
    // A mask number outside 0..7 selects no module.
    return false;
}

void Matrix::applyMask(int mask)
{
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (!isFunction(x, y) && maskSelects(mask, y, x))
                setDark(x, y, !dark(x, y));
        }
    }
}

}  // namespace arv::qr
