/*
 * Builds the screen for units, departments and permissions. A ListGrid lists the bm rows: unit,
 * department, the six flag columns and the address. Inputs beneath it take a new unit, department
 * and address, and six check boxes show the flags. Each change of current row runs loadRow, which
 * keeps the row's key in m_shownKey and sets the boxes from that row. 保存 writes the boxes back to
 * that key. Add, delete and save each run inside run() and reload the grid after success, and 保存
 * is enabled only while a chosen row is current.
 */
#include "personnel/department_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "personnel/department_service.h"
#include "widgets/list_grid.h"

namespace arv {

DepartmentScreen::DepartmentScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("departmentScreen"));
    setWindowTitle(QStringLiteral("单位(子公司)、部门及权限设置"));
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("departmentGrid"));
    // Each entry pairs a field with a caption; only the production-data flag gets a caption
    // different from its column (生产数据权限 is shown as 基础生产数据权限).
    const QStringList& flags = DepartmentService::flagColumns();
    // Every column centred but the address.
    m_grid->setColumns({{QStringLiteral("单位名称"), QStringLiteral("单位名称"), Qt::AlignCenter},
                        {QStringLiteral("部门名称"), QStringLiteral("部门名称"), Qt::AlignCenter},
                        {flags[0], flags[0], Qt::AlignCenter},
                        {flags[1], flags[1], Qt::AlignCenter},
                        {flags[2], QStringLiteral("基础生产数据权限"), Qt::AlignCenter},
                        {flags[3], flags[3], Qt::AlignCenter},
                        {flags[4], flags[4], Qt::AlignCenter},
                        {flags[5], flags[5], Qt::AlignCenter},
                        {QStringLiteral("单位地址"), QStringLiteral("单位地址")}});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setMinimumSize(860, 220);

    m_unit = new QLineEdit(this);
    m_department = new QLineEdit(this);
    m_address = new QLineEdit(this);
    m_unit->setObjectName(QStringLiteral("unitEdit"));
    m_department->setObjectName(QStringLiteral("departmentEdit"));
    m_address->setObjectName(QStringLiteral("addressEdit"));
    m_addButton = new QPushButton(QStringLiteral("新增"), this);
    m_addButton->setToolTip(QStringLiteral("插入"));
    m_deleteButton = new QPushButton(QStringLiteral("删除"), this);
    m_deleteButton->setToolTip(QStringLiteral("删除"));

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("请输入单位名称："), this), 0, 0);
    inputs->addWidget(m_unit, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("请输入部门名称："), this), 0, 2);
    inputs->addWidget(m_department, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("请输入单位地址："), this), 1, 0);
    inputs->addWidget(m_address, 1, 1, 1, 3);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);
    auto* departmentButtons = new QVBoxLayout;
    departmentButtons->addWidget(m_addButton);
    departmentButtons->addWidget(m_deleteButton);
    auto* inputRow = new QHBoxLayout;
    inputRow->addLayout(inputs, 1);
    inputRow->addSpacing(12);
    inputRow->addLayout(departmentButtons);

    auto* departmentGroup = new QGroupBox(QStringLiteral("部门"), this);
    auto* departmentLayout = new QVBoxLayout(departmentGroup);
    departmentLayout->addWidget(m_grid);
    departmentLayout->addLayout(inputRow);

    auto* permissionGroup = new QGroupBox(QStringLiteral("权限设置"), this);
    auto* permissionLayout = new QHBoxLayout(permissionGroup);
    // The boxes are created in the order of flagColumns(), so m_flags[i] matches flagColumns()[i]
    // in loadRow and the Permissions fields in save.
    for (const QString& caption : {QStringLiteral("人员管理"), QStringLiteral("资金管理"), QStringLiteral("基础生产数据"),
                                   QStringLiteral("生产管理"), QStringLiteral("进销存管理"), QStringLiteral("客户关系管理")}) {
        auto* box = new QCheckBox(caption, permissionGroup);
        m_flags << box;
        permissionLayout->addWidget(box);
    }
    permissionLayout->addStretch(1);
    m_saveButton = new QPushButton(QStringLiteral("保存"), permissionGroup);
    m_saveButton->setToolTip(QStringLiteral("Post"));
    // Stays off until the user chooses a row.
    m_saveButton->setEnabled(false);
    m_exitButton = new QPushButton(QStringLiteral("退出"), permissionGroup);
    permissionLayout->addWidget(m_saveButton);
    permissionLayout->addWidget(m_exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(departmentGroup);
    layout->addWidget(permissionGroup);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Mouse or keyboard: the boxes follow the current row, and a row the user
    // picked opens 保存.
    connect(m_grid, &ListGrid::currentRowChanged, this, [this](int row) {
        loadRow(row);
        if (row >= 0) m_saveButton->setEnabled(true);
    });
    // A click on a valid cell enables 保存 even when it does not change the current row.
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) m_saveButton->setEnabled(true);
    });
    connect(m_addButton, &QPushButton::clicked, this, &DepartmentScreen::add);
    connect(m_deleteButton, &QPushButton::clicked, this, &DepartmentScreen::remove);
    connect(m_saveButton, &QPushButton::clicked, this, &DepartmentScreen::save);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

