// The picture component: its properties, their ranges, and what it paints.
#include "qr/qr_code.h"
#include "qr/qr_text.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSignalSpy>
#include "test_main.h"

using namespace arv::qr;

namespace {

// Realistic MECARD label text mixing ASCII and Chinese; it fits a version 10-L symbol.
const QString kLabel = QStringLiteral("MECARD:N:有机大米;ORG:五常种植业合作社;ADR:黑龙江;NOTE:等级:一级,规格:5kg,种植时间:2024-04-15;");

// A pixel counts as dark when its grey value is under 128.
bool isDarkPixel(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The 15 format bits as read from the copy beside the top right and bottom left finders.
int readFormatBits(const Matrix& m)
{
    // For i < 8, bit i comes from row 8 at x = size - 1 - i; bits 8 to 14 come from column 8 at y
    // = size - 15 + i, so in a 21-module symbol bit 8 sits at y = 14.
    int bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= (m.dark(m.size() - 1 - i, 8) ? 1 : 0) << i;
    for (int i = 8; i < 15; ++i)
        bits |= (m.dark(8, m.size() - 15 + i) ? 1 : 0) << i;
    return bits;
}

}  // namespace

class TestQrCode : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void outOfRangeValuesAreIgnored_data();
    void outOfRangeValuesAreIgnored();
    void labelPicture();
    void labelTooLongLeavesNoPicture();
    void modulesScaleWithPxmag_data();
    void modulesScaleWithPxmag();
    void colorsAndTransparency();
    void rotation_data();
    void rotation();
    void fixedSizePictureWithOffset();
    void spacingAroundSymbol();
    void captions_data();
    void captions();
    void numbering_data();
    void numbering();
    void severalSymbolsInRowsOfColumn();
    void countFollowsMode();
    void lenAndCapacity_data();
    void lenAndCapacity();
    void binaryOperationParsing_data();
    void binaryOperationParsing();
    void forcedMaskIsWrittenToFormatInfo();
    void forcedModeThatDoesNotSuitGivesNoSymbol();
    void clearOption();
    void emptyCodeGivesNoSymbol();
    void disabledPaintingKeepsPicture();
    void signalsAroundChangesAndPaints();
    void vectorKindsNeedMatch();
    void shiftJisRefusesUnmappableText();
    void clearAndClipboard();
    void everyEncodingSettingTakesEffect();
};

void TestQrCode::defaults()
{
    QrCode qr;
    QCOMPARE(qr.ecLevel(), 0);
    QCOMPARE(qr.version(), 1);
    QCOMPARE(qr.pxmag(), 1);
    QCOMPARE(qr.quietZone(), 4);
    QCOMPARE(qr.emode(), -1);
    QCOMPARE(qr.maskType(), -1);
    QCOMPARE(qr.mode(), SymbolMode::Single);
    QCOMPARE(qr.count(), 1);
    QCOMPARE(qr.column(), 16);
    QCOMPARE(qr.symbolPicture(), PictureKind::Bmp);
    QCOMPARE(qr.symbolColor(), QColor(Qt::black));
    QCOMPARE(qr.backColor(), QColor(Qt::white));
    QCOMPARE(qr.angle(), 0);
    QCOMPARE(qr.numbering(), Numbering::IfVoid);
    QVERIFY(!qr.binaryOperation());
    QVERIFY(qr.symbolEnabled());
    QVERIFY(!qr.symbolDisped());
    QVERIFY(qr.image().isNull());
    // At level 0, which the format bits elsewhere read as L, and version 1, the capacity is 17
    // bytes.
    QCOMPARE(qr.capacity(), 17);
}

void TestQrCode::outOfRangeValuesAreIgnored_data()
{
    // Each row names a property and a value its setter must reject.
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("bad");
    for (int v : {-1, 4})
        QTest::addRow("Eclevel %d", v) << "Eclevel" << v;
    for (int v : {0, 41})
        QTest::addRow("Version %d", v) << "Version" << v;
    for (int v : {0, 11})
        QTest::addRow("Pxmag %d", v) << "Pxmag" << v;
    for (int v : {-2, 4})
        QTest::addRow("Emode %d", v) << "Emode" << v;
    for (int v : {-2, 8})
        QTest::addRow("Masktype %d", v) << "Masktype" << v;
    // Angles that are not quarter turns are rejected, and so are 360 and negative turns.
    for (int v : {45, 360, -90})
        QTest::addRow("Angle %d", v) << "Angle" << v;
    // In single mode the count must stay 1.
    for (int v : {0, 2})
        QTest::addRow("Count %d single", v) << "Count" << v;
    QTest::addRow("Column 0") << "Column" << 0;
    QTest::addRow("SymbolSpaceUp -1") << "SymbolSpaceUp" << -1;
    QTest::addRow("SymbolLeft -1") << "SymbolLeft" << -1;
}

