// Encoding core checked against the standard's tables, its worked example and, module for
// module, against libqrencode with the same segments, version, level and mask.
#include "qr/qr_encoder.h"
#include "qr/qr_mask.h"
#include "qr/reed_solomon.h"

#include <QRandomGenerator>
#include "test_main.h"
#include <qrencode.h>

using namespace arv::qr;

namespace {

// Maps level indices 0 to 3 to their letters for row names.
QString levelName(int level) { return QString(QChar(u"LMQH"[level])); }

// Translates the level to libqrencode's enum so both encoders get the same level; the final return
// only covers values outside the enum.
QRecLevel oracleLevel(EcLevel level)
{
    switch (level) {
    case EcLevel::L: return QR_ECLEVEL_L;
    case EcLevel::M: return QR_ECLEVEL_M;
    case EcLevel::Q: return QR_ECLEVEL_Q;
    case EcLevel::H: return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_L;
}

QRencodeMode oracleMode(Mode mode)
{
    switch (mode) {
    case Mode::Numeric: return QR_MODE_NUM;
    case Mode::Alphanumeric: return QR_MODE_AN;
    case Mode::Byte: return QR_MODE_8;
    case Mode::Kanji: return QR_MODE_KANJI;
    }
    return QR_MODE_8;
}

// libqrencode stores one byte per module row by row, with bit 0 set for a dark module; any size
// difference means the symbols cannot match.
bool sameModules(const QRcode* oracle, const Matrix& ours)
{
    if (oracle->width != ours.size())
        return false;
    for (int y = 0; y < ours.size(); ++y) {
        for (int x = 0; x < ours.size(); ++x) {
            if (((oracle->data[y * oracle->width + x] & 1) != 0) != ours.dark(x, y))
                return false;
        }
    }
    return true;
}

// The one mask (there must be exactly one) under which our symbol equals the oracle's.
int matchingMask(const QRcode* oracle, const QByteArray& data, const EncodeOptions& base)
{
    int found = -1;
    for (int mask = 0; mask < 8; ++mask) {
        EncodeOptions options = base;
        options.mask = mask;
        const auto symbol = encode(data, options);
        if (!symbol)
            return -2;
        if (sameModules(oracle, symbol->matrix)) {
            if (found >= 0)
                return -3;
            found = mask;
        }
    }
    return found;
}

// A seeded QRandomGenerator gives the same bytes for the same seed on every run, so a failing row
// can be reproduced.
QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(n, '\0');
    for (auto& c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}

// Produces n characters valid for the mode; for Kanji each character is one of six two-byte pairs,
// so n characters are 2n bytes.
QByteArray charsOf(Mode mode, int n, quint32 seed)
{
    static const QByteArray alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    // Shift-JIS Kanji from both ranges of the mode (亜 0x889F .. and 0xE040 ..).
    static const QByteArray kanji = QByteArray::fromHex("889f8ac0e040eaa49fa09780");
    QRandomGenerator gen(seed);
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        switch (mode) {
        // With a fixed seed each mode draws exactly one number per character, so the first k
        // characters are the same for any n of at least k.
        case Mode::Numeric: b.append(static_cast<char>('0' + gen.bounded(10))); break;
        case Mode::Alphanumeric: b.append(alnum[gen.bounded(45)]); break;
        case Mode::Byte: b.append(static_cast<char>(gen.bounded(256))); break;
        case Mode::Kanji: b.append(kanji.mid(2 * gen.bounded(6), 2)); break;
        }
    }
    return b;
}

}  // namespace

