// Symbols painted by the component, read back by an independent decoder (zbarimg) byte for byte:
// from the bitmap, the stretched label, the vector picture and a rasterised PDF page.
#include "qr/qr_code.h"
#include "zbar_decode.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "test_main.h"

using namespace arv::qr;
using arv::test::zbarDecode;

namespace {

const QString kLabel = QStringLiteral("MECARD:N:有机大米;ORG:黑龙江五常种植业合作社;ADR:黑龙江省五常市;"
                                      "NOTE:等级:一级,规格:5kg/袋,种植时间:2024-04-15 08:30:00;");

// The traceability label's settings: level L, 1 pixel per module, version 10, sized to fit.
void setUpLabel(QrCode& qr, const QString& text)
{
    // Level index 0 is L; the "LMQH" lookups in these tests map indices 0 to 3 to the level
    // letters.
    qr.setEcLevel(0);
    // At one pixel per module, version 10's 57 modules give the 65×65 image that
    // labelStretchedToPrintSize expects, so the picture is 8 pixels wider than the symbol.
    qr.setPxmag(1);
    qr.setVersion(10);
    qr.setSymbolPicture(PictureKind::Bmp);
    qr.setMatch(true);
    qr.setCode(text);
    qr.setBackColor(Qt::white);
    qr.setSymbolColor(Qt::black);
    qr.setAngle(0);
}

// Appends whole copies of unit until there are at least size bytes, then cuts to exactly size, so
// the last copy may end partway through; a size of 0 gives an empty array.
QByteArray repeatTo(const QByteArray& unit, int size)
{
    QByteArray b;
    while (b.size() < size)
        b += unit;
    return b.left(size);
}

}  // namespace

// Each slot is a Qt Test function; a slot ending in _data supplies the rows that the slot of the
// same name reads with QFETCH, one run per row.
class TestQrDecode : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void labelStretchedToPrintSize();
    void nearCapacity_data();
    void nearCapacity();
    void connectedSymbolsDecodeAsOneMessage();
    void plusSymbolsDecodeOneByOne();
    void vectorPictureDecodes();
    void pdfPageDecodes();
};

