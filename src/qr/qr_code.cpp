/*
 * Keeps encoding settings and a render style, turns the text into one or more QR matrices, and
 * paints them into either a bitmap or a vector picture. Setters store a value and then call
 * changed() or repaintSymbol(). changed(true) clears m_encoded, so the next repaint encodes again;
 * style-only changes reuse m_symbols. repaintSymbol() runs encodeAll() and then render() between
 * the painting signals. After a successful paint, exactly one of m_image and m_vector holds the
 * picture and the other is empty.
 */
#include "qr/qr_code.h"

#include "qr/qr_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <climits>

namespace arv::qr {

namespace {

// These are the inclusive upper bounds of count in Plus mode and of the column setting.
constexpr int kMaxPlusSymbols = 1024;
constexpr int kMaxColumn = 1024;

// Returns the inclusive count range for each mode. The return after the switch covers values
// outside the enum.
std::pair<int, int> countRange(SymbolMode mode)
{
    switch (mode) {
    case SymbolMode::Single: return {1, 1};
    case SymbolMode::Connect: return {2, kMaxConnectedSymbols};
    case SymbolMode::Plus: return {2, kMaxPlusSymbols};
    }
    return {1, 1};
}

// Paints the unrotated layout of size `content` turned by `angle` into the painter's origin.
void paintRotated(QPainter& painter, const std::vector<Matrix>& symbols, const RenderStyle& style,
                  QSize content, int angle)
{
    // save/restore keeps the caller's origin translation for any later painting.
    painter.save();
    // A clockwise turn about the origin moves the content into negative coordinates, and this
    // shift brings it back. For example, content 100×60 turned 90° spans x −60..0, and translating
    // by height 60 moves it to 0..60.
    switch (angle) {
    case 90: painter.translate(content.height(), 0); break;
    case 180: painter.translate(content.width(), content.height()); break;
    case 270: painter.translate(0, content.width()); break;
    default: break;
    }
    painter.rotate(angle);
    paintContent(painter, symbols, style);
    painter.restore();
}

}  // namespace

QrCode::QrCode(QObject* parent)
    : QObject(parent)
{
}

// Re-encodes even when the text is unchanged.
void QrCode::setCode(const QString& code)
{
    emit codeChanging();
    m_code = code;
    emit codeChanged();
    changed(true);
}

// Bounds are inclusive. A value out of range leaves the field as it was and does not repaint.
bool QrCode::setRanged(int& field, int value, int lo, int hi, bool encoding)
{
    if (value < lo || value > hi)
        return false;
    field = value;
    changed(encoding);
    return true;
}

bool QrCode::setEcLevel(int level) { return setRanged(m_ecLevel, level, 0, 3, true); }
bool QrCode::setVersion(int version) { return setRanged(m_version, version, kMinVersion, kMaxVersion, true); }
bool QrCode::setPxmag(int pxmag) { return setRanged(m_style.pxmag, pxmag, 1, 10, false); }
bool QrCode::setEmode(int emode) { return setRanged(m_emode, emode, -1, 3, true); }
bool QrCode::setMaskType(int mask) { return setRanged(m_maskType, mask, -1, 7, true); }
bool QrCode::setColumn(int column) { return setRanged(m_style.column, column, 1, kMaxColumn, false); }

// The range depends on the current mode, so set the mode before the count. setCount(5) fails while
// the mode is Single.
bool QrCode::setCount(int count)
{
    const auto [lo, hi] = countRange(m_mode);
    return setRanged(m_count, count, lo, hi, true);
}

// With encoding false, the cached matrices are only painted again.
void QrCode::changed(bool encoding)
{
    if (encoding)
        m_encoded = false;
    repaintSymbol();
}

void QrCode::setUseShiftJis(bool on)
{
    m_useShiftJis = on;
    changed(true);
}

void QrCode::setBinaryOperation(bool on)
{
    m_binaryOperation = on;
    changed(true);
}

void QrCode::setMode(SymbolMode mode)
{
    m_mode = mode;
    const auto [lo, hi] = countRange(mode);
    // Switching to Single forces count 1. Switching from Plus with count 100 to Connect clamps the
    // count to kMaxConnectedSymbols.
    m_count = std::clamp(m_count, lo, hi);
    changed(true);
}

void QrCode::setMatch(bool on)
{
    m_match = on;
    // Metafile kinds are accepted only while match is on (see setSymbolPicture), so turning match
    // off resets the kind to Bmp.
    if (!on)
        m_pictureKind = PictureKind::Bmp;
    repaintSymbol();
}

bool QrCode::setPictureSize(const QSize& size)
{
    // A zero width or height is accepted.
    if (size.width() < 0 || size.height() < 0)
        return false;
    m_pictureSize = size;
    repaintSymbol();
    return true;
}

bool QrCode::setSymbolPicture(PictureKind kind)
{
    if (kind != PictureKind::Bmp && !m_match)
        return false;
    m_pictureKind = kind;
    repaintSymbol();
    return true;
}

bool QrCode::setSymbolColor(const QColor& color)
{
    if (!color.isValid())
        return false;
    m_style.symbolColor = color;
    repaintSymbol();
    return true;
}

bool QrCode::setBackColor(const QColor& color)
{
    if (!color.isValid())
        return false;
    m_style.backColor = color;
    repaintSymbol();
    return true;
}

void QrCode::setTransparent(bool on)
{
    m_style.transparent = on;
    repaintSymbol();
}

bool QrCode::setAngle(int angle)
{
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270)
        return false;
    m_angle = angle;
    repaintSymbol();
    return true;
}