// Each slot is a Qt Test function; slots ending in _data build the rows the matching slot fetches.
class TestQrEncoder : public QObject {
    Q_OBJECT

private slots:
    void formatInformation_data();
    void formatInformation();
    void versionInformation();
    void alignmentPositions_data();
    void alignmentPositions();
    void dataCodewordCounts_data();
    void dataCodewordCounts();
    void capacities_data();
    void capacities();
    void annexExampleCodewords();
    void reedSolomonSyndromesVanish();
    void functionPatterns();
    void matchesLibqrencodeInByteMode_data();
    void matchesLibqrencodeInByteMode();
    void matchesLibqrencodePerMode_data();
    void matchesLibqrencodePerMode();
    void matchesLibqrencodeStructuredAppend();
    void forcedModeRefusesUnsuitedData_data();
    void forcedModeRefusesUnsuitedData();
    void automaticModes_data();
    void automaticModes();
    void fitsExactlyOrNotAtAll_data();
    void fitsExactlyOrNotAtAll();
    void automaticMaskHasLowestPenalty();
    void splitKeepsCharactersWhole();
};

void TestQrEncoder::formatInformation_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("word");
    // Every level/mask combination with its 15-bit word as tabulated by the standard.
    const int words[4][8] = {
        {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976},  // L
        {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0},  // M
        {0x355F, 0x3068, 0x3F31, 0x3A06, 0x24B4, 0x2183, 0x2EDA, 0x2BED},  // Q
        {0x1689, 0x13BE, 0x1CE7, 0x19D0, 0x0762, 0x0255, 0x0D0C, 0x083B},  // H
    };
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask)
            QTest::addRow("%s-%d", qPrintable(levelName(level)), mask) << level << mask << words[level][mask];
    }
}

void TestQrEncoder::formatInformation()
{
    QFETCH(int, level);
    QFETCH(int, mask);
    QFETCH(int, word);
    // formatBits must return the full 15-bit word, error-correction bits and masking included,
    // exactly as tabulated.
    QCOMPARE(formatBits(static_cast<EcLevel>(level), mask), word);
}

void TestQrEncoder::versionInformation()
{
    const int words[] = {0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928,
                         0x10B78, 0x1145D, 0x12A17, 0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4,
                         0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75, 0x1F250, 0x209D5, 0x216F0,
                         0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69};
    // Only versions 7 to 40 carry version information, so the 34 words are indexed from version 7.
    for (int v = 7; v <= 40; ++v)
        QCOMPARE(versionBits(v), words[v - 7]);
}

void TestQrEncoder::alignmentPositions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QList<int>>("positions");
    // Version 1 has no alignment patterns; the lists hold the centre coordinates used on both
    // axes.
    QTest::newRow("1") << 1 << QList<int>{};
    QTest::newRow("2") << 2 << QList<int>{6, 18};
    QTest::newRow("6") << 6 << QList<int>{6, 34};
    QTest::newRow("7") << 7 << QList<int>{6, 22, 38};
    QTest::newRow("10") << 10 << QList<int>{6, 28, 50};
    QTest::newRow("15") << 15 << QList<int>{6, 26, 48, 70};
    QTest::newRow("22") << 22 << QList<int>{6, 26, 50, 74, 98};
    QTest::newRow("32") << 32 << QList<int>{6, 34, 60, 86, 112, 138};
    QTest::newRow("36") << 36 << QList<int>{6, 24, 50, 76, 102, 128, 154};
    QTest::newRow("39") << 39 << QList<int>{6, 26, 54, 82, 110, 138, 166};
    QTest::newRow("40") << 40 << QList<int>{6, 30, 58, 86, 114, 142, 170};
}

void TestQrEncoder::alignmentPositions()
{
    QFETCH(int, version);
    QFETCH(QList<int>, positions);
    const auto got = arv::qr::alignmentPositions(version);
    // The returned container is copied into a QList so QCOMPARE can compare it with the row and
    // print both on failure.
    QCOMPARE(QList<int>(got.begin(), got.end()), positions);
}

