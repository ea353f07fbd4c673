#pragma once
#include "page_model.h"

#include <functional>
#include <memory>
#include <optional>

namespace arv::report {

// Called as rows are laid out; returning false cancels.
using LayoutProgress = std::function<bool(int rowsDone, int rowsTotal)>;
// Receives each finished page in order (index from 0); returning false stops.
using PageSink = std::function<bool(const Page &page, int index)>;

// Pages that are laid out when they are asked for and dropped after use, so
// memory stays bounded whatever the row count. Printed values known only at
// the end (sums before their rows, "共m页") come from a counting pass that
// keeps no pages.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QString caption() const = 0;
    virtual Orientation orientation() const = 0;
    virtual QSizeF paperSizeMm() const = 0;
    virtual int pageCount() const = 0;
    // Hands pages from..to (inclusive, clamped) to `sink` in order; false when
    // the sink or `progress` (over the rows laid out to get there) stopped.
    virtual bool forEachPage(int from, int to, const PageSink &sink, const LayoutProgress &progress = {}) const = 0;
    // One page; an empty page outside the range.
    Page page(int index) const;
    // The print-out laid out, where the pages come from one (for its table).
    virtual const Report *report() const { return nullptr; }
};

// A report laid out on demand.
class StreamedReport : public PageSource {
public:
    // Runs the counting pass; std::nullopt when `progress` cancelled it.
    static std::optional<StreamedReport> prepare(const Report &report, const LayoutProgress &progress = {});

    QString caption() const override { return report_->caption; }
    Orientation orientation() const override { return report_->page.orientation; }
    QSizeF paperSizeMm() const override { return report_->page.paperSizeMm(); }
    int pageCount() const override;
    bool forEachPage(int from, int to, const PageSink &sink, const LayoutProgress &progress = {}) const override;
    int rowCount() const;
    const Report *report() const override { return report_.get(); }

    struct Totals;

private:
    StreamedReport() = default;
    std::shared_ptr<const Report> report_;
    std::shared_ptr<const Totals> totals_;
};

// Pages held in memory (small reports, tests).
class PageModelSource : public PageSource {
public:
    explicit PageModelSource(PageModel model) : model_(std::move(model)) {}
    QString caption() const override { return model_.caption; }
    Orientation orientation() const override { return model_.orientation; }
    QSizeF paperSizeMm() const override { return model_.paperSizeMm; }
    int pageCount() const override { return model_.pageCount(); }
    bool forEachPage(int from, int to, const PageSink &sink, const LayoutProgress &progress = {}) const override;
    const PageModel &model() const { return model_; }

private:
    PageModel model_;
};

// Lays a whole report out in memory (both passes).
PageModel layoutReport(const Report &report);
// The same; std::nullopt when `progress` cancelled it.
std::optional<PageModel> layoutReport(const Report &report, const LayoutProgress &progress);

}  // namespace arv::report
