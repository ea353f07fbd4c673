/*
 * Qt widgets for the personnel inputs: a pick-only combo box that reports user picks and focus
 * entry, and a line edit that drops key presses whose text breaks its KeyRule.
 */
#include "personnel/personnel_widgets.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace arv {

PickList::PickList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] { emit picked(); });
}

void PickList::fill(const QStringList& entries, int current)
{
    // The blocker keeps clear, addItems and setCurrentIndex from emitting, so only user activation
    // reaches picked. An index at or past count, which is any index on an empty list, selects
    // nothing.
    const QSignalBlocker block(this);
    clear();
    addItems(entries);
    setCurrentIndex(current < count() ? current : -1);
}

void PickList::keyPressEvent(QKeyEvent* event)
{
    // Characters never reach the list; keys without text (arrows, F4) do.
    if (event->key() == Qt::Key_Backspace || event->text().isEmpty()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Accepting the event without passing it on drops the key.
    event->accept();
}

void PickList::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // Coming back from its own popup or from another window is not entering.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) emit entered();
}

KeyFilteredEdit::KeyFilteredEdit(QWidget* parent) : QLineEdit(parent) {}

void KeyFilteredEdit::setRule(KeyRule rule)
{
    m_rule = rule;
    // Input methods would bypass the key rule.
    setAttribute(Qt::WA_InputMethodEnabled, rule == KeyRule::Any);
}

bool KeyFilteredEdit::accepts(KeyRule rule, const QString& text)
{
    // Every character must pass, and empty text passes. For Date, "2015-01" passes and "2015/01"
    // fails at '/'.
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        switch (rule) {
        case KeyRule::Any:
            break;
        case KeyRule::Date:
            if (!digit && c != QLatin1Char('-')) return false;
            break;
        case KeyRule::Number:
            if (!digit && c != QLatin1Char('.')) return false;
            break;
        case KeyRule::IdCard:
            if (!digit && c != QLatin1Char('.') && c != QLatin1Char('X') && c != QLatin1Char('x')) return false;
            break;
        }
    }
    return true;
}

void KeyFilteredEdit::keyPressEvent(QKeyEvent* event)
{
    // Editing keys and keys without text always go through; any other key is dropped by accepting
    // it unhandled.
    if (m_rule == KeyRule::Any || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
        event->text().isEmpty() ||
        accepts(m_rule, event->text())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

}  // namespace arv
