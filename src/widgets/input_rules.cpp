/*
 * KeyFilteredEdit is a line edit that lets in only the text its KeyRule allows. Typed keys, input
 * method commits, pastes by key, middle click or context menu, and drops all go through the same
 * accepts and inputLimit test before QLineEdit sees them. KeyRule::Any passes everything to
 * QLineEdit unchanged. PickOnly refuses typed characters and the keys in removes, but plain
 * Backspace still reaches QLineEdit. PickList is a combo box that ignores typing, optionally
 * editable through a PickOnly edit, and emits picked, entered and left.
 */
#include "widgets/input_rules.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <algorithm>

namespace arv {

namespace {

// Keys that change the text without typing a character.
bool removes(const QKeyEvent* e)
{
    for (QKeySequence::StandardKey k :
         {QKeySequence::Delete, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteEndOfLine, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteCompleteLine})
        if (e->matches(k)) return true;
    // Plain Delete counts as well, whatever standard sequences match it.
    return e->key() == Qt::Key_Delete;
}

// A key that puts a character in; with Ctrl it is a shortcut, whatever text it carries.
bool types(const QKeyEvent* e)
{
    const QString t = e->text();
    // Only the first character is checked; with Ctrl or Meta held the key is a shortcut, not
    // typing.
    return !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

}  // namespace

KeyFilteredEdit::KeyFilteredEdit(QWidget* parent) : QLineEdit(parent) {}

KeyFilteredEdit::KeyFilteredEdit(KeyRule rule, QWidget* parent) : QLineEdit(parent) { setRule(rule); }

int KeyFilteredEdit::maxLengthOf(KeyRule rule)
{
    switch (rule) {
    case KeyRule::Number:
        return 15;
    case KeyRule::Date:
        return 10;
    case KeyRule::IdCard:
        return 18;
    default:
        // 0: the rule has no length limit of its own.
        return 0;
    }
}

void KeyFilteredEdit::setRule(KeyRule rule)
{
    m_rule = rule;
    // An input method composes text the key rule never sees.
    setAttribute(Qt::WA_InputMethodEnabled, rule == KeyRule::Any);
}

int KeyFilteredEdit::inputLimit() const
{
    // Not QLineEdit's maximum length: that would also cut a longer value the screen shows.
    const int own = maxLengthOf(m_rule);
    // Example: Number with QLineEdit's default maximum of 32767 gives 15; after setMaxLength(8) it
    // gives 8.
    return own > 0 ? std::min(own, maxLength()) : maxLength();
}

bool KeyFilteredEdit::accepts(KeyRule rule, const QString& text)
{
    // Empty text is accepted under every rule, PickOnly included, since the loop never runs.
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        switch (rule) {
        case KeyRule::Any:
            break;
        case KeyRule::Digits:
            if (!digit) return false;
            break;
        case KeyRule::Number:
            if (!digit && c != QLatin1Char('.')) return false;
            break;
        case KeyRule::Date:
        case KeyRule::Phone:
            if (!digit && c != QLatin1Char('-')) return false;
            break;
        case KeyRule::IdCard:
            if (!digit && c != QLatin1Char('.') && c != QLatin1Char('X') && c != QLatin1Char('x')) return false;
            break;
        case KeyRule::PickOnly:
            // PickOnly refuses any character at all.
            return false;
        }
    }
    return true;
}

bool KeyFilteredEdit::takes(const QString& piece) const
{
    // Over-long text would be cut short silently: a pasted 1000000 must not become 100000.
    return !isReadOnly() && accepts(m_rule, piece) &&
           piece.size() + text().size() - selectedText().size() <= inputLimit();
}

bool KeyFilteredEdit::insertChecked(const QString& piece)
{
    // Every rule but Any drops the blanks around the text first: a copied " 123 " goes in as
    // "123".
    const QString t = m_rule == KeyRule::Any ? piece : piece.trimmed();
    if (t.isEmpty() || !takes(t)) return false;
    insert(t);
    return true;
}

void KeyFilteredEdit::keyPressEvent(QKeyEvent* event)
{
    // Copy and Select All change nothing and go through unchecked.
    if (m_rule == KeyRule::Any || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // The event is accepted even when the paste is refused, so QLineEdit never pastes
        // unchecked text.
        insertChecked(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        event->accept();
        return;
    }
    // PickOnly refuses typing and the keys in removes; other rules refuse a typed character only
    // when takes rejects it. Keys that type nothing, such as arrows, always go through.
    const bool refused = m_rule == KeyRule::PickOnly ? types(event) || removes(event)
                                                     : types(event) && !takes(event->text());
    if (refused) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void KeyFilteredEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const bool changes = !event->commitString().isEmpty() || !event->preeditString().isEmpty() ||
                         event->replacementLength() != 0;
    // An event that changes nothing passes; otherwise only a plain commit, with no preedit and no
    // replacement, that takes accepts goes through.
    if (m_rule == KeyRule::Any || !changes ||
        (event->preeditString().isEmpty() && event->replacementLength() == 0 && takes(event->commitString()))) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    event->accept();
}

void KeyFilteredEdit::mouseReleaseEvent(QMouseEvent* event)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_rule != KeyRule::Any && event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // The selection paste of X11, under the same rule as every other paste.
        if (rect().contains(event->position().toPoint())) {
            // Deselecting first makes the insert land at the cursor, and takes then counts the
            // whole current text.
            deselect();
            insertChecked(clipboard->text(QClipboard::Selection));
        }
        // Accepted even outside the field, so QLineEdit's own unchecked selection paste never
        // runs.
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void KeyFilteredEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_rule == KeyRule::Any) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QMenu* menu = createStandardContextMenu();
    // Freed once it closes; popup does not wait for a choice.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Trimmed the same way insertChecked trims, so the enabled state matches what a paste would
    // do.
    const QString clip = QGuiApplication::clipboard()->text(QClipboard::Clipboard).trimmed();
    // The standard actions carry no names; their captions (with the shortcut after a tab) tell them apart.
    const auto is = [](const QAction* action, const char* caption) {
        return action->text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", caption);
    };
    for (QAction* action : menu->actions()) {
        if (is(action, "&Paste")) {
            // Cuts QLineEdit's own paste connection, so only the checked insert runs.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { insertChecked(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
            action->setEnabled(!clip.isEmpty() && takes(clip));
        } else if (m_rule == KeyRule::PickOnly && (is(action, "Cu&t") || is(action, "Delete") ||
                                                   is(action, "&Undo") || is(action, "&Redo"))) {
            // PickOnly also loses the menu entries that remove or restore text.
            action->setEnabled(false);
        }
    }
    menu->popup(event->globalPos());
    event->accept();
}

