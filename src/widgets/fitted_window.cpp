/*
 * Keeps fixed-size top-level windows inside their screen's free room. setFittedFixedSize wraps the
 * layout in a scroll area and shrinks the fixed size to the room, and placeInsideScreen clamps
 * where the window goes. Both subtract frameAllowance, because before the first showing the real
 * frame is not known.
 */
#include "widgets/fitted_window.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace arv {

void setFittedFixedSize(QWidget* window, QLayout* layout, const QSize& designed)
{
    auto* content = new QWidget;
    content->setLayout(layout);
    // The content keeps its designed size as a minimum, so a smaller window scrolls it instead of
    // squeezing it.
    content->setMinimumSize(designed);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fittedScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    QSize size = designed;
    if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QMargins frame = frameAllowance();
        const QSize room = screen->availableGeometry().size() -
                           QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        // Example: designed 640×730 with 1366×720 free: the room is 1358×684 after the 8 and 36
        // pixel allowance, so the window becomes 640×684.
        size = size.boundedTo(room);
    }
    window->setFixedSize(size);
}

void placeInsideScreen(QWidget* window, QPoint frameTopLeft)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without any screen the window simply goes where it was asked.
    if (!screen) return window->move(frameTopLeft);
    const QRect room = screen->availableGeometry();
    // The larger of the known frame and the allowance, side by side.
    QMargins frame = frameAllowance();
    if (window->isVisible()) {
        const QRect outer = window->frameGeometry(), inner = window->geometry();
        frame.setLeft(qMax(frame.left(), inner.left() - outer.left()));
        frame.setTop(qMax(frame.top(), inner.top() - outer.top()));
        frame.setRight(qMax(frame.right(), outer.right() - inner.right()));
        frame.setBottom(qMax(frame.bottom(), outer.bottom() - inner.bottom()));
    }
    const QSize outer = window->size().grownBy(frame);
    // A window larger than the room keeps its top-left corner (and title bar) in view.
    const int x = qMax(room.left(), qMin(frameTopLeft.x(), room.left() + room.width() - outer.width()));
    const int y = qMax(room.top(), qMin(frameTopLeft.y(), room.top() + room.height() - outer.height()));
    window->move(x, y);
}

}  // namespace arv
