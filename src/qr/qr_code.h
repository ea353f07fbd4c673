#pragma once
#include "qr/qr_encoder.h"
#include "qr/qr_renderer.h"

#include <QImage>
#include <QObject>
#include <QPicture>

namespace arv::qr {

// Kind of picture painted. Bmp is a bitmap (image()). The Windows metafile kinds have no form
// on Linux; both are served by a portable vector picture (vectorPicture()), only while Match
// is on.
enum class PictureKind { Bmp, Emf, Wmf };

// One symbol; the data split over 2..16 symbols joined by structured append; or the data
// split over 2..1024 plain symbols (no structured-append header: the standard has none for
// more than 16, the captions' numbers give the order).
enum class SymbolMode { Single, Connect, Plus };

// A picture component that turns a text into QR Code symbols. Every setter repaints (while
// painting is enabled); a value out of its range is ignored and the setter returns false.
class QrCode : public QObject {
    Q_OBJECT

public:
    explicit QrCode(QObject* parent = nullptr);

    QString code() const { return m_code; }
    void setCode(const QString& code);

    int ecLevel() const { return m_ecLevel; }  // 0 = L, 1 = M, 2 = Q, 3 = H
    bool setEcLevel(int level);
    int version() const { return m_version; }  // 1..40; never raised to fit the data
    bool setVersion(int version);
    int pxmag() const { return m_style.pxmag; }  // pixels per module, 1..10
    bool setPxmag(int pxmag);
    int quietZone() const { return m_style.pxmag * kQuietZoneModules; }
    int emode() const { return m_emode; }  // −1 = chosen from the data, 0..3 = numeric, alphanumeric, byte, Kanji
    bool setEmode(int emode);
    int maskType() const { return m_maskType; }  // −1 = chosen by penalty, 0..7 forced
    bool setMaskType(int mask);
    // Plain text is sent as UTF-8; with this on, as Shift-JIS (then Kanji mode may be chosen).
    bool useShiftJis() const { return m_useShiftJis; }
    void setUseShiftJis(bool on);
    bool binaryOperation() const { return m_binaryOperation; }
    void setBinaryOperation(bool on);

    SymbolMode mode() const { return m_mode; }
    void setMode(SymbolMode mode);  // Count is brought into the mode's range
    int count() const { return m_count; }
    bool setCount(int count);
    int column() const { return m_style.column; }
    bool setColumn(int column);

    bool match() const { return m_match; }
    void setMatch(bool on);  // switching it off falls back to a bitmap
    QSize pictureSize() const { return m_pictureSize; }  // used while Match is off
    bool setPictureSize(const QSize& size);
    PictureKind symbolPicture() const { return m_pictureKind; }
    bool setSymbolPicture(PictureKind kind);
    QColor symbolColor() const { return m_style.symbolColor; }
    bool setSymbolColor(const QColor& color);
    QColor backColor() const { return m_style.backColor; }
    bool setBackColor(const QColor& color);
    bool transparent() const { return m_style.transparent; }
    void setTransparent(bool on);
    int angle() const { return m_angle; }
    bool setAngle(int angle);  // 0, 90, 180, 270 (clockwise)

    QString commentUp() const { return m_style.commentUp; }
    void setCommentUp(const QString& text);
    QString commentDown() const { return m_style.commentDown; }
    void setCommentDown(const QString& text);
    CaptionLoc commentUpLoc() const { return m_style.commentUpLoc; }
    void setCommentUpLoc(CaptionLoc loc);
    CaptionLoc commentDownLoc() const { return m_style.commentDownLoc; }
    void setCommentDownLoc(CaptionLoc loc);
    QFont commentFont() const { return m_style.font; }
    void setCommentFont(const QFont& font);
    Numbering numbering() const { return m_style.numbering; }
    void setNumbering(Numbering numbering);

    int symbolLeft() const { return m_left; }  // offset in the picture while Match is off
    bool setSymbolLeft(int px);
    int symbolTop() const { return m_top; }
    bool setSymbolTop(int px);
    int symbolSpaceUp() const { return m_style.spaceUp; }
    bool setSymbolSpaceUp(int px);
    int symbolSpaceDown() const { return m_style.spaceDown; }
    bool setSymbolSpaceDown(int px);
    int symbolSpaceLeft() const { return m_style.spaceLeft; }
    bool setSymbolSpaceLeft(int px);
    int symbolSpaceRight() const { return m_style.spaceRight; }
    bool setSymbolSpaceRight(int px);

    bool symbolEnabled() const { return m_enabled; }
    void setSymbolEnabled(bool on);
    bool clearOption() const { return m_clearOption; }
    void setClearOption(bool on);
    // Whether the last paint produced a symbol.
    bool symbolDisped() const { return m_displayed; }

    // Length of the data in bytes (0 when the text cannot be turned into bytes).
    int len() const;
    // Characters of the set mode (bytes when the mode is chosen) that the set version and level
    // hold, times Count.
    int capacity() const;

    // The last painted picture: a bitmap for Bmp, a vector picture for the metafile kinds.
    QImage image() const { return m_image; }
    QPicture vectorPicture() const { return m_vector; }
    // Matrices of the symbols for the current settings (empty when they cannot be encoded),
    // mask actually used (−1 when none), structured-append parity.
    const std::vector<Matrix>& symbols() const { return m_symbols; }
    int maskUsed() const { return m_maskUsed; }
    int parity() const { return m_parity; }

    void clear();
    void repaintSymbol();
    void copyToClipboard() const;
    void pasteFromClipboard();

signals:
    void codeChanging();
    void codeChanged();
    void symbolPainting();
    void symbolPainted();

private:
    std::optional<QByteArray> dataBytes() const;
    bool setRanged(int& field, int value, int lo, int hi, bool encoding);
    // Repaints after a change; `encoding` says whether the symbols themselves change.
    void changed(bool encoding);
    bool encodeAll();
    bool render();
    void failed();

    QString m_code;
    int m_ecLevel = 0;
    int m_version = 1;
    int m_emode = -1;
    int m_maskType = -1;
    bool m_useShiftJis = false;
    bool m_binaryOperation = false;
    SymbolMode m_mode = SymbolMode::Single;
    int m_count = 1;
    bool m_match = false;
    QSize m_pictureSize{105, 105};
    PictureKind m_pictureKind = PictureKind::Bmp;
    int m_angle = 0;
    int m_left = 0;
    int m_top = 0;
    RenderStyle m_style;
    bool m_enabled = true;
    bool m_clearOption = true;

    bool m_displayed = false;
    bool m_encoded = false;  // m_symbols reflects the current data and encoding settings
    std::vector<Matrix> m_symbols;
    int m_maskUsed = -1;
    int m_parity = 0;
    QImage m_image;
    QPicture m_vector;
};

}  // namespace arv::qr