void TestQrDecode::roundTrip_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("emode");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("shiftJis");
    QTest::addColumn<bool>("binaryOperation");
    QTest::addColumn<QByteArray>("expected");

    // Column order is code, version, level, emode, mask, angle, shiftJis, binaryOperation,
    // expected; -1 for emode or mask is used by the rows that leave the choice to the component.
    QTest::newRow("label chinese v10-L") << kLabel << 10 << 0 << -1 << -1 << 0 << false << false << kLabel.toUtf8();
    const QString shortChinese = QStringLiteral("水稻");
    QTest::newRow("short chinese") << shortChinese << 2 << 1 << -1 << -1 << 0 << false << false << shortChinese.toUtf8();
    QTest::newRow("mu and area") << QStringLiteral("亩 A区-水稻") << 3 << 0 << -1 << -1 << 0 << false << false
                                 << QStringLiteral("亩 A区-水稻").toUtf8();
    // Each mode forced.
    QTest::newRow("numeric") << "01234567890123456789" << 2 << 2 << 0 << -1 << 0 << false << false << QByteArray("01234567890123456789");
    QTest::newRow("alphanumeric") << "HELLO-123 $%*+./:" << 2 << 1 << 1 << -1 << 0 << false << false << QByteArray("HELLO-123 $%*+./:");
    QTest::newRow("byte") << "hello, world" << 1 << 0 << 2 << -1 << 0 << false << false << QByteArray("hello, world");
    // The expected bytes are not the UTF-8 of the text, so the component converts Kanji-mode text
    // to another encoding before it reaches the symbol.
    QTest::newRow("kanji") << QStringLiteral("漢字テスト") << 2 << 3 << 3 << -1 << 0 << false << false
                           << QByteArray::fromHex("8abf8e9a836583588367");
    // With the Shift-JIS flag on, automatic mode selection must produce the same converted bytes
    // for the Kanji part followed by the ASCII tail unchanged.
    QTest::newRow("auto with shift-jis") << QStringLiteral("漢字テスト0123456789ABC") << 3 << 1 << -1 << -1 << 0 << true << false
                                         << QByteArray::fromHex("8abf8e9a836583588367") + "0123456789ABC";
    QTest::newRow("auto mixed") << "Lot 2024041500001234 ok" << 2 << 0 << -1 << -1 << 0 << false << false
                                << QByteArray("Lot 2024041500001234 ok");
    // Versions and levels.
    for (int v : {1, 5, 7, 15, 27, 40}) {
        for (int level = 0; level < 4; ++level) {
            // Fills two thirds of the byte capacity, e.g. version 1-L holds 17 bytes, so 17 * 2 /
            // 3 = 11 bytes; the numbers in the unit make every row's text different.
            const QByteArray data = repeatTo(QStringLiteral("种植业 planting %1-%2; ").arg(v).arg(level).toUtf8(),
                                             capacity(v, static_cast<EcLevel>(level), Mode::Byte) * 2 / 3);
            // Keep whole UTF-8 characters.
            const QString text = QString::fromUtf8(data.left(QString::fromUtf8(data).toUtf8().size()));
            // Rows are named like "v5-Q"; the expected bytes are re-derived from the trimmed text,
            // so they match whatever the text holds.
            QTest::addRow("v%d-%c", v, "LMQH"[level]) << text << v << level << -1 << -1 << 0 << false << false << text.toUtf8();
        }
    }
    // Forces each of the eight masks on the same label; roundTrip then checks that maskUsed
    // reports the forced one.
    for (int mask = 0; mask < 8; ++mask)
        QTest::addRow("mask %d", mask) << kLabel << 10 << 0 << -1 << mask << 0 << false << false << kLabel.toUtf8();
    for (int angle : {90, 180, 270})
        QTest::addRow("angle %d", angle) << kLabel << 10 << 1 << -1 << -1 << angle << false << false << kLabel.toUtf8();
    // The explicit length 8 keeps the embedded zero byte, which the plain C-string constructor
    // would stop at; the escape sequences in the code become raw bytes and the doubled tilde a
    // single tilde.
    QTest::newRow("binary operation") << "A~0D0a00FF~B~~C" << 2 << 0 << -1 << -1 << 0 << false << true
                                      << QByteArray("A\r\n\x00\xff" "B~C", 8);
}

void TestQrDecode::roundTrip()
{
    QFETCH(QString, code);
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(int, emode);
    QFETCH(int, mask);
    QFETCH(int, angle);
    QFETCH(bool, shiftJis);
    QFETCH(bool, binaryOperation);
    QFETCH(QByteArray, expected);
    ARV_REQUIRE_ZBAR();

    QrCode qr;
    qr.setMatch(true);
    // Versions above 20 get 3 pixels per module and the rest 4; version 40 has 177 modules, so its
    // image is still at least 531 pixels wide.
    qr.setPxmag(version > 20 ? 3 : 4);
    // Each setter returns false for a refused value, so a bad row fails at the setter rather than
    // at decoding.
    QVERIFY(qr.setVersion(version));
    QVERIFY(qr.setEcLevel(level));
    QVERIFY(qr.setEmode(emode));
    QVERIFY(qr.setMaskType(mask));
    QVERIFY(qr.setAngle(angle));
    qr.setUseShiftJis(shiftJis);
    qr.setBinaryOperation(binaryOperation);
    qr.setCode(code);
    QVERIFY(qr.symbolDisped());
    // Only rows that force a mask can check it; with -1 the component picks one.
    if (mask >= 0)
        QCOMPARE(qr.maskUsed(), mask);
    // zbarDecode gives an empty result when zbarimg finds no symbol and otherwise the decoded
    // bytes, compared byte for byte.
    const auto decoded = zbarDecode(qr.image());
    QVERIFY2(decoded, "zbarimg found no symbol");
    QCOMPARE(*decoded, expected);
}

