#pragma once
#include "widgets/screen.h"

class QTextEdit;

namespace arv {

// 最新提醒: the reminders due today. Each run of the check shows the window
// and replaces its text.
class ReminderWindow : public Screen {
    Q_OBJECT
public:
    explicit ReminderWindow(ScreenContext& context, QWidget* parent = nullptr);

    // The reminder check: fills the text and shows the window; nothing changes when the check fails.
    void runCheck();
    QString text() const;

private:
    QTextEdit* m_text;
};

}  // namespace arv
