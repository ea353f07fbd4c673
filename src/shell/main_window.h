#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPixmap>

#include "widgets/screen.h"

class QLabel;
class QMenu;
class QTimer;

namespace arv {

class Screens;

// The frame of arvimo: menus, the two-row toolbar, the background picture and
// the status bar. Entries open the screens registered in Screens; an entry
// is enabled only when its screen exists and the user's flags allow it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Tilwen种植业管理系统  v64"); }

    MainWindow(ScreenContext& context, Screens& screens, QWidget* parent = nullptr);

    // The action of a menu entry, of a toolbar button ("button.…") or of a
    // gated menu ("menu.…"), by id.
    QAction* action(const QString& id) const { return m_actions.value(id); }
    QMenu* menu(const QString& menuId) const { return m_menus.value(menuId); }
    // Whether an entry does anything in this build (its screen is registered).
    bool isAvailable(const QString& entryId) const;

    // Title, status bar and gating from the session just logged in.
    void applyLogin();
    void applyGating(const Permissions& permissions);
    // What follows the first showing: the reminder check, the background picture.
    void afterShown();

    void openEntry(const QString& id);
    // Shows the picture from bjtp.ini; any failure leaves the plain background.
    void loadBackground();
    // Shows a chosen picture and remembers it; the success message comes only
    // after the setting was written.
    bool setBackground(const QString& file);
    QPixmap background() const { return m_picture; }

signals:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void updateClock();
    void chooseBackground();
    void confirmExit();
    void showPicture(const QPixmap& picture);

    ScreenContext& m_context;
    Screens& m_screens;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QString> m_buttonTargets;  // button id → entry id
    QWidget* m_backgroundView = nullptr;
    QPixmap m_picture;
    QLabel* m_userPane = nullptr;
    QLabel* m_clockPane = nullptr;
    QLabel* m_accountSetPane = nullptr;
    QTimer* m_clock = nullptr;
};

}  // namespace arv