void TestQrDecode::labelStretchedToPrintSize()
{
    ARV_REQUIRE_ZBAR();
    QrCode qr;
    setUpLabel(qr, kLabel);
    QCOMPARE(qr.image().size(), QSize(65, 65));
    // Scaling by exactly 4 keeps every module a 4×4 block, the plain case before the uneven
    // stretch below.
    const auto direct = zbarDecode(qr.image().scaled(260, 260, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    QVERIFY(direct);
    QCOMPARE(*direct, kLabel.toUtf8());
    // The label picture: 65 px stretched over 289 px, a non-integer factor.
    const QImage label = qr.image().scaled(289, 289, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // 289 / 65 is about 4.45, so nearest-neighbour scaling makes module widths alternate between 4
    // and 5 pixels, which the decoder must tolerate.
    const auto decoded = zbarDecode(label);
    QVERIFY(decoded);
    QCOMPARE(*decoded, kLabel.toUtf8());
}

void TestQrDecode::nearCapacity_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("fits");
    // Each pair sits on the byte capacity from the capacity table (271 for 10-L, 7 for 1-H, 2953
    // for 40-L) and one byte over it.
    QTest::newRow("v10-L 271 fits") << 10 << 0 << 271 << true;
    QTest::newRow("v10-L 272 too many") << 10 << 0 << 272 << false;
    QTest::newRow("v1-H 7 fits") << 1 << 3 << 7 << true;
    QTest::newRow("v1-H 8 too many") << 1 << 3 << 8 << false;
    QTest::newRow("v40-L 2953 fits") << 40 << 0 << 2953 << true;
    QTest::newRow("v40-L 2954 too many") << 40 << 0 << 2954 << false;
}

void TestQrDecode::nearCapacity()
{
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(int, bytes);
    QFETCH(bool, fits);
    ARV_REQUIRE_ZBAR();
    // Lower-case text with a Chinese tail: byte mode throughout, whole characters.
    const QByteArray tail = QStringLiteral("种").toUtf8();
    // The Chinese tail is 3 UTF-8 bytes, so e.g. 271 bytes becomes 268 ASCII letters plus the
    // tail, exactly the count the row names.
    const QByteArray data = repeatTo("abcdefghij", bytes - tail.size()) + tail;
    QrCode qr;
    qr.setMatch(true);
    qr.setPxmag(version > 20 ? 3 : 4);
    qr.setVersion(version);
    qr.setEcLevel(level);
    qr.setCode(QString::fromUtf8(data));
    // len counts encoded bytes, not characters: 271 bytes here is 269 characters.
    QCOMPARE(qr.len(), bytes);
    QCOMPARE(qr.symbolDisped(), fits);
    // The version stays at the requested one even when the data does not fit; the component does
    // not move to a larger version.
    QCOMPARE(qr.version(), version);
    if (!fits) {
        // A message that does not fit yields no bitmap at all.
        QVERIFY(qr.image().isNull());
        return;
    }
    const auto decoded = zbarDecode(qr.image());
    QVERIFY(decoded);
    QCOMPARE(*decoded, data);
}

void TestQrDecode::connectedSymbolsDecodeAsOneMessage()
{
    ARV_REQUIRE_ZBAR();
    const QString text = QStringLiteral("结构化追加：种植业产品追溯 structured append 0123456789 ABCDEF");
    QrCode qr;
    qr.setMatch(true);
    qr.setPxmag(4);
    qr.setVersion(2);
    // Connect mode with a count of 3 spreads the message over three version-2 symbols, with 8
    // pixels of space to the right of each symbol.
    qr.setMode(SymbolMode::Connect);
    QVERIFY(qr.setCount(3));
    qr.setSymbolSpaceRight(8);
    qr.setCode(text);
    QVERIFY(qr.symbolDisped());
    QCOMPARE(qr.symbols().size(), std::size_t{3});
    // The whole image holds all three symbols, and the expected result is the complete text, so
    // the decoder must join the parts into one message.
    const auto decoded = zbarDecode(qr.image());
    QVERIFY(decoded);
    QCOMPARE(*decoded, text.toUtf8());
}

void TestQrDecode::plusSymbolsDecodeOneByOne()
{
    ARV_REQUIRE_ZBAR();
    const QString text = QStringLiteral("AAAAAAAAAA-种植业-BBBBBBBBBB");
    QrCode qr;
    qr.setMatch(true);
    qr.setPxmag(4);
    qr.setVersion(1);
    qr.setMode(SymbolMode::Plus);
    QVERIFY(qr.setCount(2));
    // One column puts the two symbols one above the other, which the crops below rely on.
    QVERIFY(qr.setColumn(1));
    qr.setCode(text);
    QVERIFY(qr.symbolDisped());
    const QByteArray all = text.toUtf8();
    // splitData with the same count gives the part each symbol is expected to carry.
    const auto parts = splitData(all, 2, false);
    // Plain symbols: each one read on its own.
    for (int i = 0; i < 2; ++i) {
        // Each symbol is read from its own half of the image, so each must decode alone without
        // the other.
        const int h = qr.image().height() / 2;
        const auto decoded = zbarDecode(qr.image().copy(0, i * h, qr.image().width(), h));
        QVERIFY(decoded);
        QCOMPARE(*decoded, parts[static_cast<std::size_t>(i)]);
    }
}

void TestQrDecode::vectorPictureDecodes()
{
    ARV_REQUIRE_ZBAR();
    QrCode qr;
    qr.setMatch(true);
    qr.setPxmag(4);
    qr.setVersion(10);
    // The vector picture kind leaves the bitmap empty and the symbol is only available as a
    // QPicture.
    QVERIFY(qr.setSymbolPicture(PictureKind::Emf));
    QVERIFY(qr.setAngle(90));
    qr.setCode(kLabel);
    QVERIFY(qr.image().isNull());
    const QPicture picture = qr.vectorPicture();
    // 260 is the 65-pixel label at 4 pixels per module; a 90-degree turn of a square keeps the
    // same bounds.
    QCOMPARE(picture.boundingRect(), QRect(0, 0, 260, 260));
    QImage image(picture.boundingRect().size(), QImage::Format_RGB32);
    // A freshly constructed QImage holds uninitialised memory, so it is filled white before the
    // picture is played onto it.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPicture(0, 0, picture);
    painter.end();
    const auto decoded = zbarDecode(image);
    QVERIFY(decoded);
    QCOMPARE(*decoded, kLabel.toUtf8());
}

void TestQrDecode::pdfPageDecodes()
{
    ARV_REQUIRE_ZBAR();
    // Under CI a missing rasteriser fails the test instead of skipping it, so the check cannot
    // silently drop out there.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        if (qgetenv("CI") == "true")
            QFAIL("pdftoppm (poppler-utils) is not installed");
        QSKIP("pdftoppm (poppler-utils) is not installed");
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    QrCode qr;
    setUpLabel(qr, kLabel);
    const QImage label = qr.image().scaled(289, 289, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        // Where the label is printed: the square (10, 10)–(1200, 1200) in device pixels.
        painter.drawImage(QRect(QPoint(10, 10), QPoint(1200, 1200)), label);
        painter.end();
    }
    QProcess raster;
    // Rasterising at 150 dpi makes the square about 595 pixels, roughly 9.2 pixels per pixel of
    // the 65-pixel symbol; -singlefile writes page.png with no page-number suffix.
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    QCOMPARE(raster.exitCode(), 0);
    const auto decoded = arv::test::zbarDecodeFile(dir.filePath(QStringLiteral("page.png")));
    QVERIFY2(decoded, "zbarimg found no symbol on the PDF page");
    QCOMPARE(*decoded, kLabel.toUtf8());
}

ARV_TEST_MAIN(TestQrDecode)
#include "tst_qr_decode.moc"