void QrCode::setCommentUp(const QString& text)
{
    m_style.commentUp = text;
    repaintSymbol();
}

void QrCode::setCommentDown(const QString& text)
{
    m_style.commentDown = text;
    repaintSymbol();
}

void QrCode::setCommentUpLoc(CaptionLoc loc)
{
    m_style.commentUpLoc = loc;
    repaintSymbol();
}

void QrCode::setCommentDownLoc(CaptionLoc loc)
{
    m_style.commentDownLoc = loc;
    repaintSymbol();
}

void QrCode::setCommentFont(const QFont& font)
{
    m_style.font = font;
    repaintSymbol();
}

void QrCode::setNumbering(Numbering numbering)
{
    m_style.numbering = numbering;
    repaintSymbol();
}

bool QrCode::setSymbolLeft(int px) { return setRanged(m_left, px, 0, INT_MAX, false); }
bool QrCode::setSymbolTop(int px) { return setRanged(m_top, px, 0, INT_MAX, false); }
bool QrCode::setSymbolSpaceUp(int px) { return setRanged(m_style.spaceUp, px, 0, INT_MAX, false); }
bool QrCode::setSymbolSpaceDown(int px) { return setRanged(m_style.spaceDown, px, 0, INT_MAX, false); }
bool QrCode::setSymbolSpaceLeft(int px) { return setRanged(m_style.spaceLeft, px, 0, INT_MAX, false); }
bool QrCode::setSymbolSpaceRight(int px) { return setRanged(m_style.spaceRight, px, 0, INT_MAX, false); }

void QrCode::setSymbolEnabled(bool on)
{
    m_enabled = on;
    repaintSymbol();
}

// Does not repaint; the option takes effect at the next failure.
void QrCode::setClearOption(bool on) { m_clearOption = on; }

std::optional<QByteArray> QrCode::dataBytes() const
{
    // Kanji mode is defined over Shift-JIS, so forcing it sends the text in that encoding.
    const bool jis = m_useShiftJis || m_emode == static_cast<int>(Mode::Kanji);
    return m_binaryOperation ? binaryOperationBytes(m_code, jis) : textBytes(m_code, jis);
}

int QrCode::len() const
{
    const auto bytes = dataBytes();
    // Text that cannot be converted counts as 0 bytes.
    return bytes ? static_cast<int>(bytes->size()) : 0;
}

int QrCode::capacity() const
{
    // A chosen mode (−1) counts in byte mode. The result is per-symbol capacity times count, so
    // count 3 gives three times one symbol's capacity.
    const Mode mode = m_emode < 0 ? Mode::Byte : static_cast<Mode>(m_emode);
    return qr::capacity(m_version, static_cast<EcLevel>(m_ecLevel), mode, m_mode == SymbolMode::Connect) * m_count;
}