void TestQrCode::outOfRangeValuesAreIgnored()
{
    QFETCH(QString, property);
    QFETCH(int, bad);
    QrCode qr;
    // A valid, non-default value first, which the bad one must leave in place.
    struct Access {
        std::function<bool(QrCode&, int)> set;
        std::function<int(const QrCode&)> get;
        int good;
    };
    const QHash<QString, Access> access = {
        {"Eclevel", {&QrCode::setEcLevel, &QrCode::ecLevel, 2}},
        {"Version", {&QrCode::setVersion, &QrCode::version, 10}},
        {"Pxmag", {&QrCode::setPxmag, &QrCode::pxmag, 3}},
        {"Emode", {&QrCode::setEmode, &QrCode::emode, 2}},
        {"Masktype", {&QrCode::setMaskType, &QrCode::maskType, 5}},
        {"Angle", {&QrCode::setAngle, &QrCode::angle, 180}},
        {"Count", {&QrCode::setCount, &QrCode::count, 1}},
        {"Column", {&QrCode::setColumn, &QrCode::column, 3}},
        {"SymbolSpaceUp", {&QrCode::setSymbolSpaceUp, &QrCode::symbolSpaceUp, 7}},
        {"SymbolLeft", {&QrCode::setSymbolLeft, &QrCode::symbolLeft, 9}},
    };
    const Access a = access.value(property);
    // The good value differs from the default, so the last check can tell a kept value from a
    // reset one.
    QVERIFY(a.set(qr, a.good));
    QCOMPARE(a.get(qr), a.good);
    // A rejected value returns false and leaves the earlier value in place.
    QVERIFY(!a.set(qr, bad));
    QCOMPARE(a.get(qr), a.good);
}

