/*
 * Builds and drives the 人事/工资管理 window: filter lists, a paged grid, fourteen labelled inputs, a
 * transfer group and the action buttons. One set of inputs serves both views. The records view
 * captions them with the seven record fields, and the salary view uses 姓名 plus thirteen amount
 * columns, swapping key rules and the visibility of inputs 8–14 and the amount labels. The view
 * actions showAll, filterChanged and viewSwitched set the buttons and call showList. showList
 * replaces the grid's list, records its view and place in m_listView and m_listPlace, and keeps or
 * drops the loaded row named by m_loadedKey. rowChosen then loads a row by m_listView, and most
 * handlers wrap their work in run.
 */
#include "personnel/personnel_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/paged_list.h"
#include "data/session.h"
#include "data/money.h"
#include "data/values.h"
#include "personnel/salary_columns.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// How far a new list is read to find the row whose values are in the inputs.
constexpr int kKeepLoadedFetchLimit = 20000;

// Only seven captions, so QStringList::value gives labels 8–14 an empty text in the records view.
const QStringList& recordCaptions()
{
    static const QStringList c{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生年月"),
                               QStringLiteral("职务"), QStringLiteral("职称"), QStringLiteral("学历"),
                               QStringLiteral("身份证")};
    return c;
}

QString numberHint() { return QStringLiteral("您只能输入数字和小数点！"); }
QString birthHint() { return QStringLiteral("请输入1990-01-01的格式！"); }

// Each grid column uses the field name both as its key and as its header.
QList<GridColumn> gridColumns(const QStringList& fields)
{
    QList<GridColumn> out;
    for (const QString& f : fields) out << GridColumn{f, f};
    return out;
}

// A click into a list without rows picks its one empty row.
class EmptyListClick : public QObject {
public:
    // Parented to the grid, so the filter is destroyed together with it.
    EmptyListClick(ListGrid* grid, std::function<void()> onClick)
        : QObject(grid), m_grid(grid), m_onClick(std::move(onClick))
    {
    }
    // Returning false lets the press reach the view as usual. On an empty model it only adds
    // rowChosen(-1), which empties the inputs and, in the records view, disables modify and
    // transfer.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_grid->rowModel()->rowCount() == 0) m_onClick();
        return false;
    }

private:
    ListGrid* m_grid;
    std::function<void()> m_onClick;
};

}  // namespace

PersonnelScreen::PersonnelScreen(ScreenContext& context, QWidget* parent)
    : Screen(context, parent), m_staff(*context.session), m_pay(*context.session)
{
    setWindowTitle(QStringLiteral("人事/工资管理"));
    setOpensCentred(true);
    // Fixed-size window with a title bar, system menu and close button but no resize or maximise.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    buildWindow();
    setFixedSize(1000, 720);

    // The state of a freshly made window: only 关闭 can be pressed.
    for (QPushButton* b : {m_add, m_delete, m_modify, m_printRecords, m_modifySalary, m_payButton, m_printSalaries})
        b->setEnabled(false);
    // The transfer group stays disabled until a record row with an ID is loaded.
    m_change->setEnabled(false);
    // Starts in the records layout: record captions and key rules, with inputs 8–14 and the three
    // amount labels hidden.
    setRecordCaptions();
    setRecordKeyRules();
    showSalaryOnlyInputs(false);
    showAmountLabels(false);
}

void PersonnelScreen::buildWindow()
{
    auto* query = new QGroupBox(QStringLiteral("查询职工信息"), this);
    auto* queryLayout = new QVBoxLayout(query);
    queryLayout->addWidget(buildFilters());
    m_grid = new ListGrid(query);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns(gridColumns(PersonnelService::listColumns()));
    queryLayout->addWidget(m_grid, 1);
    queryLayout->addWidget(buildInputs());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(query, 1);
    layout->addWidget(buildChangeGroup());
    layout->addWidget(buildButtons());

    // Keyboard moves arrive through currentRowChanged and clicks through clicked, which also fires
    // on the row that is already current, so clicking it reloads its values.
    connect(m_grid, &ListGrid::currentRowChanged, this, [this](int row) { run([&] { rowChosen(row); }); });
    connect(m_grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { run([&] { rowChosen(index.row()); }); });
    // The filter goes on the viewport because mouse presses on the item area are delivered there,
    // not to the grid itself.
    m_grid->viewport()->installEventFilter(new EmptyListClick(m_grid, [this] { run([this] { rowChosen(-1); }); }));
}

