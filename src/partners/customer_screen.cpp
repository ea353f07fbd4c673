/*
 * Builds the customer management window: a query box with two type pick lists, the customer grid,
 * the grid of the chosen customer's sales, fifteen inputs and a button row. Every slot is called
 * through run. m_filter decides which customers are listed. Choosing a row copies its values into
 * the inputs, keeps its key in m_key and lists its sales; modify and remove act on that key.
 * setNewMode switches the buttons between browsing and entering a new customer. print hands the
 * listed rows to the print-out.
 */
#include "partners/customer_screen.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "partners/customer_printout.h"
#include "paged_list_source.h"
#include "preview_window.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// These two column names route text and setText to the pick lists instead of the edits hash.
const QString kCustomerType = QStringLiteral("客户类型");
const QString kUnitType = QStringLiteral("单位类型");

// The inputs in screen order: column, caption, key rule, longest input.
struct InputSpec {
    const char* column;
    const char* caption;
    KeyRule rule;
    int maxLength;
};
// The inputs are placed in this order, four to a grid row. The rule limits the keys typed, and
// maxLength caps the text.
const InputSpec kInputs[] = {
    {"姓名", "姓         名", KeyRule::Any, 10},     {"性别", "性         别", KeyRule::Any, 2},
    {"年龄", "年龄", KeyRule::Digits, 3},              {"职务", "职         务", KeyRule::Any, 30},
    {"单位", "单位名称", KeyRule::Any, 20},            {"客户类型", "客户类型", KeyRule::PickOnly, 20},
    {"单位类型", "单位类型", KeyRule::PickOnly, 20},   {"QQ", " QQ", KeyRule::Any, 10},
    {"电子邮件", "电子邮件", KeyRule::Any, 20},        {"地址", "联系地址", KeyRule::Any, 50},
    {"邮编", "邮        编", KeyRule::Digits, 10},     {"爱好", "爱         好", KeyRule::Any, 20},
    {"手机", "手机", KeyRule::Digits, 20},             {"电话", "固定电话", KeyRule::Phone, 30},
    {"求购信息", "求购信息", KeyRule::Any, 50},
};

// Each column's caption is its field name.
QList<GridColumn> columnsOf(const QStringList& fields)
{
    QList<GridColumn> out;
    for (const QString& f : fields) out << GridColumn{f, f};
    return out;
}

}  // namespace

CustomerScreen::CustomerScreen(ScreenContext& context, QWidget* parent)
    : Screen(context, parent), m_service(*context.session)
{
    setObjectName(QStringLiteral("customerScreen"));
    setWindowTitle(QStringLiteral("客户管理"));
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_customers = new ListGrid(this);
    m_customers->setObjectName(QStringLiteral("customerGrid"));
    // The customer grid's columns follow CustomerService::columns(), in the same order as the
    // query's fields.
    m_customers->setColumns(columnsOf(CustomerService::columns()));
    m_sales = new ListGrid(this);
    m_sales->setObjectName(QStringLiteral("salesGrid"));
    // The sales query's field names are the grid's columns, minus the rid key, so the grid and the
    // query cannot drift apart.
    QStringList salesFields;
    for (const ListField& f : CustomerService::salesQuery({}, {}).fields)
        if (f.name != QLatin1String("rid")) salesFields << f.name;
    m_sales->setColumns(columnsOf(salesFields));
    auto* heading = new QLabel(QStringLiteral("您与此客户的买卖记录"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildQuery());
    layout->addWidget(m_customers, 3);
    layout->addWidget(heading);
    layout->addWidget(m_sales, 2);
    layout->addWidget(buildInputs());
    layout->addWidget(buildButtons());
    setFixedSize(1000, 720);

    // Either list taking the focus fits the columns of both.
    m_customers->installEventFilter(this);
    m_sales->installEventFilter(this);
    // Both a change of the current row and a click lead to rowChosen, which ignores rows out of
    // range.
    connect(m_customers, &ListGrid::currentRowChanged, this, [this](int row) { run([&] { rowChosen(row); }); });
    connect(m_customers, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { run([&] { rowChosen(index.row()); }); });
    // Starts in browse mode: 新增, 修改 and 删除 are enabled, 保存 and 取消 are not.
    setNewMode(false);
    // The default opener shows the preview; setReportOpener replaces it.
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };
}

