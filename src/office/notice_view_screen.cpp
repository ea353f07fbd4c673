/*
 * Builds the read-only 查看通知 window: two date pickers, a list of notices, and the text of the
 * highlighted notice. reload always fetches NoticeService::recent and puts its range back into the
 * pickers, so a picked date never filters the list; it only fetches the list again. A change of
 * row shows that notice's 内容 below the list.
 */
#include "office/notice_view_screen.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "office/notice_service.h"
#include "office/office_widgets.h"
#include "widgets/list_grid.h"

namespace arv {

NoticeViewScreen::NoticeViewScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("noticeViewScreen"));
    setWindowTitle(QStringLiteral("查看通知"));
    setWindowFlags(officeWindowFlags());

    const QString format = QStringLiteral("yyyy-MM-dd");
    m_from = officeDatePicker(format, this);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to = officeDatePicker(format, this);
    m_to->setObjectName(QStringLiteral("toDate"));
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("noticeGrid"));
    m_grid->setColumns(noticeColumns());
    m_grid->setMinimumSize(560, 200);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("textView"));
    m_text->setReadOnly(true);
    m_text->setMinimumHeight(120);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("按时间查询："), this));
    range->addWidget(new QLabel(QStringLiteral("自"), this));
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("至"), this));
    range->addWidget(m_to);
    range->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(m_grid, 1);
    layout->addWidget(headingLabel(QStringLiteral("通知内容"), this));
    layout->addWidget(m_text);
    resize(600, 480);

    // The list always covers the last seven days and today: a picked date
    // lists them again and the pickers go back.
    connect(m_from, &QDateEdit::dateChanged, this, [this] { run([this] { reload(); }); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { run([this] { reload(); }); });
    connect(m_grid, &ListGrid::currentRowChanged, this, &NoticeViewScreen::showRow);
}

void NoticeViewScreen::refresh() { run([this] { reload(); }); }

void NoticeViewScreen::reload()
{
    const NoticeService::Recent r = NoticeService(session()).recent();
    {
        // Both pickers are blocked so that setting them does not fire dateChanged, which would
        // start reload again.
        const QSignalBlocker blockFrom(m_from);
        const QSignalBlocker blockTo(m_to);
        m_from->setDate(r.from);
        m_to->setDate(r.to);
    }
    // Filling the grid may change the current row, so the text is set again right after.
    m_grid->setRows(r.rows);
    showRow(m_grid->currentRowIndex());  // the chosen notice's text, if it is still listed
}

void NoticeViewScreen::showRow(int row)
{
    // With no row, the text is emptied instead of keeping the previous notice.
    m_text->setPlainText(row < 0 ? QString() : m_grid->rowModel()->value(row, QStringLiteral("内容")).toString());
}

}  // namespace arv