void TestQrEncoder::dataCodewordCounts_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("data");  // L M Q H
    // Total codewords include error correction, e.g. version 1 has 26, of which 19 are data at L,
    // leaving 7 for error correction.
    QTest::newRow("1") << 1 << 26 << QList<int>{19, 16, 13, 9};
    QTest::newRow("2") << 2 << 44 << QList<int>{34, 28, 22, 16};
    QTest::newRow("5") << 5 << 134 << QList<int>{108, 86, 62, 46};
    QTest::newRow("7") << 7 << 196 << QList<int>{156, 124, 88, 66};
    QTest::newRow("10") << 10 << 346 << QList<int>{274, 216, 154, 122};
    QTest::newRow("14") << 14 << 581 << QList<int>{461, 365, 261, 197};
    QTest::newRow("21") << 21 << 1156 << QList<int>{932, 714, 512, 406};
    QTest::newRow("27") << 27 << 1828 << QList<int>{1468, 1128, 808, 628};
    QTest::newRow("40") << 40 << 3706 << QList<int>{2956, 2334, 1666, 1276};
}

void TestQrEncoder::dataCodewordCounts()
{
    QFETCH(int, version);
    QFETCH(int, total);
    QFETCH(QList<int>, data);
    QCOMPARE(totalCodewords(version), total);
    for (int level = 0; level < 4; ++level)
        QCOMPARE(dataCodewords(version, static_cast<EcLevel>(level)), data[level]);
}

void TestQrEncoder::capacities_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("chars");  // numeric, alphanumeric, byte, Kanji
    QTest::newRow("1-L") << 1 << 0 << QList<int>{41, 25, 17, 10};
    QTest::newRow("1-M") << 1 << 1 << QList<int>{34, 20, 14, 8};
    QTest::newRow("1-Q") << 1 << 2 << QList<int>{27, 16, 11, 7};
    QTest::newRow("1-H") << 1 << 3 << QList<int>{17, 10, 7, 4};
    QTest::newRow("9-L") << 9 << 0 << QList<int>{552, 335, 230, 141};
    QTest::newRow("10-L") << 10 << 0 << QList<int>{652, 395, 271, 167};
    QTest::newRow("10-M") << 10 << 1 << QList<int>{513, 311, 213, 131};
    QTest::newRow("10-Q") << 10 << 2 << QList<int>{364, 221, 151, 93};
    QTest::newRow("10-H") << 10 << 3 << QList<int>{288, 174, 119, 74};
    QTest::newRow("26-L") << 26 << 0 << QList<int>{3283, 1990, 1367, 842};
    QTest::newRow("27-L") << 27 << 0 << QList<int>{3517, 2132, 1465, 902};
    QTest::newRow("40-L") << 40 << 0 << QList<int>{7089, 4296, 2953, 1817};
    QTest::newRow("40-M") << 40 << 1 << QList<int>{5596, 3391, 2331, 1435};
    QTest::newRow("40-Q") << 40 << 2 << QList<int>{3993, 2420, 1663, 1024};
    QTest::newRow("40-H") << 40 << 3 << QList<int>{3057, 1852, 1273, 784};
}

void TestQrEncoder::capacities()
{
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(QList<int>, chars);
    // The column order follows the Mode enum (numeric, alphanumeric, byte, Kanji), so the loop
    // index casts straight to the mode.
    for (int mode = 0; mode < 4; ++mode)
        QCOMPARE(capacity(version, static_cast<EcLevel>(level), static_cast<Mode>(mode)), chars[mode]);
}

void TestQrEncoder::annexExampleCodewords()
{
    // "01234567" as version 1-M: the data and error-correction codewords of the standard's example.
    const auto segments = makeSegments("01234567", 1, std::nullopt, false);
    QVERIFY(segments);
    QCOMPARE(segments->size(), std::size_t{1});
    QCOMPARE(segments->front().mode, Mode::Numeric);
    const auto data = buildDataCodewords(*segments, 1, EcLevel::M);
    QVERIFY(data);
    // Sixteen data codewords match the 1-M count in the codeword table, so the padding pattern
    // fills the rest of them.
    QCOMPARE(data->toHex(' '), QByteArray("10 20 0c 56 61 80 ec 11 ec 11 ec 11 ec 11 ec 11"));
    const QByteArray all = addErrorCorrection(*data, 1, EcLevel::M);
    // Version 1 has 26 codewords, so the 10 bytes after the first 16 are the whole
    // error-correction part.
    QCOMPARE(all.mid(16).toHex(' '), QByteArray("a5 24 d4 c1 ed 36 c7 87 2c 55"));
}

