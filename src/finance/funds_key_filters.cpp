/*
 * Limits the funds inputs to key events and then filters the keys: eventFilter returning true
 * swallows a key, false lets it through.
 */
#include "finance/funds_key_filters.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace arv {

// The context menu, drag and drop and input methods would each put text in without a key event the
// filter sees.
void FundsKeyFilter::shutOffOtherInput(QLineEdit* edit)
{
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void FundsKeyFilter::installAmount(QLineEdit* edit)
{
    shutOffOtherInput(edit);
    edit->installEventFilter(new FundsKeyFilter(Mode::Amount, edit));
}

void FundsKeyFilter::installPickOnly(QComboBox* combo)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    shutOffOtherInput(combo->lineEdit());
    // One filter object, owned by the combo, watches both the combo and its line edit, since keys
    // can reach either.
    auto* filter = new FundsKeyFilter(Mode::PickOnly, combo);
    combo->installEventFilter(filter);
    combo->lineEdit()->installEventFilter(filter);
}

bool FundsKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    // Delete is swallowed as a key press in both modes, but its ShortcutOverride passes.
    case Qt::Key_Delete:
        return event->type() == QEvent::KeyPress;
    default:
        break;
    }
    // Shortcuts that change the text (paste, cut, undo) count as typing.
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo) ||
        key->matches(QKeySequence::Redo))
        return event->type() == QEvent::KeyPress;
    const QString text = key->text();
    if (text.isEmpty() || event->type() == QEvent::ShortcutOverride) return false;  // moves, no typing
    // Amount mode lets single digits and '.' through; every other key with text, and every typed
    // key in PickOnly mode, is swallowed.
    if (m_mode == Mode::Amount && text.size() == 1) {
        const QChar c = text.at(0);
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) return false;
    }
    return true;
}

}  // namespace arv