QWidget* CustomerScreen::buildQuery()
{
    auto* box = new QGroupBox(QStringLiteral("查询"), this);
    auto* row = new QHBoxLayout(box);
    const auto list = [&](const QString& caption, const QString& name) {
        row->addWidget(new QLabel(caption, box));
        auto* l = new PickList(box);
        l->setObjectName(name);
        l->setMinimumWidth(140);
        row->addWidget(l);
        return l;
    };
    m_unitQuery = list(QStringLiteral("按单位类型查询"), QStringLiteral("unitQuery"));
    m_typeQuery = list(QStringLiteral("按客户类型查询"), QStringLiteral("typeQuery"));
    addButton(row, QStringLiteral("联合查询"), "combinedButton", &CustomerScreen::combinedQuery);
    addButton(row, QStringLiteral("显示所有类型客户"), "showAllButton", &CustomerScreen::showAll);
    row->addStretch();
    // Entering a query list refills it from the database. Picking an entry lists the customers of
    // that type.
    connect(m_unitQuery, &PickList::entered, this, [this] { run([this] { refill(m_unitQuery, true); }); });
    connect(m_typeQuery, &PickList::entered, this, [this] { run([this] { refill(m_typeQuery, false); }); });
    connect(m_unitQuery, &PickList::picked, this, [this] { run([this] { unitTypeChosen(); }); });
    connect(m_typeQuery, &PickList::picked, this, [this] { run([this] { customerTypeChosen(); }); });
    return box;
}

QWidget* CustomerScreen::buildInputs()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const InputSpec& spec : kInputs) {
        const QString column = QString::fromUtf8(spec.column);
        auto* label = new QLabel(QString::fromUtf8(spec.caption), panel);
        QWidget* input;
        // Only the two type columns use PickOnly: 单位类型 goes to m_unitInput and 客户类型 to
        // m_typeInput.
        if (spec.rule == KeyRule::PickOnly) {
            auto* pick = new PickList(panel);
            pick->setBackspaceEdits(true);
            pick->lineEdit()->setMaxLength(spec.maxLength);
            const bool unit = column == kUnitType;
            (unit ? m_unitInput : m_typeInput) = pick;
            pick->setObjectName(unit ? QStringLiteral("unitTypeInput") : QStringLiteral("customerTypeInput"));
            // pick and unit are captured by value, so each list refills itself with its own kind
            // of type.
            connect(pick, &PickList::entered, this, [this, pick, unit] { run([&] { refill(pick, unit); }); });
            input = pick;
        } else {
            auto* edit = new KeyFilteredEdit(spec.rule, panel);
            edit->setMaxLength(spec.maxLength);
            edit->setObjectName(QStringLiteral("input_") + column);
            // Every other column gets a filtered edit, looked up by its column name in text and
            // setText.
            m_edits.insert(column, edit);
            input = edit;
        }
        label->setBuddy(input);
        // Index i goes to grid row i / 4 and label column (i % 4) * 2. For example, i = 9 (地址)
        // lands in row 2, with its label in column 2 and its input in column 3.
        grid->addWidget(label, i / 4, (i % 4) * 2);
        grid->addWidget(input, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    // Only the input columns 1, 3, 5 and 7 stretch; the labels keep their width.
    for (int c = 1; c < 8; c += 2) grid->setColumnStretch(c, 1);
    return panel;
}

QPushButton* CustomerScreen::addButton(QLayout* row, const QString& caption, const char* name,
                                       void (CustomerScreen::*slot)())
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    row->addWidget(b);
    // The member pointer is captured, so each button calls its own slot through run.
    connect(b, &QPushButton::clicked, this, [this, slot] { run([&] { (this->*slot)(); }); });
    return b;
}