void TestQrEncoder::reedSolomonSyndromesVanish()
{
    // A codeword block is a multiple of the generator: it vanishes at every root α^i.
    for (int degree : {7, 10, 13, 17, 22, 28, 30}) {
        // Each degree uses its own seed, so the data differs between degrees but stays the same
        // between runs.
        const QByteArray data = randomBytes(40, static_cast<quint32>(degree));
        const QByteArray block = data + rsRemainder(data, rsGenerator(degree));
        std::uint8_t root = 1;
        // Evaluates the block as a polynomial by Horner's rule at α^i for i from 0 to degree - 1,
        // with α = 2 as the GF(256) multiply shows; any nonzero value means the remainder was
        // wrong.
        for (int i = 0; i < degree; ++i) {
            std::uint8_t value = 0;
            for (char c : block)
                value = static_cast<std::uint8_t>(gfMultiply(value, root) ^ static_cast<std::uint8_t>(c));
            QVERIFY2(value == 0, qPrintable(QStringLiteral("degree %1 root %2").arg(degree).arg(i)));
            root = gfMultiply(root, 2);
        }
    }
}

void TestQrEncoder::functionPatterns()
{
    for (int version : {1, 7, 40}) {
        // A bare matrix with only the function patterns drawn, so only fixed modules are checked.
        Matrix m(version);
        m.drawFunctionPatterns();
        const int n = m.size();
        // Sizes are 21, 45 and 177 for versions 1, 7 and 40.
        QCOMPARE(n, 17 + 4 * version);
        // Finder corners, timing pattern, dark module.
        QVERIFY(m.dark(0, 0) && m.dark(n - 1, 0) && m.dark(0, n - 1) && !m.dark(n - 1, n - 1));
        // (7,7) is the separator corner, (1,1) the finder's light ring and (3,3) its dark centre.
        QVERIFY(!m.dark(7, 7) && !m.dark(1, 1) && m.dark(3, 3));
        // The timing patterns in row and column 6 alternate between the finders, dark on even
        // indices.
        for (int i = 8; i < n - 8; ++i) {
            QCOMPARE(m.dark(6, i), i % 2 == 0);
            QCOMPARE(m.dark(i, 6), i % 2 == 0);
        }
        // The dark module sits at (8, 4v + 9), e.g. (8, 13) for version 1, just above the
        // bottom-left separator, and counts as a function module.
        QVERIFY(m.dark(8, 4 * version + 9));
        QVERIFY(m.isFunction(8, 4 * version + 9));
        // Version information sits in two 6×3 blocks from version 7 on.
        QCOMPARE(m.isFunction(n - 11, 0), version >= 7);
        QCOMPARE(m.isFunction(0, n - 11), version >= 7);
    }
}

void TestQrEncoder::matchesLibqrencodeInByteMode_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    // All 160 version and level pairs are compared.
    for (int v = 1; v <= 40; ++v) {
        for (int level = 0; level < 4; ++level)
            QTest::addRow("%d-%s", v, qPrintable(levelName(level))) << v << level;
    }
}

