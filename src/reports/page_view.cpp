/*
 * Shows one page on a grey desk. setPage stores the page, paper size and zoom, and sizes the
 * widget to the paper plus kDeskMargin on each side. paintEvent then draws a shadow, the white
 * paper and the page through paintPage.
 */
#include "page_view.h"

#include "page_renderer.h"

#include <QPainter>

namespace arv::report {

void PageView::setPage(const Page *page, const QSizeF &paperSizeMm, double zoom)
{
    page_ = page;
    paperMm_ = paperSizeMm;
    zoom_ = zoom;
    const QSize paper = paperPixels();
    resize(paper.width() + 2 * kDeskMargin, paper.height() + 2 * kDeskMargin);
    update();
}

double PageView::basePixelsPerMm() const
{
    // There are 25.4 mm per inch, so 96 logical DPI gives about 3.78 pixels per mm.
    return logicalDpiX() / 25.4;
}

QSize PageView::paperPixels() const
{
    const double scale = basePixelsPerMm() * zoom_;
    return QSize(int(std::lround(paperMm_.width() * scale)), int(std::lround(paperMm_.height() * scale)));
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const QRect paper(QPoint((width() - paperPixels().width()) / 2, kDeskMargin), paperPixels());
    painter.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
    painter.fillRect(paper, Qt::white);
    if (!page_)
        return;
    painter.translate(paper.topLeft());
    // Items reaching past the paper edge are cut off rather than drawn onto the desk.
    painter.setClipRect(QRect(QPoint(0, 0), paper.size()));
    paintPage(painter, *page_, basePixelsPerMm() * zoom_);
}

}  // namespace arv::report