QWidget* PersonnelScreen::buildFilters()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto addList = [&](const QString& caption, const QString& name) {
        row->addWidget(new QLabel(caption, box));
        auto* list = new PickList(box);
        list->setObjectName(name);
        list->setMinimumWidth(110);
        row->addWidget(list);
        return list;
    };
    m_unit = addList(QStringLiteral("请选择单位"), QStringLiteral("unitList"));
    m_department = addList(QStringLiteral("请选择部门"), QStringLiteral("departmentList"));
    m_type = addList(QStringLiteral("请选择人员类型"), QStringLiteral("typeList"));
    m_view = addList(QStringLiteral("请选择管理类型"), QStringLiteral("viewList"));
    // Records view preselected; afterLogin may change this by permission.
    m_view->fill({recordsViewName(), salaryViewName()}, 0);
    m_showAll = new QPushButton(QStringLiteral("<----      显示全部人员信息"), box);
    m_showAll->setObjectName(QStringLiteral("showAllButton"));
    row->addWidget(m_showAll);
    row->addStretch();

    for (PickList* list : {m_unit, m_department, m_type})
        connect(list, &PickList::entered, this, [this, list] { run([&] { fillFilterList(list); }); });
    // Entering the view selector empties the inputs, so values read under one view's captions are
    // never left under the other's.
    connect(m_view, &PickList::entered, this, [this] { emptyInputs(); });
    for (PickList* list : {m_unit, m_department, m_type})
        connect(list, &PickList::picked, this, [this] { run([this] { filterChanged(); }); });
    connect(m_view, &PickList::picked, this, [this] { run([this] { viewSwitched(); }); });
    connect(m_showAll, &QPushButton::clicked, this, [this] { run([this] { showAll(); }); });
    return box;
}

QWidget* PersonnelScreen::buildInputs()
{
    auto* panel = new QWidget(this);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kInputs; ++i) {
        auto* label = new QLabel(panel);
        label->setObjectName(QStringLiteral("label%1").arg(i + 1));
        label->setMinimumWidth(80);
        auto* edit = new KeyFilteredEdit(panel);
        edit->setObjectName(QStringLiteral("input%1").arg(i + 1));
        edit->setMinimumWidth(90);
        // Inputs 1–5, 6–10 and 11–14 make the three rows; hidden ones keep their place.
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(edit)}) {
            QSizePolicy p = w->sizePolicy();
            p.setRetainSizeWhenHidden(true);
            w->setSizePolicy(p);
        }
        grid->addWidget(label, i / 5, (i % 5) * 2);
        grid->addWidget(edit, i / 5, (i % 5) * 2 + 1);
        m_labels << label;
        m_inputs << edit;
    }
    // Only the edit columns 1, 3, 5, 7 and 9 stretch; the labels keep their width.
    for (int c = 1; c < 10; c += 2) grid->setColumnStretch(c, 1);
    outer->addLayout(grid);

    auto* amounts = new QHBoxLayout;
    auto makeLabel = [&](const QString& name, const QString& colour) {
        auto* l = new QLabel(panel);
        l->setObjectName(name);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
        return l;
    };
    m_gross = makeLabel(QStringLiteral("grossLabel"), QStringLiteral("blue"));
    m_deductions = makeLabel(QStringLiteral("deductionsLabel"), QStringLiteral("blue"));
    m_net = makeLabel(QStringLiteral("netLabel"), QStringLiteral("blue"));
    m_gross->setText(QStringLiteral("应发："));
    m_deductions->setText(QStringLiteral("扣款："));
    m_net->setText(QStringLiteral("实发："));
    for (QLabel* l : {m_gross, m_deductions, m_net}) {
        l->setMinimumWidth(150);
        amounts->addWidget(l);
    }
    m_totals = makeLabel(QStringLiteral("totalsLine"), QStringLiteral("red"));
    // The red totals line takes all remaining width after the three 150-wide amount labels.
    amounts->addWidget(m_totals, 1);
    outer->addLayout(amounts);
    return panel;
}

