#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QString>

namespace arv {

// A drop-down list the user can only pick from: typed keys are swallowed
// (Backspace passes), and it says when the user enters it so that the screen
// can refill it. Programmatic changes are silent; `picked` is the user's choice.
class PickList : public QComboBox {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);

    // Replaces the entries without signalling; selects `current` (-1: none).
    void fill(const QStringList& entries, int current);
    void empty() { fill({}, -1); }

signals:
    void entered();
    void picked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// Which keys a text input lets through.
enum class KeyRule {
    Any,          // every key
    Date,         // digits, '-'
    Number,       // digits, '.'
    IdCard,       // digits, '.', 'X', 'x'
};

// Applies a key rule to a line edit (Backspace and editing keys always pass).
class KeyFilteredEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyFilteredEdit(QWidget* parent = nullptr);
    void setRule(KeyRule rule);
    KeyRule rule() const { return m_rule; }
    static bool accepts(KeyRule rule, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyRule m_rule = KeyRule::Any;
};

}  // namespace arv
