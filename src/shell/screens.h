#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "widgets/screen.h"

namespace arv {

// Every screen of the run, by the ids of screen_ids.h. A screen is built the
// first time it is opened or asked for (the login window shows without
// waiting for them); the main window enables an entry only when its id is
// registered here.
class Screens {
public:
    using Opener = std::function<void()>;
    using Build = std::function<Screen*()>;
    using ScreenOpener = std::function<void(Screen*)>;

    Screens() = default;
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // A screen opened by showing it (raised when already open). Screens
    // without a parent are deleted with the registry. Every screen stays on
    // top of the main window and opens in front of the other screens.
    void add(const QString& id, Screen* screen);
    // A screen with its own way of opening (presets before showing, running
    // a check again while it is open); `open` usually ends with show(screen).
    void add(const QString& id, Screen* screen, Opener open);
    // A screen built by `build` when first wanted; `open` (default: showing
    // it) gets the built screen. A screen built after the login gets the
    // login's presets (afterLogin) before anything else.
    void add(const QString& id, Build build, ScreenOpener open = {});
    // An entry that is an action rather than a window (backup, restore).
    void addAction(const QString& id, Opener run);

    bool contains(const QString& id) const { return m_entries.contains(id); }
    // The screen, built now when it was not yet.
    Screen* screen(const QString& id);
    template <class S>
    S* get(const QString& id) { return dynamic_cast<S*>(screen(id)); }
    // The screen only when it is already built (a screen not built yet has
    // nothing to refresh).
    template <class S>
    S* built(const QString& id) const
    {
        const auto it = m_entries.constFind(id);
        return it == m_entries.cend() ? nullptr : dynamic_cast<S*>(it->screen.data());
    }
    QStringList ids() const { return m_order; }
    // Opens the entry; false when nothing is registered under the id.
    bool open(const QString& id);
    // Presets that depend on the logged-in user, on every built screen and
    // on those built later.
    void afterLogin();

    // Shows a screen non-modally and brings it to the front.
    static void show(QWidget* screen);

private:
    struct Entry {
        QPointer<Screen> screen;
        Opener open;
        Build build;
        ScreenOpener openBuilt;
    };
    void own(Screen* screen);
    QHash<QString, Entry> m_entries;
    QStringList m_order;
    QList<QPointer<Screen>> m_owned;
    bool m_loggedIn = false;
};

}  // namespace arv
