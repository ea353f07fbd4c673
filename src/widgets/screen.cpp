#include "widgets/screen.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "data/errors.h"

namespace arv {

Screen::Screen(ScreenContext& context, QWidget* parent) : QWidget(parent, Qt::Window), m_context(context) {}

bool runAction(Prompter& prompter, QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const Refused& r) {
        prompter.inform(parent, r.message(), r.title());
    } catch (const DbError& e) {
        prompter.error(parent, e.message());
    }
    return false;
}

bool Screen::run(const std::function<void()>& action) { return runAction(prompter(), this, action); }

bool Screen::run(const std::function<void()>& action, const QString& successText)
{
    if (!run(action)) return false;
    prompter().inform(this, successText);
    return true;
}

void Screen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous()) run([this] { refresh(); });
}

void Screen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow()) run([this] { activated(); });
}

void Screen::closeEvent(QCloseEvent* event)
{
    event->accept();
    hide();
}

}  // namespace arv