QWidget* CustomerScreen::buildButtons()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    m_new = addButton(row, QStringLiteral("新增"), "newButton", &CustomerScreen::startNew);
    m_cancel = addButton(row, QStringLiteral("取消"), "cancelButton", &CustomerScreen::cancelNew);
    m_save = addButton(row, QStringLiteral("保存"), "saveButton", &CustomerScreen::save);
    m_modify = addButton(row, QStringLiteral("修改"), "modifyButton", &CustomerScreen::modify);
    m_delete = addButton(row, QStringLiteral("删除"), "deleteButton", &CustomerScreen::remove);
    addButton(row, QStringLiteral("打印客户信息列表"), "printButton", &CustomerScreen::print);
    auto* close = new QPushButton(QStringLiteral("关闭"), panel);
    close->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    row->addStretch();
    return panel;
}

bool CustomerScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering either grid fits the columns of both.
    if (event->type() == QEvent::FocusIn && (watched == m_customers || watched == m_sales)) {
        m_customers->fitColumns();
        m_sales->fitColumns();
    }
    return Screen::eventFilter(watched, event);
}

// A refresh lists all customers again.
void CustomerScreen::refresh() { showAll(); }

void CustomerScreen::closeEvent(QCloseEvent* event)
{
    // Closing empties both grids and forgets the chosen row, so the inputs no longer point at a
    // key.
    m_customers->clearRows();
    m_sales->clearRows();
    m_key = -1;
    Screen::closeEvent(event);
}

void CustomerScreen::refill(PickList* list, bool unitTypes)
{
    // The text is read before fill, which may change it.
    const QString keep = list->currentText();
    const QStringList types = unitTypes ? m_service.unitTypes() : m_service.customerTypes();
    // indexOf gives -1 when the kept text is no longer among the types.
    list->fill(types, int(types.indexOf(keep)));
    // An editable list gets its typed text back if fill replaced it.
    if (list->isEditable() && list->currentText() != keep) list->setEditText(keep);
}

QString CustomerScreen::text(const QString& column) const
{
    if (column == kCustomerType) return m_typeInput->currentText();
    if (column == kUnitType) return m_unitInput->currentText();
    return m_edits.value(column)->text();
}

void CustomerScreen::setText(const QString& column, const QString& value)
{
    if (column == kCustomerType || column == kUnitType) {
        PickList* pick = column == kCustomerType ? m_typeInput : m_unitInput;
        // findText gives -1 for a value not in the list. setEditText then still shows the value.
        pick->setCurrentIndex(int(pick->findText(value)));
        pick->setEditText(value);
        return;
    }
    m_edits.value(column)->setText(value);
}

void CustomerScreen::emptyInputs()
{
    // Every column is set to empty, including the two type lists.
    for (const QString& column : CustomerService::columns()) setText(column, QString());
}

// Collects the inputs' texts by column name into the fields add and modify take.
CustomerInput CustomerScreen::input() const
{
    const auto t = [this](const char* column) { return text(QString::fromUtf8(column)); };
    CustomerInput in;
    in.name = t("姓名");
    in.sex = t("性别");
    in.age = t("年龄");
    in.post = t("职务");
    in.company = t("单位");
    in.wants = t("求购信息");
    in.phone = t("电话");
    in.mobile = t("手机");
    in.address = t("地址");
    in.customerType = t("客户类型");
    in.qq = t("QQ");
    in.unitType = t("单位类型");
    in.email = t("电子邮件");
    in.postcode = t("邮编");
    in.hobby = t("爱好");
    return in;
}

void CustomerScreen::setNewMode(bool on)
{
    m_new->setEnabled(!on);
    m_delete->setEnabled(!on);
    m_modify->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
}

void CustomerScreen::reloadCustomers()
{
    m_customers->setList(m_service.customers(m_filter));
    // The list was replaced, so the key is read again. modify and remove then act only on a row
    // still shown.
    m_key = m_customers->currentKey();  // the row the user chose, if still listed
}