// Refreshing only reloads; the inputs for a new department keep their text.
void DepartmentScreen::refresh() { reload(); }

void DepartmentScreen::reload()
{
    // The row the user chose stays chosen and shows its fresh flags.
    m_grid->setRows(DepartmentService(session()).list());
    // When no row is current, loadRow(-1) clears m_shownKey and disables 保存.
    loadRow(m_grid->currentRowIndex());
}

void DepartmentScreen::loadRow(int row)
{
    // With no row, the boxes keep their last state, but save does nothing because the key is -1.
    if (row < 0) {
        m_shownKey = -1;
        m_saveButton->setEnabled(false);
        return;
    }
    const RowSetModel* model = m_grid->rowModel();
    m_shownKey = model->key(row);
    const QStringList& columns = DepartmentService::flagColumns();
    // Only a stored 是 checks a box; a null or any other text unchecks it.
    for (int i = 0; i < m_flags.size(); ++i) m_flags[i]->setChecked(DepartmentService::isGranted(model->value(row, columns[i])));
}

void DepartmentScreen::add()
{
    // The texts are passed as typed; the service trims them and requires all three.
    const NewDepartment input{m_unit->text(), m_department->text(), m_address->text()};
    // On a refusal the typed inputs stay for correction; after success they are cleared before the
    // reload.
    if (!run([&] { DepartmentService(session()).add(input); })) return;
    m_unit->clear();
    m_department->clear();
    m_address->clear();
    run([this] { reload(); });
}

void DepartmentScreen::remove()
{
    const qint64 key = m_shownKey;
    // An empty grid makes 删除 do nothing. Otherwise requireRow is given the no-row message, and a
    // missing shown key also stops the delete.
    if (m_grid->rowModel()->rowCount() == 0) return;
    if (!requireRow(m_grid, DepartmentService::noRowMessage()) || key < 0) return;
    if (!run([&] { DepartmentService(session()).remove(key); })) return;
    run([&] { reload(); });
}

void DepartmentScreen::save()
{
    const qint64 key = m_shownKey;
    // Guards against a save when no row is shown, even though the button is then disabled.
    if (key < 0) return;
    Permissions flags;
    // The box index follows the order of the flag columns: 0 is personnel and 5 is customers.
    flags.personnel = m_flags[0]->isChecked();
    flags.funds = m_flags[1]->isChecked();
    flags.productionData = m_flags[2]->isChecked();
    flags.productionManagement = m_flags[3]->isChecked();
    flags.inventory = m_flags[4]->isChecked();
    flags.customers = m_flags[5]->isChecked();
    // When the service refuses, for example to drop the personnel right from the last department
    // that holds it, there is no reload, so the boxes keep the user's unsaved choices.
    if (!run([&] { DepartmentService(session()).saveFlags(key, flags); })) return;
    run([this] { reload(); });
}

}  // namespace arv