void TestQrCode::labelPicture()
{
    QrCode qr;
    qr.setEcLevel(0);
    qr.setPxmag(1);
    qr.setVersion(10);
    qr.setSymbolPicture(PictureKind::Bmp);
    qr.setMatch(true);
    qr.setCode(kLabel);
    qr.setBackColor(Qt::white);
    qr.setSymbolColor(Qt::black);
    qr.setAngle(0);
    QVERIFY(qr.symbolDisped());
    const QImage image = qr.image();
    // Version 10 has 17 + 4 × 10 = 57 modules; with a 4-module quiet zone on each side at 1 pixel
    // per module, the picture is 65 pixels square.
    QCOMPARE(image.size(), QSize(65, 65));
    QCOMPARE(qr.symbols().size(), std::size_t{1});
    const Matrix& m = qr.symbols().front();
    QCOMPARE(m.size(), 57);
    for (int y = 0; y < 65; ++y) {
        for (int x = 0; x < 65; ++x) {
            // Pixels 4 to 60 hold the symbol, and the quiet zone around it is white.
            const bool inSymbol = x >= 4 && y >= 4 && x < 61 && y < 61;
            const bool dark = inSymbol && m.dark(x - 4, y - 4);
            QCOMPARE(image.pixel(x, y), dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
}

void TestQrCode::labelTooLongLeavesNoPicture()
{
    QrCode qr;
    qr.setMatch(true);
    qr.setVersion(10);
    qr.setCode(kLabel);
    QVERIFY(qr.symbolDisped());
    // 91 Chinese characters = 273 bytes in UTF-8: more than the 271 of version 10-L.
    qr.setCode(QString(91, QChar(0x79CD)));
    // len counts encoded bytes, not characters.
    QCOMPARE(qr.len(), 273);
    QVERIFY(!qr.symbolDisped());
    QVERIFY(qr.image().isNull());
    QVERIFY(qr.symbols().empty());
    // The version is not raised to fit the text; the symbol and the picture are dropped instead.
    QCOMPARE(qr.version(), 10);
}

void TestQrCode::modulesScaleWithPxmag_data()
{
    QTest::addColumn<int>("pxmag");
    QTest::addColumn<int>("version");
    for (int p : {1, 2, 5, 10})
        QTest::addRow("pxmag %d", p) << p << (p == 10 ? 1 : 4);
}

void TestQrCode::modulesScaleWithPxmag()
{
    QFETCH(int, pxmag);
    QFETCH(int, version);
    QrCode qr;
    qr.setMatch(true);
    qr.setVersion(version);
    QVERIFY(qr.setPxmag(pxmag));
    // The quiet zone in pixels grows with the magnification: 4 modules times pxmag.
    QCOMPARE(qr.quietZone(), 4 * pxmag);
    qr.setCode(QStringLiteral("pxmag"));
    const Matrix& m = qr.symbols().front();
    const QImage image = qr.image();
    // For version 4 at pxmag 5, 33 modules plus 8 quiet modules, times 5, gives 205 pixels.
    QCOMPARE(image.size(), QSize((m.size() + 8) * pxmag, (m.size() + 8) * pxmag));
    for (int y = 0; y < m.size(); ++y) {
        for (int x = 0; x < m.size(); ++x) {
            const int px = qr.quietZone() + x * pxmag;
            const int py = qr.quietZone() + y * pxmag;
            // Both corners of the module's square carry its colour.
            QCOMPARE(isDarkPixel(image, px, py), m.dark(x, y));
            QCOMPARE(isDarkPixel(image, px + pxmag - 1, py + pxmag - 1), m.dark(x, y));
        }
    }
}

void TestQrCode::colorsAndTransparency()
{
    QrCode qr;
    qr.setMatch(true);
    QVERIFY(qr.setSymbolColor(QColor(200, 0, 0)));
    QVERIFY(qr.setBackColor(QColor(255, 255, 0)));
    // An invalid colour is refused and the previous one kept.
    QVERIFY(!qr.setBackColor(QColor()));
    QCOMPARE(qr.backColor(), QColor(255, 255, 0));
    qr.setCode(QStringLiteral("colour"));
    // At pxmag 1, pixel (0,0) lies in the quiet zone and (4,4) is the first module.
    QCOMPARE(qr.image().pixel(0, 0), qRgb(255, 255, 0));
    QCOMPARE(qr.image().pixel(4, 4), qRgb(200, 0, 0));  // finder corner

    // Transparency sets light areas to alpha 0 but keeps dark modules opaque.
    qr.setTransparent(true);
    QCOMPARE(qAlpha(qr.image().pixel(0, 0)), 0);
    QCOMPARE(qAlpha(qr.image().pixel(5, 5)), 0);  // light ring of the finder
    QCOMPARE(qr.image().pixel(4, 4), qRgba(200, 0, 0, 255));
}

void TestQrCode::rotation_data()
{
    QTest::addColumn<int>("angle");
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
}

void TestQrCode::rotation()
{
    QFETCH(int, angle);
    QrCode qr;
    qr.setMatch(true);
    qr.setPxmag(2);
    qr.setCommentDown(QStringLiteral("下"));  // a non-square picture shows the turn
    qr.setCode(QStringLiteral("rotate me"));
    const QImage upright = qr.image();
    // The caption below makes the picture taller than it is wide.
    QVERIFY(upright.height() > upright.width());
    QVERIFY(qr.setAngle(angle));
    const QImage turned = qr.image();
    // A half turn keeps the size, while quarter turns swap width and height.
    QCOMPARE(turned.size(), angle == 180 ? upright.size() : upright.size().transposed());
    // The turned picture must match the upright one rotated, pixel for pixel.
    QCOMPARE(turned, upright.transformed(QTransform().rotate(angle)));
    QVERIFY(turned != upright);
}

void TestQrCode::fixedSizePictureWithOffset()
{
    QrCode qr;
    QVERIFY(!qr.match());
    // Without match the picture has a fixed size, 105 by 105 by default.
    QCOMPARE(qr.pictureSize(), QSize(105, 105));
    QVERIFY(qr.setPictureSize(QSize(60, 50)));
    QVERIFY(qr.setSymbolLeft(7));
    QVERIFY(qr.setSymbolTop(3));
    qr.setCode(QStringLiteral("offset"));
    const QImage image = qr.image();
    QCOMPARE(image.size(), QSize(60, 50));
    const Matrix& m = qr.symbols().front();
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) {
            // To get module coordinates, subtract the left or top offset and the 4-pixel quiet
            // zone; pixels outside the 21-module symbol must be light.
            const int mx = x - 7 - 4;
            const int my = y - 3 - 4;
            const bool dark = mx >= 0 && my >= 0 && mx < m.size() && my < m.size() && m.dark(mx, my);
            QCOMPARE(isDarkPixel(image, x, y), dark);
        }
    }
    // The offsets only place the symbol in a fixed-size picture; a matched picture fits tightly.
    qr.setMatch(true);
    QCOMPARE(qr.image().size(), QSize(29, 29));
}

void TestQrCode::spacingAroundSymbol()
{
    QrCode qr;
    qr.setMatch(true);
    qr.setSymbolSpaceLeft(3);
    qr.setSymbolSpaceRight(5);
    qr.setSymbolSpaceUp(2);
    qr.setSymbolSpaceDown(6);
    qr.setCode(QStringLiteral("space"));
    // The spacing adds to the 29-pixel matched symbol: 3 + 29 + 5 wide and 2 + 29 + 6 tall.
    QCOMPARE(qr.image().size(), QSize(3 + 29 + 5, 2 + 29 + 6));
    QVERIFY(isDarkPixel(qr.image(), 3 + 4, 2 + 4));  // finder corner moved by the spacing
    // One pixel left of the finder corner lies in the quiet zone.
    QVERIFY(!isDarkPixel(qr.image(), 3 + 3, 2 + 4));
}

void TestQrCode::captions_data()
{
    QTest::addColumn<int>("loc");
    QTest::newRow("left") << static_cast<int>(CaptionLoc::Left);
    QTest::newRow("center") << static_cast<int>(CaptionLoc::Center);
    QTest::newRow("right") << static_cast<int>(CaptionLoc::Right);
}

void TestQrCode::captions()
{
    QFETCH(int, loc);
    QrCode qr;
    qr.setMatch(true);
    qr.setPxmag(4);
    qr.setVersion(2);
    qr.setSymbolColor(QColor(0, 0, 255));
    QFont font;
    font.setPixelSize(12);
    qr.setCommentFont(font);
    qr.setCommentUp(QStringLiteral("产品"));
    qr.setCommentDown(QStringLiteral("追溯"));
    qr.setCommentUpLoc(static_cast<CaptionLoc>(loc));
    qr.setCommentDownLoc(static_cast<CaptionLoc>(loc));
    qr.setCode(QStringLiteral("caption"));
    const QImage image = qr.image().convertToFormat(QImage::Format_RGB32);
    // Version 2 has 25 modules, so with the quiet zone at pxmag 4 the side is 132 pixels.
    const int side = (25 + 8) * 4;
    const int lineHeight = QFontMetrics(font, &image).height();
    // Each caption adds one line height, above or below the square.
    QCOMPARE(image.size(), QSize(side, side + 2 * lineHeight));
    // The symbol sits between the captions.
    QVERIFY(isDarkPixel(image, 16, lineHeight + 16));
    // For the upper and then the lower band, gather the bounding box of every pixel with grey
    // under 200 and check where it sits.
    for (int band : {0, 1}) {
        const QRect area(0, band == 0 ? 0 : lineHeight + side, side, lineHeight);
        QRect ink;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 200)
                    ink = ink.united(QRect(x, y, 1, 1));
            }
        }
        QVERIFY2(!ink.isEmpty(), "caption not painted");
        const int centre = ink.center().x();
        switch (static_cast<CaptionLoc>(loc)) {
        // Left: the ink starts within 4 pixels of the edge and its centre lies in the left third.
        case CaptionLoc::Left: QVERIFY(ink.left() < 4 && centre < side / 3); break;
        // Centre: the ink's centre is within 4 pixels of the middle, 66.
        case CaptionLoc::Center: QVERIFY(qAbs(centre - side / 2) <= 4); break;
        // Right: the ink reaches past side - 5 and its centre lies in the right third.
        case CaptionLoc::Right: QVERIFY(ink.right() > side - 5 && centre > side * 2 / 3); break;
        }
    }
}

