#pragma once
#include "report_layout.h"

namespace arv::report {

enum class BandKind {
    Title, PageHeader, ColumnHeader, SectionHeader, GroupHeader, Detail, GroupFooter,
    SectionFooter, Summary, PageFooter,
};

// One positioned thing on a laid-out page, in millimetres from the paper's top
// left corner.
struct PageItem {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    BandKind band = BandKind::Detail;
    QRectF rect;  // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    bool wrap = false;
    bool clip = false;  // the text is wider than its box
    double penMm = 0.2;
    QImage image;
    bool keepAspect = true;
};

}  // namespace arv::report

Q_DECLARE_TYPEINFO(arv::report::PageItem, Q_RELOCATABLE_TYPE);

namespace arv::report {

struct Page {
    QList<PageItem> items;

    // Non-empty texts in the order they were placed; optionally of one band kind.
    QStringList texts() const;
    QStringList texts(BandKind band) const;
    bool hasBand(BandKind band) const;
    bool containsText(const QString &text) const { return findText(text) != nullptr; }
    const PageItem *findText(const QString &text) const;
    QList<PageItem> itemsOf(BandKind band) const;
};

// A report laid out on pages; what the preview shows and the printer prints.
struct PageModel {
    QString caption;
    Orientation orientation = Orientation::Portrait;
    QSizeF paperSizeMm;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
};

}  // namespace arv::report
