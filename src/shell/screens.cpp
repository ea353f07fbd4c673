#include "shell/screens.h"

namespace arv {

Screens::~Screens()
{
    for (const QPointer<Screen>& s : m_owned)
        if (s && !s->parent()) delete s.data();
}

void Screens::add(const QString& id, Screen* screen)
{
    add(id, screen, [screen] { show(screen); });
}

void Screens::add(const QString& id, Screen* screen, Opener open)
{
    Q_ASSERT(!m_entries.contains(id));
    if (!m_entries.contains(id)) m_order << id;
    m_entries.insert(id, {screen, std::move(open), {}, {}});
    if (screen) own(screen);
}

void Screens::add(const QString& id, Build build, ScreenOpener open)
{
    Q_ASSERT(!m_entries.contains(id));
    if (!m_entries.contains(id)) m_order << id;
    m_entries.insert(id, {nullptr, {}, std::move(build), std::move(open)});
}

void Screens::addAction(const QString& id, Opener run)
{
    Q_ASSERT(!m_entries.contains(id));
    if (!m_entries.contains(id)) m_order << id;
    m_entries.insert(id, {nullptr, std::move(run), {}, {}});
}

void Screens::own(Screen* screen)
{
    m_owned << screen;
    // A window that does not stay on top cannot come in front of those that
    // do: every screen stays on top, so the one opened last is in front.
    if (!screen->isVisible()) screen->setWindowFlag(Qt::WindowStaysOnTopHint);
}

Screen* Screens::screen(const QString& id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) return nullptr;
    if (!it->screen && it->build) {
        const Build build = it->build;
        Screen* made = build();
        // The entry is looked up again: building may have built other screens.
        m_entries[id].screen = made;
        own(made);
        if (m_loggedIn) made->afterLogin();
    }
    return m_entries.value(id).screen.data();
}

bool Screens::open(const QString& id)
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend()) return false;
    if (it->open) {
        const Opener run = it->open;
        run();
        return true;
    }
    if (!it->build) return false;
    const ScreenOpener openBuilt = it->openBuilt;
    Screen* s = screen(id);
    if (!s) return false;
    openBuilt ? openBuilt(s) : show(s);
    return true;
}

void Screens::afterLogin()
{
    m_loggedIn = true;
    // Each built screen once, even when registered under two ids.
    QList<Screen*> done;
    for (const QString& id : m_order) {
        Screen* s = m_entries.value(id).screen.data();
        if (!s || done.contains(s)) continue;
        done << s;
        s->afterLogin();
    }
}

void Screens::show(QWidget* screen) { showInFront(screen); }

}  // namespace arv