void TestQrCode::numbering_data()
{
    QTest::addColumn<int>("numbering");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("wantUp");
    QTest::addColumn<QString>("wantDown");
    const int none = static_cast<int>(Numbering::None);
    const int head = static_cast<int>(Numbering::Head);
    const int tail = static_cast<int>(Numbering::Tail);
    const int ifVoid = static_cast<int>(Numbering::IfVoid);
    // Every row passes symbol number 2 to captionsOf; a lone symbol gets no number, whatever the
    // setting.
    QTest::newRow("one symbol never numbered") << head << "A" << "" << 1 << "A" << "";
    QTest::newRow("none") << none << "A" << "" << 3 << "A" << "";
    QTest::newRow("none empty") << none << "" << "" << 3 << "" << "";
    // Head puts the number before each caption.
    QTest::newRow("head") << head << "A" << "B" << 3 << "2 A" << "2 B";
    // Tail puts the number after the caption, and an empty upper caption stays empty.
    QTest::newRow("tail") << tail << "" << "B" << 3 << "" << "B 2";
    // With both captions empty, the number goes only into the lower caption, for Head and IfVoid
    // alike.
    QTest::newRow("head empty") << head << "" << "" << 3 << "" << "2";
    QTest::newRow("if void empty") << ifVoid << "" << "" << 3 << "" << "2";
    // IfVoid numbers only when the captions are empty.
    QTest::newRow("if void with text") << ifVoid << "A" << "" << 3 << "A" << "";
}

