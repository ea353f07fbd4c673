/*
 * Builds a fixed-size, always-on-top window that lists the work types in a one-column grid, with a
 * name field and add, delete and exit buttons. Each action creates a WorkTypeService on the
 * session for that single call and wraps it in run(); the screen reloads only when run() reports
 * success, apart from the duplicate case in add(). Every reload replaces all grid rows from the
 * service and selects a row by index, clamped to the new row count.
 */
#include "production/work_type_screen.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "production/work_type_service.h"
#include "widgets/list_grid.h"

namespace arv {

WorkTypeScreen::WorkTypeScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("workTypeScreen"));
    setWindowTitle(QStringLiteral("工作种类"));
    setOpensCentred(true);
    // CustomizeWindowHint shows only the hints listed here, so the window has minimize and close
    // buttons but no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    m_heading = new QLabel(QStringLiteral("与使用生产资料有关的工作请尽量细分!!!"), this);
    m_heading->setObjectName(QStringLiteral("workTypeHeading"));
    m_heading->setToolTip(QStringLiteral("与使用生产资料有关的工种请尽量细分，如“施钾肥”，而不是“施肥”！"));
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    QPalette headingPalette = m_heading->palette();
    headingPalette.setColor(QPalette::WindowText, Qt::red);
    m_heading->setPalette(headingPalette);

    // The exit button is left out of the loop below, so it is the only control without this
    // tooltip.
    const QString hint = QStringLiteral("与使用生产资料有关的工作请尽量细分，如“施钾肥”，而不是“施肥”！");
    auto* group = new QGroupBox(QStringLiteral("工作种类"), this);
    m_grid = new ListGrid(group);
    m_grid->setObjectName(QStringLiteral("workTypeGrid"));
    m_grid->setColumns({{QStringLiteral("工作"), QStringLiteral("工作")}});
    m_grid->setFixedSize(260, 220);
    auto* nameLabel = new QLabel(QStringLiteral("名称"), group);
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("workTypeEdit"));
    m_addButton = new QPushButton(QStringLiteral("新增"), group);
    m_deleteButton = new QPushButton(QStringLiteral("删除"), group);
    m_exitButton = new QPushButton(QStringLiteral("退   出"), group);
    for (QWidget* w : std::initializer_list<QWidget*>{m_grid, nameLabel, m_name, m_addButton, m_deleteButton})
        w->setToolTip(hint);

    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(nameLabel);
    inputRow->addWidget(m_name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_exitButton);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);
    groupLayout->addLayout(inputRow);
    groupLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading, 0, Qt::AlignHCenter);
    layout->addWidget(group);
    // SetFixedSize pins the window to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_addButton, &QPushButton::clicked, this, &WorkTypeScreen::add);
    connect(m_deleteButton, &QPushButton::clicked, this, &WorkTypeScreen::remove);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void WorkTypeScreen::refresh() { reload(); }

void WorkTypeScreen::reload(int row)
{
    // The selection is clamped to the rows that remain. For example, deleting index 4 of 5 rows
    // leaves 4 rows, and clamp(4, 0, 3) selects the new last row. An empty list leaves nothing
    // selected.
    m_grid->setRows(WorkTypeService(session()).list());
    const int count = m_grid->rowModel()->rowCount();
    if (count > 0) m_grid->setCurrentIndex(m_grid->rowModel()->index(std::clamp(row, 0, count - 1), 0));
}

void WorkTypeScreen::add()
{
    const QString name = m_name->text();
    // The name is read before the call, and the edit keeps it on failure so it can be corrected. A
    // blank name is refused before the table is touched, so there is nothing to reload.
    if (!run([&] { WorkTypeService(session()).add(name); })) {
        // A refused duplicate shows the whole list again.
        if (!name.trimmed().isEmpty()) run([this] { reload(); });
        return;
    }
    // The field is cleared only after a successful add.
    m_name->clear();
    // Reloads with the default row 0, so the first row is selected, not the new entry.
    run([this] { reload(); });
}

void WorkTypeScreen::remove()
{
    // The highlighted row, whichever way the user got there.
    const qint64 key = m_grid->currentKey();
    // The row index is taken before deleting so the reload can keep the selection near the same
    // place.
    const int row = m_grid->currentRowIndex();
    if (!run([&] { WorkTypeService(session()).remove(key); })) return;
    run([&] { reload(row); });
}

}  // namespace arv
