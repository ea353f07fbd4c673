/*
 * Lets the user give a land or single-plant row a responsible employee: three ListGrids show the
 * td land rows, the named employees and the tdfp allocations, each filled from an
 * AllocationService list. assign passes the current keys of the first two grids to the service and
 * remove passes the current allocation key; after either succeeds only the allocation grid is
 * reloaded. Each service object is created for one call on the current session.
 */
#include "production/allocation_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/db.h"
#include "production/allocation_service.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv {

namespace {

// Right alignment for the numeric columns, 面积 and 职工编号.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

AllocationScreen::AllocationScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("allocationScreen"));
    setWindowTitle(QStringLiteral("指定责任人"));
    useFixedWindowStyle();

    m_land = new ListGrid(this);
    m_land->setObjectName(QStringLiteral("landGrid"));
    // The first string of each pair is the field name from AllocationService::landQuery and the
    // second the heading, so 土壤性质 is shown as 其它说明.
    m_land->setColumns({{QStringLiteral("所属单位"), QStringLiteral("所属单位")},
                        {QStringLiteral("土地编号"), QStringLiteral("土地/单株编号")},
                        {QStringLiteral("面积"), QStringLiteral("面积（亩）"), kRight},
                        {QStringLiteral("土壤性质"), QStringLiteral("其它说明")}});
    m_land->setMinimumSize(420, 220);
    m_employees = new ListGrid(this);
    m_employees->setObjectName(QStringLiteral("employeeGrid"));
    m_employees->setColumns({{QStringLiteral("ID"), QStringLiteral("职工编号"), kRight},
                             {QStringLiteral("姓名"), QStringLiteral("姓名")},
                             {QStringLiteral("所属部门"), QStringLiteral("所属部门")},
                             {QStringLiteral("所属单位"), QStringLiteral("所属单位")}});
    m_employees->setMinimumSize(380, 220);
    m_allocations = new ListGrid(this);
    m_allocations->setObjectName(QStringLiteral("allocationGrid"));
    m_allocations->setColumns({{QStringLiteral("所属单位"), QStringLiteral("土地所属单位")},
                               {QStringLiteral("土地编号"), QStringLiteral("土地/单株编号")},
                               {QStringLiteral("面积"), QStringLiteral("土地面积（亩）"), kRight},
                               {QStringLiteral("职工编号"), QStringLiteral("职工编号"), kRight},
                               {QStringLiteral("姓名"), QStringLiteral("姓名")}});
    m_allocations->setMinimumSize(800, 200);

    auto* heading = new QLabel(QStringLiteral("已指定责任人的土地或单株"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("选择土地/单株编号："), this), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("选择职工："), this), 0, 1);
    top->addWidget(m_land, 1, 0);
    top->addWidget(m_employees, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* assignButton = rowButton(buttons, this, QStringLiteral("确定分配"), "assignButton");
    QPushButton* deleteButton = rowButton(buttons, this, QStringLiteral("删除"), "deleteButton");
    QPushButton* exitButton = rowButton(buttons, this, QStringLiteral("退出"), "exitButton");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(heading);
    layout->addWidget(m_allocations);
    // With SetFixedSize the window takes the layout's size hint and cannot be resized, so the
    // grids' minimum sizes set the window size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(assignButton, &QPushButton::clicked, this, &AllocationScreen::assign);
    connect(deleteButton, &QPushButton::clicked, this, &AllocationScreen::remove);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void AllocationScreen::refresh()
{
    // All three lists load in one run, so a refusal while building one stops the ones after it.
    run([this] {
        m_land->setList(AllocationService(session()).lands());
        m_employees->setList(AllocationService(session()).employees());
        reloadAllocations();
    });
}

void AllocationScreen::reloadAllocations()
{
    m_allocations->setList(AllocationService(session()).allocations());
}

void AllocationScreen::assign()
{
    // Keys are read before the call; a key below zero is refused by the service with its
    // choose-land or choose-employee message.
    const qint64 land = m_land->currentKey();
    const qint64 employee = m_employees->currentKey();
    if (!run([&] { AllocationService(session()).assign(land, employee); })) return;
    // The reload is a separate run reached only on success, so a refused assignment leaves the
    // allocation list as it was.
    run([this] { reloadAllocations(); });
}

void AllocationScreen::remove()
{
    const qint64 key = m_allocations->currentKey();
    if (!run([&] { AllocationService(session()).remove(key); })) return;
    run([this] { reloadAllocations(); });
}

}  // namespace arv
