/*
 * Computes the Reed-Solomon error correction of a QR symbol: GF(256) multiplication, building the
 * generator polynomial, the division remainder, and splitting and interleaving the blocks.
 * addErrorCorrection builds one generator for the level's per-block ecc count. It takes each
 * block's remainder as that block's ecc codewords, then writes the data codewords column by column
 * across the blocks, followed by the ecc columns.
 */
#include "qr/reed_solomon.h"

#include <vector>

namespace arv::qr {

std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b)
{
    unsigned product = 0;
    for (int i = 7; i >= 0; --i) {
        // Bits of b are taken from the highest down. Each step doubles the product and reduces by
        // 0x11D when bit 7 would overflow, then adds a when the current bit of b is set.
        product = (product << 1) ^ ((product >> 7) * 0x11DU);
        product ^= ((b >> i) & 1U) * a;
    }
    return static_cast<std::uint8_t>(product);
}

QByteArray rsGenerator(int degree)
{
    QByteArray coef(degree, '\0');
    // The leading coefficient is left out, so the last entry is the constant term.
    coef[degree - 1] = 1;  // start from the polynomial 1
    std::uint8_t root = 1;
    for (int i = 0; i < degree; ++i) {
        // Multiply by (x − α^i).
        for (int j = 0; j < degree; ++j) {
            auto c = gfMultiply(static_cast<std::uint8_t>(coef[j]), root);
            if (j + 1 < degree)
                c ^= static_cast<std::uint8_t>(coef[j + 1]);
            coef[j] = static_cast<char>(c);
        }
        // Advances the root from α^i to α^(i+1), with α = 2.
        root = gfMultiply(root, 0x02);
    }
    return coef;
}

QByteArray rsRemainder(const QByteArray& data, const QByteArray& generator)
{
    const int degree = generator.size();
    QByteArray rem(degree, '\0');
    for (char byte : data) {
        // Each step of synthetic division: the leading remainder coefficient is shifted out, and
        // the generator scaled by the factor is XORed into what is left. The remainder always
        // stays `degree` bytes long.
        const auto factor = static_cast<std::uint8_t>(static_cast<std::uint8_t>(byte) ^ static_cast<std::uint8_t>(rem[0]));
        rem.remove(0, 1);
        rem.append('\0');
        for (int i = 0; i < degree; ++i)
            rem[i] = static_cast<char>(static_cast<std::uint8_t>(rem[i]) ^ gfMultiply(static_cast<std::uint8_t>(generator[i]), factor));
    }
    return rem;
}

QByteArray addErrorCorrection(const QByteArray& data, int version, EcLevel level)
{
    const int blocks = errorCorrectionBlocks(version, level);
    const int ecc = eccCodewordsPerBlock(version, level);
    const int raw = totalCodewords(version);
    // Example: version 5 at level Q has 134 codewords, 4 blocks and 18 ecc codewords per block.
    // That gives shortBlocks = 4 − 134 % 4 = 2 and shortLen = 33. So blocks of 15, 15, 16 and 16
    // data codewords hold the 62 data codewords. `data` is expected to be dataCodewords(version,
    // level) bytes long.
    const int shortBlocks = blocks - raw % blocks;
    const int shortLen = raw / blocks;  // data + ecc of a short block
    const QByteArray generator = rsGenerator(ecc);

    std::vector<QByteArray> dataBlocks;
    std::vector<QByteArray> eccBlocks;
    for (int i = 0, pos = 0; i < blocks; ++i) {
        const int len = shortLen - ecc + (i < shortBlocks ? 0 : 1);
        dataBlocks.push_back(data.mid(pos, len));
        eccBlocks.push_back(rsRemainder(dataBlocks.back(), generator));
        pos += len;
    }
    QByteArray result;
    result.reserve(raw);
    // Runs one column past the short blocks' length so that the long blocks' extra last codeword
    // is included; short blocks are skipped in that column.
    for (int col = 0; col <= shortLen - ecc; ++col) {
        for (const auto& block : dataBlocks) {
            if (col < block.size())
                result.append(block[col]);
        }
    }
    for (int col = 0; col < ecc; ++col) {
        for (const auto& block : eccBlocks)
            result.append(block[col]);
    }
    return result;
}

}  // namespace arv::qr
