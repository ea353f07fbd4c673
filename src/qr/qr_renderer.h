#pragma once
#include "qr/qr_matrix.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;

namespace arv::qr {

constexpr int kQuietZoneModules = 4;

enum class CaptionLoc { Left, Center, Right };
enum class Numbering { None, Head, Tail, IfVoid };

struct RenderStyle {
    int pxmag = 1;
    QColor symbolColor = Qt::black;
    QColor backColor = Qt::white;
    bool transparent = false;
    int spaceUp = 0;
    int spaceDown = 0;
    int spaceLeft = 0;
    int spaceRight = 0;
    int column = 16;
    QString commentUp;
    QString commentDown;
    CaptionLoc commentUpLoc = CaptionLoc::Center;
    CaptionLoc commentDownLoc = CaptionLoc::Center;
    QFont font;
    Numbering numbering = Numbering::IfVoid;
};

struct Captions {
    QString up;
    QString down;
};

// Captions of symbol `number` (1-based) of `count`. With several symbols the number goes before
// (Head) or after (Tail) each caption that has text; when both are empty it becomes the lower
// caption (Head, Tail, IfVoid).
Captions captionsOf(const RenderStyle& style, int number, int count);

// Size of the symbols laid out in rows of `column`, each with its quiet zone, spacing and
// captions, before any rotation.
QSize contentSize(const std::vector<Matrix>& symbols, const RenderStyle& style);

// Paints the unrotated layout with its top left corner at the painter's origin. The
// background is left to the caller; light modules are not painted.
void paintContent(QPainter& painter, const std::vector<Matrix>& symbols, const RenderStyle& style);

// Paints one symbol's dark modules, one rectangle per horizontal run, at `x`, `y` (the corner
// of the first module, inside the quiet zone).
void paintModules(QPainter& painter, const Matrix& matrix, int x, int y, int pxmag, const QColor& color);

}  // namespace arv::qr
