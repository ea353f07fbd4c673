#include "widgets/name_list_screen.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "widgets/list_grid.h"

namespace arv {

NameListScreen::NameListScreen(ScreenContext& context, const NameList& list, QWidget* parent)
    : Screen(context, parent), m_list(list)
{
    setObjectName(list.objectName);
    setWindowTitle(list.caption);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;
    if (list.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);

    // Without a group title the controls sit directly on the window.
    QWidget* box = list.group.isEmpty() ? static_cast<QWidget*>(this) : new QGroupBox(list.group, this);
    m_grid = new ListGrid(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns({{list.column, list.column}});
    m_grid->setFixedSize(list.gridWidth, list.gridHeight);
    auto* label = new QLabel(list.inputLabel, box);
    m_name = new QLineEdit(box);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    auto* addButton = new QPushButton(QStringLiteral("新增"), box);
    auto* deleteButton = new QPushButton(QStringLiteral("删除"), box);
    auto* exitButton = new QPushButton(list.exitCaption, box);
    for (QWidget* w : std::initializer_list<QWidget*>{m_grid, label, m_name, addButton, deleteButton})
        w->setToolTip(list.hint);

    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(label);
    inputRow->addWidget(m_name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(exitButton);
    auto* boxLayout = new QVBoxLayout;
    boxLayout->addWidget(m_grid);
    boxLayout->addLayout(inputRow);
    boxLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    if (!list.heading.isEmpty()) layout->addWidget(buildHeading(), 0, Qt::AlignHCenter);
    if (box == this) {
        layout->addLayout(boxLayout);
    } else {
        box->setLayout(boxLayout);
        layout->addWidget(box);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(addButton, &QPushButton::clicked, this, &NameListScreen::add);
    connect(deleteButton, &QPushButton::clicked, this, &NameListScreen::remove);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* NameListScreen::buildHeading()
{
    auto* heading = new QLabel(m_list.heading, this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setToolTip(m_list.headingHint);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(palette);
    return heading;
}

void NameListScreen::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // Opens centred on the window it was opened from (the main window).
        const QWidget* from = QApplication::activeWindow();
        const QRect area = from && from != this ? from->frameGeometry()
                                                : (screen() ? screen()->availableGeometry() : QRect());
        if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    }
    Screen::showEvent(event);
}

void NameListScreen::refresh() { reload(); }

void NameListScreen::reload(int row)
{
    m_grid->setRows(service().list());
    const int count = m_grid->rowModel()->rowCount();
    if (count > 0) m_grid->setCurrentIndex(m_grid->rowModel()->index(std::clamp(row, 0, count - 1), 0));
}

void NameListScreen::add()
{
    const QString name = m_name->text();
    if (!run([&] { service().add(name); })) {
        if (m_list.showListAfterDuplicate && !name.trimmed().isEmpty()) run([this] { reload(); });
        return;
    }
    m_name->clear();
    run([this] { reload(); });
}

void NameListScreen::remove()
{
    // The highlighted row, whichever way the user got there.
    const qint64 key = m_grid->currentKey();
    const int row = m_grid->currentRowIndex();
    if (!run([&] { service().remove(key); })) return;
    run([&] { reload(row); });
}

}  // namespace arv
