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
    m_entries.insert(id, {screen, std::move(open)});
    if (!screen) return;
    m_owned << screen;
    // A window that does not stay on top cannot come in front of those that
    // do: every screen stays on top, so the one opened last is in front.
    if (!screen->isVisible()) screen->setWindowFlag(Qt::WindowStaysOnTopHint);
}

void Screens::addAction(const QString& id, Opener run)
{
    Q_ASSERT(!m_entries.contains(id));
    if (!m_entries.contains(id)) m_order << id;
    m_entries.insert(id, {nullptr, std::move(run)});
}

Screen* Screens::screen(const QString& id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.cend() ? nullptr : it->screen.data();
}

bool Screens::open(const QString& id) const
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend() || !it->open) return false;
    it->open();
    return true;
}

void Screens::afterLogin() const
{
    // Each screen once, even when registered under two ids.
    QList<Screen*> done;
    for (const QString& id : m_order) {
        Screen* s = screen(id);
        if (!s || done.contains(s)) continue;
        done << s;
        s->afterLogin();
    }
}

void Screens::show(QWidget* screen) { showInFront(screen); }

}  // namespace arv
