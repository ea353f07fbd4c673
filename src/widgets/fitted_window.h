#pragma once
#include <QMargins>
#include <QPoint>
#include <QSize>

class QLayout;
class QWidget;

namespace arv {

// Gives a fixed-size window its designed size, or the screen's free room where
// that is smaller: the content (laid out by `layout`) then scrolls instead of
// reaching past the screen.
void setFittedFixedSize(QWidget* window, QLayout* layout, const QSize& designed);

// The room a window manager's frame takes around a window (title bar and
// borders): before the first showing the real frame is not known yet.
inline QMargins frameAllowance() { return {4, 32, 4, 4}; }

// Moves a top-level window, its frame at `frameTopLeft` where it can, so that
// the window and its frame lie inside the free room of its screen.
void placeInsideScreen(QWidget* window, QPoint frameTopLeft);

}  // namespace arv
