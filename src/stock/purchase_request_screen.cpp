/*
 * A window for production material purchase requests: department and date filters, a grid of
 * requests, an entry box for a new request, and approve, refuse and bought buttons. Each action
 * builds a PurchaseRequestService on the session and runs inside run(), whose bool result the code
 * treats as success. m_query remembers the last list query, so cancelling or deciding redraws the
 * grid under the current filter. afterLogin fills in the user's department and name and enables
 * the decision buttons from the permissions. refresh shows the full list and resets the date range
 * without filtering it.
 */
#include "stock/purchase_request_screen.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/values.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// Unlike material_screen::datePicker it takes no name; each caller sets the object name itself.
QDateEdit* datePicker(QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QLatin1String(kDateFormat));
    return d;
}

}  // namespace

PurchaseRequestScreen::PurchaseRequestScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("purchaseRequestScreen"));
    setWindowTitle(QStringLiteral("生产资料采购申请"));
    setOpensCentred(true);
    // CustomizeWindowHint with only minimize and close hints leaves out the maximize button, and
    // the window stays above others.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    m_departmentFilter = new PickList(this);
    m_departmentFilter->setObjectName(QStringLiteral("departmentFilter"));
    m_departmentFilter->setMinimumWidth(140);
    m_from = datePicker(this);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to = datePicker(this);
    m_to->setObjectName(QStringLiteral("toDate"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("按部门查询："), this));
    filters->addWidget(m_departmentFilter);
    filters->addSpacing(24);
    filters->addWidget(new QLabel(QStringLiteral("按时间查询："), this));
    filters->addWidget(new QLabel(QStringLiteral("自"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(m_to);
    filters->addStretch(1);

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("requestGrid"));
    QList<GridColumn> columns;
    // Each service column name serves as both parts of its GridColumn.
    for (const QString& c : PurchaseRequestService::columns()) columns.append({c, c});
    m_grid->setColumns(columns);
    m_grid->setMinimumSize(760, 260);

    auto* entry = new QGroupBox(QStringLiteral("申请采购"), this);
    m_name = new QLineEdit(entry);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_spec = new QLineEdit(entry);
    m_spec->setObjectName(QStringLiteral("specEdit"));
    m_unit = new QLineEdit(entry);
    m_unit->setObjectName(QStringLiteral("unitEdit"));
    m_quantity = new KeyFilteredEdit(KeyRule::Number, entry);
    m_quantity->setObjectName(QStringLiteral("quantityEdit"));
    m_department = new PickList(entry);
    m_department->setObjectName(QStringLiteral("departmentList"));
    m_department->setBackspaceEdits(true);
    m_requester = new PickList(entry);
    m_requester->setObjectName(QStringLiteral("requesterList"));
    m_requester->setBackspaceEdits(true);
    m_addButton = new QPushButton(QStringLiteral("确认申请"), entry);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_cancelButton = new QPushButton(QStringLiteral("取消申请"), entry);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* inputs = new QGridLayout(entry);
    inputs->addWidget(new QLabel(QStringLiteral("商品名称"), entry), 0, 0);
    inputs->addWidget(m_name, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("商品规格"), entry), 0, 2);
    inputs->addWidget(m_spec, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("商品数量"), entry), 0, 4);
    inputs->addWidget(m_quantity, 0, 5);
    inputs->addWidget(new QLabel(QStringLiteral("商品单位"), entry), 0, 6);
    inputs->addWidget(m_unit, 0, 7);
    inputs->addWidget(new QLabel(QStringLiteral("申请部门"), entry), 1, 0);
    inputs->addWidget(m_department, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("申请人"), entry), 1, 2);
    inputs->addWidget(m_requester, 1, 3);
    inputs->addWidget(m_addButton, 1, 5);
    inputs->addWidget(m_cancelButton, 1, 7);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    // Labels and object names pair up by index, so both lists must keep the same length and order;
    // the loop runs over decisions.size().
    const QList<QPair<QString, PurchaseDecision>> decisions = {
        {QStringLiteral("同意采购"), PurchaseDecision::Approve},
        {QStringLiteral("不予采购"), PurchaseDecision::Refuse},
        {QStringLiteral("已采购"), PurchaseDecision::Bought}};
    const QStringList names = {QStringLiteral("approveButton"), QStringLiteral("refuseButton"),
                               QStringLiteral("boughtButton")};
    for (int i = 0; i < decisions.size(); ++i) {
        auto* b = new QPushButton(decisions[i].first, this);
        b->setObjectName(names[i]);
        // d is copied into each lambda, so every button keeps its own decision.
        const PurchaseDecision d = decisions[i].second;
        connect(b, &QPushButton::clicked, this, [this, d] { decide(d); });
        m_decisionButtons << b;
        bar->addWidget(b);
    }
    auto* exit = new QPushButton(QStringLiteral("退    出"), this);
    exit->setObjectName(QStringLiteral("exitButton"));
    bar->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addWidget(entry);
    layout->addLayout(bar);
    // SetFixedSize locks the window to the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Pick lists are filled when entered and act when picked, so their entries are read fresh each
    // time.
    connect(m_departmentFilter, &PickList::entered, this, [this] { run([this] { fillDepartmentFilter(); }); });
    connect(m_departmentFilter, &PickList::picked, this, [this] { run([this] { filterByDepartment(); }); });
    connect(m_department, &PickList::entered, this, [this] { run([this] { fillDepartments(); }); });
    // A new department clears the requester, so the next entry lists only that department's
    // requesters.
    connect(m_department, &PickList::picked, this, [this] { m_requester->empty(); });
    connect(m_requester, &PickList::entered, this, [this] { run([this] { fillRequesters(); }); });
    for (QDateEdit* d : {m_from, m_to})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // Both pickers share this slot. m_settingDates stops refresh's programmatic changes
            // from replacing the full list with a period filter.
            if (!m_settingDates) run([this] { filterByPeriod(); });
        });
    connect(m_addButton, &QPushButton::clicked, this, &PurchaseRequestScreen::add);
    connect(m_cancelButton, &QPushButton::clicked, this, &PurchaseRequestScreen::remove);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void PurchaseRequestScreen::afterLogin()
{
    // The request is made in the user's name unless another is chosen.
    m_department->fill({session().user.department}, 0);
    m_requester->fill({session().user.name}, 0);
    const bool approve = PurchaseRequestService::mayApprove(session().permissions);
    // Without the right to approve, all three decision buttons stay disabled.
    for (QPushButton* b : m_decisionButtons) b->setEnabled(approve);
}

