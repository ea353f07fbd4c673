#include "widgets/prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace arv {

namespace {

// The window that asks owns the box (the active window when none is named or
// the asking one has just closed), and the box stays in front of every
// window, those kept on top included.
int showBox(QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
            QWidget* parent)
{
    QWidget* owner = parent ? parent->window() : nullptr;
    if (!owner || !owner->isVisible()) owner = QApplication::activeWindow();
    QMessageBox box(icon, title, text, buttons, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Once shown, the box takes the focus from whichever window had it.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    return box.exec();
}

}  // namespace

void DialogPrompter::inform(QWidget* parent, const QString& text, const QString& title)
{
    showBox(title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Information,
            title.isEmpty() ? QApplication::applicationName() : title, text, QMessageBox::Ok, parent);
}

void DialogPrompter::error(QWidget* parent, const QString& text)
{
    showBox(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
}

bool DialogPrompter::ask(QWidget* parent, const QString& title, const QString& text, bool yesNo)
{
    const auto buttons = yesNo ? (QMessageBox::Yes | QMessageBox::No) : (QMessageBox::Ok | QMessageBox::Cancel);
    const int answer = showBox(QMessageBox::Question, title, text, buttons, parent);
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

}  // namespace arv