QGroupBox* PersonnelScreen::buildChangeGroup()
{
    m_change = new QGroupBox(QStringLiteral("人事变动   ------>(在选择一条职工基本信息时有效)"), this);
    m_change->setObjectName(QStringLiteral("changeGroup"));
    m_change->setToolTip(QStringLiteral("请在上面的表格中选择一个职工后操作！"));
    QFont bold = m_change->font();
    bold.setBold(true);
    // The bold font is only for the group title; every child below is given the window's regular
    // font.
    m_change->setFont(bold);
    auto* row = new QHBoxLayout(m_change);
    auto addList = [&](const QString& caption, const QString& name) {
        auto* label = new QLabel(caption, m_change);
        label->setFont(font());
        row->addWidget(label);
        auto* list = new PickList(m_change);
        list->setObjectName(name);
        list->setFont(font());
        list->setMinimumWidth(120);
        row->addWidget(list);
        return list;
    };
    m_newUnit = addList(QStringLiteral("请选择新单位"), QStringLiteral("newUnitList"));
    m_newDepartment = addList(QStringLiteral("请选择新部门"), QStringLiteral("newDepartmentList"));
    m_newType = addList(QStringLiteral("请选择新人员类型"), QStringLiteral("newTypeList"));
    m_confirmChange = new QPushButton(QStringLiteral("确定人事变动"), m_change);
    m_confirmChange->setObjectName(QStringLiteral("confirmChangeButton"));
    m_confirmChange->setFont(font());
    row->addWidget(m_confirmChange);
    connect(m_newUnit, &PickList::picked, this, [this] {
        // Picking a new unit refills the new department list with that unit's departments, with
        // the first one preselected.
        run([this] { m_newDepartment->fill(m_staff.departmentsOf(m_newUnit->currentText().trimmed()), 0); });
    });
    row->addStretch();
    connect(m_confirmChange, &QPushButton::clicked, this, [this] { transferEmployee(); });
    return m_change;
}