void TestQrEncoder::matchesLibqrencodeInByteMode()
{
    QFETCH(int, version);
    QFETCH(int, level);
    const auto lvl = static_cast<EcLevel>(level);
    // The data is three quarters of the byte capacity plus one, e.g. 17 * 3 / 4 + 1 = 13 bytes for
    // 1-L, and the seed is distinct for every row.
    const QByteArray data = randomBytes(capacity(version, lvl, Mode::Byte) * 3 / 4 + 1, static_cast<quint32>(version * 4 + level));
    QRcode* oracle = QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                                       version, oracleLevel(lvl));
    QVERIFY(oracle);
    // Confirms libqrencode kept the requested version, so both symbols have the same size and
    // layout.
    QCOMPARE(oracle->version, version);
    EncodeOptions options;
    options.version = version;
    options.level = lvl;
    options.mode = Mode::Byte;
    const int mask = matchingMask(oracle, data, options);
    // The oracle is freed before the check so a failing row does not leak it.
    QRcode_free(oracle);
    QVERIFY2(mask >= 0, qPrintable(QStringLiteral("no single mask reproduces the symbol (%1)").arg(mask)));
}

void TestQrEncoder::matchesLibqrencodePerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    const char* names[] = {"numeric", "alphanumeric", "byte", "kanji"};
    // 4 modes × 7 versions × 4 levels give 112 rows; versions 9/10 and 26/27 sit on either side of
    // the version bands where capacities and layout change.
    for (int mode = 0; mode < 4; ++mode) {
        for (int v : {1, 5, 9, 10, 26, 27, 40}) {
            for (int level = 0; level < 4; ++level)
                QTest::addRow("%s-%d-%s", names[mode], v, qPrintable(levelName(level))) << mode << v << level;
        }
    }
}

void TestQrEncoder::matchesLibqrencodePerMode()
{
    QFETCH(int, mode);
    QFETCH(int, version);
    QFETCH(int, level);
    const auto m = static_cast<Mode>(mode);
    const auto lvl = static_cast<EcLevel>(level);
    // Right at the capacity: the last data bit lands where the standard says.
    const QByteArray data = charsOf(m, capacity(version, lvl, m), static_cast<quint32>(mode * 1000 + version * 4 + level));
    QRinput* input = QRinput_new2(version, oracleLevel(lvl));
    QVERIFY(input);
    // QRinput_append returns 0 on success; appending one segment in an explicit mode forces
    // libqrencode to the same mode as ours.
    QCOMPARE(QRinput_append(input, oracleMode(m), static_cast<int>(data.size()),
                            reinterpret_cast<const unsigned char*>(data.constData())), 0);
    QRcode* oracle = QRcode_encodeInput(input);
    QRinput_free(input);
    QVERIFY(oracle);
    QCOMPARE(oracle->version, version);
    EncodeOptions options;
    options.version = version;
    options.level = lvl;
    options.mode = m;
    const int mask = matchingMask(oracle, data, options);
    QRcode_free(oracle);
    QVERIFY2(mask >= 0, qPrintable(QStringLiteral("no single mask reproduces the symbol (%1)").arg(mask)));
}

void TestQrEncoder::matchesLibqrencodeStructuredAppend()
{
    const QByteArray whole = QStringLiteral("种植业追溯标签 structured append 0123456789").toUtf8();
    const auto parts = splitData(whole, 3, false);
    QCOMPARE(parts.size(), std::size_t{3});
    // The three parts must rejoin to the original bytes.
    QCOMPARE(parts[0] + parts[1] + parts[2], whole);
    QRinput_Struct* s = QRinput_Struct_new();
    for (const auto& part : parts) {
        QRinput* input = QRinput_new2(3, QR_ECLEVEL_M);
        QRinput_append(input, QR_MODE_8, static_cast<int>(part.size()), reinterpret_cast<const unsigned char*>(part.constData()));
        QRinput_Struct_appendInput(s, input);
    }
    // Both encoders get the parity of the whole message, so the headers can only match if parityOf
    // agrees with what libqrencode expects.
    QRinput_Struct_setParity(s, parityOf(whole));
    QCOMPARE(QRinput_Struct_insertStructuredAppendHeaders(s), 0);
    QRcode_List* list = QRcode_encodeInputStructured(s);
    QRinput_Struct_free(s);
    QVERIFY(list);
    QCOMPARE(QRcode_List_size(list), 3);
    int i = 0;
    // The list order is the symbol order; i counts from 0 and is the index given to our
    // structured-append header with a total of 3.
    for (QRcode_List* entry = list; entry; entry = entry->next, ++i) {
        EncodeOptions options;
        options.version = 3;
        options.level = EcLevel::M;
        options.mode = Mode::Byte;
        options.append = StructuredAppend{i, 3, parityOf(whole)};
        QVERIFY2(matchingMask(entry->code, parts[static_cast<std::size_t>(i)], options) >= 0, qPrintable(QString::number(i)));
    }
    QRcode_List_free(list);
}

