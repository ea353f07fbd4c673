/*
 * Builds the product label image from its text and paints it onto a paged device. labelPicture
 * starts from the blank white label. It draws over it only when the QR component reports a shown
 * symbol with a non-null image, so an empty text or any failure returns a white label.
 */
#include "sales/qr_label.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "qr/qr_code.h"

namespace arv {

QImage blankLabel()
{
    // The image is square at kLabelSize and filled white, and every other path in this file starts
    // from it.
    QImage label(kLabelSize, kLabelSize, QImage::Format_RGB32);
    label.fill(Qt::white);
    return label;
}

QImage labelPicture(const QString& text)
{
    QImage label = blankLabel();
    if (text.isEmpty()) return label;
    qr::QrCode code;
    code.setSymbolEnabled(false);  // one paint once everything is set
    code.setEcLevel(0);
    code.setVersion(10);
    code.setPxmag(1);
    code.setEmode(2);  // byte mode: UTF-8 text as it is
    code.setSymbolPicture(qr::PictureKind::Bmp);
    code.setMatch(true);
    code.setSymbolColor(Qt::black);
    code.setBackColor(Qt::white);
    code.setAngle(0);
    code.setCode(text);
    code.setSymbolEnabled(true);
    code.repaintSymbol();
    if (!code.symbolDisped() || code.image().isNull()) return label;
    QPainter painter(&label);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The label's rectangle is used as the target, so the symbol covers the whole picture.
    painter.drawImage(label.rect(), code.image().scaled(label.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return label;
}

bool printLabel(QPagedPaintDevice& device, const QImage& label)
{
    QPainter painter;
    // If the painter cannot begin on the device, false is returned and nothing is drawn. Otherwise
    // the result of end() tells whether painting finished.
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The 289-pixel label is scaled into kLabelPrintRect, and smoothing stays off so the modules
    // keep hard edges.
    painter.drawImage(kLabelPrintRect, label);
    return painter.end();
}

}  // namespace arv
