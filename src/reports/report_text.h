#pragma once
#include "page_model.h"

#include <QFont>
#include <QFontMetricsF>

#include <optional>
#include <vector>

class QPainter;

namespace arv::report {

// Layout and painting share one coordinate system of 1200 units per inch, so
// text measures the same on screen, in PDF and on paper; fonts get pixel sizes
// in these units and painters scale them to their device.
inline constexpr double kUnitsPerInch = 1200.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;
// The smallest size a value is shrunk to before it wraps or its band grows.
inline constexpr double kSmallestTextPt = 5.0;

QFont makeFont(const FontSpec &spec);

// Text sizes in millimetres, with the fonts' metrics kept between calls.
// Short texts are judged by an upper bound of their width, which spares
// shaping most cells of a long report.
class TextMeasurer {
public:
    double widthMm(const QString &text, const FontSpec &spec);
    bool fits(const QString &text, const FontSpec &spec, double widthMm);
    double wrappedHeightMm(const QString &text, const FontSpec &spec, double widthMm);
    // A text wider than `widthMm` in `spec`, never cut: the largest smaller
    // size (in half points, down to kSmallestTextPt) that fits on one line or
    // wraps inside `heightMm`; nullopt when none does.
    struct Fitted {
        FontSpec font;
        bool wrap = false;
    };
    std::optional<Fitted> shrunk(const QString &text, const FontSpec &spec, double widthMm, double heightMm);
    // Of one line as painted: its ascent and its full height.
    double ascentMm(const FontSpec &spec) { return entry(spec).metrics.ascent() / kUnitsPerMm; }
    double lineHeightMm(const FontSpec &spec) { return entry(spec).metrics.height() / kUnitsPerMm; }

private:
    struct FontEntry {
        FontSpec spec;
        QFont font;
        QFontMetricsF metrics;
        double emMm;
        double lineMm;
    };
    struct Measured {
        QString text;
        FontSpec spec;
        double widthMm = 0;
        double heightMm = 0;
    };
    const FontEntry &entry(const FontSpec &spec);

    std::vector<FontEntry> fonts_;
    Measured last_;  // a band measures its wrapped cell, then places it
};

// Draws a text item with `font` (from makeFont, already set on the painter)
// and its metrics; the painter works in layout units.
void drawTextItem(QPainter &painter, const PageItem &item, const QFont &font, const QFontMetricsF &metrics);

}  // namespace arv::report
