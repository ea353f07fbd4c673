#pragma once
#include <QSize>

class QLayout;
class QWidget;

namespace arv {

// Gives a fixed-size window its designed size, or the screen's free room where
// that is smaller: the content (laid out by `layout`) then scrolls instead of
// reaching past the screen.
void setFittedFixedSize(QWidget* window, QLayout* layout, const QSize& designed);

}  // namespace arv
