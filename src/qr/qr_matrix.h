#pragma once
#include "qr/qr_tables.h"

#include <QByteArray>
#include <vector>

namespace arv::qr {

// The module grid of one symbol; x is the column, y the row, (0, 0) the top left module.
class Matrix {
public:
    explicit Matrix(int version);

    int version() const { return m_version; }
    int size() const { return m_size; }
    bool dark(int x, int y) const { return m_dark[index(x, y)] != 0; }
    bool isFunction(int x, int y) const { return m_function[index(x, y)] != 0; }
    void setDark(int x, int y, bool dark) { m_dark[index(x, y)] = dark ? 1 : 0; }

    // Finder, separator, timing and alignment patterns, the dark module, and the reserved
    // format and version areas (format bits drawn with a placeholder mask).
    void drawFunctionPatterns();
    void drawFormatBits(EcLevel level, int mask);
    // Places the codewords in the two-module-wide zigzag; modules past the last codeword
    // (the remainder bits) stay light.
    void placeCodewords(const QByteArray& codewords);
    // Flips every non-function module selected by the mask pattern (0..7).
    void applyMask(int mask);

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * m_size + x); }
    void setFunction(int x, int y, bool dark);
    void drawFinder(int cx, int cy);
    void drawAlignment(int cx, int cy);
    void drawVersionBits();

    int m_version;
    int m_size;
    std::vector<std::uint8_t> m_dark;
    std::vector<std::uint8_t> m_function;
};

// Whether mask pattern `mask` flips the module at row i, column j.
bool maskSelects(int mask, int i, int j);

}  // namespace arv::qr
