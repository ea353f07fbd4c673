#pragma once
#include "page_model.h"

#include <QWidget>

namespace arv::report {

// Shows one page of a page model at a zoom factor, on a grey desk.
class PageView : public QWidget {
public:
    static constexpr int kDeskMargin = 12;  // pixels around the paper

    explicit PageView(QWidget *parent = nullptr) : QWidget(parent) {}

    void setPage(const Page *page, const QSizeF &paperSizeMm, double zoom);
    QSize paperPixels() const;
    // Screen pixels per millimetre at zoom 1.
    double basePixelsPerMm() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Page *page_ = nullptr;
    QSizeF paperMm_{210, 297};
    double zoom_ = 1.0;
};

}  // namespace arv::report