void PurchaseRequestScreen::refresh()
{
    run([this] { setQuery([this] { return PurchaseRequestService(session()).listAll(); }); });
    // Setting the pickers does not filter the list.
    m_settingDates = true;
    m_to->setDate(session().today());
    // The default period runs from a week back to today, 8 calendar days counting both ends.
    m_from->setDate(session().today().addDays(-7));
    m_settingDates = false;
}

void PurchaseRequestScreen::setQuery(std::function<RowSet()> query)
{
    // The query is stored before it runs, so even a failing query remains the one that later
    // redraws reuse.
    m_query = std::move(query);
    showRows(m_query());
}

void PurchaseRequestScreen::showRows(const RowSet& rows)
{
    m_grid->setRows(rows);
    // Cancelling is offered only while the grid has rows.
    m_cancelButton->setEnabled(!rows.isEmpty());
}

void PurchaseRequestScreen::fillDepartmentFilter()
{
    m_departmentFilter->fill(PurchaseRequestService(session()).departmentFilterEntries(), -1);
}

void PurchaseRequestScreen::fillDepartments()
{
    m_department->fill(PurchaseRequestService(session()).departments(), -1);
}

void PurchaseRequestScreen::fillRequesters()
{
    m_requester->fill(PurchaseRequestService(session()).requesters(m_department->currentText()), -1);
}

void PurchaseRequestScreen::filterByDepartment()
{
    const QString d = m_departmentFilter->currentText();
    // An empty pick leaves the current list and query as they are.
    if (d.isEmpty()) return;
    setQuery([this, d] { return PurchaseRequestService(session()).listByDepartment(d); });
}

void PurchaseRequestScreen::filterByPeriod()
{
    const QDate from = m_from->date(), to = m_to->date();
    setQuery([this, from, to] { return PurchaseRequestService(session()).listByPeriod(from, to); });
}

void PurchaseRequestScreen::add()
{
    // The initializer is positional, so it must follow NewPurchaseRequest's member order, with
    // spec before name.
    const NewPurchaseRequest input{m_spec->text(),  m_name->text(),           m_quantity->text(),
                                   m_unit->text(),  m_department->currentText(), m_requester->currentText()};
    if (!run([&] { PurchaseRequestService(session()).add(input); })) return;
    // Any filter is dropped: the full list shows the new request.
    run([this] { setQuery([this] { return PurchaseRequestService(session()).listAll(); }); });
    // Fields are cleared only after a successful add; the department and requester stay for the
    // next request.
    for (QLineEdit* e : {m_spec, m_name, static_cast<QLineEdit*>(m_quantity), m_unit}) e->clear();
}

void PurchaseRequestScreen::remove()
{
    if (!requireRow(m_grid, PurchaseRequestService::noRowMessage())) return;
    const qint64 key = m_grid->currentKey();
    // A missing key ends the action silently, after requireRow has handled the no-row case.
    if (key < 0) return;
    if (!prompter().ask(this, QStringLiteral("是否取消？"), QStringLiteral("你确定要取消此笔申请吗？"), true)) return;
    run([&] { PurchaseRequestService(session()).remove(key); });
    // Whether it went or was gone already, show what is left.
    run([&] { showRows(m_query()); });
}

void PurchaseRequestScreen::decide(PurchaseDecision decision)
{
    const qint64 key = m_grid->currentKey();
    if (key < 0) return;
    QString reminder;
    // The reminder is shown only when the decision went through and returned text.
    const bool done = run([&] { reminder = PurchaseRequestService(session()).decide(key, decision); });
    // The list keeps its filter and its place (a request removed meanwhile drops out).
    run([&] {
        showRows(m_query());
        // The decided request is selected again if it is still in the list.
        m_grid->selectKey(key);
    });
    if (done && !reminder.isEmpty()) prompter().inform(this, reminder);
}

}  // namespace arv
