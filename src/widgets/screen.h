#pragma once
#include <QWidget>
#include <functional>

#include "data/session.h"
#include "widgets/prompter.h"

namespace arv {

class Db;
class ListGrid;

// What every screen is built with: the session of the run (filled at login)
// and the prompter for its message boxes.
struct ScreenContext {
    ScreenContext() = default;
    ScreenContext(Session* s, Prompter* p, QString dir = {}) : session(s), prompter(p), programDir(std::move(dir)) {}

    Session* session = nullptr;
    Prompter* prompter = nullptr;
    QString programDir;  // folder of the running program
    // Lets go of the main connection (before a restore of the current account set).
    std::function<void()> releaseMainConnection;
    // Ends the program and starts it again (after a restore).
    std::function<void()> endProgram;
};

// Shows a window non-modally (restored when minimised) and brings it to the front.
void showInFront(QWidget* window);

// Base of every business screen: exists once, shown non-modally, hidden on
// close, queries when shown (never in its constructor).
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(ScreenContext& context, QWidget* parent = nullptr);

    Session& session() const { return *m_context.session; }
    Prompter& prompter() const { return *m_context.prompter; }
    ScreenContext& context() const { return m_context; }

    // Runs one user action through runAction() on the session's connection;
    // returns whether the action went through.
    bool run(const std::function<void()>& action);
    // Runs an action and shows a success text only after it went through.
    bool run(const std::function<void()>& action, const QString& successText);

    // Whether the user chose a row in `grid` (a refresh never chooses one);
    // without one says `selectText` ("请选择…") and returns false.
    bool requireRow(const ListGrid* grid, const QString& selectText);

    // Called once for every screen after a successful login (presets that
    // depend on the user's permissions).
    virtual void afterLogin() {}

protected:
    // Each showing (not a restore from the task bar) places the screen
    // centred on the main window and inside the screen's free room (the default).
    void setOpensCentred(bool centred) { m_opensCentred = centred; }
    // A window of fixed size with a title and a close button, above the main
    // window and opening centred on it.
    void useFixedWindowStyle();
    // Called each time the screen is shown; screens load their lists here.
    virtual void refresh() {}
    // Called when the shown screen is brought to the front (window activation):
    // a screen whose data may have changed meanwhile shows the current data.
    virtual void activated() {}
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void centreOnMainWindow();

    ScreenContext& m_context;
    bool m_opensCentred = true;
};

// The action runner, for screens and for windows that are not screens (login,
// tools). A refusal shows its text in a plain box; any other failure shows the
// error box (never empty) and is written to the error log with `actionName`.
// Database errors lead with "数据库操作失败：". With `db`, a lost connection is
// handled by Db::runAction: opened again, the action rerun once when nothing of
// it can have been kept; otherwise its message is shown.
bool runAction(Prompter& prompter, QWidget* parent, const std::function<void()>& action, Db* db = nullptr,
               const QString& actionName = {});

// The texts the runner shows.
QString databaseFailedText(const QString& detail);
QString internalErrorText(const QString& detail);

}  // namespace arv