void TestQrCode::numbering()
{
    QFETCH(int, numbering);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(int, count);
    QFETCH(QString, wantUp);
    QFETCH(QString, wantDown);
    RenderStyle style;
    style.numbering = static_cast<Numbering>(numbering);
    style.commentUp = up;
    style.commentDown = down;
    const Captions c = captionsOf(style, 2, count);
    QCOMPARE(c.up, wantUp);
    QCOMPARE(c.down, wantDown);
}

void TestQrCode::severalSymbolsInRowsOfColumn()
{
    QrCode qr;
    qr.setMatch(true);
    qr.setNumbering(Numbering::None);
    qr.setMode(SymbolMode::Connect);
    QVERIFY(qr.setCount(5));
    QVERIFY(qr.setColumn(2));
    qr.setSymbolSpaceRight(3);
    qr.setCode(QStringLiteral("0123456789ABCDEFGHIJ"));
    // Connect mode splits the text over the five symbols.
    QCOMPARE(qr.symbols().size(), std::size_t{5});
    // Rows of two, three rows; each cell is the symbol plus its right spacing.
    QCOMPARE(qr.image().size(), QSize(2 * (29 + 3), 3 * 29));
    // Finder corners of the first, second and fifth symbols; the sixth cell stays empty.
    QVERIFY(isDarkPixel(qr.image(), 4, 4));
    // The second symbol starts at 29 + 3 = 32 pixels, and the fifth starts on the third row at y =
    // 58.
    QVERIFY(isDarkPixel(qr.image(), 32 + 4, 4));
    QVERIFY(isDarkPixel(qr.image(), 4, 2 * 29 + 4));
    QVERIFY(!isDarkPixel(qr.image(), 32 + 4, 2 * 29 + 4));
    // The parity shared by the connected symbols is that of the whole text.
    QVERIFY(qr.parity() == parityOf("0123456789ABCDEFGHIJ"));
}

void TestQrCode::countFollowsMode()
{
    QrCode qr;
    // Single mode accepts no count above 1.
    QVERIFY(!qr.setCount(2));
    qr.setMode(SymbolMode::Connect);
    // Switching to Connect raises the count to 2.
    QCOMPARE(qr.count(), 2);
    QVERIFY(qr.setCount(16));
    QVERIFY(!qr.setCount(17));
    QCOMPARE(qr.count(), 16);
    qr.setMode(SymbolMode::Plus);
    // Plus allows up to 1024 symbols.
    QVERIFY(qr.setCount(1024));
    QVERIFY(!qr.setCount(1025));
    qr.setMode(SymbolMode::Connect);
    // Going back to Connect lowers the count to 16, and Single sets it back to 1.
    QCOMPARE(qr.count(), 16);
    qr.setMode(SymbolMode::Single);
    QCOMPARE(qr.count(), 1);
}

