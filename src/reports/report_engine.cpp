#include "report_engine.h"

#include "report_text.h"
#include "value_format.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "data/money.h"

namespace arv::report {

namespace {

constexpr double kEpsilonMm = 1e-6;
// Text inside a frame keeps off the rules.
constexpr double kCellPaddingMm = 0.8;
constexpr double kCellPaddingTopMm = 0.4;
// A value that cannot grow its band and does not fit even in the smallest
// readable size prints on one line, as small as it takes (never below this).
constexpr double kTinyPt = 1.0;

bool isText(ItemKind kind)
{
    return kind != ItemKind::Line && kind != ItemKind::Rect && kind != ItemKind::Image;
}

// Values known only at the end: of a page, a group, the report.
bool isDeferred(ItemKind kind)
{
    return kind == ItemKind::Sum || kind == ItemKind::Count || kind == ItemKind::PageCount;
}

// One summed field: the plain sum, the sum of whole fen (money) and the most
// decimals a summed value showed (the precision a quantity total is shown at).
struct FieldSum {
    double sum = 0;
    Fen fen = 0;
    int decimals = 0;
};

// Kept for every page and group of a report: a few bytes each.
struct Accumulator {
    std::vector<FieldSum> sums;  // by the position of the field in the report's summed fields
    int count = 0;
};

// A value known only at the end, placed on the page being laid out.
struct DeferredText {
    qsizetype index = 0;  // in the page's items
    const Item *item = nullptr;
    int accumulator = -1;
    QRectF rect;  // before it was fitted to its text
};

// Where a pass stood at the top of a row (the first row begun on a page):
// enough to go on from there as if laid out from the first row.
struct Checkpoint {
    int section = 0;
    int row = 0;
    QStringList previousKeys;
    int pageIndex = 0;
    Page page;  // what the page holds so far (its deferred values still blank)
    std::vector<DeferredText> deferred;
    double y = 0;
    double bodyStart = 0;
    double limit = 0;
    int rowsDone = 0;
    int accumulatorCount = 0;
    int reportAcc = -1;
    int sectionAcc = -1;
    int pageAcc = -1;
    std::vector<int> groupAccs;
    std::vector<std::pair<int, Accumulator>> open;  // the accumulators still counting
};

// A checkpoint every this many pages: reaching any page lays out at most
// about this many pages before it.
constexpr int kCheckpointPages = 20;

}  // namespace

// What the counting pass learns: every sum and count by the order in which
// it was opened (the same in every pass), the number of pages, and where
// to start laying out a far page.
struct StreamedReport::Totals {
    std::vector<Accumulator> accumulators;
    int pageCount = 0;
    std::vector<Checkpoint> checkpoints;  // by page
};

namespace {

using Totals = StreamedReport::Totals;

// Lays a report out once from its first row. Without `known` it counts
// (deferred values stay blank); with it, it prints every value at once.
class Layouter {
public:
    Layouter(const Report &report, const LayoutProgress &progress, const Totals *known, const PageSink &sink,
             int from, int to)
        : report_(report), progress_(progress), known_(known), sink_(sink), from_(from), to_(to)
    {
    }
    // False when cancelled or stopped by the sink. From the first row, or
    // from a checkpoint the counting pass kept.
    bool run(const Checkpoint *resume = nullptr);
    Totals totals() const { return Totals{accumulators_, pageIndex_ + 1, checkpoints_}; }
    void keepCheckpoints(int everyPages) { checkpointEvery_ = everyPages; }

private:
    void collectSumFields();
    void keepCheckpoint(int section, int row, const QStringList &previousKeys);
    void restore(const Checkpoint &c);
    void startPage();
    void finishPage();
    void placeBand(const Band &band, BandKind kind);
    void emitBand(const Band &band, BandKind kind, double top, double height);
    void emitText(const Item &item, BandKind kind, const QRectF &rect);
    void fitText(PageItem &out);

    double bandHeight(const Band &band);
    QRectF textRect(const Item &item, const QRectF &rect);
    QString immediateText(const Item &item) const;
    QString valueText(const Item &item, const QVariant &value) const;
    QVariant contextValue(const QString &column) const;
    QImage imageOf(const Item &item) const;
    int newAccumulator();
    int accumulatorFor(const Item &item) const;
    void accumulateRow();
    void openGroups(int from);
    void closeGroups(int from);
    QVariant deferredValue(const Item &item, int accumulator) const;
    const RowSource &rows() const { return section_->source(); }

