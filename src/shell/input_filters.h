#pragma once
#include <QObject>

class QComboBox;

namespace arv {

// Reports focus entering and leaving a widget, but only when the user moved
// it (Tab, Backtab, mouse, shortcut, or a program's setFocus). Window
// activation and pop-ups are ignored: re-activating a window after a message
// box or opening a drop-down list must not reload or reconnect anything.
class FocusWatcher : public QObject {
    Q_OBJECT
public:
    explicit FocusWatcher(QObject* watched);
    static bool isUserReason(Qt::FocusReason reason);

signals:
    void entered();
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A drop-down list the user can only pick from: every typed character is
// discarded; with allowBackspace, Backspace still deletes in an editable box.
class PickOnlyFilter : public QObject {
    Q_OBJECT
public:
    PickOnlyFilter(QComboBox* box, bool allowBackspace);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_allowBackspace;
};

}  // namespace arv
