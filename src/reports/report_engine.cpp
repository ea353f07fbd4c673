#include "report_engine.h"

#include "report_text.h"
#include "value_format.h"

#include <QPixmap>

namespace arv::report {

namespace {

constexpr double kEpsilonMm = 1e-6;
// Text inside a frame keeps off the rules.
constexpr double kCellPaddingMm = 0.8;
constexpr double kCellPaddingTopMm = 0.4;

bool isText(ItemKind kind)
{
    return kind != ItemKind::Line && kind != ItemKind::Rect && kind != ItemKind::Image;
}

// Values known only at the end: of a page, a group, the report.
bool isDeferred(ItemKind kind)
{
    return kind == ItemKind::Sum || kind == ItemKind::Count || kind == ItemKind::PageCount;
}

struct Accumulator {
    QHash<QString, double> sums;
    int count = 0;
};

class Layouter {
public:
    Layouter(const Report &report, const LayoutProgress &progress) : report_(report), progress_(progress) {}
    std::optional<PageModel> run();

private:
    struct Pending {
        int page;
        qsizetype item;
        int accumulator;  // -1 for the page count
        const Item *spec;
    };

    void collectSumFields();
    void startPage();
    void finishPage();
    void placeBand(const Band &band, BandKind kind);
    void emitBand(const Band &band, BandKind kind, double top, double height);
    void emitText(const Item &item, BandKind kind, const QRectF &rect);
    double bandHeight(const Band &band);
    QRectF textRect(const Item &item, const QRectF &rect) const;
    QString immediateText(const Item &item) const;
    QString valueText(const Item &item, const QVariant &value) const;
    QVariant contextValue(const QString &column) const;
    QImage imageOf(const Item &item) const;
    int newAccumulator();
    int accumulatorFor(const Item &item) const;
    void accumulateRow();
    void openGroups(int from);
    void closeGroups(int from);
    void resolvePending();

    const Report &report_;
    const LayoutProgress &progress_;
    PageModel model_;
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
    QList<Pending> pending_;
    const Section *section_ = nullptr;  // where field values come from
    int row_ = 0;
};

std::optional<PageModel> Layouter::run()
{
    model_.caption = report_.caption;
    model_.orientation = report_.page.orientation;
    model_.paperSizeMm = report_.page.paperSizeMm();
    body_ = report_.page.bodyRectMm();
    now_ = report_.printedAt.isValid() ? report_.printedAt : QDateTime::currentDateTime();
    rowsTotal_ = report_.rowCount();
    collectSumFields();
    reportAcc_ = newAccumulator();
    // The title takes its fields from the first row.
    section_ = report_.sections.isEmpty() ? nullptr : &report_.sections.first();
    row_ = 0;
    startPage();

    for (const Section &section : report_.sections) {
        section_ = &section;
        row_ = 0;
        sectionAcc_ = newAccumulator();
        groupAccs_.assign(section.groups.size(), -1);
        placeBand(section.header, BandKind::SectionHeader);
        const int rows = section.data.rowCount();
        QStringList previousKeys;
        for (int r = 0; r < rows && !cancelled_; ++r) {
            QStringList keys;
            for (const Group &g : section.groups)
                keys.append(section.data.value(r, g.field).toString());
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
        if (cancelled_)
            return std::nullopt;
        row_ = std::max(0, rows - 1);
        if (rows > 0)
            closeGroups(0);
        placeBand(section.footer, BandKind::SectionFooter);
    }
    placeBand(report_.summary, BandKind::Summary);
    finishPage();
    if (cancelled_)
        return std::nullopt;
    resolvePending();
    return std::move(model_);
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
    const bool first = model_.pages.isEmpty();
    const qsizetype previousItems = first ? 0 : model_.pages.constLast().items.size();
    model_.pages.append(Page{});
    model_.pages.last().items.reserve(previousItems + 32);  // pages of one report hold about as many items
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
    if (progress_ && !progress_(rowsDone_, rowsTotal_))
        cancelled_ = true;
}

void Layouter::placeBand(const Band &band, BandKind kind)
{
    if (band.isEmpty() || cancelled_)
        return;
    double h = bandHeight(band);
    // A band taller than a whole page goes on a fresh page and is cut at its foot.
    if (y_ + h > limit_ + kEpsilonMm && y_ > bodyStart_ + kEpsilonMm) {
        finishPage();
        if (cancelled_)
            return;
        startPage();
        h = bandHeight(band);
    }
    emitBand(band, kind, y_, h);
    y_ += h;
}

QRectF Layouter::textRect(const Item &item, const QRectF &rect) const
{
    return item.frame ? rect.adjusted(kCellPaddingMm, kCellPaddingTopMm, -kCellPaddingMm, -kCellPaddingTopMm) : rect;
}

double Layouter::bandHeight(const Band &band)
{
    double h = band.baseHeight();
    for (const Item &item : band.items) {
        if (!item.wrap || !isText(item.kind))
            continue;
        const QRectF r = textRect(item, item.rect);
        const double padding = item.frame ? kCellPaddingTopMm : 0.0;
        h = std::max(h, r.top() + measurer_.wrappedHeightMm(immediateText(item), item.font, r.width()) + padding);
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
        Page &page = model_.pages.last();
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
    Page &page = model_.pages.last();
    if (isDeferred(item.kind)) {
        out.text = item.text + item.suffix;
        const int acc = item.kind == ItemKind::PageCount ? -1 : accumulatorFor(item);
        pending_.append(Pending{int(model_.pages.size()) - 1, page.items.size(), acc, &item});
    } else {
        out.text = immediateText(item);
    }
    if (out.wrap) {
        const double needed = measurer_.wrappedHeightMm(out.text, out.font, out.rect.width());
        if (out.rect.height() < needed)
            out.rect.setHeight(needed);
    } else if (!out.text.isEmpty()) {
        out.clip = !measurer_.fits(out.text, out.font, out.rect.width() + kEpsilonMm);
    }
    page.items.append(std::move(out));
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
        return item.text + valueText(item, int(model_.pages.size())) + item.suffix;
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
    return section_ ? section_->data.value(row_, column) : QVariant();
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
    for (const QString &field : sumFields_) {
        const int column = section_->data.columnIndex(field);
        double v = 0;
        if (column < 0 || !toNumber(section_->data.value(row_, column), &v))
            continue;
        for (int t : targets)
            accumulators_[t].sums[field] += v;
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

void Layouter::resolvePending()
{
    for (const Pending &p : pending_) {
        PageItem &out = model_.pages[p.page].items[p.item];
        const Item &spec = *p.spec;
        QVariant value;
        if (p.accumulator < 0)
            value = model_.pageCount();
        else if (spec.kind == ItemKind::Count)
            value = accumulators_[p.accumulator].count;
        else
            value = accumulators_[p.accumulator].sums.value(spec.name, 0.0);
        out.text = spec.text + valueText(spec, value) + spec.suffix;
        if (!out.wrap)
            out.clip = !measurer_.fits(out.text, out.font, out.rect.width() + kEpsilonMm);
    }
}

}  // namespace

PageModel layoutReport(const Report &report)
{
    return *layoutReport(report, LayoutProgress{});
}

std::optional<PageModel> layoutReport(const Report &report, const LayoutProgress &progress)
{
    return Layouter(report, progress).run();
}

}  // namespace arv::report
