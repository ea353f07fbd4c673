/*
 * Shows the user guide as Markdown in a read-only text browser that fills the window, reading the
 * file again on every refresh so an edited guide appears without a restart.
 */
#include "shell/user_guide_screen.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell/desktop_tools.h"

namespace arv {

UserGuideScreen::UserGuideScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setWindowTitle(QStringLiteral("软件说明书"));
    setObjectName(QStringLiteral("userGuideScreen"));
    resize(760, 620);
    m_browser = new QTextBrowser(this);
    // With link opening turned off, a clicked link does not replace the guide inside the browser.
    m_browser->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

void UserGuideScreen::refresh()
{
    const QString path = userGuidePath(context().programDir);
    QFile file(path);
    // A missing or unreadable file leaves the path in the browser, so the user sees where the
    // guide was looked for.
    if (!file.open(QIODevice::ReadOnly)) {
        m_browser->setPlainText(QStringLiteral("没有找到软件说明书：") + path);
        return;
    }
    // Pictures are named relative to the guide (images/…).
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    m_browser->setMarkdown(QString::fromUtf8(file.readAll()));
}

}  // namespace arv