    const Report &report_;
    LayoutProgress progress_;
    const Totals *known_;
    PageSink sink_;
    int from_;
    int to_;  // stop after this page; -1: the last
    Page page_;
    int pageIndex_ = -1;
    bool done_ = false;  // the pages asked for are out
    QRectF body_;
    double y_ = 0;
    double bodyStart_ = 0;
    double limit_ = 0;
    bool cancelled_ = false;
    int rowsDone_ = 0;
    int rowsTotal_ = 0;
    QDateTime now_;
    TextMeasurer measurer_;
    QStringList sumFields_;
    std::vector<Accumulator> accumulators_;
    int reportAcc_ = -1;
    int sectionAcc_ = -1;
    int pageAcc_ = -1;
    std::vector<int> groupAccs_;
    const Section *section_ = nullptr;  // where field values come from
    int row_ = 0;
    std::vector<DeferredText> pageDeferred_;  // on page_
    int checkpointEvery_ = 0;  // 0: none kept
    std::vector<Checkpoint> checkpoints_;
};

bool Layouter::run(const Checkpoint *resume)
{
    body_ = report_.page.bodyRectMm();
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
        for (const Group &g : section.groups)
            groupColumns.append(source.columnIndex(g.field));
        QStringList previousKeys = resumed ? resume->previousKeys : QStringList();
        for (int r = resumed ? resume->row : 0; r < rowTotal && !cancelled_ && !done_; ++r) {
            if (checkpointEvery_ > 0 &&
                (checkpoints_.empty() || pageIndex_ >= checkpoints_.back().pageIndex + checkpointEvery_))
                keepCheckpoint(s, r, previousKeys);
            QStringList keys;
            for (int column : groupColumns)
                keys.append(source.value(r, column).toString());
            if (r == 0) {
                openGroups(0);
            } else {
                const auto level = std::mismatch(keys.cbegin(), keys.cend(), previousKeys.cbegin()).first - keys.cbegin();
                if (level < keys.size()) {
                    row_ = r - 1;
                    closeGroups(int(level));
                    row_ = r;
                    openGroups(int(level));
                }
            }
            previousKeys = keys;
            row_ = r;
            placeBand(section.detail, BandKind::Detail);
            accumulateRow();
            ++rowsDone_;
        }
        if (cancelled_ || done_)
            return !cancelled_;
        row_ = std::max(0, rowTotal - 1);
        if (rowTotal > 0)
            closeGroups(0);
        placeBand(section.footer, BandKind::SectionFooter);
    }
    placeBand(report_.summary, BandKind::Summary);
    if (!done_ && !cancelled_)
        finishPage();
    return !cancelled_;
}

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
    if (!known_)
        return;
    // The values the counting pass left blank on this page.
    for (const DeferredText &d : pageDeferred_) {
        PageItem &out = page_.items[d.index];
        out.text = d.item->text + valueText(*d.item, deferredValue(*d.item, d.accumulator)) + d.item->suffix;
        out.rect = d.rect;
        out.font = d.item->font;
        out.wrap = d.item->wrap;
        out.clip = false;
        fitText(out);
    }
}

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
    const bool first = pageIndex_ < 0;
    const qsizetype previousItems = page_.items.size();
    ++pageIndex_;
    page_ = Page{};
    pageDeferred_.clear();
    page_.items.reserve(previousItems + 32);  // pages of one report hold about as many items
    pageAcc_ = newAccumulator();
    y_ = body_.top();
    limit_ = body_.bottom() - (report_.pageFooter.isEmpty() ? 0.0 : bandHeight(report_.pageFooter));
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
    bodyStart_ = y_;
}

void Layouter::finishPage()
{
    if (!report_.pageFooter.isEmpty()) {
        const double h = bandHeight(report_.pageFooter);
        emitBand(report_.pageFooter, BandKind::PageFooter, body_.bottom() - h, h);
    }
    // The page is handed on and dropped.
    if (sink_ && pageIndex_ >= from_ && !sink_(page_, pageIndex_))
        cancelled_ = true;
    if (to_ >= 0 && pageIndex_ >= to_)
        done_ = true;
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
        h = bandHeight(band);
    }
    emitBand(band, kind, y_, h);
    y_ += h;
}

QRectF Layouter::textRect(const Item &item, const QRectF &rect)
{
    QRectF r = item.frame ? rect.adjusted(kCellPaddingMm, kCellPaddingTopMm, -kCellPaddingMm, -kCellPaddingTopMm) : rect;
    if (item.baselineFont) {
        // Where a one-line text in the row's font has its base line (centred
        // in the same box), less this item's own ascent.
        const FontSpec &row = *item.baselineFont;
        const double baseline = (r.height() - measurer_.lineHeightMm(row)) / 2 + measurer_.ascentMm(row);
        r.translate(0, std::max(0.0, baseline - measurer_.ascentMm(item.font)));
    }
    return r;
}

