#pragma once
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace arv {

// The product's traceability label: a 289 × 289 picture holding the QR
// symbol of the label text (version 10, level L, byte mode, 1 pixel per
// module with the 4-module quiet zone, stretched without smoothing so the
// modules stay sharp). White when the text does not fit the symbol.
inline constexpr int kLabelSize = 289;
// Where the label goes on the printed page, in device pixels.
inline const QRect kLabelPrintRect{QPoint(10, 10), QPoint(1200, 1200)};

// The label picture of a text; an empty text gives a white label.
QImage labelPicture(const QString& text);
// A white label (before any sale was chosen).
QImage blankLabel();
// Prints the label on one page of the device (a printer or a PDF writer).
bool printLabel(QPagedPaintDevice& device, const QImage& label);

}  // namespace arv
