#pragma once
#include "page_model.h"

#include <QFont>
#include <QFontMetricsF>

#include <vector>

class QPainter;

namespace arv::report {

// Layout and painting share one coordinate system of 1200 units per inch, so
// text measures the same on screen, in PDF and on paper; fonts get pixel sizes
// in these units and painters scale them to their device.
inline constexpr double kUnitsPerInch = 1200.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

QFont makeFont(const FontSpec &spec);

// Text sizes in millimetres, with the fonts' metrics kept between calls.
class TextMeasurer {
public:
    double widthMm(const QString &text, const FontSpec &spec);
    double wrappedHeightMm(const QString &text, const FontSpec &spec, double widthMm);

private:
    const QFontMetricsF &metrics(const FontSpec &spec);
    std::vector<std::pair<FontSpec, QFontMetricsF>> cache_;
};

// Draws a text item with `font` (from makeFont); the painter works in layout units.
void drawTextItem(QPainter &painter, const PageItem &item, const QFont &font);

}  // namespace arv::report
