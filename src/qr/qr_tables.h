#pragma once
#include <cstdint>
#include <vector>

namespace arv::qr {

// Error-correction levels in the order of the component's Eclevel property (0..3).
enum class EcLevel { L = 0, M = 1, Q = 2, H = 3 };

// Encoding modes in the order of the component's Emode property (0..3).
enum class Mode { Numeric = 0, Alphanumeric = 1, Byte = 2, Kanji = 3 };

constexpr int kMinVersion = 1;
constexpr int kMaxVersion = 40;

// Modules per side: 17 + 4 × version.
int symbolSize(int version);
// Modules left for data and error correction once the function patterns are drawn.
int rawDataModules(int version);
// All codewords of the symbol (data + error correction), remainder bits excluded.
int totalCodewords(int version);
int eccCodewordsPerBlock(int version, EcLevel level);
int errorCorrectionBlocks(int version, EcLevel level);
int dataCodewords(int version, EcLevel level);
// Centre coordinates of the alignment patterns (empty for version 1).
std::vector<int> alignmentPositions(int version);
// Width of the character count indicator.
int charCountBits(Mode mode, int version);
// 4-bit mode indicator.
int modeIndicator(Mode mode);

// 15-bit format information word (BCH 0x537, masked with 0x5412).
int formatBits(EcLevel level, int mask);
// 18-bit version information word (BCH 0x1F25), versions 7..40.
int versionBits(int version);

// Bits of the data part of one segment of `chars` characters (header excluded).
int segmentBits(Mode mode, int chars);
// Most characters of one mode that fit into `bits`, segment headers included.
int charsFittingBits(Mode mode, int bits, int version);

}  // namespace arv::qr
