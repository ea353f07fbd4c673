#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "recording_prompter.h"
#include "test_db.h"
#include "widgets/list_grid.h"
#include "widgets/screen.h"

namespace arv::test {

// Saves a picture of the widget into $ARV_SCREENSHOT_DIR, when set, for
// looking at the layout.
inline void saveShot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w.grab();  // paints once, so the grids widen to their texts
    QTest::qWait(50);
    w.grab().save(dir + QLatin1Char('/') + name);
    // Time for a screenshot of the whole virtual screen.
    QTest::qWait(qEnvironmentVariableIntValue("ARV_SCREENSHOT_HOLD_MS"));
}

// Clicks a row of a grid as a user does (only a click or a key chooses a row).
inline void chooseRow(ListGrid* grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Types the text key by key into the widget, as a keyboard or an input method
// delivers it (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// A screen of type S on a fresh account set, with the seeded administrator's
// session and a recording prompter. Make one per test function (in init()).
template <class S>
class ScreenFixture {
public:
    ScreenFixture() : m_session(m_set.session()), m_context{&m_session, &m_prompter}
    {
        m_screen = std::make_unique<S>(m_context);
    }
    ~ScreenFixture() { m_screen.reset(); }

    S& screen() { return *m_screen; }
    TestAccountSet& set() { return m_set; }
    Db& db() { return m_set.db(); }
    Session& session() { return m_session; }
    RecordingPrompter& prompter() { return m_prompter; }
    ScreenContext& context() { return m_context; }

    // A child widget by object name (nullptr when there is none).
    template <class T>
    T* child(const char* name) { return m_screen->template findChild<T*>(QLatin1String(name)); }
    // Clicks the named button; false when there is no such button.
    bool click(const char* name)
    {
        auto* b = child<QPushButton>(name);
        if (!b) return false;
        b->click();
        return true;
    }

private:
    TestAccountSet m_set;
    Session m_session;
    RecordingPrompter m_prompter;
    ScreenContext m_context;
    std::unique_ptr<S> m_screen;
};

}  // namespace arv::test