void TestQrEncoder::forcedModeRefusesUnsuitedData_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::newRow("numeric digits") << 0 << QByteArray("0123") << true;
    QTest::newRow("numeric letter") << 0 << QByteArray("12A") << false;
    QTest::newRow("alnum upper") << 1 << QByteArray("AB-12 $%*+./:") << true;
    QTest::newRow("alnum lower") << 1 << QByteArray("abc") << false;
    // The explicit length 3 keeps the zero byte; byte mode accepts any value.
    QTest::newRow("byte anything") << 2 << QByteArray("\x00\xff~", 3) << true;
    QTest::newRow("kanji pairs") << 3 << QByteArray::fromHex("8abf8e9a") << true;
    // An odd byte count leaves half a pair and must be refused.
    QTest::newRow("kanji half pair") << 3 << QByteArray::fromHex("8abf8e") << false;
    QTest::newRow("kanji ascii") << 3 << QByteArray("AB") << false;
    // UTF-8 Chinese is refused in forced Kanji mode, since its bytes are not Kanji pairs.
    QTest::newRow("kanji utf8 chinese") << 3 << QStringLiteral("种植").toUtf8() << false;
}

void TestQrEncoder::forcedModeRefusesUnsuitedData()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    EncodeOptions options;
    options.version = 2;
    options.mode = static_cast<Mode>(mode);
    // Version 2 has room for every row, so a refusal comes only from the data not suiting the
    // mode.
    QCOMPARE(encode(data, options).has_value(), ok);
}

void TestQrEncoder::automaticModes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("shiftJis");
    QTest::addColumn<QString>("modes");  // one letter per segment: N A B K
    QTest::newRow("digits") << QByteArray("0123456789") << false << "N";
    QTest::newRow("upper") << QByteArray("HELLO WORLD") << false << "A";
    QTest::newRow("lower") << QByteArray("hello") << false << "B";
    // The 19-digit run is split into its own numeric segment, while the two-digit run in the next
    // row stays inside the byte segment.
    QTest::newRow("long digit run in text") << QByteArray("abc0123456789012345678def") << false << "BNB";
    QTest::newRow("short digit run stays byte") << QByteArray("ab12cd") << false << "B";
    QTest::newRow("chinese utf8") << QStringLiteral("种植业水稻产地").toUtf8() << false << "B";
    // UTF-8 of 乀 (E4 B9 80) looks like a Kanji pair; it must never be read as one.
    QTest::newRow("utf8 in kanji range") << QStringLiteral("乀乀乀乀").toUtf8() << false << "B";
    QTest::newRow("chinese utf8 even with sjis flag off") << QStringLiteral("亩亩亩亩亩亩").toUtf8() << false << "B";
    // Kanji segments appear only when the Shift-JIS flag is on.
    QTest::newRow("shift-jis kanji") << QByteArray::fromHex("8abf8e9a8abf8e9a") << true << "K";
    QTest::newRow("shift-jis mixed") << QByteArray::fromHex("8abf8e9a8abf8e9a") + "0123456789012345" << true << "KN";
}

