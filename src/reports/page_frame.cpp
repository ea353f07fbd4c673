/*
 * Adds the frame that print-outs share to a report: its caption, a centred title with the print
 * date, a title band at least tall enough for the line under the title, and optionally a page
 * count and page number in the footer.
 */
#include "page_frame.h"

namespace arv::report {

namespace {

constexpr double kTitleHeightMm = 12;
constexpr double kTitleBandHeightMm = 23;
constexpr double kPageNumberWidthMm = 25;

}  // namespace

void applyPageFrame(Report &report, const PageFrame &frame)
{
    report.caption = frame.caption;
    const double width = report.page.bodyRectMm().width();
    report.title.add(Item::label({0, 0, width, kTitleHeightMm}, frame.title).pt(22).bold().underline().center());
    // The date goes either on the title's line (top 0) or on the second line at
    // kFrameSecondLineMm.
    const double dateTop = frame.datePlace == PageFrame::DatePlace::TopRight ? 0 : kFrameSecondLineMm;
    report.title.add(Item::date({width - frame.dateWidthMm, dateTop, frame.dateWidthMm, kFrameLineHeightMm})
                         .prefix(frame.datePrefix)
                         .pt(frame.datePointSize)
                         .right());
    // Taking the maximum keeps a title band that a layout has already made taller.
    report.title.height = std::max(report.title.height, kTitleBandHeightMm);
    if (frame.pageNumbers) {
        // The count sits at width − 50 mm and the number at width − 25 mm, each 25 mm wide.
        report.pageFooter.add(
            Item::pageCount({width - 2 * kPageNumberWidthMm, 1, kPageNumberWidthMm, kFrameLineHeightMm}).pt(9).right());
        report.pageFooter.add(
            Item::pageNumber({width - kPageNumberWidthMm, 1, kPageNumberWidthMm, kFrameLineHeightMm}).pt(9).right());
    }
}

}  // namespace arv::report
