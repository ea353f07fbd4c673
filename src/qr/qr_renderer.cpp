/*
 * Lays out and paints a sheet of symbols in a grid of identical cells. Each cell holds an optional
 * upper caption, the symbol with its quiet zone centred in a band as tall as the widest symbol,
 * and an optional lower caption. layoutOf derives the cell from every symbol and its captions.
 * contentSize and paintContent each recompute it from the same inputs, so the reported size and
 * the painting agree. captionsOf supplies each symbol's caption text, with the sequence number
 * added according to the numbering style.
 */
#include "qr/qr_renderer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace arv::qr {

namespace {

// Text is measured on a bitmap so that layout and painting agree at the bitmap's resolution.
QFontMetrics metricsFor(const QFont& font)
{
    // A single static 1×1 image serves every call, so metrics always use that image's resolution.
    static const QImage device(1, 1, QImage::Format_RGB32);
    return QFontMetrics(font, &device);
}

struct Layout {
    int symbolPx = 0;  // widest symbol with its quiet zone
    int innerWidth = 0;
    int upHeight = 0;
    int downHeight = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 1;
    int rows = 0;
};

Layout layoutOf(const std::vector<Matrix>& symbols, const RenderStyle& style)
{
    Layout l;
    const int count = static_cast<int>(symbols.size());
    const QFontMetrics fm = metricsFor(style.font);
    for (int i = 0; i < count; ++i) {
        // Widest symbol in pixels; for example, 21 modules plus 8 quiet modules at pxmag 4 give
        // 116.
        l.symbolPx = std::max(l.symbolPx, (symbols[static_cast<std::size_t>(i)].size() + 2 * kQuietZoneModules) * style.pxmag);
        const Captions c = captionsOf(style, i + 1, count);
        // A caption band gets one line height as soon as any symbol has that caption, so all cells
        // keep the same height.
        if (!c.up.isEmpty())
            l.upHeight = fm.height();
        if (!c.down.isEmpty())
            l.downHeight = fm.height();
        l.innerWidth = std::max({l.innerWidth, fm.horizontalAdvance(c.up), fm.horizontalAdvance(c.down)});
    }
    // The inner width is at least the symbol width, so a narrow caption never narrows the cell.
    l.innerWidth = std::max(l.innerWidth, l.symbolPx);
    l.cellWidth = style.spaceLeft + l.innerWidth + style.spaceRight;
    l.cellHeight = style.spaceUp + l.upHeight + l.symbolPx + l.downHeight + style.spaceDown;
    // Columns are clamped to 1..count; for example, 5 symbols with column 2 give 2 columns and 3
    // rows, and column 16 gives 5 columns and 1 row.
    l.columns = std::max(1, std::min(style.column, count));
    l.rows = (count + l.columns - 1) / l.columns;
    return l;
}

Qt::Alignment alignmentOf(CaptionLoc loc)
{
    switch (loc) {
    case CaptionLoc::Left: return Qt::AlignLeft;
    case CaptionLoc::Right: return Qt::AlignRight;
    case CaptionLoc::Center: break;
    }
    // Center falls through to horizontal centring.
    return Qt::AlignHCenter;
}

}  // namespace

Captions captionsOf(const RenderStyle& style, int number, int count)
{
    Captions c{style.commentUp, style.commentDown};
    // A single symbol, or Numbering::None, leaves the captions as given.
    if (count <= 1 || style.numbering == Numbering::None)
        return c;
    const QString n = QString::number(number);
    // With both captions empty, the number becomes the lower caption under every numbering style
    // except None.
    if (c.up.isEmpty() && c.down.isEmpty()) {
        c.down = n;
        return c;
    }
    for (QString* text : {&c.up, &c.down}) {
        if (text->isEmpty())
            continue;
        // IfVoid falls through both branches, so captions that have text stay unnumbered.
        if (style.numbering == Numbering::Head)
            *text = n + u' ' + *text;
        else if (style.numbering == Numbering::Tail)
            *text = *text + u' ' + n;
    }
    return c;
}

QSize contentSize(const std::vector<Matrix>& symbols, const RenderStyle& style)
{
    // No symbols give a default-constructed QSize, and layoutOf is not called.
    if (symbols.empty())
        return {};
    const Layout l = layoutOf(symbols, style);
    return {l.columns * l.cellWidth, l.rows * l.cellHeight};
}

void paintModules(QPainter& painter, const Matrix& matrix, int x, int y, int pxmag, const QColor& color)
{
    const int size = matrix.size();
    // Consecutive dark modules in a row are merged into one rectangle, so a fully dark row costs
    // one fillRect.
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size;) {
            if (!matrix.dark(col, row)) {
                ++col;
                continue;
            }
            const int start = col;
            while (col < size && matrix.dark(col, row))
                ++col;
            painter.fillRect(x + start * pxmag, y + row * pxmag, (col - start) * pxmag, pxmag, color);
        }
    }
}

void paintContent(QPainter& painter, const std::vector<Matrix>& symbols, const RenderStyle& style)
{
    if (symbols.empty())
        return;
    const Layout l = layoutOf(symbols, style);
    const int count = static_cast<int>(symbols.size());
    painter.save();
    painter.setFont(style.font);
    painter.setPen(style.symbolColor);
    for (int i = 0; i < count; ++i) {
        const Matrix& m = symbols[static_cast<std::size_t>(i)];
        // cellX and cellY are already past the left and upper spacing, so they mark the start of
        // the inner area.
        const int cellX = (i % l.columns) * l.cellWidth + style.spaceLeft;
        const int cellY = (i / l.columns) * l.cellHeight + style.spaceUp;
        const int px = (m.size() + 2 * kQuietZoneModules) * style.pxmag;
        // Smaller symbols are centred horizontally in the inner width and vertically in the symbol
        // band.
        const int symX = cellX + (l.innerWidth - px) / 2;
        const int symY = cellY + l.upHeight + (l.symbolPx - px) / 2;
        // The quiet zone is left unpainted; the modules start one quiet-zone width inside the
        // symbol's box.
        const int quiet = kQuietZoneModules * style.pxmag;
        paintModules(painter, m, symX + quiet, symY + quiet, style.pxmag, style.symbolColor);

        const Captions c = captionsOf(style, i + 1, count);
        // Captions span the full inner width, so their alignment is relative to the widest element
        // rather than the symbol.
        if (!c.up.isEmpty())
            painter.drawText(QRect(cellX, cellY, l.innerWidth, l.upHeight),
                             alignmentOf(style.commentUpLoc) | Qt::AlignVCenter, c.up);
        if (!c.down.isEmpty())
            painter.drawText(QRect(cellX, cellY + l.upHeight + l.symbolPx, l.innerWidth, l.downHeight),
                             alignmentOf(style.commentDownLoc) | Qt::AlignVCenter, c.down);
    }
    // Restores the font and pen set above, leaving the caller's painter state unchanged.
    painter.restore();
}

}  // namespace arv::qr