void CustomerScreen::rowChosen(int row)
{
    const RowSetModel* model = m_customers->rowModel();
    // A row outside the model, such as -1 after the list empties, changes nothing.
    if (row < 0 || row >= model->rowCount()) return;
    m_key = m_customers->currentKey();
    // A row with a blank name leaves the inputs as they are but still lists sales for the name in
    // the inputs.
    if (!model->value(row, QStringLiteral("姓名")).toString().trimmed().isEmpty())
        for (const QString& column : CustomerService::columns()) setText(column, model->value(row, column).toString());
    showSales();
}

void CustomerScreen::showSales()
{
    const QString typeQuery = m_typeQuery->currentText();
    // The customer type query wins when it is not blank. For example, a blank query with the input
    // "A" looks up sales of type "A".
    const QString type = typeQuery.trimmed().isEmpty() ? text(kCustomerType) : typeQuery;
    m_sales->setList(m_service.sales(text(QStringLiteral("姓名")), type));
}

void CustomerScreen::unitTypeChosen()
{
    // The inputs are emptied, then both type inputs take the query lists' texts. The list is
    // filtered by unit type alone.
    emptyInputs();
    setText(kUnitType, m_unitQuery->currentText());
    setText(kCustomerType, m_typeQuery->currentText());
    m_filter = {CustomerFilter::By::UnitType, m_unitQuery->currentText(), {}};
    reloadCustomers();
}

void CustomerScreen::customerTypeChosen()
{
    emptyInputs();
    setText(kCustomerType, m_typeQuery->currentText());
    setText(kUnitType, m_unitQuery->currentText());
    // Filters by customer type alone; the unit type text is only copied into the input.
    m_filter = {CustomerFilter::By::CustomerType, {}, m_typeQuery->currentText()};
    reloadCustomers();
}

void CustomerScreen::combinedQuery()
{
    // Both texts are used even when one is empty; the service then matches only customers with
    // that column empty.
    m_filter = {CustomerFilter::By::Both, m_unitQuery->currentText(), m_typeQuery->currentText()};
    reloadCustomers();
}

void CustomerScreen::showAll()
{
    // Both query lists are emptied and the filter reset before the reload.
    m_unitQuery->empty();
    m_typeQuery->empty();
    m_filter = {};
    reloadCustomers();
}

void CustomerScreen::startNew()
{
    emptyInputs();
    // A new customer starts with the types chosen in the query lists.
    setText(kCustomerType, m_typeQuery->currentText());
    setText(kUnitType, m_unitQuery->currentText());
    setNewMode(true);
}

void CustomerScreen::cancelNew()
{
    setNewMode(false);
    emptyInputs();
}

void CustomerScreen::save()
{
    // A refusal or a database error keeps the new-customer mode and the inputs.
    m_service.add(input());
    // Reached only when add returned, so a refused input skips the reload and mode change.
    reloadCustomers();
    emptyInputs();
    setNewMode(false);
}

void CustomerScreen::modify()
{
    // The service refuses a key of -1, which means no row was chosen. The mode is not changed
    // here.
    m_service.modify(m_key, input());
    reloadCustomers();
    emptyInputs();
}

void CustomerScreen::remove()
{
    // The service re-reads the row inside its transaction before deleting it.
    m_service.remove(m_key);
    reloadCustomers();
    emptyInputs();
}

void CustomerScreen::print()
{
    // The customers the list holds, in its order, read page by page from a copy of its query.
    const std::shared_ptr<const PagedList> shown = m_customers->rowModel()->list();
    std::shared_ptr<report::RowSource> rows;
    // With no list in the grid, an empty row set with the customer columns still gives a print-out
    // holding only its frame.
    if (shown)
        rows = std::make_shared<report::PagedListSource>(std::make_shared<PagedList>(*shown));
    else
        rows = std::make_shared<report::RowSetSource>(RowSet{CustomerService::columns(), {}});
    report::Report r = report::customerPrintout(
        rows, CustomerService::rangeText(m_unitQuery->currentText(), m_typeQuery->currentText()), session().now());
    r.setUserName(session().user.name);
    m_openReport(r);
}

}  // namespace arv
