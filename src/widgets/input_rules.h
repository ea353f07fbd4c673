#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QString>

class QMimeData;

namespace arv {

// Which characters a text input takes, however they arrive.
enum class KeyRule {
    Any,       // every character
    Digits,    // 0 to 9
    Number,    // 0 to 9 and '.'
    Date,      // 0 to 9 and '-'
    IdCard,    // 0 to 9, '.', 'X' and 'x'
    Phone,     // 0 to 9 and '-' (telephone, fax and account numbers)
    PickOnly,  // nothing; only Backspace changes the text
};

// A line edit under a key rule. Typing, pasting (keys, context menu, middle
// click), dropping and input methods all follow the rule: text is taken only
// when every character fits (blanks around pasted or dropped text are dropped
// first) and it fits the input limit; otherwise none of it goes in.
// Copying out and selecting all always work; under a limiting rule Backspace,
// Delete, cut and undo still work, except under PickOnly, where only Backspace
// does. Input methods are off under every rule but Any.
class KeyFilteredEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyFilteredEdit(QWidget* parent = nullptr);
    explicit KeyFilteredEdit(KeyRule rule, QWidget* parent = nullptr);

    void setRule(KeyRule rule);
    KeyRule rule() const { return m_rule; }
    // How long the user can make the text: the rule's own length (Number 15:
    // 12 integer digits, the point and 2 decimals; Date 10; IdCard 18) or the
    // field's maximum length, whichever is shorter. Text the program sets is
    // never cut.
    int inputLimit() const;

    // Whether every character of the text fits the rule.
    static bool accepts(KeyRule rule, const QString& text);
    static int maxLengthOf(KeyRule rule);

    // Inserts text from outside (clipboard, drop) if the rule takes it whole.
    bool insertChecked(const QString& piece);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool takes(const QString& piece) const;
    bool dropTaken(const QMimeData* mime) const;

    KeyRule m_rule = KeyRule::Any;
};

// A drop-down list the user can only pick from. Typed characters never
// reach it. With setBackspaceEdits the box shows a text of its own that only
// Backspace changes (a PickOnly line edit). It says when the user moves focus
// into or out of it (not when a popup or another window comes and goes), so a
// screen can refill it; `picked` is the user's choice, programmatic changes
// through fill() are silent.
class PickList : public QComboBox {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);

    void setBackspaceEdits(bool on);
    // Replaces the entries without signalling; selects `current` (-1: none).
    void fill(const QStringList& entries, int current);
    void empty() { fill({}, -1); }

    // Focus moved by the user: Tab, Backtab, mouse, shortcut or the program.
    static bool isUserReason(Qt::FocusReason reason);

signals:
    void entered();
    void left();
    void picked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace arv