void TestQrEncoder::automaticModes()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, shiftJis);
    QFETCH(QString, modes);
    const auto segments = makeSegments(data, 10, std::nullopt, shiftJis);
    QVERIFY(segments);
    QString got;
    QByteArray joined;
    for (const auto& s : *segments) {
        // Segment modes become letters by the Mode enum's order, e.g. byte then numeric then byte
        // gives "BNB".
        got += QChar(u"NABK"[static_cast<int>(s.mode)]);
        joined += s.data;
    }
    QCOMPARE(got, modes);
    // The segments must partition the input in order, with nothing lost or repeated.
    QCOMPARE(joined, data);
}

void TestQrEncoder::fitsExactlyOrNotAtAll_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    // 3 versions × 4 levels × 4 modes give 48 rows.
    for (int v : {1, 10, 40}) {
        for (int level = 0; level < 4; ++level) {
            for (int mode = 0; mode < 4; ++mode)
                QTest::addRow("%d-%s-%d", v, qPrintable(levelName(level)), mode) << v << level << mode;
        }
    }
}

void TestQrEncoder::fitsExactlyOrNotAtAll()
{
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(int, mode);
    EncodeOptions options;
    options.version = version;
    options.level = static_cast<EcLevel>(level);
    options.mode = static_cast<Mode>(mode);
    // The mask is fixed, so only the data length decides success.
    options.mask = 0;
    const int cap = capacity(version, options.level, static_cast<Mode>(mode));
    QVERIFY(encode(charsOf(static_cast<Mode>(mode), cap, 1), options));
    // With the same seed the longer string starts with the accepted one, so the single extra
    // character alone must make it fail.
    QVERIFY(!encode(charsOf(static_cast<Mode>(mode), cap + 1, 1), options));
}

void TestQrEncoder::automaticMaskHasLowestPenalty()
{
    EncodeOptions options;
    options.version = 10;
    const QByteArray data = QStringLiteral("MECARD:N:大米;ORG:种植业合作社;ADR:黑龙江;").toUtf8();
    const auto chosen = encode(data, options);
    QVERIFY(chosen);
    // The score of the automatically chosen symbol is the floor that no forced mask may beat; ties
    // are allowed.
    const int best = penaltyScore(chosen->matrix);
    for (int mask = 0; mask < 8; ++mask) {
        options.mask = mask;
        const auto forced = encode(data, options);
        QVERIFY(forced);
        // A forced mask must be used as given.
        QCOMPARE(forced->mask, mask);
        QVERIFY(penaltyScore(forced->matrix) >= best);
    }
}

void TestQrEncoder::splitKeepsCharactersWhole()
{
    // Each character here is 3 bytes, so 7 parts get exactly one character each.
    const QByteArray utf8 = QStringLiteral("种植业种植业种").toUtf8();  // 21 bytes
    for (int count = 2; count <= 7; ++count) {
        const auto parts = splitData(utf8, count, false);
        QCOMPARE(static_cast<int>(parts.size()), count);
        QByteArray joined;
        for (const auto& p : parts) {
            // Round-tripping through QString changes a part only if it starts or ends inside a
            // character.
            QVERIFY(QString::fromUtf8(p).toUtf8() == p);  // every part is whole UTF-8
            joined += p;
        }
        QCOMPARE(joined, utf8);
    }
    const QByteArray sjis = QByteArray::fromHex("8abf8e9a8abf");
    // With the Shift-JIS flag set, 6 bytes split into 4 and 2 along two-byte pairs instead of at
    // 3.
    const auto parts = splitData(sjis, 2, true);
    QCOMPARE(parts[0], QByteArray::fromHex("8abf8e9a"));
    QCOMPARE(parts[1], QByteArray::fromHex("8abf"));
}

ARV_TEST_APPLESS_MAIN(TestQrEncoder)
#include "tst_qr_encoder.moc"
