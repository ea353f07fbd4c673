/*
 * Paints laid-out pages with a QPainter and writes them out as images, PDF files or print jobs.
 * Item geometry in millimetres is converted to internal units (kUnitsPerMm), and the painter is
 * scaled from units to device pixels. writePdf, writePngs and printPages get their pages through
 * PageSource::forEachPage, whose callback returns false to stop. They report progress as (pages
 * done, pages in total), and a progress callback that returns false cancels the output.
 */
#include "page_renderer.h"

#include "report_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <optional>

namespace arv::report {

namespace {

QRectF toUnits(const QRectF &mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

QPen penOf(const PageItem &item)
{
    // The pen width is given in millimetres and converted to units; square caps extend each line
    // end by half the pen width, so lines that meet leave no gap.
    QPen pen(item.color, item.penMm * kUnitsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Pen changes are costly state changes in PDF output; most items share one.
void setPen(QPainter &painter, const QPen &pen)
{
    if (painter.pen() != pen)
        painter.setPen(pen);
}

QRectF imageTarget(const PageItem &item)
{
    const QRectF box = toUnits(item.rect);
    if (!item.keepAspect || item.image.isNull())
        return box;
    // With keepAspect the image is scaled to fit inside the box and centred. Example: a 200×100
    // image in a 50×50 box is drawn at 50×25, with 12.5 units free above and below.
    QSizeF size = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QPageLayout::Orientation pageOrientation(Orientation orientation)
{
    return orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

void paintPage(QPainter &painter, const Page &page, double pixelsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Items are drawn in units; this maps one unit to pixelsPerMm / kUnitsPerMm device pixels.
    painter.scale(pixelsPerMm / kUnitsPerMm, pixelsPerMm / kUnitsPerMm);
    painter.setBrush(Qt::NoBrush);
    FontSpec fontSpec;
    QFont font;
    // The metrics start empty, so the first text item always builds the font. After that the font
    // and metrics are rebuilt only when an item's FontSpec differs from the previous one.
    std::optional<QFontMetricsF> metrics;
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (item.text.isEmpty())
                break;
            if (!metrics || !(item.font == fontSpec)) {
                fontSpec = item.font;
                font = makeFont(fontSpec);
                metrics.emplace(font);
                painter.setFont(font);
            }
            drawTextItem(painter, item, font, *metrics);
            break;
        case PageItem::Kind::Line:
            setPen(painter, penOf(item));
            painter.drawLine(toUnits(item.rect).topLeft(), toUnits(item.rect).bottomRight());
            break;
        case PageItem::Kind::Rect:
            setPen(painter, penOf(item));
            painter.drawRect(toUnits(item.rect));
            break;
        case PageItem::Kind::Image:
            // Images need no pen, so the current pen is left as it is.
            painter.drawImage(imageTarget(item), item.image);
            break;
        }
    }
    // Restoring undoes the scale and render hints, so the caller's painter state is the same
    // afterwards.
    painter.restore();
}

double pixelsPerMm(const QPaintDevice &device)
{
    return device.logicalDpiX() / 25.4;
}

QImage renderPage(const Page &page, const QSizeF &paperSizeMm, double dpi)
{
    const double scale = dpi / 25.4;
    // Example: A4 (210 × 297 mm) at 96 dpi gives a scale of about 3.78, which rounds to a 794 ×
    // 1123 pixel image.
    QImage image(QSize(int(std::lround(paperSizeMm.width() * scale)), int(std::lround(paperSizeMm.height() * scale))),
                 QImage::Format_RGB32);
    // Pixels per millimetre times 1000 gives dots per metre, so the saved image carries its dpi.
    image.setDotsPerMeterX(int(std::lround(scale * 1000)));
    image.setDotsPerMeterY(int(std::lround(scale * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, scale);
    return image;
}

QImage renderPage(const PageModel &model, int index, double dpi)
{
    // An index outside the model renders a blank white page of the model's paper size.
    return renderPage(index >= 0 && index < model.pageCount() ? model.pages.at(index) : Page{}, model.paperSizeMm, dpi);
}

bool writePdf(const PageSource &pages, const QString &path, const PageProgress &progress)
{
    bool ok = false;
    {
        // The writer lives in its own block, so it is destroyed before a failed file is removed.
        QPdfWriter writer(path);
        writer.setResolution(int(kUnitsPerInch));
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), pageOrientation(pages.orientation()), QMarginsF(0, 0, 0, 0)));
        writer.setTitle(pages.caption());
        writer.setCreator(QStringLiteral("arvimo"));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const double scale = writer.resolution() / 25.4;
        const int count = pages.pageCount();
        const bool complete = pages.forEachPage(0, count - 1, [&](const Page &page, int index) {
            // The writer starts with one page, so a new page is needed only before the second and
            // later pages.
            if (index > 0)
                writer.newPage();
            paintPage(painter, page, scale);
            // A false return from progress stops the loop, so `complete` is false and the partial
            // file is removed below.
            return !progress || progress(index + 1, count);
        });
        ok = painter.end() && complete;
    }
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool writePdf(const PageModel &model, const QString &path, const PageProgress &progress)
{
    return writePdf(PageModelSource(model), path, progress);
}

bool writePngs(const PageSource &pages, const QString &path, double dpi, const PageProgress &progress)
{
    const QFileInfo info(path);
    const int count = pages.pageCount();
    return pages.forEachPage(0, count - 1, [&](const Page &page, int index) {
        // A single page is saved under `path` itself. More pages get numbered names next to it,
        // e.g. "out.png" with 3 pages becomes out-1.png, out-2.png and out-3.png.
        const QString file = count == 1
            ? path
            : info.dir().filePath(info.completeBaseName() + u'-' + QString::number(index + 1) + QStringLiteral(".png"));
        // A failed save stops the loop and makes the result false; files already written stay.
        if (!renderPage(page, pages.paperSizeMm(), dpi).save(file, "PNG"))
            return false;
        return !progress || progress(index + 1, count);
    });
}

bool printPages(const PageSource &pages, QPrinter *printer, const PageProgress &progress)
{
    // With the full page, the painter's origin is the paper corner, which matches the item
    // positions.
    printer->setFullPage(true);  // our margins are in the page model
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(pageOrientation(pages.orientation()));
    if (printer->docName().isEmpty())
        printer->setDocName(pages.caption());
    int from = 1;
    int to = pages.pageCount();
    // A user range is used only in PageRange mode with fromPage above 0, and a toPage of 0 means
    // the last page. Example: range 3–5 of 10 pages paints indices 2 to 4.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(to, printer->toPage() > 0 ? printer->toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const double scale = printer->resolution() / 25.4;
    const bool complete = pages.forEachPage(from - 1, to - 1, [&](const Page &page, int index) {
        // A new page is started before every printed page except the first in the range.
        if (index + 1 > from)
            printer->newPage();
        paintPage(painter, page, scale);
        // Progress counts pages within the range, e.g. page 3 of the range 3–5 reports (1, 3).
        return !progress || progress(index + 2 - from, to - from + 1);
    });
    if (!complete) {
        // Aborting drops the unfinished print job instead of printing a partial one.
        printer->abort();
        return false;
    }
    return painter.end();
}

}  // namespace arv::report
