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
        // Room for the title bar and the window frame.
        const QSize room = screen->availableGeometry().size() - QSize(8, 36);
        size = size.boundedTo(room);
    }
    window->setFixedSize(size);
}

}  // namespace arv
