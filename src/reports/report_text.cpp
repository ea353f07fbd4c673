/*
 * Measures and paints report text in one shared unit of 1200 per inch, so layout and drawing
 * agree. makeFont turns a spec into a pixel-sized unhinted font; TextMeasurer keeps one entry per
 * spec and answers width, fit and wrapped height, trying a cheap width bound before shaping;
 * shrunk searches smaller sizes with those answers; drawTextItem paints a placed item, taking a
 * direct baseline path for single unwrapped lines.
 */
#include "report_text.h"

#include <QPainter>
#include <QTextLayout>

namespace arv::report {

namespace {

// Carriage returns are dropped and newlines become line separators, which QTextLayout breaks at.
QString lineSeparated(QString text)
{
    text.remove(u'\r');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Breaks the layout into lines of `width` units; returns the total height in units.
double breakLines(QTextLayout &layout, double width, Qt::Alignment alignment)
{
    // Only the horizontal part of the alignment applies here; vertical placement is left to the
    // caller.
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0;
    layout.beginLayout();
    // Lines are stacked from y 0 at the given width until the text runs out.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

}  // namespace

QFont makeFont(const FontSpec &spec)
{
    QFont font(spec.family);
    // Points to units: 9 pt gives 9 × 1200 / 72 = 150, and never less than 1.
    font.setPixelSize(std::max(1, int(std::lround(spec.pointSize * kUnitsPerInch / 72.0))));
    font.setBold(spec.bold);
    font.setUnderline(spec.underline);
    font.setItalic(spec.italic);
    // Unhinted outlines keep the advances the same at every zoom and resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// No glyph of the report fonts is much wider than one em; a margin covers the rest.
constexpr double kWidestGlyphEm = 1.1;

const TextMeasurer::FontEntry &TextMeasurer::entry(const FontSpec &spec)
{
    // A linear search over the specs seen so far; a miss builds and appends a new entry.
    for (const FontEntry &e : fonts_)
        if (e.spec == spec)
            return e;
    const QFont font = makeFont(spec);
    // One wide character laid out without wrapping gives the line height that the single-line
    // shortcut returns.
    QTextLayout probe(QStringLiteral("国"), font);
    const double line = breakLines(probe, 1e6, Qt::AlignLeft);
    fonts_.push_back(FontEntry{spec, font, QFontMetricsF(font), font.pixelSize() / kUnitsPerMm, line / kUnitsPerMm});
    return fonts_.back();
}

double TextMeasurer::widthMm(const QString &text, const FontSpec &spec)
{
    return entry(spec).metrics.horizontalAdvance(text) / kUnitsPerMm;
}

bool TextMeasurer::fits(const QString &text, const FontSpec &spec, double widthMm)
{
    const FontEntry &e = entry(spec);
    // Upper bound: at 9 pt an em is 150 / 47.24 ≈ 3.18 mm, so 10 characters are taken to fit in 10
    // × 3.18 × 1.1 ≈ 35 mm without shaping.
    if (text.size() * e.emMm * kWidestGlyphEm <= widthMm)
        return true;
    return e.metrics.horizontalAdvance(text) / kUnitsPerMm <= widthMm;
}

double TextMeasurer::wrappedHeightMm(const QString &text, const FontSpec &spec, double widthMm)
{
    if (text.isEmpty())
        return 0;
    const FontEntry &e = entry(spec);
    const bool oneLine = !text.contains(u'\n') && !text.contains(QChar::LineSeparator);
    // A single line under the bound is one line high, with no layout needed.
    if (oneLine && text.size() * e.emMm * kWidestGlyphEm <= widthMm)
        return e.lineMm;
    // A repeat of the last call, as when a band measures and then places one cell, reuses its
    // height.
    if (last_.widthMm == widthMm && last_.spec == spec && last_.text == text)
        return last_.heightMm;
    QTextLayout layout(lineSeparated(text), e.font);
    const double height = breakLines(layout, widthMm * kUnitsPerMm, Qt::AlignLeft) / kUnitsPerMm;
    last_ = Measured{text, spec, widthMm, height};
    return height;
}

std::optional<TextMeasurer::Fitted> TextMeasurer::shrunk(const QString &text, const FontSpec &spec, double widthMm,
                                                         double heightMm)
{
    constexpr double stepPt = 0.5;
    constexpr double epsilonMm = 1e-6;
    FontSpec smaller = spec;
    // Runs from half a point below the spec down to 5 pt: 9 pt tries 8.5 through 5.0, eight sizes;
    // the epsilon keeps 5.0 reachable despite rounding in the steps.
    for (double size = spec.pointSize - stepPt; size >= kSmallestTextPt - epsilonMm; size -= stepPt) {
        smaller.pointSize = size;
        // At each size one line is preferred, and wrapping within heightMm is tried only after it.
        if (fits(text, smaller, widthMm + epsilonMm))
            return Fitted{smaller, false};
        if (wrappedHeightMm(text, smaller, widthMm) <= heightMm + epsilonMm)
            return Fitted{smaller, true};
    }
    return std::nullopt;
}

void drawTextItem(QPainter &painter, const PageItem &item, const QFont &font, const QFontMetricsF &metrics)
{
    // The item's rect is in millimetres; the painter works in units.
    const QRectF r(item.rect.x() * kUnitsPerMm, item.rect.y() * kUnitsPerMm,
                   item.rect.width() * kUnitsPerMm, item.rect.height() * kUnitsPerMm);
    // The pen is set only when it differs, sparing state changes over many items.
    if (painter.pen().color() != item.color || painter.pen().style() != Qt::SolidLine)
        painter.setPen(item.color);
    const bool oneLine = !item.text.contains(u'\n') && !item.text.contains(QChar::LineSeparator);
    if (!item.wrap && oneLine) {
        // Placed on its base line directly: QPainter's box layout costs more
        // than the drawing in long reports.
        double x = r.left();
        if (item.alignment & (Qt::AlignHCenter | Qt::AlignRight)) {
            const double width = metrics.horizontalAdvance(item.text);
            x = item.alignment & Qt::AlignRight ? r.right() - width : r.center().x() - width / 2;
        }
        // By default the baseline centres the line's height in the rect; top and bottom alignments
        // override it.
        double y = r.top() + (r.height() - metrics.height()) / 2 + metrics.ascent();
        if (item.alignment & Qt::AlignTop)
            y = r.top() + metrics.ascent();
        else if (item.alignment & Qt::AlignBottom)
            y = r.bottom() - metrics.descent();
        // Painter state is saved and restored only for clipped items.
        if (item.clip) {
            painter.save();
            painter.setClipRect(r, Qt::IntersectClip);
        }
        painter.drawText(QPointF(x, y), item.text);
        if (item.clip)
            painter.restore();
        return;
    }
    // Several unwrapped lines use QPainter's own box layout with the item's font.
    if (!item.wrap) {
        painter.save();
        if (item.clip)
            painter.setClipRect(r, Qt::IntersectClip);
        painter.setFont(font);
        painter.drawText(r, int(item.alignment), item.text);
        painter.restore();
        return;
    }
    QTextLayout layout(lineSeparated(item.text), font);
    const double height = breakLines(layout, r.width(), item.alignment);
    double dy = 0;
    // Wrapped text is offset for bottom or vertical centre alignment; a block taller than the rect
    // is held at the top edge by the max below.
    if (item.alignment & Qt::AlignBottom)
        dy = r.height() - height;
    else if (item.alignment & Qt::AlignVCenter)
        dy = (r.height() - height) / 2;
    layout.draw(&painter, QPointF(r.x(), r.y() + std::max(0.0, dy)));
}

}  // namespace arv::report
