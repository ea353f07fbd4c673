#pragma once
#include "report_engine.h"

#include <functional>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace arv::report {

// Called after each painted page; returning false stops the output.
using PageProgress = std::function<bool(int pagesDone, int pagesTotal)>;

// Paints a page with the paper's top left corner at the painter's origin and
// `pixelsPerMm` device pixels per millimetre.
void paintPage(QPainter &painter, const Page &page, double pixelsPerMm);
// Device pixels per millimetre of a paint device (QImage, QPdfWriter, QPrinter, widget).
double pixelsPerMm(const QPaintDevice &device);

// The page on white at `dpi` dots per inch.
QImage renderPage(const Page &page, const QSizeF &paperSizeMm, double dpi);
QImage renderPage(const PageModel &model, int index, double dpi);

// Each output lays out, paints and drops one page at a time.
// A4 PDF of all pages. False when the file cannot be written or progress
// stopped it (no file is left then).
bool writePdf(const PageSource &pages, const QString &path, const PageProgress &progress = {});
bool writePdf(const PageModel &model, const QString &path, const PageProgress &progress = {});
// One PNG per page: `path` itself for a single page, else "name-1.png", "name-2.png", ….
bool writePngs(const PageSource &pages, const QString &path, double dpi, const PageProgress &progress = {});
// Prints the pages in the printer's page range (all when none is set).
bool printPages(const PageSource &pages, QPrinter *printer, const PageProgress &progress = {});

}  // namespace arv::report
