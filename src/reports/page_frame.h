#pragma once
#include "report_layout.h"

namespace arv::report {

// The frame every print-out shares: the caption, the title (bold, underlined,
// 22 pt, centred, first page only), the print date and, where the print-out
// counts pages, the page footer "共m页" "第n页".
struct PageFrame {
    enum class DatePlace {
        TopRight,      // on the title's line, at the right
        BelowTitle,    // on the line under the title, at the right
    };

    QString caption;  // preview window title and PDF title
    QString title;
    QString datePrefix;  // e.g. "报表生成时间："; empty: the date alone
    DatePlace datePlace = DatePlace::TopRight;
    double datePointSize = 9;
    double dateWidthMm = 60;
    bool pageNumbers = true;
};

// Top of the line under the title, where a layout puts its range line.
inline constexpr double kFrameSecondLineMm = 15;
inline constexpr double kFrameLineHeightMm = 6;

// Sets the report's caption, title band (its height covers the second line)
// and page footer.
void applyPageFrame(Report &report, const PageFrame &frame);

}  // namespace arv::report