bool QrCode::encodeAll()
{
    // m_encoded is set before the work below, so a failed encode is cached as well. Repaints do
    // not retry until an encoding setting changes.
    if (m_encoded)
        return !m_symbols.empty();
    m_encoded = true;
    m_symbols.clear();
    m_maskUsed = -1;
    const auto bytes = dataBytes();
    // Empty data produces no symbols and counts as a failure.
    if (!bytes || bytes->isEmpty())
        return false;
    const bool jis = m_useShiftJis || m_emode == static_cast<int>(Mode::Kanji);
    EncodeOptions options;
    options.version = m_version;
    options.level = static_cast<EcLevel>(m_ecLevel);
    if (m_emode >= 0)
        options.mode = static_cast<Mode>(m_emode);
    options.mask = m_maskType;
    options.shiftJis = jis;

    // Single keeps the data whole; Connect and Plus split it into m_count parts.
    const std::vector<QByteArray> parts = m_mode == SymbolMode::Single ? std::vector<QByteArray>{*bytes}
                                                                       : splitData(*bytes, m_count, jis);
    // Parity is taken over all of the data, but only Connect puts it into the symbols.
    m_parity = parityOf(*bytes);
    std::vector<Matrix> symbols;
    int firstMask = -1;
    for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
        if (m_mode == SymbolMode::Connect)
            options.append = StructuredAppend{i, m_count, static_cast<std::uint8_t>(m_parity)};
        auto symbol = encode(parts[static_cast<std::size_t>(i)], options);
        // One failing part discards them all. m_symbols stays empty and m_maskUsed stays −1 from
        // the reset above.
        if (!symbol)
            return false;
        // Only the first symbol's mask is reported.
        if (firstMask < 0)
            firstMask = symbol->mask;
        symbols.push_back(std::move(symbol->matrix));
    }
    m_symbols = std::move(symbols);
    m_maskUsed = firstMask;
    return true;
}

bool QrCode::render()
{
    const QSize content = contentSize(m_symbols, m_style);
    // Quarter turns swap the sides: content 100×60 at 90° gives 60×100.
    const QSize turned = m_angle % 180 == 0 ? content : content.transposed();
    // With match on, the picture fits the turned content at (0, 0). Otherwise it has the fixed
    // pictureSize with the layout at (left, top), and whatever falls outside is cut off.
    const QSize size = m_match ? turned : m_pictureSize;
    const QPoint origin = m_match ? QPoint(0, 0) : QPoint(m_left, m_top);
    const QColor background = m_style.transparent ? QColor(Qt::transparent) : m_style.backColor;

    if (m_pictureKind != PictureKind::Bmp) {
        m_image = QImage();
        m_vector = QPicture();
        QPainter painter(&m_vector);
        // When transparent, the background is left unpainted.
        if (!m_style.transparent)
            painter.fillRect(QRect(QPoint(0, 0), size), background);
        painter.translate(origin);
        paintRotated(painter, m_symbols, m_style, content, m_angle);
        painter.end();
        // The bounding rect is set to the full picture size, not just the painted area.
        m_vector.setBoundingRect(QRect(QPoint(0, 0), size));
        return true;
    }
    m_vector = QPicture();
    // The layout is painted upright and then turned as a bitmap: quarter turns stay pixel exact.
    QImage upright(content, QImage::Format_ARGB32_Premultiplied);
    if (upright.isNull())
        return false;  // too large to allocate
    upright.fill(background);
    {
        QPainter painter(&upright);
        paintContent(painter, m_symbols, m_style);
    }
    if (m_angle != 0)
        upright = upright.transformed(QTransform().rotate(m_angle));
    if (m_match) {
        // An opaque picture drops its alpha channel.
        m_image = m_style.transparent ? upright : upright.convertToFormat(QImage::Format_RGB32);
        return true;
    }
    m_image = QImage(size, m_style.transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    m_image.fill(background);
    QPainter painter(&m_image);
    // Source mode copies the layout's transparent pixels as they are instead of blending them over
    // the background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(origin, upright);
    return true;
}

void QrCode::failed()
{
    m_displayed = false;
    // With the option off, the previous picture stays in place while m_displayed is false.
    if (m_clearOption) {
        m_image = QImage();
        m_vector = QPicture();
    }
}

void QrCode::repaintSymbol()
{
    // While disabled, no signals are sent and nothing is encoded. Settings still clear m_encoded,
    // so enabling repaints with fresh matrices.
    if (!m_enabled)
        return;
    emit symbolPainting();
    if (encodeAll() && render())
        m_displayed = true;
    else
        failed();
    emit symbolPainted();
}

void QrCode::clear()
{
    // Keeps the cached matrices, so the next repaint does not encode again.
    m_image = QImage();
    m_vector = QPicture();
    m_displayed = false;
}

void QrCode::copyToClipboard() const
{
    if (auto* clipboard = QGuiApplication::clipboard()) {
        // The bitmap is preferred. A vector picture is drawn onto a transparent image of its
        // bounding size.
        if (!m_image.isNull()) {
            clipboard->setImage(m_image);
        } else if (!m_vector.isNull()) {
            QImage image(m_vector.boundingRect().size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.drawPicture(0, 0, m_vector);
            painter.end();
            clipboard->setImage(image);
        }
    }
}

void QrCode::pasteFromClipboard()
{
    if (auto* clipboard = QGuiApplication::clipboard())
        setCode(clipboard->text());
}

}  // namespace arv::qr
