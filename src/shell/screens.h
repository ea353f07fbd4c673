#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "widgets/screen.h"

namespace arv {

// Every screen of the run, by the ids of screen_ids.h. Built once at start;
// the main window enables an entry only when its id is registered here.
class Screens {
public:
    using Opener = std::function<void()>;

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
    // An entry that is an action rather than a window (backup, restore).
    void addAction(const QString& id, Opener run);

    bool contains(const QString& id) const { return m_entries.contains(id); }
    Screen* screen(const QString& id) const;
    QStringList ids() const { return m_order; }
    // Opens the entry; false when nothing is registered under the id.
    bool open(const QString& id) const;
    // Presets that depend on the logged-in user, on every screen.
    void afterLogin() const;

    // Shows a screen non-modally and brings it to the front.
    static void show(QWidget* screen);

private:
    struct Entry {
        QPointer<Screen> screen;
        Opener open;
    };
    QHash<QString, Entry> m_entries;
    QStringList m_order;
    QList<QPointer<Screen>> m_owned;
};

}  // namespace arv
