#include "report_text.h"

#include <QPainter>
#include <QTextLayout>

namespace arv::report {

namespace {

QString lineSeparated(QString text)
{
    text.remove(u'\r');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Breaks the layout into lines of `width` units; returns the total height in units.
double breakLines(QTextLayout &layout, double width, Qt::Alignment alignment)
{
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0;
    layout.beginLayout();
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
    font.setPixelSize(std::max(1, int(std::lround(spec.pointSize * kUnitsPerInch / 72.0))));
    font.setBold(spec.bold);
    font.setUnderline(spec.underline);
    font.setItalic(spec.italic);
    // Unhinted outlines keep the advances the same at every zoom and resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

const QFontMetricsF &TextMeasurer::metrics(const FontSpec &spec)
{
    for (const auto &entry : cache_)
        if (entry.first == spec)
            return entry.second;
    cache_.emplace_back(spec, QFontMetricsF(makeFont(spec)));
    return cache_.back().second;
}

double TextMeasurer::widthMm(const QString &text, const FontSpec &spec)
{
    return metrics(spec).horizontalAdvance(text) / kUnitsPerMm;
}

double TextMeasurer::wrappedHeightMm(const QString &text, const FontSpec &spec, double widthMm)
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(lineSeparated(text), makeFont(spec));
    return breakLines(layout, widthMm * kUnitsPerMm, Qt::AlignLeft) / kUnitsPerMm;
}

void drawTextItem(QPainter &painter, const PageItem &item, const QFont &font)
{
    const QRectF r(item.rect.x() * kUnitsPerMm, item.rect.y() * kUnitsPerMm,
                   item.rect.width() * kUnitsPerMm, item.rect.height() * kUnitsPerMm);
    painter.setPen(item.color);
    if (!item.wrap) {
        if (item.clip) {
            painter.save();
            painter.setClipRect(r, Qt::IntersectClip);
        }
        painter.setFont(font);
        painter.drawText(r, int(item.alignment) | Qt::TextDontClip, item.text);
        if (item.clip)
            painter.restore();
        return;
    }
    QTextLayout layout(lineSeparated(item.text), font);
    const double height = breakLines(layout, r.width(), item.alignment);
    double dy = 0;
    if (item.alignment & Qt::AlignBottom)
        dy = r.height() - height;
    else if (item.alignment & Qt::AlignVCenter)
        dy = (r.height() - height) / 2;
    layout.draw(&painter, QPointF(r.x(), r.y() + std::max(0.0, dy)));
}

}  // namespace arv::report
