/*
 * Builds the personal memo window: a day picker, a list of the user's entries, title and content
 * fields, and four buttons. m_loadedKey follows the list's current row, and 修改 and 删除 send it to
 * MemoService. After every change the fields are cleared and the list is filled again. Opening the
 * screen lists every entry, while picking a day lists only that day's entries. Each database call
 * goes through run, and the code reads a false result from run as failure.
 */
#include "office/memo_screen.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

#include "data/errors.h"
#include "office/memo_service.h"
#include "office/office_widgets.h"
#include "widgets/list_grid.h"

namespace arv {

MemoScreen::MemoScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("memoScreen"));
    setWindowTitle(QStringLiteral("个人备忘录"));
    setWindowFlags(officeWindowFlags());

    // The format includes the weekday, so the Chinese locale set below decides the weekday's name.
    m_day = officeDatePicker(QStringLiteral("yyyy年M月d日 dddd"), this);
    m_day->setObjectName(QStringLiteral("dayPicker"));
    m_day->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("memoGrid"));
    m_grid->setColumns({{QStringLiteral("标题"), QStringLiteral("标      题"), Qt::AlignCenter}});
    m_grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: yellow; font-weight: bold; }"));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // One column of about 200 pixels: the grid's width.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Odd rows in the light tooltip colour of the system instead of white.
    m_grid->rowModel()->setOddRowColor(QToolTip::palette().color(QPalette::ToolTipBase));
    m_grid->setFixedWidth(220);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_content = new QPlainTextEdit(this);
    m_content->setObjectName(QStringLiteral("contentEdit"));
    auto* recordButton = new QPushButton(QStringLiteral("记录"), this);
    recordButton->setObjectName(QStringLiteral("recordButton"));
    auto* modifyButton = new QPushButton(QStringLiteral("修改"), this);
    modifyButton->setObjectName(QStringLiteral("modifyButton"));
    auto* deleteButton = new QPushButton(QStringLiteral("删除"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    auto* quitButton = new QPushButton(QStringLiteral("退出"), this);
    quitButton->setObjectName(QStringLiteral("quitButton"));

    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(QStringLiteral("日  期"), this));
    dayRow->addWidget(m_day);
    dayRow->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(headingLabel(QStringLiteral("当日已有备忘录："), this));
    left->addWidget(m_grid, 1);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("标  题"), this));
    titleRow->addWidget(m_title, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {recordButton, modifyButton, deleteButton, quitButton}) buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addLayout(titleRow);
    right->addWidget(m_content, 1);
    right->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dayRow);
    layout->addLayout(body, 1);
    resize(620, 400);

    // A new day leaves nothing of the previous day's entry in the fields.
    connect(m_day, &QDateEdit::dateChanged, this, [this] {
        clearFields();
        run([this] { listDay(); });
    });
    // Choosing a row copies its texts into the fields, and the key follows the choice.
    connect(m_grid, &ListGrid::currentRowChanged, this, &MemoScreen::load);
    connect(recordButton, &QPushButton::clicked, this, &MemoScreen::record);
    connect(modifyButton, &QPushButton::clicked, this, &MemoScreen::modify);
    connect(deleteButton, &QPushButton::clicked, this, &MemoScreen::remove);
    connect(quitButton, &QPushButton::clicked, this, &QWidget::close);
}

void MemoScreen::refresh()
{
    {
        // The blocker keeps setting today's date from firing dateChanged. That would list only
        // today, while refresh lists every entry.
        const QSignalBlocker block(m_day);
        m_day->setDate(session().today());
    }
    clearFields();
    run([this] { listAll(); });
}

void MemoScreen::listAll()
{
    m_grid->setRows(MemoService(session()).all());
    m_loadedKey = m_grid->currentKey();  // the entry the user chose, if still listed
}

void MemoScreen::listDay()
{
    m_grid->setRows(MemoService(session()).ofDay(m_day->date()));
    m_loadedKey = m_grid->currentKey();  // the entry the user chose, if still listed
}

void MemoScreen::load(int row)
{
    // 修改 and 删除 act on the row the user chose; choosing it copies its texts.
    m_loadedKey = row < 0 ? -1 : m_grid->rowModel()->key(row);
    // No row chosen: the key becomes -1 and the fields keep whatever they hold.
    if (row < 0) return;
    // The title is shown trimmed and the content as stored.
    m_title->setText(m_grid->rowModel()->value(row, QStringLiteral("标题")).toString().trimmed());
    m_content->setPlainText(m_grid->rowModel()->value(row, QStringLiteral("内容")).toString());
}

void MemoScreen::clearFields()
{
    m_title->clear();
    m_content->clear();
}

void MemoScreen::record()
{
    // The texts are read before run, so the lambda works on the values as they were when the
    // button was pressed.
    const QString title = m_title->text();
    const QString content = m_content->toPlainText();
    // A refused duplicate still shows every entry and empties the fields: the
    // entry is there already, nothing typed is lost.
    bool duplicate = false;
    const bool recorded = run([&] {
        try {
            MemoService(session()).record(m_day->date(), title, content);
        } catch (const Refused& r) {
            // Any other refusal is rethrown for run to handle, so recorded is false and the typed
            // text stays in the fields.
            if (r.message() != MemoService::duplicateMessage()) throw;
            duplicate = true;
        }
    });
    // Shown after run returns, so it is not shown inside the handled work.
    if (duplicate) prompter().inform(this, MemoService::duplicateMessage());
    if (!recorded) return;
    clearFields();
    // After 记录 every entry is listed, not only the picked day's.
    run([this] { listAll(); });
}

void MemoScreen::modify()
{
    const QString title = m_title->text();
    const QString content = m_content->toPlainText();
    // Copied first: the fields and the key stay as they were when the button was pressed, even if
    // the list changes during the call.
    const qint64 key = m_loadedKey;
    // If the service refuses, the edited texts stay for another try.
    if (!run([&] { MemoService(session()).modify(key, title, content); })) return;
    clearFields();
    // After a change only the picked day's entries are listed.
    run([this] { listDay(); });
}

void MemoScreen::remove()
{
    // MemoService refuses a key of -1, which means no row is chosen.
    const qint64 key = m_loadedKey;
    // Deleted or refused, the day's entries are listed again.
    run([&] { MemoService(session()).remove(key); });
    clearFields();
    run([this] { listDay(); });
}

}  // namespace arv