void TestQrCode::lenAndCapacity_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("emode");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("capacity");
    // Columns: binary flag, version, level (0 = L, 3 = H), emode, mode (0 single, 1 connect, 2
    // plus), count, and the expected len and capacity.
    QTest::newRow("ascii v10-L") << "abc" << false << 10 << 0 << -1 << 0 << 1 << 3 << 271;
    // Three Chinese characters are 9 UTF-8 bytes, and the capacity is counted in bytes.
    QTest::newRow("chinese utf8") << "种植业" << false << 10 << 0 << 2 << 0 << 1 << 9 << 271;
    // Under emode 0 the capacity is counted in digits: 652 for v10-L.
    QTest::newRow("numeric v10-L") << "123" << false << 10 << 0 << 0 << 0 << 1 << 3 << 652;
    QTest::newRow("alnum v1-H") << "AB" << false << 1 << 3 << 1 << 0 << 1 << 2 << 10;
    // Emode 3 counts Shift-JIS bytes, so two kanji give 4.
    QTest::newRow("kanji v40-L") << "漢字" << false << 40 << 0 << 3 << 0 << 1 << 4 << 1817;
    // The hex part ~0D0A~ gives two bytes, plus x makes 3.
    QTest::newRow("binary bytes") << "~0D0A~x" << true << 1 << 0 << -1 << 0 << 1 << 3 << 17;
    // Structured append costs 20 bits per symbol: v1-L byte 17 → 15.
    QTest::newRow("connect 3") << "abc" << false << 1 << 0 << 2 << 1 << 3 << 3 << 45;
    // Plus mode costs nothing extra: 4 × 17 = 68.
    QTest::newRow("plus 4") << "abc" << false << 1 << 0 << 2 << 2 << 4 << 3 << 68;
}

void TestQrCode::lenAndCapacity()
{
    QFETCH(QString, code);
    QFETCH(bool, binary);
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(int, emode);
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(int, len);
    QFETCH(int, capacity);
    QrCode qr;
    qr.setBinaryOperation(binary);
    qr.setVersion(version);
    qr.setEcLevel(level);
    qr.setEmode(emode);
    qr.setMode(static_cast<SymbolMode>(mode));
    QVERIFY(qr.setCount(count));
    qr.setCode(code);
    QCOMPARE(qr.len(), len);
    QCOMPARE(qr.capacity(), capacity);
}

void TestQrCode::binaryOperationParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "abc" << true << QByteArray("abc");
    QTest::newRow("hex part") << "a~0D0A~b" << true << QByteArray("a\r\nb");
    QTest::newRow("lower and upper hex") << "~ff00Aa~" << true << QByteArray("\xff\x00\xaa", 3);
    // Two tildes outside a hex part give one literal tilde.
    QTest::newRow("double tilde") << "a~~b" << true << QByteArray("a~b");
    // A tilde that closes a part followed by one that opens the next is not read as a literal
    // tilde.
    QTest::newRow("two parts") << "~41~~42~" << true << QByteArray("AB");
    // Here the leading pair is a literal tilde, then ~41~ gives A.
    QTest::newRow("tilde then part") << "~~~41~" << true << QByteArray("~A");
    // Text outside hex parts is encoded as UTF-8.
    QTest::newRow("chinese around") << "种~20~植" << true << QStringLiteral("种 植").toUtf8();
    QTest::newRow("unclosed") << "a~41" << false << QByteArray();
    QTest::newRow("odd digits") << "~414~" << false << QByteArray();
    QTest::newRow("not hex") << "~4G~" << false << QByteArray();
    // A hex part must be unbroken pairs of hex digits; a blank, an odd digit count, a non-hex
    // digit or a missing closing tilde fails the whole text.
    QTest::newRow("blank inside") << "~41 42~" << false << QByteArray();
}

