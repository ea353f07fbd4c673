#pragma once
// The layout pass shared by the report engine's two files: the page layout
// (report_layouter.cpp) and the values, sums and entry points (report_engine.cpp).
#include "report_engine.h"

#include "report_text.h"

#include <vector>

#include "data/money.h"

namespace arv::report {

namespace layout {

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

}  // namespace layout

// What the counting pass learns: every sum and count by the order in which
// it was opened (the same in every pass), the number of pages, and where
// to start laying out a far page.
struct StreamedReport::Totals {
    std::vector<layout::Accumulator> accumulators;
    int pageCount = 0;
    std::vector<layout::Checkpoint> checkpoints;  // by page
};

namespace layout {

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

}  // namespace layout

}  // namespace arv::report
