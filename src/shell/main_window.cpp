/*
 * Builds the main window from the shared menu and toolbar tables and keeps every action in
 * m_actions by id. Each trigger goes through openEntry, either to a screen or to one of three
 * built-in actions: calculator, background or exit. All actions start disabled. applyLogin fills
 * the status bar and enables each action whose gating value is true and whose target is built.
 * afterShown opens the reminders screen if it exists and loads the remembered background. Closing
 * the window always goes through the exit question.
 */
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "shell/background_setting.h"
#include "shell/desktop_tools.h"
#include "shell/gating.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"

namespace arv {

namespace {
// The stretched background picture; a soft gradient while there is none.
class BackgroundView : public QWidget {
public:
    explicit BackgroundView(QWidget* parent) : QWidget(parent) {}
    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!m_picture.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The picture is stretched over the whole widget, ignoring its aspect ratio.
            p.drawPixmap(rect(), m_picture);
            return;
        }
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(226, 240, 214));
        g.setColorAt(1, QColor(250, 246, 214));
        p.fillRect(rect(), g);
    }

private:
    QPixmap m_picture;
};

bool isBuiltIn(const QString& id)
{
    // These three ids are handled by the window itself and need no screen.
    return id == action_id::calculator || id == action_id::background || id == action_id::exit;
}
}  // namespace

MainWindow::MainWindow(ScreenContext& context, Screens& screens, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_screens(screens)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(title());
    // The close button and Alt+F4 ask before leaving, as 退出 does.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1024, 700);
    // The toolbars cannot be hidden from a context menu.
    setContextMenuPolicy(Qt::NoContextMenu);

    auto* view = new BackgroundView(this);
    view->setObjectName(QStringLiteral("background"));
    view->setToolTip(QStringLiteral("本系统推荐在1024*768以上分辨率下使用！"));
    m_backgroundView = view;
    setCentralWidget(view);

    buildMenus();
    buildToolbar();
    buildStatusBar();
    // Nothing is usable before the login has decided.
    for (QAction* a : std::as_const(m_actions)) a->setEnabled(false);
}

void MainWindow::buildMenus()
{
    QHash<QString, QMenu*> menus;  // by caption path
    for (const MenuEntry& e : menuEntries()) {
        auto* act = new QAction(e.caption, this);
        act->setObjectName(e.id);
        // PortableText reads the table's shortcut text the same way on every platform.
        if (!e.shortcut.isEmpty()) act->setShortcut(QKeySequence(e.shortcut, QKeySequence::PortableText));
        // The id is copied so the lambda keeps its own value after this loop step ends.
        const QString id = e.id;
        connect(act, &QAction::triggered, this, [this, id] { openEntry(id); });
        m_actions.insert(e.id, act);

        // An entry without a menu becomes a top-level action on the menu bar.
        if (e.menu.isEmpty()) {
            menuBar()->addAction(act);
            continue;
        }
        // Menus are created on first use and found again by caption path, so menus appear in the
        // order the table first names them; a submenu's key is menu/submenu, for example
        // 人事类基础信息/客户管理.
        QMenu* menu = menus.value(e.menu);
        if (!menu) {
            menu = menuBar()->addMenu(e.menu);
            menus.insert(e.menu, menu);
        }
        if (!e.submenu.isEmpty()) {
            const QString path = e.menu + QLatin1Char('/') + e.submenu;
            QMenu* sub = menus.value(path);
            if (!sub) {
                sub = menu->addMenu(e.submenu);
                menus.insert(path, sub);
            }
            menu = sub;
        }
        menu->addAction(act);
    }
    // Registers a built menu under a gating id, so disabling its menu action switches off the
    // whole menu; the path must be one created by the loop above.
    auto gated = [this, &menus](const QString& menuId, const QString& path) {
        QMenu* m = menus.value(path);
        m->setObjectName(menuId);
        m->menuAction()->setObjectName(menuId);
        m_menus.insert(menuId, m);
        m_actions.insert(menuId, m->menuAction());
    };
    gated(menu_id::customerMenu, QStringLiteral("人事类基础信息/客户管理"));
    gated(menu_id::dataMenu, QStringLiteral("数据管理"));
}

void MainWindow::buildToolbar()
{
    // Two rows are stacked by the toolbar break below; each button names its row.
    QToolBar* rows[2] = {new QToolBar(QStringLiteral("工具栏"), this), new QToolBar(QStringLiteral("工具栏二"), this)};
    for (int i = 0; i < 2; ++i) {
        rows[i]->setObjectName(i == 0 ? QStringLiteral("toolbarFirstRow") : QStringLiteral("toolbarSecondRow"));
        rows[i]->setMovable(false);
        rows[i]->setFloatable(false);
        rows[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
        rows[i]->setContextMenuPolicy(Qt::PreventContextMenu);
        rows[i]->layout()->setSpacing(0);
        rows[i]->layout()->setContentsMargins(0, 0, 0, 0);
    }
    addToolBar(Qt::TopToolBarArea, rows[0]);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, rows[1]);
    for (const ToolbarButton& b : toolbarButtons()) {
        auto* act = new QAction(b.caption, this);
        act->setObjectName(b.id);
        const QString target = b.opens;
        connect(act, &QAction::triggered, this, [this, target] { openEntry(target); });
        // b.row indexes rows, so it must be 0 or 1.
        rows[b.row]->addAction(act);
        // Narrow buttons: the sixteen captions of the first row fit a 1024-pixel screen.
        if (QWidget* button = rows[b.row]->widgetForAction(act))
            button->setMaximumWidth(button->fontMetrics().horizontalAdvance(b.caption) + 8);
        m_actions.insert(b.id, act);
        // Records which entry a button opens, so gating can check that the target is built.
        m_buttonTargets.insert(b.id, b.opens);
    }
}