QWidget* PersonnelScreen::buildButtons()
{
    auto* bar = new QWidget(this);
    bar->setToolTip(QStringLiteral("请选择人员类型和部门后增加职工！"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button's clicked goes straight to the given member slot.
    auto add = [&](const QString& text, const QString& name, void (PersonnelScreen::*slot)()) {
        auto* b = new QPushButton(text, bar);
        b->setObjectName(name);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_add = add(QStringLiteral("新增职工"), QStringLiteral("addButton"), &PersonnelScreen::addEmployee);
    m_delete = add(QStringLiteral("删除职工"), QStringLiteral("deleteButton"), &PersonnelScreen::deleteEmployee);
    m_modify = add(QStringLiteral("修改职工信息"), QStringLiteral("modifyButton"), &PersonnelScreen::modifyEmployee);
    m_printRecords =
        add(QStringLiteral("打印基本信息列表"), QStringLiteral("printRecordsButton"), &PersonnelScreen::printRecords);
    m_modifySalary = add(QStringLiteral("修改工资"), QStringLiteral("modifySalaryButton"), &PersonnelScreen::modifySalary);
    m_payButton = add(QStringLiteral("发工资"), QStringLiteral("payButton"), &PersonnelScreen::paySalaries);
    m_printSalaries =
        add(QStringLiteral("打印工资信息列表"), QStringLiteral("printSalariesButton"), &PersonnelScreen::printSalaries);
    m_close = new QPushButton(QStringLiteral("关闭"), bar);
    m_close->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    return bar;
}

void PersonnelScreen::afterLogin()
{
    // Not a view switch: the next showing sets the view up by the selector.
    const Permissions& p = session().permissions;
    // With the funds permission the salary view is preselected, otherwise records. The selector is
    // enabled only with both permissions, so a user with just one is kept on the view that was
    // preselected.
    m_view->fill({recordsViewName(), salaryViewName()}, p.funds ? 1 : 0);
    m_view->setEnabled(p.personnel && p.funds);
}

PersonnelScreen::View PersonnelScreen::selectedView() const
{
    // Any text other than the salary view name counts as the records view, including an empty
    // selector.
    return m_view->currentText() == salaryViewName() ? View::Salaries : View::Records;
}

StaffPlace PersonnelScreen::filterPlace() const
{
    // Trimmed texts of the three filter lists; an empty list gives an empty part of the place.
    return {m_unit->currentText().trimmed(), m_department->currentText().trimmed(), m_type->currentText().trimmed()};
}

void PersonnelScreen::refresh()
{
    const bool records = selectedView() == View::Records;
    m_printRecords->setEnabled(records);
    m_printSalaries->setEnabled(!records);
    showAll();
}

void PersonnelScreen::showAll()
{
    // Records: every row is listed. Type and department are emptied so add and delete stay off,
    // and input 3 gets the date hint while the totals line is cleared.
    if (selectedView() == View::Records) {
        showList(View::Records, std::nullopt);
        m_type->empty();
        m_department->empty();
        guardAddDelete();
        m_add->setEnabled(false);
        m_delete->setEnabled(false);
        setRecordCaptions();
        showSalaryOnlyInputs(false);
        setRecordKeyRules();
        m_inputs[2]->setToolTip(birthHint());
        m_modifySalary->setEnabled(false);
        showAmountLabels(false);
        m_totals->clear();
    } else {
        showList(View::Salaries, std::nullopt);
        m_add->setEnabled(false);
        m_delete->setEnabled(false);
        setSalaryCaptions();
        showSalaryOnlyInputs(true);
        setSalaryKeyRules();
        // In the salary view the name input is disabled, so only amounts can be edited.
        m_inputs[0]->setEnabled(false);
        m_modifySalary->setEnabled(true);
        // Whoever sees the salaries with the funds permission can pay them.
        m_payButton->setEnabled(session().permissions.funds);
        showAmountLabels(true);
        // Totals over every salary row, matching the unfiltered list.
        m_totals->setText(SalaryService::totalsLine(m_pay.totals()));
    }
}

void PersonnelScreen::filterChanged()
{
    if (selectedView() == View::Records) {
        showList(View::Records, filterPlace());
        // Add and delete are enabled here, but guardAddDelete below takes them back unless both a
        // type and a department are chosen.
        m_add->setEnabled(true);
        m_delete->setEnabled(true);
        m_modifySalary->setEnabled(false);
        setRecordKeyRules();
        // Clears the number hints that setSalaryKeyRules put on inputs 2–6.
        removeNumberHints();
    } else {
        showList(View::Salaries, filterPlace());
        m_add->setEnabled(false);
        m_delete->setEnabled(false);
        m_modifySalary->setEnabled(true);
        setSalaryKeyRules();
    }
    guardAddDelete();
}

void PersonnelScreen::viewSwitched()
{
    if (selectedView() == View::Records) {
        m_change->show();
        showList(View::Records, filterPlace());
        m_payButton->setEnabled(false);
        m_printSalaries->setEnabled(false);
        m_modifySalary->setEnabled(false);
        m_add->setEnabled(true);
        m_delete->setEnabled(true);
        m_printRecords->setEnabled(true);
        setRecordCaptions();
        showSalaryOnlyInputs(false);
        m_inputs[0]->setEnabled(true);
        setRecordKeyRules();
        showAmountLabels(false);
        m_totals->clear();
        removeNumberHints();
    } else {
        // The transfer group applies only to employee records, so it is hidden in the salary view.
        m_change->hide();
        showList(View::Salaries, filterPlace());
        m_payButton->setEnabled(true);
        m_printSalaries->setEnabled(true);
        m_modifySalary->setEnabled(true);
        m_add->setEnabled(false);
        m_delete->setEnabled(false);
        m_printRecords->setEnabled(false);
        m_modify->setEnabled(false);
        setSalaryCaptions();
        showSalaryOnlyInputs(true);
        m_inputs[0]->setEnabled(false);
        setSalaryKeyRules();
        showAmountLabels(true);
        const StaffPlace p = filterPlace();
        // Totals are restricted to the filter's type and department, as in the listed salary rows.
        m_totals->setText(SalaryService::totalsLine(m_pay.totals(p.type, p.department)));
    }
    guardAddDelete();
}

void PersonnelScreen::guardAddDelete()
{
    // Only disables; enabling add and delete is left to the callers. Either list being empty is
    // enough to turn both off.
    if (m_type->currentText().isEmpty() || m_department->currentText().isEmpty()) {
        m_add->setEnabled(false);
        m_delete->setEnabled(false);
    }
}

void PersonnelScreen::setRecordCaptions()
{
    for (int i = 0; i < kInputs; ++i) {
        m_labels[i]->setText(recordCaptions().value(i));
        m_labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void PersonnelScreen::setSalaryCaptions()
{
    m_labels[0]->setText(QStringLiteral("姓名"));
    // salaryAmountColumns must hold at least thirteen names, one for each of inputs 2–14.
    for (int i = 1; i < kInputs; ++i) m_labels[i]->setText(salaryAmountColumns()[i - 1]);
    for (QLabel* l : m_labels) l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void PersonnelScreen::setRecordKeyRules()
{
    // Inputs 1–6 accept any key, then input 3 takes dates, input 2 is limited to two characters
    // and inputs 7–14 use the IdCard rule.
    for (int i = 0; i < 6; ++i) m_inputs[i]->setRule(KeyRule::Any);
    m_inputs[2]->setRule(KeyRule::Date);
    m_inputs[1]->setMaxLength(2);
    for (int i = 6; i < kInputs; ++i) m_inputs[i]->setRule(KeyRule::IdCard);
}

void PersonnelScreen::setSalaryKeyRules()
{
    // 32767 is QLineEdit's default maximum length and undoes the two-character limit of the
    // records view. Input 1 keeps whatever rule it had.
    m_inputs[1]->setMaxLength(32767);
    for (int i = 1; i <= 5; ++i) {
        m_inputs[i]->setRule(KeyRule::Number);
        m_inputs[i]->setToolTip(numberHint());
    }
    for (int i = 6; i < kInputs; ++i) m_inputs[i]->setRule(KeyRule::IdCard);
}

void PersonnelScreen::removeNumberHints()
{
    for (int i = 1; i <= 5; ++i) m_inputs[i]->setToolTip(QString());
}

void PersonnelScreen::showSalaryOnlyInputs(bool on)
{
    // Starts at index 7, so input 7 (身份证 in records) is visible in both views and only 8–14
    // toggle.
    for (int i = 7; i < kInputs; ++i) {
        m_inputs[i]->setVisible(on);
        m_labels[i]->setVisible(on);
    }
}

void PersonnelScreen::showAmountLabels(bool on)
{
    for (QLabel* l : {m_gross, m_deductions, m_net}) l->setVisible(on);
}

void PersonnelScreen::emptyInputs()
{
    for (KeyFilteredEdit* e : m_inputs) e->clear();
    clearLoaded();
    // The highlight goes with the inputs: no row is chosen any more.
    m_grid->clearChoice();
}

// -1 marks that the inputs belong to no row; showList relies on it to decide whether to empty
// them.
void PersonnelScreen::clearLoaded() { m_loadedKey = -1; }

void PersonnelScreen::showList(View view, const std::optional<StaffPlace>& place)
{
    // Paged: the first rows now, the rest as the list is scrolled.
    auto list = view == View::Records ? m_staff.employeePages(place) : m_pay.salaryPages(place);

    // The key is kept only within the same view, because record keys (ID) and salary keys (rid)
    // are different numbers.
    const qint64 keep = view == m_listView ? m_loadedKey : -1;
    if (view != m_listView)
        m_grid->setColumns(gridColumns(view == View::Records ? PersonnelService::listColumns() : salaryListColumns()));
    m_grid->setList(std::move(list));
    m_grid->clearChoice();
    m_listView = view;
    m_listPlace = place;

    // The row whose values are in the inputs stays loaded while it is listed;
    // otherwise the inputs no longer belong to any row.
    const int row = keep >= 0 ? m_grid->rowModel()->fetchUntilKey(keep, kKeepLoadedFetchLimit) : -1;
    if (row >= 0) {
        // selectRow is silent, so rowChosen is called once here to refresh the inputs from the new
        // list's values.
        selectRow(row);
        rowChosen(row);
    } else if (m_loadedKey >= 0) {
        emptyInputs();
    }
}

// Repeats the last query in the same view, so the loaded row is kept if it is still listed.
void PersonnelScreen::reloadList() { showList(m_listView, m_listPlace); }

void PersonnelScreen::selectRow(int row)
{
    // The screen's own move: its caller loads the row.
    const QSignalBlocker quiet(m_grid);
    // The blocker stops currentRowChanged, so moving the current index does not trigger a second
    // load.
    m_grid->setCurrentIndex(m_grid->rowModel()->index(row, 0));
}

void PersonnelScreen::rowChosen(int row)
{
    // Goes by m_listView, the table actually shown, not the selector, which may already name the
    // other view.
    if (m_listView == View::Records)
        loadRecord(row);
    else
        loadSalary(row);
}

void PersonnelScreen::loadRecord(int row)
{
    const RowSetModel* model = m_grid->rowModel();
    // A row with a blank ID counts as no record, and so does row -1; modify and transfer then stay
    // off.
    const bool hasRecord = row >= 0 && !displayText(model->value(row, QStringLiteral("ID"))).isEmpty();
    m_modify->setEnabled(hasRecord);
    m_change->setEnabled(hasRecord);
    // Add and delete follow the filter lists, whatever row is chosen.
    const bool placeChosen = !m_type->currentText().isEmpty() && !m_department->currentText().isEmpty();
    m_add->setEnabled(placeChosen);
    m_delete->setEnabled(placeChosen);

    setRecordCaptions();
    const QStringList fields{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生年月"),
                             QStringLiteral("职务"), QStringLiteral("职称"), QStringLiteral("学历"),
                             QStringLiteral("身份证")};
    // The seven record fields fill inputs 1–7, trimmed; row -1 empties them.
    for (int i = 0; i < fields.size(); ++i)
        m_inputs[i]->setText(row >= 0 ? displayText(model->value(row, fields[i])).trimmed() : QString());
    m_loadedKey = hasRecord ? model->key(row) : -1;

    // The transfer lists are refilled on each record load with their first entries preselected,
    // and departments follow the preselected unit.
    m_newUnit->fill(m_staff.distinctUnits(), 0);
    // Only the departments of the chosen unit: a transfer names an existing pair.
    m_newDepartment->fill(m_staff.departmentsOf(m_newUnit->currentText().trimmed()), 0);
    m_newType->fill(m_staff.distinctStaffTypes(), 0);
    showSalaryOnlyInputs(false);
}

void PersonnelScreen::loadSalary(int row)
{
    // The salary view allows no record actions, and the transfer lists are emptied so no stale
    // choice remains.
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_modify->setEnabled(false);
    m_change->setEnabled(false);
    m_newUnit->empty();
    m_newDepartment->empty();
    m_newType->empty();

    const RowSetModel* model = m_grid->rowModel();
    auto text = [&](const QString& field) { return row >= 0 ? displayText(model->value(row, field)) : QString(); };
    setSalaryCaptions();
    m_inputs[0]->setText(text(QStringLiteral("姓名")));
    // Inputs 2–14 take the amounts untrimmed, as displayText gives them.
    for (int i = 1; i < kInputs; ++i) m_inputs[i]->setText(text(salaryAmountColumns()[i - 1]));
    m_loadedKey = row >= 0 ? model->key(row) : -1;

    // The inputs hold the stored amounts for editing; the sums below are shown as money.
    auto money = [&](const QString& field) { return row >= 0 ? moneyValueText(model->value(row, field)) : QString(); };
    m_gross->setText(QStringLiteral("应发：") + money(QStringLiteral("应发工资")) + QStringLiteral("元"));
    m_deductions->setText(QStringLiteral("扣款：") + money(QStringLiteral("应扣工资")) + QStringLiteral("元"));
    m_net->setText(QStringLiteral("实发：") + money(QStringLiteral("实发工资")) + QStringLiteral("元"));
    showSalaryOnlyInputs(true);
}

}  // namespace arv
