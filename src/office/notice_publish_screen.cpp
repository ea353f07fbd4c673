/*
 * Builds the 发布通知 window: a list of every notice, a title field, a text field and three buttons.
 * Each action calls NoticeService through run and lists the notices again only when the action
 * succeeded. A failed publish leaves the typed texts in place.
 */
#include "office/notice_publish_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "office/notice_service.h"
#include "office/office_widgets.h"
#include "widgets/list_grid.h"

namespace arv {

NoticePublishScreen::NoticePublishScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("noticePublishScreen"));
    setWindowTitle(QStringLiteral("发布通知"));
    setOpensCentred(true);
    setWindowFlags(officeWindowFlags());

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("noticeGrid"));
    // Uses the same columns as the view screen, so both show notices in one layout.
    m_grid->setColumns(noticeColumns());
    m_grid->setMinimumSize(560, 200);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setMinimumHeight(120);
    auto* publishButton = new QPushButton(QStringLiteral("发通知"), this);
    publishButton->setObjectName(QStringLiteral("publishButton"));
    auto* withdrawButton = new QPushButton(QStringLiteral("取消通知"), this);
    withdrawButton->setObjectName(QStringLiteral("withdrawButton"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭退出"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("标题："), this));
    titleRow->addWidget(m_title, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(publishButton);
    buttons->addWidget(withdrawButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingLabel(QStringLiteral("已发布的通知"), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(titleRow);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(600, 480);

    connect(publishButton, &QPushButton::clicked, this, &NoticePublishScreen::publish);
    connect(withdrawButton, &QPushButton::clicked, this, &NoticePublishScreen::withdraw);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

// Opening the screen lists every notice.
void NoticePublishScreen::refresh() { run([this] { reload(); }); }

void NoticePublishScreen::reload()
{
    m_grid->setRows(NoticeService(session()).all());
}

void NoticePublishScreen::publish()
{
    const QString title = m_title->text();
    const QString text = m_text->toPlainText();
    // The fields are cleared only after a successful publish, so a refused notice can be
    // corrected.
    if (!run([&] { NoticeService(session()).publish(title, text); })) return;
    m_title->clear();
    m_text->clear();
    run([this] { reload(); });
}

void NoticePublishScreen::withdraw()
{
    // The highlighted row's key. The service refuses a negative key with its nothing-to-withdraw
    // message.
    const qint64 key = m_grid->currentKey();
    if (!run([&] { NoticeService(session()).withdraw(key); })) return;
    // On refusal the list is left as it is.
    run([this] { reload(); });
}

}  // namespace arv