void TestQrCode::binaryOperationParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    const auto got = binaryOperationBytes(text, false);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, bytes);
    // Malformed binary text is not encoded at all.
    QrCode qr;
    qr.setBinaryOperation(true);
    qr.setVersion(2);
    qr.setCode(text);
    // A symbol appears exactly when the text parses.
    QCOMPARE(qr.symbolDisped(), ok);
}

void TestQrCode::forcedMaskIsWrittenToFormatInfo()
{
    QrCode qr;
    qr.setVersion(7);
    qr.setEcLevel(2);
    qr.setCode(kLabel.left(20));
    // Before any mask is forced, one is chosen automatically.
    QVERIFY(qr.maskUsed() >= 0);
    for (int mask = 0; mask < 8; ++mask) {
        QVERIFY(qr.setMaskType(mask));
        QCOMPARE(qr.maskUsed(), mask);
        // Level 2 is Q, and the format bits read back from the symbol carry each forced mask.
        QCOMPARE(readFormatBits(qr.symbols().front()), formatBits(EcLevel::Q, mask));
    }
}

void TestQrCode::forcedModeThatDoesNotSuitGivesNoSymbol()
{
    QrCode qr;
    qr.setCode(QStringLiteral("12AB"));
    QVERIFY(qr.symbolDisped());
    // Emode 0 cannot hold letters, so forcing it leaves no symbol.
    qr.setEmode(0);
    QVERIFY(!qr.symbolDisped());
    qr.setEmode(1);
    QVERIFY(qr.symbolDisped());
    // Lowercase letters fall outside the alphanumeric set of emode 1.
    qr.setCode(QStringLiteral("12ab"));
    QVERIFY(!qr.symbolDisped());
}

void TestQrCode::clearOption()
{
    QrCode qr;
    // The clear option is on by default.
    QVERIFY(qr.clearOption());
    qr.setMatch(true);
    qr.setCode(QStringLiteral("fits"));
    QVERIFY(!qr.image().isNull());
    qr.setCode(QString(40, u'x'));  // more than version 1-L holds
    QVERIFY(!qr.symbolDisped());
    // With the option on, a code that does not fit clears the picture.
    QVERIFY(qr.image().isNull());

    qr.setClearOption(false);
    qr.setCode(QStringLiteral("fits"));
    const QImage kept = qr.image();
    qr.setCode(QString(40, u'x'));
    QVERIFY(!qr.symbolDisped());
    // With the option off, the last good picture stays.
    QCOMPARE(qr.image(), kept);
}

void TestQrCode::emptyCodeGivesNoSymbol()
{
    QrCode qr;
    qr.setCode(QStringLiteral("x"));
    QVERIFY(qr.symbolDisped());
    qr.setCode(QString());
    QVERIFY(!qr.symbolDisped());
    QVERIFY(qr.image().isNull());
}

void TestQrCode::disabledPaintingKeepsPicture()
{
    QrCode qr;
    qr.setMatch(true);
    qr.setCode(QStringLiteral("first"));
    const QImage first = qr.image();
    qr.setSymbolEnabled(false);
    qr.setCode(QStringLiteral("second"));
    qr.setPxmag(3);
    // While painting is disabled, neither the new code nor the new magnification repaints.
    QCOMPARE(qr.image(), first);
    qr.setSymbolEnabled(true);
    // Enabling painting again paints the pending code at pxmag 3: (21 + 8) × 3 = 87.
    QCOMPARE(qr.image().size(), QSize(87, 87));
    QVERIFY(qr.image() != first);
}