void MainWindow::buildStatusBar()
{
    m_userPane = new QLabel(QStringLiteral("当前用户："), this);
    m_userPane->setObjectName(QStringLiteral("userPane"));
    m_clockPane = new QLabel(this);
    m_clockPane->setObjectName(QStringLiteral("clockPane"));
    m_accountSetPane = new QLabel(QStringLiteral("当前帐套："), this);
    m_accountSetPane->setObjectName(QStringLiteral("accountSetPane"));
    for (QLabel* pane : {m_userPane, m_clockPane, m_accountSetPane}) {
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setContentsMargins(6, 0, 6, 0);
    }
    statusBar()->addWidget(m_userPane, 1);
    statusBar()->addWidget(m_clockPane, 1);
    statusBar()->addWidget(m_accountSetPane, 1);
    statusBar()->setSizeGripEnabled(false);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::updateClock);
    m_clock->start();
    // Fills the clock at once, rather than after the first one-second tick.
    updateClock();
}

void MainWindow::updateClock()
{
    // Uses the session's time when a session exists, otherwise the system clock.
    const QDateTime now = m_context.session ? m_context.session->now() : QDateTime::currentDateTime();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    m_clockPane->setText(QStringLiteral("当前时间：") + chinese.toString(now.date(), QLocale::LongFormat)
                         + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss")));
}

bool MainWindow::isAvailable(const QString& entryId) const
{
    return isBuiltIn(entryId) || m_screens.contains(entryId);
}

void MainWindow::applyLogin()
{
    const Session& s = *m_context.session;
    setWindowTitle(title());
    m_userPane->setText(QStringLiteral("当前用户：") + s.user.department + QStringLiteral("的") + s.user.name);
    m_accountSetPane->setText(QStringLiteral("当前帐套：") + s.accountSet);
    updateClock();
    applyGating(s.permissions);
}

void MainWindow::applyGating(const Permissions& permissions)
{
    const QHash<QString, bool> allowed = Gating::compute(permissions);
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QString& id = it.key();
        // A toolbar button is checked against the entry it opens; for any other action, the target
        // is the id itself.
        const QString target = m_buttonTargets.value(id, id);
        const bool isMenu = m_menus.contains(id);
        // Gated menus always count as built; an id missing from the gating table stays disabled.
        const bool built = isMenu || isAvailable(target);
        it.value()->setEnabled(built && allowed.value(id, false));
    }
}

void MainWindow::afterShown()
{
    // The reminders screen opens first, before the background picture is read.
    if (m_screens.contains(screen_id::latestReminders)) m_screens.open(screen_id::latestReminders);
    loadBackground();
}

void MainWindow::openEntry(const QString& id)
{
    // Each built-in action ends the dispatch; any other id is handed to the screens.
    if (id == action_id::exit) return confirmExit();
    if (id == action_id::background) return chooseBackground();
    if (id == action_id::calculator) return startCalculator(*m_context.prompter, this);
    m_screens.open(id);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window itself never closes: leaving goes through the question.
    event->ignore();
    confirmExit();
}

void MainWindow::confirmExit()
{
    // Only a yes answer emits quitRequested; the window never quits on its own.
    if (m_context.prompter->ask(this, QStringLiteral("退出？"), QStringLiteral("你确定要退出本系统？")))
        emit quitRequested();
}

void MainWindow::showPicture(const QPixmap& picture)
{
    m_picture = picture;
    // The cast holds because m_backgroundView is always the BackgroundView made in the
    // constructor.
    static_cast<BackgroundView*>(m_backgroundView)->setPicture(picture);
}

void MainWindow::loadBackground()
{
    const QString path = BackgroundSetting(m_context.programDir).picture();
    QPixmap picture;
    // A missing or unreadable remembered picture leaves the gradient in place without any message.
    if (!path.isEmpty() && picture.load(path)) showPicture(picture);
}

void MainWindow::chooseBackground()
{
    QStringList patterns;
    // Builds one *.ext pattern for each format the image reader supports, joined into a single
    // filter.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("选择背景图片"), {},
        QStringLiteral("图片文件 (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    setBackground(file);
}

bool MainWindow::setBackground(const QString& file)
{
    QPixmap picture;
    if (!picture.load(file)) {
        m_context.prompter->error(this, QStringLiteral("无法读取图片文件：") + file);
        return false;
    }
    // The picture is shown before saving, so it stays on screen for this run even when it cannot
    // be remembered.
    showPicture(picture);
    QString why;
    // The stored path is the chosen file itself, so moving or deleting that file loses the
    // background at the next start.
    if (!BackgroundSetting(m_context.programDir).setPicture(file, &why)) {
        m_context.prompter->error(this, QStringLiteral("背景图片的设置没有保存：") + why);
        return false;
    }
    m_context.prompter->inform(this, QStringLiteral("更换背景成功！"));
    return true;
}

}  // namespace arv
