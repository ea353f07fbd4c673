/*
 * Lays the report's bands out onto pages in millimetres. run places section headers, detail rows
 * with their group breaks, footers and the summary. It starts a new page whenever a band would
 * pass the limit above the page footer, and each page begins with the page header, the title
 * (first page only) and the column header. Text is measured and then shrunk or wrapped to fit its
 * box. Values known only at the end print blank in the counting pass and are recorded per page, so
 * that a later pass restoring a checkpoint can fill them in from the known totals.
 */
#include "report_layouter.h"

#include <algorithm>
#include <cmath>

#include "value_format.h"

namespace arv::report::layout {

namespace {

// Tolerance for comparing lengths in millimetres.
constexpr double kEpsilonMm = 1e-6;
// Text inside a frame keeps off the rules.
constexpr double kCellPaddingMm = 0.8;
// Inset at the top and bottom of a framed cell; bandHeight also adds it below wrapped text.
constexpr double kCellPaddingTopMm = 0.4;
// A value that cannot grow its band and does not fit even in the smallest
// readable size prints on one line, as small as it takes (never below this).
constexpr double kTinyPt = 1.0;

bool isText(ItemKind kind)
{
    // Everything except lines, rectangles and images prints as text.
    return kind != ItemKind::Line && kind != ItemKind::Rect && kind != ItemKind::Image;
}

// Values known only at the end: of a page, a group, the report.
bool isDeferred(ItemKind kind)
{
    return kind == ItemKind::Sum || kind == ItemKind::Count || kind == ItemKind::PageCount;
}

}  // namespace

// Starts fresh or resumes from a checkpoint. The result is false only when cancelled; stopping
// after page `to` still returns true.
bool Layouter::run(const Checkpoint *resume)
{
    body_ = report_.page.bodyRectMm();
    // One timestamp is used for every Date item in this run.
    now_ = report_.printedAt.isValid() ? report_.printedAt : QDateTime::currentDateTime();
    rowsTotal_ = report_.rowCount();
    collectSumFields();
    if (resume) {
        restore(*resume);
    } else {
        reportAcc_ = newAccumulator();
        // The title takes its fields from the first row.
        section_ = report_.sections.isEmpty() ? nullptr : &report_.sections.first();
        row_ = 0;
        startPage();
    }

    // A resumed section skips its header and accumulator setup, because restore has already
    // brought those back.
    for (int s = resume ? resume->section : 0; s < report_.sections.size(); ++s) {
        const Section &section = report_.sections.at(s);
        const bool resumed = resume && s == resume->section;
        section_ = &section;
        if (!resumed) {
            row_ = 0;
            sectionAcc_ = newAccumulator();
            groupAccs_.assign(section.groups.size(), -1);
            placeBand(section.header, BandKind::SectionHeader);
        }
        const RowSource &source = section.source();
        const int rowTotal = source.rowCount();
        QList<int> groupColumns;
        // Group key columns are looked up once per section.
        for (const Group &g : section.groups)
            groupColumns.append(source.columnIndex(g.field));
        QStringList previousKeys = resumed ? resume->previousKeys : QStringList();
        for (int r = resumed ? resume->row : 0; r < rowTotal && !cancelled_ && !done_; ++r) {
            // A checkpoint is taken before a row is placed: at the first row, then at the first
            // row reaching a page at least checkpointEvery_ past the last one. With 20 that gives
            // page 0, then page 20 or later, since checks happen only at row starts.
            if (checkpointEvery_ > 0 &&
                (checkpoints_.empty() || pageIndex_ >= checkpoints_.back().pageIndex + checkpointEvery_))
                keepCheckpoint(s, r, previousKeys);
            QStringList keys;
            for (int column : groupColumns)
                keys.append(source.value(r, column).toString());
            if (r == 0) {
                openGroups(0);
            } else {
                // mismatch gives the first group level whose key changed. Example: keys [A, x]
                // after [A, y] give level 1, so only the inner group closes and reopens. Equal
                // keys give keys.size(), which means no break.
                const auto level = std::mismatch(keys.cbegin(), keys.cend(), previousKeys.cbegin()).first - keys.cbegin();
                if (level < keys.size()) {
                    // Closing footers read the previous row, so their fields show the last row of
                    // the group that ended; row_ moves to r before the new headers are placed.
                    row_ = r - 1;
                    closeGroups(int(level));
                    row_ = r;
                    openGroups(int(level));
                }
            }
            previousKeys = keys;
            row_ = r;
            // The detail band is placed before the row is added, so its running values still
            // exclude this row.
            placeBand(section.detail, BandKind::Detail);
            accumulateRow();
            ++rowsDone_;
        }
        // A stopped run places no footers or summary.
        if (cancelled_ || done_)
            return !cancelled_;
        // Footers read the last row, or row 0 when the section is empty. Groups are only closed if
        // a row opened them.
        row_ = std::max(0, rowTotal - 1);
        if (rowTotal > 0)
            closeGroups(0);
        placeBand(section.footer, BandKind::SectionFooter);
    }
    placeBand(report_.summary, BandKind::Summary);
    // The final page is finished only when the run did not already stop.
    if (!done_ && !cancelled_)
        finishPage();
    return !cancelled_;
}

// Saves everything needed to go on at (section, row) as if the run had continued: the page so far,
// its deferred items, positions, accumulator indices, and the contents of the report, section,
// page and open group accumulators.
void Layouter::keepCheckpoint(int section, int row, const QStringList &previousKeys)
{
    Checkpoint c;
    c.section = section;
    c.row = row;
    c.previousKeys = previousKeys;
    c.pageIndex = pageIndex_;
    c.page = page_;
    c.deferred = pageDeferred_;
    c.y = y_;
    c.bodyStart = bodyStart_;
    c.limit = limit_;
    c.rowsDone = rowsDone_;
    // Restoring this size makes later newAccumulator indices match the counting pass, so
    // deferredValue looks up the right totals.
    c.accumulatorCount = int(accumulators_.size());
    c.reportAcc = reportAcc_;
    c.sectionAcc = sectionAcc_;
    c.pageAcc = pageAcc_;
    c.groupAccs = groupAccs_;
    for (int a : {reportAcc_, sectionAcc_, pageAcc_})
        if (a >= 0)
            c.open.emplace_back(a, accumulators_[a]);
    for (int a : groupAccs_)
        if (a >= 0)
            c.open.emplace_back(a, accumulators_[a]);
    checkpoints_.push_back(std::move(c));
}

void Layouter::restore(const Checkpoint &c)
{
    section_ = &report_.sections.at(c.section);
    row_ = c.row;
    pageIndex_ = c.pageIndex;
    page_ = c.page;
    pageDeferred_ = c.deferred;
    y_ = c.y;
    bodyStart_ = c.bodyStart;
    limit_ = c.limit;
    rowsDone_ = c.rowsDone;
    // Closed accumulators are never read again: only the open ones are carried.
    accumulators_.assign(size_t(c.accumulatorCount), Accumulator{});
    for (const auto &[index, acc] : c.open)
        accumulators_[index] = acc;
    reportAcc_ = c.reportAcc;
    sectionAcc_ = c.sectionAcc;
    pageAcc_ = c.pageAcc;
    groupAccs_ = c.groupAccs;
    // The counting pass has no totals to fill in and simply continues.
    if (!known_)
        return;
    // The values the counting pass left blank on this page.
    for (const DeferredText &d : pageDeferred_) {
        PageItem &out = page_.items[d.index];
        // Font, wrap and clip are reset to the item's own before fitText runs, because the blank
        // text from the counting pass may have been fitted differently.
        out.text = d.item->text + valueText(*d.item, deferredValue(*d.item, d.accumulator)) + d.item->suffix;
        out.rect = d.rect;
        out.font = d.item->font;
        out.wrap = d.item->wrap;
        out.clip = false;
        fitText(out);
    }
}

// Collects the unique summed columns from every band in a fixed order. A column's position indexes
// FieldSum in every accumulator, and each pass scans the same report, so the positions agree.
void Layouter::collectSumFields()
{
    auto scan = [this](const Band &band) {
        for (const Item &item : band.items)
            if (item.kind == ItemKind::Sum && !sumFields_.contains(item.name))
                sumFields_.append(item.name);
    };
    for (const Band *band : {&report_.title, &report_.pageHeader, &report_.columnHeader, &report_.summary,
                             &report_.pageFooter})
        scan(*band);
    for (const Section &s : report_.sections) {
        scan(s.header);
        scan(s.detail);
        scan(s.footer);
        for (const Group &g : s.groups) {
            scan(g.header);
            scan(g.footer);
        }
    }
}

void Layouter::startPage()
{
    // pageIndex_ is negative before the first page, for example -1 becomes 0 here.
    const bool first = pageIndex_ < 0;
    const qsizetype previousItems = page_.items.size();
    ++pageIndex_;
    page_ = Page{};
    pageDeferred_.clear();
    page_.items.reserve(previousItems + 32);  // pages of one report hold about as many items
    // Each page gets a new accumulator; the previous one is left unused.
    pageAcc_ = newAccumulator();
    y_ = body_.top();
    // Reserves the page footer's height. Example: body bottom 287 and a footer of 8 give a limit
    // of 279.
    limit_ = body_.bottom() - (report_.pageFooter.isEmpty() ? 0.0 : bandHeight(report_.pageFooter));
    // Fixed bands are placed without checking for a page break.
    auto fixed = [this](const Band &band, BandKind kind) {
        if (band.isEmpty())
            return;
        const double h = bandHeight(band);
        emitBand(band, kind, y_, h);
        y_ += h;
    };
    fixed(report_.pageHeader, BandKind::PageHeader);
    if (first)
        fixed(report_.title, BandKind::Title);
    fixed(report_.columnHeader, BandKind::ColumnHeader);
    // The flowing bands start here, and placeBand never breaks an empty page below this point.
    bodyStart_ = y_;
}

void Layouter::finishPage()
{
    if (!report_.pageFooter.isEmpty()) {
        const double h = bandHeight(report_.pageFooter);
        // The footer sits at the bottom of the body, whatever y_ is.
        emitBand(report_.pageFooter, BandKind::PageFooter, body_.bottom() - h, h);
    }
    // The page is handed on and dropped.
    if (sink_ && pageIndex_ >= from_ && !sink_(page_, pageIndex_))
        cancelled_ = true;
    // A negative to_ (the counting pass) never ends early.
    if (to_ >= 0 && pageIndex_ >= to_)
        done_ = true;
    // Progress is reported once per page with the rows done so far; it is skipped when the sink
    // has already cancelled.
    if (!cancelled_ && progress_ && !progress_(rowsDone_, rowsTotal_))
        cancelled_ = true;
}

void Layouter::placeBand(const Band &band, BandKind kind)
{
    if (band.isEmpty() || cancelled_ || done_)
        return;
    double h = bandHeight(band);
    // A band taller than a whole page goes on a fresh page and is cut at its foot.
    if (y_ + h > limit_ + kEpsilonMm && y_ > bodyStart_ + kEpsilonMm) {
        finishPage();
        if (cancelled_ || done_)
            return;
        startPage();
        // The height is measured again on the new page, because page and row numbers can print
        // with different widths there.
        h = bandHeight(band);
    }
    emitBand(band, kind, y_, h);
    y_ += h;
}

QRectF Layouter::textRect(const Item &item, const QRectF &rect)
{
    // A framed item keeps 0.8 mm from the side rules and 0.4 mm from the top and bottom ones, so a
    // cell 8 mm high leaves 7.2 mm for text.
    QRectF r = item.frame ? rect.adjusted(kCellPaddingMm, kCellPaddingTopMm, -kCellPaddingMm, -kCellPaddingTopMm) : rect;
    if (item.baselineFont) {
        // Where a one-line text in the row's font has its base line (centred
        // in the same box), less this item's own ascent.
        const FontSpec &row = *item.baselineFont;
        const double baseline = (r.height() - measurer_.lineHeightMm(row)) / 2 + measurer_.ascentMm(row);
        // Example: box 6 high, row line height 4, row ascent 3 → baseline 4; an item ascent of 2
        // moves the text down 2. The shift is clamped, so text never moves up.
        r.translate(0, std::max(0.0, baseline - measurer_.ascentMm(item.font)));
    }
    return r;
}

double Layouter::bandHeight(const Band &band)
{
    // Heights use immediateText, which leaves deferred values out, so every pass computes the same
    // heights and breaks pages at the same places.
    double h = band.baseHeight();
    for (const Item &item : band.items) {
        if (!isText(item.kind))
            continue;
        const QRectF r = textRect(item, item.rect);
        const double padding = item.frame ? kCellPaddingTopMm : 0.0;
        if (item.wrap) {
            // Wrapped text always counts, measured at its own font size.
            h = std::max(h, r.top() + measurer_.wrappedHeightMm(immediateText(item), item.font, r.width()) + padding);
            continue;
        }
        if (!item.stretch || isDeferred(item.kind))
            continue;
        // A value too long for its cell even when shrunk: the band grows to hold it wrapped.
        const QString text = immediateText(item);
        if (text.isEmpty() || measurer_.fits(text, item.font, r.width() + kEpsilonMm) ||
            measurer_.shrunk(text, item.font, r.width(), r.height()))
            continue;
        FontSpec small = item.font;
        // The growth is measured at the small size, or at the item's size if that is already
        // smaller.
        small.pointSize = std::min(item.font.pointSize, kSmallestTextPt);
        h = std::max(h, r.top() + measurer_.wrappedHeightMm(text, small, r.width()) + padding);
    }
    return h;
}

void Layouter::emitBand(const Band &band, BandKind kind, double top, double height)
{
    // grow is how far the band exceeds its base height; only stretch items take it.
    const double grow = std::max(0.0, height - band.baseHeight());
    for (const Item &item : band.items) {
        // Item rects are relative to the left margin and the band's top.
        QRectF r = item.rect.translated(body_.left(), top);
        if (item.stretch && grow > 0) {
            if (item.kind == ItemKind::Line && item.rect.top() == item.rect.bottom())
                r.translate(0, grow);  // a rule under the band stays under it
            else
                r.setBottom(r.bottom() + grow);
        }
        PageItem out;
        out.band = kind;
        out.rect = r;
        out.color = item.color;
        out.penMm = item.penMm;
        Page &page = page_;
        switch (item.kind) {
        case ItemKind::Line:
            out.kind = PageItem::Kind::Line;
            page.items.append(std::move(out));
            break;
        case ItemKind::Rect:
            out.kind = PageItem::Kind::Rect;
            page.items.append(std::move(out));
            break;
        case ItemKind::Image:
            out.image = imageOf(item);
            out.keepAspect = item.keepAspect;
            out.kind = PageItem::Kind::Image;
            // A null picture is left out, but its frame is still drawn.
            if (!out.image.isNull())
                page.items.append(out);
            if (item.frame) {
                out.kind = PageItem::Kind::Rect;
                out.image = QImage();
                page.items.append(out);
            }
            break;
        default:
            if (item.frame) {
                // The frame is added before its text, so it comes earlier in the page's items.
                out.kind = PageItem::Kind::Rect;
                page.items.append(std::move(out));
            }
            emitText(item, kind, r);
            break;
        }
    }
}

void Layouter::emitText(const Item &item, BandKind kind, const QRectF &rect)
{
    PageItem out;
    out.kind = PageItem::Kind::Text;
    out.band = kind;
    out.rect = textRect(item, rect);
    out.font = item.font;
    out.alignment = item.alignment;
    out.color = item.color;
    out.wrap = item.wrap;
    if (isDeferred(item.kind)) {
        // PageCount uses -1, which deferredValue turns into the page count.
        const int acc = item.kind == ItemKind::PageCount ? -1 : accumulatorFor(item);
        // Without known totals (the counting pass) the value is blank, and only the prefix and
        // suffix print.
        const QString value = known_ ? valueText(item, deferredValue(item, acc)) : QString();
        out.text = item.text + value + item.suffix;
        // While checkpoints are kept, the index this item is about to take is recorded so that a
        // restored page can fill it in.
        if (checkpointEvery_ > 0)
            pageDeferred_.push_back({page_.items.size(), &item, acc, out.rect});
    } else {
        out.text = immediateText(item);
    }
    fitText(out);
    page_.items.append(std::move(out));
}

void Layouter::fitText(PageItem &out)
{
    // Wrapped text makes its rect taller as needed, even beyond the band.
    if (out.wrap) {
        const double needed = measurer_.wrappedHeightMm(out.text, out.font, out.rect.width());
        if (out.rect.height() < needed)
            out.rect.setHeight(needed);
        return;
    }
    const double width = out.rect.width() + kEpsilonMm;
    if (out.text.isEmpty() || measurer_.fits(out.text, out.font, width))
        return;
    // First the measurer's own shrinking is tried; if that fails, a single line is scaled down.
    if (const auto fitted = measurer_.shrunk(out.text, out.font, out.rect.width(), out.rect.height())) {
        out.font = fitted->font;
        out.wrap = fitted->wrap;
        return;
    }
    // A band that cannot grow (a value known only at the end): one line as small as it takes.
    FontSpec font = out.font;
    // The size is scaled by the overflow, then reduced in 5% steps. Example: 10 pt text 60 mm long
    // in 40 mm gives about 6.67 pt to start with. Text still too wide at kTinyPt is clipped.
    font.pointSize = std::max(kTinyPt, font.pointSize * width / measurer_.widthMm(out.text, font));
    while (font.pointSize > kTinyPt && !measurer_.fits(out.text, font, width))
        font.pointSize = std::max(kTinyPt, font.pointSize * 0.95);
    out.font = font;
    out.clip = !measurer_.fits(out.text, font, width);
}

}  // namespace arv::report::layout
