/*
 * A fixed-size window that lists the staff types in a one-column grid, with an edit line for
 * adding a type and a button for deleting the highlighted one. Each action runs its
 * StaffTypeService call inside run(). Only when that call succeeds does the window clear the input
 * or reload the grid, so a refused add keeps the typed text.
 */
#include "personnel/staff_type_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "personnel/staff_type_service.h"
#include "widgets/list_grid.h"

namespace arv {

StaffTypeScreen::StaffTypeScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("staffTypeScreen"));
    setWindowTitle(QStringLiteral("职工类型设置"));
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("staffTypeGrid"));
    m_grid->setColumns({{QStringLiteral("人员类型"), QStringLiteral("人员类型")}});
    m_grid->setFixedSize(240, 200);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("staffTypeEdit"));
    m_addButton = new QPushButton(QStringLiteral("新增"), this);
    m_deleteButton = new QPushButton(QStringLiteral("删除"), this);
    m_exitButton = new QPushButton(QStringLiteral("退出"), this);

    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(new QLabel(QStringLiteral("请输入职工类型："), this));
    inputRow->addWidget(m_name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(inputRow);
    layout->addLayout(buttons);
    // SetFixedSize makes the window follow the layout's size hint, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_addButton, &QPushButton::clicked, this, &StaffTypeScreen::add);
    connect(m_deleteButton, &QPushButton::clicked, this, &StaffTypeScreen::remove);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void StaffTypeScreen::refresh() { reload(); }

void StaffTypeScreen::reload(int row)
{
    m_grid->setRows(StaffTypeService(session()).list());
    const int count = m_grid->rowModel()->rowCount();
    // The given row is clamped into the new list. For example, after deleting row 4 of five rows,
    // four rows remain and row 3 gets the highlight. An empty list selects nothing.
    if (count > 0) m_grid->setCurrentIndex(m_grid->rowModel()->index(std::clamp(row, 0, count - 1), 0));
}

void StaffTypeScreen::add()
{
    const QString name = m_name->text();
    if (!run([&] { StaffTypeService(session()).add(name); })) return;
    m_name->clear();
    // The reload highlights row 0, not the type that was just added.
    run([this] { reload(); });
}

void StaffTypeScreen::remove()
{
    // The highlighted row, whichever way the user got there.
    const qint64 key = m_grid->currentKey();
    // The index is read before the delete so that the reload can keep the highlight at the same
    // position.
    const int row = m_grid->currentRowIndex();
    if (!run([&] { StaffTypeService(session()).remove(key); })) return;
    run([&] { reload(row); });
}

}  // namespace arv