void TestQrCode::signalsAroundChangesAndPaints()
{
    QrCode qr;
    QSignalSpy changing(&qr, &QrCode::codeChanging);
    QSignalSpy changed(&qr, &QrCode::codeChanged);
    QSignalSpy painting(&qr, &QrCode::symbolPainting);
    QSignalSpy painted(&qr, &QrCode::symbolPainted);
    qr.setCode(QStringLiteral("signal"));
    QCOMPARE(changing.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(painting.count(), 1);
    QCOMPARE(painted.count(), 1);
    // A valid version repaints without a code-change signal.
    qr.setVersion(2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(painted.count(), 2);
    // A rejected value emits nothing.
    QVERIFY(!qr.setVersion(99));
    QCOMPARE(painted.count(), 2);
}

void TestQrCode::vectorKindsNeedMatch()
{
    QrCode qr;
    // Vector kinds are refused unless match is on.
    QVERIFY(!qr.setSymbolPicture(PictureKind::Emf));
    QVERIFY(!qr.setSymbolPicture(PictureKind::Wmf));
    QCOMPARE(qr.symbolPicture(), PictureKind::Bmp);
    qr.setMatch(true);
    QVERIFY(qr.setSymbolPicture(PictureKind::Wmf));
    qr.setCode(QStringLiteral("vector"));
    QVERIFY(qr.symbolDisped());
    // A vector kind leaves the raster image empty, and its picture bounds are the matched size, 29
    // by 29.
    QVERIFY(qr.image().isNull());
    QCOMPARE(qr.vectorPicture().boundingRect(), QRect(0, 0, 29, 29));
    qr.setMatch(false);
    // Turning match off falls back to Bmp and drops the vector picture.
    QCOMPARE(qr.symbolPicture(), PictureKind::Bmp);
    QVERIFY(!qr.image().isNull());
    QVERIFY(qr.vectorPicture().isNull());
}

void TestQrCode::shiftJisRefusesUnmappableText()
{
    QrCode qr;
    qr.setVersion(2);
    qr.setUseShiftJis(true);
    qr.setCode(QStringLiteral("漢字"));
    QVERIFY(qr.symbolDisped());
    // Two kanji are 4 bytes in Shift-JIS.
    QCOMPARE(qr.len(), 4);
    // 种 has no Shift-JIS form: nothing rather than a replacement character.
    qr.setCode(QStringLiteral("种植"));
    QVERIFY(!qr.symbolDisped());
    qr.setUseShiftJis(false);
    QVERIFY(qr.symbolDisped());
    // In UTF-8 the same two characters take 6 bytes.
    QCOMPARE(qr.len(), 6);
}

void TestQrCode::clearAndClipboard()
{
    QrCode qr;
    qr.setMatch(true);
    qr.setCode(QStringLiteral("clip"));
    qr.copyToClipboard();
    // The clipboard receives an image of the same size.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), qr.image().size());
    qr.clear();
    QVERIFY(qr.image().isNull());
    QVERIFY(!qr.symbolDisped());
    // clear drops the picture but keeps the code text.
    QCOMPARE(qr.code(), QStringLiteral("clip"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted 种植"));
    qr.pasteFromClipboard();
    QCOMPARE(qr.code(), QStringLiteral("pasted 种植"));
    // Pasting sets the code from the clipboard text and encodes it.
    QVERIFY(qr.symbolDisped());
}

void TestQrCode::everyEncodingSettingTakesEffect()
{
    QrCode qr;
    qr.setMatch(true);
    qr.setCode(QStringLiteral("ABC123"));
    auto formatOf = [&qr]() { return readFormatBits(qr.symbols().front()); };
    QVERIFY(qr.setMaskType(3));
    // The level defaults to L.
    QCOMPARE(formatOf(), formatBits(EcLevel::L, 3));
    // Painting-only settings leave the symbol alone.
    qr.setSymbolColor(Qt::darkGreen);
    qr.setPxmag(2);
    QCOMPARE(formatOf(), formatBits(EcLevel::L, 3));
    // Each encoding setting changes it.
    QVERIFY(qr.setEcLevel(3));
    QCOMPARE(formatOf(), formatBits(EcLevel::H, 3));
    // Version 3 has 17 + 4 × 3 = 29 modules.
    QVERIFY(qr.setVersion(3));
    QCOMPARE(qr.symbols().front().size(), 29);
    const Matrix before = qr.symbols().front();
    QVERIFY(qr.setEmode(2));  // byte instead of alphanumeric
    const Matrix after = qr.symbols().front();
    bool differs = false;
    for (int y = 0; y < 29 && !differs; ++y) {
        for (int x = 0; x < 29 && !differs; ++x)
            differs = before.dark(x, y) != after.dark(x, y);
    }
    // Changing only the encoding mode must change at least one module.
    QVERIFY(differs);
    qr.setMode(SymbolMode::Connect);
    // Connect mode starts at two symbols, as countFollowsMode shows.
    QCOMPARE(qr.symbols().size(), std::size_t{2});
}

ARV_TEST_MAIN(TestQrCode)
#include "tst_qr_code.moc"
