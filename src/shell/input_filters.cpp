/*
 * Provides event filters attached to widgets as their children. FocusWatcher turns focus changes
 * the user caused into entered and left signals. PickOnlyFilter makes a combo box refuse typed
 * input, so values can only come from its list. Both let every event they do not consume pass on
 * to the watched object.
 */
#include "shell/input_filters.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace arv {

// Parented to the watched object, so the filter is deleted together with it.
FocusWatcher::FocusWatcher(QObject* watched) : QObject(watched) { watched->installEventFilter(this); }

bool FocusWatcher::isUserReason(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    // All other reasons fall here and are ignored, among them window activation, pop-ups and
    // menu-bar focus.
    default:
        return false;
    }
}

bool FocusWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto* fe = static_cast<QFocusEvent*>(event);
        if (isUserReason(fe->reason())) {
            if (event->type() == QEvent::FocusIn)
                emit entered();
            else
                emit left();
        }
    }
    return QObject::eventFilter(watched, event);
}

PickOnlyFilter::PickOnlyFilter(QComboBox* box, bool allowBackspace) : QObject(box), m_allowBackspace(allowBackspace)
{
    box->installEventFilter(this);
    if (QLineEdit* edit = box->lineEdit()) {
        // No way around the key filter by pasting or dropping text.
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(false);
    }
}

bool PickOnlyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Input-method composition is swallowed, so text cannot arrive except through key presses.
    if (event->type() == QEvent::InputMethod) return true;
    if (event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // Backspace passes only when it is allowed; it is never counted as typing.
        if (ke->key() == Qt::Key_Backspace) return !m_allowBackspace;
        // Keys such as the arrows, Enter and Tab bring no printable text and still pass, so the
        // list can be navigated and left.
        const bool types = !ke->text().isEmpty() && ke->text().at(0).isPrint();
        const bool edits = ke->key() == Qt::Key_Delete || ke->matches(QKeySequence::Paste)
                           || ke->matches(QKeySequence::Cut) || ke->matches(QKeySequence::Undo)
                           || ke->matches(QKeySequence::Redo);
        if (types || edits) return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace arv