bool KeyFilteredEdit::dropTaken(const QMimeData* mime) const
{
    if (m_rule == KeyRule::Any) return true;
    if (!mime || !mime->hasText()) return false;
    const QString t = mime->text().trimmed();
    // A drop inserts at the cursor; it replaces nothing.
    return !t.isEmpty() && !isReadOnly() && accepts(m_rule, t) && t.size() + text().size() <= inputLimit();
}

void KeyFilteredEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!dropTaken(event->mimeData())) {
        event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void KeyFilteredEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!dropTaken(event->mimeData())) {
        event->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(event);
}

void KeyFilteredEdit::dropEvent(QDropEvent* event)
{
    if (m_rule == KeyRule::Any) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (!dropTaken(event->mimeData())) {
        event->ignore();
        return;
    }
    // The same text a paste would put in: blanks around it removed.
    QMimeData trimmed;
    trimmed.setText(event->mimeData()->text().trimmed());
    // A copy of the event carrying the trimmed text; its outcome is copied back so the drag source
    // sees the real result.
    QDropEvent inner(event->position(), event->possibleActions(), &trimmed, event->buttons(), event->modifiers());
    inner.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&inner);
    event->setDropAction(inner.dropAction());
    event->setAccepted(inner.isAccepted());
}

PickList::PickList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Typing through an input method never reaches a closed list.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // activated fires on the user's choice only, not when code sets the index.
    connect(this, &QComboBox::activated, this, [this] { emit picked(); });
}

void PickList::setBackspaceEdits(bool on)
{
    if (on) {
        setEditable(true);
        // The PickOnly edit lets Backspace edit while refusing typing; NoInsert keeps edited text
        // out of the entries, and no completer is used.
        setLineEdit(new KeyFilteredEdit(KeyRule::PickOnly, this));
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
    } else {
        setEditable(false);
    }
    // The input method stays off whichever branch ran.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void PickList::fill(const QStringList& entries, int current)
{
    // No index-change signals while the entries are replaced.
    const QSignalBlocker block(this);
    clear();
    addItems(entries);
    // A current past the end leaves nothing chosen: fill({"a", "b"}, 5) gives index -1.
    setCurrentIndex(current < count() ? current : -1);
}

bool PickList::isUserReason(Qt::FocusReason reason)
{
    // Reasons such as PopupFocusReason and ActiveWindowFocusReason count as not entered by the
    // user.
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

void PickList::keyPressEvent(QKeyEvent* event)
{
    // A closed list would jump to the entry starting with a typed letter; an
    // editable one hands keys to its PickOnly line edit.
    if (!isEditable() && types(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// Input method text is dropped without a trace.
void PickList::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }

void PickList::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // Coming back from its own popup or from another window is not entering.
    if (isUserReason(event->reason())) emit entered();
}

void PickList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (isUserReason(event->reason())) emit left();
}

}  // namespace arv
