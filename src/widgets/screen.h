#pragma once
#include <QWidget>
#include <functional>

#include "data/session.h"
#include "widgets/prompter.h"

namespace arv {

// What every screen is built with: the session of the run (filled at login)
// and the prompter for its message boxes.
struct ScreenContext {
    Session* session = nullptr;
    Prompter* prompter = nullptr;
    QString programDir;  // folder of the running program
};

// Base of every business screen: exists once, shown non-modally, hidden on
// close, queries when shown (never in its constructor).
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(ScreenContext& context, QWidget* parent = nullptr);

    Session& session() const { return *m_context.session; }
    Prompter& prompter() const { return *m_context.prompter; }
    ScreenContext& context() const { return m_context; }

    // Runs one user action: a refusal shows its text in a plain box, a database
    // error in the error box; returns whether the action went through.
    bool run(const std::function<void()>& action);
    // Runs an action and shows a success text only after it went through.
    bool run(const std::function<void()>& action, const QString& successText);

    // Called once for every screen after a successful login (presets that
    // depend on the user's permissions).
    virtual void afterLogin() {}

protected:
    // Called each time the screen is shown; screens load their lists here.
    virtual void refresh() {}
    // Called when the shown screen is brought to the front (window activation):
    // a screen whose data may have changed meanwhile shows the current data.
    virtual void activated() {}
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ScreenContext& m_context;
};

// The same action runner for windows that are not screens (login, tools).
bool runAction(Prompter& prompter, QWidget* parent, const std::function<void()>& action);

}  // namespace arv
