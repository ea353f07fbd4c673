/*
 * Runs user actions so that a failure ends in a message box rather than an escaping exception, and
 * provides the base behaviour of business screens. runAction wraps an action, through
 * Db::runAction when a connection is given, turns each kind of exception into an inform or error
 * box, and logs every failure except a refusal. Screen sends its actions through runAction with
 * the session's connection. It refreshes on each non-spontaneous showing and then centres itself,
 * calls activated() on activation, and only hides on close.
 */
#include "widgets/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QShowEvent>

#include "data/db.h"
#include "data/error_log.h"
#include "data/errors.h"
#include "widgets/fitted_window.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// The detail is trimmed, or replaced by a fixed placeholder when nothing is left, so a box never
// ends right after its lead sentence.
QString orNoDetail(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("（没有更多说明）") : t;
}

// What the user did: the window and the button that started it.
QString describeAction(const QWidget* window)
{
    QString name = window ? window->windowTitle() : QString();
    // The focused widget is taken as the button that started the action; a focused widget that is
    // not a button adds nothing.
    if (const auto* button = qobject_cast<const QAbstractButton*>(QApplication::focusWidget())) {
        if (!button->text().isEmpty()) name += QStringLiteral(" / ") + button->text();
    }
    return name;
}

}  // namespace

QString databaseFailedText(const QString& detail) { return QStringLiteral("数据库操作失败：") + orNoDetail(detail); }

QString internalErrorText(const QString& detail) { return QStringLiteral("程序内部错误：") + orNoDetail(detail); }

bool runAction(Prompter& prompter, QWidget* parent, const std::function<void()>& action, Db* db,
               const QString& actionName)
{
    // The name is taken before the action runs, so focus changes made by the action do not alter
    // it.
    const QString what = actionName.isEmpty() ? describeAction(parent ? parent->window() : nullptr) : actionName;
    try {
        // The wrapper opens a lost connection again and reruns what was not kept.
        if (db) db->runAction(action);
        else action();
        return true;
    } catch (const Refused& r) {
        const QString text = r.message().trimmed().isEmpty() ? QStringLiteral("操作没有完成。") : r.message();
        prompter.inform(parent, text, r.title());
    } catch (const DbError& e) {
        // Only with a db: the wrapper has already tried to reopen the connection, so the log also
        // records the engine cause, while the box shows just the message.
        if (e.connectionLost() && db) {
            logError(what, e.message() + QLatin1Char('\n') + e.cause(), e.statement());
            prompter.error(parent, e.message());
            return false;
        }
        logError(what, e.message(), e.statement());
        // A conversion of a value names its field already; an engine error gets the lead sentence.
        prompter.error(parent, e.statement().isEmpty() && !e.message().trimmed().isEmpty()
                                   ? e.message()
                                   : databaseFailedText(e.message()));
    } catch (const std::exception& e) {
        logError(what, QString::fromLocal8Bit(e.what()));
        prompter.error(parent, internalErrorText(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        logError(what, QStringLiteral("未知的异常"));
        prompter.error(parent, internalErrorText(QStringLiteral("未知的异常")));
    }
    // Every path ends here except success and a lost connection, which return early.
    return false;
}

Screen::Screen(ScreenContext& context, QWidget* parent) : QWidget(parent, Qt::Window), m_context(context) {}

bool Screen::run(const std::function<void()>& action)
{
    // Without a session the action runs directly, with no reconnect handling.
    Db* db = m_context.session ? m_context.session->db : nullptr;
    return runAction(prompter(), this, action, db);
}

bool Screen::run(const std::function<void()>& action, const QString& successText)
{
    // A failed action has already shown its own box, so no success text follows.
    if (!run(action)) return false;
    prompter().inform(this, successText);
    return true;
}

bool Screen::requireRow(const ListGrid* grid, const QString& selectText)
{
    // A null grid counts as having no chosen row.
    if (grid && grid->hasChosenRow()) return true;
    prompter().inform(this, selectText);
    return false;
}

void Screen::centreOnMainWindow()
{
    const QWidget* main = nullptr;
    // The first visible main window other than this one is used. Without one, the active window is
    // used; without that, or when it is this screen, this screen's free area.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && qobject_cast<QMainWindow*>(w)) {
            main = w;
            break;
        }
    }
    if (!main) main = QApplication::activeWindow();
    const QRect area = main && main != this ? main->frameGeometry()
                                            : (screen() ? screen()->availableGeometry() : QRect());
    // The real frame once the window system has given one, else the allowance for it.
    const bool frameKnown = isVisible() && frameGeometry() != geometry();
    const QSize outer = frameKnown ? frameGeometry().size() : size().grownBy(frameAllowance());
    // The frame's top-left is placed so its centre meets the area's. For an area of 0,0 to
    // 1920x1080 (QRect centre 959,539) and an 800x600 frame, that gives 559,239. An invalid area
    // keeps the current position.
    const QPoint centred = area.isValid() ? area.center() - QPoint(outer.width() / 2, outer.height() / 2) : pos();
    placeInsideScreen(this, centred);
}

void Screen::useFixedWindowStyle()
{
    // Set before the flags; setWindowFlags hides a shown window, and it opens centred at the next
    // showing.
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
}

void Screen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (event->spontaneous()) return;
    // The refresh goes through run, so a failed query shows its box instead of escaping the event
    // handler.
    run([this] { refresh(); });
    if (!m_opensCentred) return;
    // Placed with the size it has once its lists are loaded (some screens grow with them).
    if (layout()) layout()->activate();
    centreOnMainWindow();
}

void Screen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only when this window gains activation, not when it loses it.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow()) run([this] { activated(); });
}

void Screen::closeEvent(QCloseEvent* event)
{
    // Hidden rather than destroyed, so the screen object stays for its next showing.
    event->accept();
    hide();
}

void showInFront(QWidget* window)
{
    if (!window) return;
    // show() alone leaves a minimised window minimised.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace arv
