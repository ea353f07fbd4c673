/*
 * Turns a Report into pages in two passes. StreamedReport::prepare runs a Layouter over a shared
 * copy of the report with no known totals and no sink. That run records the page count, the final
 * accumulator values and a checkpoint every kCheckpointPages pages. forEachPage then starts a new
 * Layouter from the last checkpoint at or before the first page asked for, passing those totals so
 * that sums, counts and the page count print filled in. The Layouter methods here work out an
 * item's text from the current row, the parameters, the page index and the accumulators.
 */
#include "report_layouter.h"

#include <QPixmap>

#include <algorithm>

#include "value_format.h"

namespace arv::report {

namespace layout {

// Builds the text an item can print as soon as it is placed. Fields read the current row,
// parameters read the report, and row numbers, page numbers and dates come from the layout state.
// Deferred and drawing kinds reach the default case with only their prefix and suffix; emitText
// fills in deferred values.
QString Layouter::immediateText(const Item &item) const
{
    switch (item.kind) {
    case ItemKind::Label:
        return item.text;
    case ItemKind::Field:
        return item.text + valueText(item, contextValue(item.name)) + item.suffix;
    case ItemKind::Parameter:
        return item.text + valueText(item, report_.parameters.value(item.name)) + item.suffix;
    case ItemKind::RowNumber: {
        // Section scope counts from row_ within the current section. Other scopes use the count
        // already added to their accumulator. accumulateRow runs after the detail band is placed,
        // so with Scope::Page the first row on a new page reads count 0 and prints 1.
        int n = row_ + 1;
        if (item.scope != Scope::Section)
            n = accumulators_[accumulatorFor(item)].count + 1;
        return item.text + valueText(item, n) + item.suffix;
    }
    case ItemKind::PageNumber:
        return item.text + valueText(item, pageIndex_ + 1) + item.suffix;
    case ItemKind::Date:
        return item.text + valueText(item, now_.date()) + item.suffix;
    case ItemKind::DateTime:
        return item.text + valueText(item, now_) + item.suffix;
    default:
        return item.text + item.suffix;  // deferred: the value follows later
    }
}

// A custom formatter takes precedence over everything. Otherwise Auto becomes DateTime for
// DateTime items and General for Sum items before formatValue renders the value.
QString Layouter::valueText(const Item &item, const QVariant &value) const
{
    if (item.formatter)
        return item.formatter(value);
    ValueFormat format = item.format;
    if (format == ValueFormat::Auto && item.kind == ItemKind::DateTime)
        format = ValueFormat::DateTime;
    if (format == ValueFormat::Auto && item.kind == ItemKind::Sum)
        format = ValueFormat::General;
    return formatValue(value, format);
}

QVariant Layouter::contextValue(const QString &column) const
{
    // With no current section (section_ null) there is no row to read, so an invalid QVariant
    // comes back. The column index is looked up again on every call.
    return section_ ? rows().value(row_, rows().columnIndex(column)) : QVariant();
}

QImage Layouter::imageOf(const Item &item) const
{
    // Items without a column show their fixed image. Otherwise the current row's value is
    // converted from a QImage, a QPixmap or encoded bytes, and any other type gives a null image.
    if (item.name.isEmpty())
        return item.image;
    const QVariant v = contextValue(item.name);
    switch (v.typeId()) {
    case QMetaType::QImage:
        return v.value<QImage>();
    case QMetaType::QPixmap:
        return v.value<QPixmap>().toImage();
    case QMetaType::QByteArray:
        return QImage::fromData(v.toByteArray());
    default:
        return {};
    }
}

int Layouter::newAccumulator()
{
    // Accumulators are only appended, so an index stays valid for the whole run; checkpoints save
    // the vector size so that later indices come out the same.
    accumulators_.emplace_back();
    return int(accumulators_.size()) - 1;
}

int Layouter::accumulatorFor(const Item &item) const
{
    switch (item.scope) {
    case Scope::Page:
        return pageAcc_;
    case Scope::Report:
        return reportAcc_;
    case Scope::Group:
        // The loop keeps the last matching level. With an empty groupField that is the deepest
        // open group (index >= 0); otherwise it is the group whose field matches. Example: groups
        // [region, city], both open, empty groupField → level 1. When nothing matches, control
        // falls through to the section accumulator.
        if (section_ && !groupAccs_.empty()) {
            // Without a named group: the innermost open one (the one whose header or footer this is).
            qsizetype level = -1;
            for (qsizetype i = 0; i < qsizetype(groupAccs_.size()); ++i) {
                if (item.groupField.isEmpty() ? groupAccs_[i] >= 0 : section_->groups.at(i).field == item.groupField)
                    level = i;
            }
            if (level >= 0 && groupAccs_[level] >= 0)
                return groupAccs_[level];
        }
        [[fallthrough]];
    case Scope::Section:
        // A negative sectionAcc_ means no section accumulator exists yet, so the report
        // accumulator is used instead.
        return sectionAcc_ >= 0 ? sectionAcc_ : reportAcc_;
    }
    return reportAcc_;
}

void Layouter::accumulateRow()
{
    // Each row counts once in the report, section and page accumulators and in each open group.
    std::vector<int> targets{reportAcc_, sectionAcc_, pageAcc_};
    for (int g : groupAccs_)
        if (g >= 0)
            targets.push_back(g);
    for (int t : targets)
        ++accumulators_[t].count;
    for (qsizetype f = 0; f < sumFields_.size(); ++f) {
        const int column = rows().columnIndex(sumFields_.at(f));
        double v = 0;
        // A missing column or a value toNumber cannot read is skipped: the row still counts, but
        // it adds nothing to that field's sum.
        if (column < 0 || !toNumber(rows().value(row_, column), &v))
            continue;
        // Each value adds to both a double total and a whole-fen total. decimals keeps the largest
        // count any value showed, for example 1.5 and 2.25 give 2, with the total 3.75.
        const Fen fen = storedFen(v);
        const int decimals = shownDecimals(v);
        for (int t : targets) {
            std::vector<FieldSum> &sums = accumulators_[t].sums;
            // The sums vector is sized on first use and indexed by the field's position in
            // sumFields_.
            if (sums.empty())
                sums.resize(sumFields_.size());
            FieldSum &sum = sums[size_t(f)];
            sum.sum += v;
            sum.fen += fen;
            sum.decimals = std::max(sum.decimals, decimals);
        }
    }
}

void Layouter::openGroups(int from)
{
    for (int level = from; level < int(groupAccs_.size()); ++level) {
        // The fresh accumulator exists before the header is placed, so the header's Scope::Group
        // items refer to the new group.
        groupAccs_[level] = newAccumulator();
        placeBand(section_->groups.at(level).header, BandKind::GroupHeader);
    }
}

void Layouter::closeGroups(int from)
{
    // Groups close innermost first. The index is cleared only after the footer is placed, so that
    // footer still resolves to this group's accumulator.
    for (int level = int(groupAccs_.size()) - 1; level >= from; --level) {
        // Footers of inner groups still see their own sums.
        placeBand(section_->groups.at(level).footer, BandKind::GroupFooter);
        groupAccs_[level] = -1;
    }
}

QVariant Layouter::deferredValue(const Item &item, int accumulator) const
{
    // A negative index is the PageCount marker from emitText. An index beyond the counting pass's
    // accumulators yields an empty value.
    if (accumulator < 0)
        return known_->pageCount;
    if (accumulator >= int(known_->accumulators.size()))
        return {};
    const Accumulator &acc = known_->accumulators[accumulator];
    if (item.kind == ItemKind::Count)
        return acc.count;
    // A field missing from sumFields_ or from this accumulator's sums gives a zero FieldSum.
    const qsizetype f = sumFields_.indexOf(item.name);
    const FieldSum sum = f >= 0 && f < qsizetype(acc.sums.size()) ? acc.sums[size_t(f)] : FieldSum{};
    if (item.format == ValueFormat::Money && !item.formatter)
        return toYuan(sum.fen);  // printed from whole fen: two decimals, no binary noise
    return roundedTotal(sum.sum, sum.decimals);
}

}  // namespace layout

namespace {

using layout::Checkpoint;
using layout::Layouter;

// A checkpoint every this many pages: reaching any page lays out at most
// about this many pages before it.
constexpr int kCheckpointPages = 20;

}  // namespace

Page PageSource::page(int index) const
{
    // Out of range, the sink is never called and a default Page comes back. For a StreamedReport
    // each call lays out again from the nearest checkpoint.
    Page out;
    forEachPage(index, index, [&out](const Page &p, int) {
        out = p;
        return true;
    });
    return out;
}

std::optional<StreamedReport> StreamedReport::prepare(const Report &report, const LayoutProgress &progress)
{
    StreamedReport out;
    // The copy is owned by the result, so the caller's Report may change or go away after prepare.
    auto copy = std::make_shared<const Report>(report);
    // This is the counting pass: no known totals, no sink, and to = -1, so it never stops early.
    Layouter counter(*copy, progress, nullptr, PageSink{}, 0, -1);
    counter.keepCheckpoints(kCheckpointPages);
    if (!counter.run())
        return std::nullopt;
    out.report_ = std::move(copy);
    // The totals take in the checkpoints that keepCheckpoints asked for.
    out.totals_ = std::make_shared<const Totals>(counter.totals());
    return out;
}

int StreamedReport::pageCount() const { return totals_->pageCount; }

int StreamedReport::rowCount() const { return report_->rowCount(); }

bool StreamedReport::forEachPage(int from, int to, const PageSink &sink, const LayoutProgress &progress) const
{
    // The range is clamped to the existing pages, for example -3..99 with 5 pages becomes 0..4. An
    // empty range succeeds without output.
    from = std::max(0, from);
    to = std::min(to, pageCount() - 1);
    if (from > to)
        return true;
    // The last checkpoint at or before the first page asked for.
    const std::vector<Checkpoint> &kept = totals_->checkpoints;
    // upper_bound finds the first checkpoint past `from`, and the one before it is resumed.
    // Example: checkpoints at pages 0, 20 and 40 with from = 45 resume at 40. With none at or
    // before `from`, layout starts from the beginning.
    auto after = std::upper_bound(kept.begin(), kept.end(), from,
                                  [](int page, const Checkpoint &c) { return page < c.pageIndex; });
    const Checkpoint *resume = after == kept.begin() ? nullptr : &*std::prev(after);
    // Pages before `from` are laid out but not handed to the sink, and the run stops after `to`.
    return Layouter(*report_, progress, totals_.get(), sink, from, to).run(resume);
}

bool PageModelSource::forEachPage(int from, int to, const PageSink &sink, const LayoutProgress &) const
{
    // The pages are already in memory, so progress is not used.
    for (int i = std::max(0, from); i <= std::min(to, pageCount() - 1); ++i)
        if (!sink(model_.pages.at(i), i))
            return false;
    return true;
}

PageModel layoutReport(const Report &report)
{
    // An empty progress callback cannot cancel and the counting pass has no sink, so the optional
    // always holds a model here.
    return *layoutReport(report, LayoutProgress{});
}

std::optional<PageModel> layoutReport(const Report &report, const LayoutProgress &progress)
{
    const std::optional<StreamedReport> streamed = StreamedReport::prepare(report, progress);
    if (!streamed)
        return std::nullopt;
    PageModel model;
    model.caption = streamed->caption();
    model.orientation = streamed->orientation();
    model.paperSizeMm = streamed->paperSizeMm();
    model.pages.reserve(streamed->pageCount());
    // The second pass gets no progress callback; cancelling is possible only during prepare.
    streamed->forEachPage(0, streamed->pageCount() - 1, [&model](const Page &page, int) {
        model.pages.append(page);
        return true;
    });
    return model;
}

}  // namespace arv::report