double Layouter::bandHeight(const Band &band)
{
    double h = band.baseHeight();
    for (const Item &item : band.items) {
        if (!isText(item.kind))
            continue;
        const QRectF r = textRect(item, item.rect);
        const double padding = item.frame ? kCellPaddingTopMm : 0.0;
        if (item.wrap) {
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
        small.pointSize = std::min(item.font.pointSize, kSmallestTextPt);
        h = std::max(h, r.top() + measurer_.wrappedHeightMm(text, small, r.width()) + padding);
    }
    return h;
}

void Layouter::emitBand(const Band &band, BandKind kind, double top, double height)
{
    const double grow = std::max(0.0, height - band.baseHeight());
    for (const Item &item : band.items) {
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
        const int acc = item.kind == ItemKind::PageCount ? -1 : accumulatorFor(item);
        const QString value = known_ ? valueText(item, deferredValue(item, acc)) : QString();
        out.text = item.text + value + item.suffix;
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
    if (out.wrap) {
        const double needed = measurer_.wrappedHeightMm(out.text, out.font, out.rect.width());
        if (out.rect.height() < needed)
            out.rect.setHeight(needed);
        return;
    }
    const double width = out.rect.width() + kEpsilonMm;
    if (out.text.isEmpty() || measurer_.fits(out.text, out.font, width))
        return;
    if (const auto fitted = measurer_.shrunk(out.text, out.font, out.rect.width(), out.rect.height())) {
        out.font = fitted->font;
        out.wrap = fitted->wrap;
        return;
    }
    // A band that cannot grow (a value known only at the end): one line as small as it takes.
    FontSpec font = out.font;
    font.pointSize = std::max(kTinyPt, font.pointSize * width / measurer_.widthMm(out.text, font));
    while (font.pointSize > kTinyPt && !measurer_.fits(out.text, font, width))
        font.pointSize = std::max(kTinyPt, font.pointSize * 0.95);
    out.font = font;
    out.clip = !measurer_.fits(out.text, font, width);
}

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
    return section_ ? rows().value(row_, rows().columnIndex(column)) : QVariant();
}

QImage Layouter::imageOf(const Item &item) const
{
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
        return sectionAcc_ >= 0 ? sectionAcc_ : reportAcc_;
    }
    return reportAcc_;
}

void Layouter::accumulateRow()
{
    std::vector<int> targets{reportAcc_, sectionAcc_, pageAcc_};
    for (int g : groupAccs_)
        if (g >= 0)
            targets.push_back(g);
    for (int t : targets)
        ++accumulators_[t].count;
    for (qsizetype f = 0; f < sumFields_.size(); ++f) {
        const int column = rows().columnIndex(sumFields_.at(f));
        double v = 0;
        if (column < 0 || !toNumber(rows().value(row_, column), &v))
            continue;
        const Fen fen = storedFen(v);
        const int decimals = shownDecimals(v);
        for (int t : targets) {
            std::vector<FieldSum> &sums = accumulators_[t].sums;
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
        groupAccs_[level] = newAccumulator();
        placeBand(section_->groups.at(level).header, BandKind::GroupHeader);
    }
}

void Layouter::closeGroups(int from)
{
    for (int level = int(groupAccs_.size()) - 1; level >= from; --level) {
        // Footers of inner groups still see their own sums.
        placeBand(section_->groups.at(level).footer, BandKind::GroupFooter);
        groupAccs_[level] = -1;
    }
}

QVariant Layouter::deferredValue(const Item &item, int accumulator) const
{
    if (accumulator < 0)
        return known_->pageCount;
    if (accumulator >= int(known_->accumulators.size()))
        return {};
    const Accumulator &acc = known_->accumulators[accumulator];
    if (item.kind == ItemKind::Count)
        return acc.count;
    const qsizetype f = sumFields_.indexOf(item.name);
    const FieldSum sum = f >= 0 && f < qsizetype(acc.sums.size()) ? acc.sums[size_t(f)] : FieldSum{};
    if (item.format == ValueFormat::Money && !item.formatter)
        return toYuan(sum.fen);  // printed from whole fen: two decimals, no binary noise
    return roundedTotal(sum.sum, sum.decimals);
}

}  // namespace

Page PageSource::page(int index) const
{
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
    auto copy = std::make_shared<const Report>(report);
    Layouter counter(*copy, progress, nullptr, PageSink{}, 0, -1);
    counter.keepCheckpoints(kCheckpointPages);
    if (!counter.run())
        return std::nullopt;
    out.report_ = std::move(copy);
    out.totals_ = std::make_shared<const Totals>(counter.totals());
    return out;
}

int StreamedReport::pageCount() const { return totals_->pageCount; }

int StreamedReport::rowCount() const { return report_->rowCount(); }

bool StreamedReport::forEachPage(int from, int to, const PageSink &sink, const LayoutProgress &progress) const
{
    from = std::max(0, from);
    to = std::min(to, pageCount() - 1);
    if (from > to)
        return true;
    // The last checkpoint at or before the first page asked for.
    const std::vector<Checkpoint> &kept = totals_->checkpoints;
    auto after = std::upper_bound(kept.begin(), kept.end(), from,
                                  [](int page, const Checkpoint &c) { return page < c.pageIndex; });
    const Checkpoint *resume = after == kept.begin() ? nullptr : &*std::prev(after);
    return Layouter(*report_, progress, totals_.get(), sink, from, to).run(resume);
}

bool PageModelSource::forEachPage(int from, int to, const PageSink &sink, const LayoutProgress &) const
{
    for (int i = std::max(0, from); i <= std::min(to, pageCount() - 1); ++i)
        if (!sink(model_.pages.at(i), i))
            return false;
    return true;
}

PageModel layoutReport(const Report &report)
{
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
    streamed->forEachPage(0, streamed->pageCount() - 1, [&model](const Page &page, int) {
        model.pages.append(page);
        return true;
    });
    return model;
}

}  // namespace arv::report
