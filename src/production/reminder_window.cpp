/*
 * Builds the always-on-top 最新提醒 window around a single read-only text box, and fills it from
 * ReminderService::check each time the check runs.
 */
#include "production/reminder_window.h"

#include <QTextEdit>
#include <QVBoxLayout>

#include "production/reminder_service.h"

namespace arv {

ReminderWindow::ReminderWindow(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("reminderWindow"));
    setWindowTitle(QStringLiteral("最新提醒"));
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("reminderText"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setStyleSheet(QStringLiteral("QTextEdit { color: red; font-size: 16px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    // The fixed size and the fixed-size dialog hint together keep the window from being resized.
    setFixedSize(480, 320);
}

void ReminderWindow::runCheck()
{
    QString text;
    // run reports whether the check completed. On failure the function returns before touching the
    // text or showing the window, so both stay as they were.
    if (!run([&] { text = ReminderService(session()).check(); })) return;
    m_text->setPlainText(text);
    showInFront(this);
}

QString ReminderWindow::text() const { return m_text->toPlainText(); }

}  // namespace arv
