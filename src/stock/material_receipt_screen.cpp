/*
 * Runs the 生产资料入库 window: a head box of receipt inputs, two tab grids (receipt lines over sprk,
 * totals over spzrk), a query box and a summary label, stacked in one fixed-size layout. Each
 * action builds a short-lived MaterialReceiptService on the session and runs inside run(). store
 * and remove reload the totals and rerun the query afterwards, so the grids show what is left. A
 * click on a line remembers its voucher for the printout. Reports go through m_openReport, which
 * tests can replace. Store and delete are enabled only while the lines tab is shown.
 */
#include "stock/material_receipt_screen.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/values.h"
#include "reports/preview_window.h"
#include "stock/material_printouts.h"
#include "stock/material_screen_parts.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv {

namespace {

using material_screen::datePicker;
using material_screen::tableGrid;

}  // namespace

MaterialReceiptScreen::MaterialReceiptScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("materialReceiptScreen"));
    setWindowTitle(QStringLiteral("生产资料入库"));
    useFixedWindowStyle();
    // Default opener: the print preview, parented to this screen; setReportOpener replaces it.
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };

    auto* head = new QGroupBox(QStringLiteral("入库信息"), this);
    m_voucher = named(new PickList(head), "voucherList");
    m_supplier = named(new PickList(head), "supplierList");
    m_supplier->setBackspaceEdits(true);
    m_type = named(new PickList(head), "typeList");
    m_type->setBackspaceEdits(true);
    // Index 0 selects 全部, the first of the fixed types.
    m_type->fill(MaterialReceiptService::typeItems(), 0);
    m_name = named(new QLineEdit(head), "nameEdit");
    m_spec = named(new QLineEdit(head), "specEdit");
    m_unit = named(new QLineEdit(head), "unitEdit");
    m_handler = named(new QLineEdit(head), "handlerEdit");
    m_expiry = datePicker(head, "expiryDate");
    m_price = named(new KeyFilteredEdit(KeyRule::Number, head), "priceEdit");
    m_quantity = named(new KeyFilteredEdit(KeyRule::Number, head), "quantityEdit");
    m_receivedAt = named(new QLineEdit(head), "receivedAtEdit");
    m_remark = named(new QLineEdit(head), "remarkEdit");
    m_storeButton = named(new QPushButton(QStringLiteral("入库"), head), "storeButton");
    m_deleteButton = named(new QPushButton(QStringLiteral("删除"), head), "deleteButton");
    auto* g = new QGridLayout(head);
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("入库单号："), m_voucher},   {QStringLiteral("供应商名称："), m_supplier},
        {QStringLiteral("类型："), m_type},          {QStringLiteral("商品名称："), m_name},
        {QStringLiteral("商品规格："), m_spec},      {QStringLiteral("商品单位："), m_unit},
        {QStringLiteral("商品单价："), m_price},     {QStringLiteral("商品数量："), m_quantity},
        {QStringLiteral("经 办 人："), m_handler},   {QStringLiteral("保质期至："), m_expiry},
        {QStringLiteral("入库日期："), m_receivedAt}, {QStringLiteral("备    注："), m_remark},
    };
    // Lays the twelve label and widget pairs three per row. Pair i goes to row i / 3, with its
    // label in column (i % 3) * 2 and the widget beside it. For example, i = 7 (商品数量) lands in row
    // 2, columns 2 and 3. Rows 0 to 3 are filled, which leaves row 4 for the buttons.
    for (int i = 0; i < cells.size(); ++i) {
        g->addWidget(new QLabel(cells[i].first, head), i / 3, (i % 3) * 2);
        g->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_storeButton);
    buttons->addWidget(m_deleteButton);
    // The buttons take row 4 across all six grid columns; the stretch pushes them to the right.
    g->addLayout(buttons, 4, 0, 1, 6);

    m_tabs = named(new QTabWidget(this), "tabs");
    // The lines grid must stay at tab index 0, because tabChanged and query treat index 0 as the
    // lines tab.
    m_lines = tableGrid(m_tabs, "lineGrid", QStringLiteral("sprk"));
    m_totals = tableGrid(m_tabs, "totalsGrid", QStringLiteral("spzrk"));
    m_tabs->addTab(m_lines, QStringLiteral("实际入库明细及库存"));
    m_tabs->addTab(m_totals, QStringLiteral("历史总入库信息"));
    m_tabs->setMinimumSize(900, 260);

    auto* queryBox = new QGroupBox(QStringLiteral("入库查询统计"), this);
    m_from = datePicker(queryBox, "fromDate");
    m_to = datePicker(queryBox, "toDate");
    m_byType = named(new QCheckBox(QStringLiteral("按类型"), queryBox), "byTypeCheck");
    m_byDate = named(new QCheckBox(QStringLiteral("按入库时间"), queryBox), "byDateCheck");
    auto* queryButton = named(new QPushButton(QStringLiteral("查询/统计"), queryBox), "queryButton");
    auto* printButton = named(new QPushButton(QStringLiteral("打印入库单"), queryBox), "printButton");
    auto* stockButton = named(new QPushButton(QStringLiteral("库存报表"), queryBox), "stockReportButton");
    auto* q = new QHBoxLayout(queryBox);
    q->addWidget(new QLabel(QStringLiteral("开始时间"), queryBox));
    q->addWidget(m_from);
    q->addWidget(new QLabel(QStringLiteral("结束时间"), queryBox));
    q->addWidget(m_to);
    q->addWidget(m_byType);
    q->addWidget(m_byDate);
    q->addStretch(1);
    q->addWidget(queryButton);
    q->addWidget(printButton);
    q->addWidget(stockButton);

    m_summary = named(new QLabel(this), "summaryLabel");
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);
    auto* exit = named(new QPushButton(QStringLiteral("退出"), this), "exitButton");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(head);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(queryBox);
    layout->addLayout(bottom);
    // SetFixedSize keeps the window at the size its layout asks for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The voucher and supplier lists reload from the database each time they are entered, so
    // numbers and suppliers added since then show up.
    connect(m_voucher, &PickList::entered, this, [this] { run([this] { fillVouchers(); }); });
    connect(m_supplier, &PickList::entered, this, [this] { run([this] { fillSuppliers(); }); });
    // Picking a type shows only the lines of that type; the date filter and the summary label are
    // not applied here.
    connect(m_type, &PickList::picked, this, [this] { run([this] { showLinesOfType(); }); });
    connect(m_storeButton, &QPushButton::clicked, this, &MaterialReceiptScreen::store);
    connect(m_deleteButton, &QPushButton::clicked, this, &MaterialReceiptScreen::remove);
    connect(queryButton, &QPushButton::clicked, this, [this] { run([this] { query(); }); });
    connect(printButton, &QPushButton::clicked, this, &MaterialReceiptScreen::printVoucher);
    connect(stockButton, &QPushButton::clicked, this, &MaterialReceiptScreen::printStock);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_tabs, &QTabWidget::currentChanged, this, &MaterialReceiptScreen::tabChanged);
    // A click remembers the line's voucher number; re-querying does not.
    connect(m_lines, &QAbstractItemView::clicked, this, [this] {
        m_selectedVoucher = m_lines->currentValue(QStringLiteral("入库单号")).toString().trimmed();
    });
    // Clicks on the totals grid disable store and delete. They come back only when tabChanged sees
    // the lines tab again.
    connect(m_totals, &QAbstractItemView::clicked, this, [this] {
        m_storeButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
    });
}

// Resets the line inputs and the dates to the session's today. It fills the voucher list with the
// new-voucher item only when the list is empty, so a list filled earlier stays. Then it reloads
// all totals and reruns the query.
void MaterialReceiptScreen::refresh()
{
    clearLineInputs();
    m_type->fill(MaterialReceiptService::typeItems(), 0);
    if (m_voucher->count() == 0) m_voucher->fill({MaterialReceiptService::newVoucherItem()}, 0);
    m_receivedAt->setText(dateText(session().today()));
    m_to->setDate(session().today());
    m_expiry->setDate(session().today());
    // The query range starts a week back: from = today − 7, to = today.
    m_from->setDate(session().today().addDays(-7));
    run([this] {
        showTotals(MaterialReceiptService::allTypes());
        query();
    });
}

void MaterialReceiptScreen::clearLineInputs()
{
    // Price and quantity are KeyFilteredEdit, cast to QLineEdit so they share the loop. Voucher,
    // supplier, type, handler and dates are kept, so several lines can go under one voucher.
    for (QLineEdit* e : {m_name, m_spec, m_unit, static_cast<QLineEdit*>(m_price), static_cast<QLineEdit*>(m_quantity)})
        e->clear();
}

// Index 0 selects "新的入库单", which voucherItems puts first.
void MaterialReceiptScreen::fillVouchers() { m_voucher->fill(MaterialReceiptService(session()).voucherItems(), 0); }

void MaterialReceiptScreen::fillSuppliers()
{
    const QStringList names = MaterialReceiptService(session()).supplierNames();
    // With -1 no supplier is preselected. An empty list also prompts the user to enter suppliers
    // first.
    m_supplier->fill(names, -1);
    if (names.isEmpty()) prompter().inform(this, MaterialReceiptService::noSuppliersMessage());
}

void MaterialReceiptScreen::showLinesOfType()
{
    // The filter narrows by the picked type only.
    MaterialReceiptFilter f;
    f.byType = true;
    f.type = m_type->currentText();
    m_lines->setList(MaterialReceiptService(session()).lineList(f));
}

void MaterialReceiptScreen::showTotals(const QString& type) { m_totals->setRows(MaterialReceiptService(session()).totals(type)); }

void MaterialReceiptScreen::store()
{
    // Inputs are copied as typed; parsing and checks happen in the service.
    NewMaterialReceipt in;
    in.voucher = m_voucher->currentText();
    in.supplier = m_supplier->currentText();
    in.type = m_type->currentText();
    in.name = m_name->text();
    in.spec = m_spec->text();
    in.unit = m_unit->text();
    in.handler = m_handler->text();
    in.remark = m_remark->text();
    in.unitPrice = m_price->text();
    in.quantity = m_quantity->text();
    in.receivedAt = m_receivedAt->text();
    in.expiry = m_expiry->date();
    // run's result says whether the store went through. Only then are the inputs, handler and
    // remark cleared and the totals reloaded.
    const bool stored = run([&] { MaterialReceiptService(session()).store(in); });
    if (stored) {
        clearLineInputs();
        m_handler->clear();
        m_remark->clear();
        run([this] { showTotals(MaterialReceiptService::allTypes()); });
    }
    // The query runs whether or not the store succeeded. The success message is shown after the
    // grid is up to date.
    run([this] { query(); });
    if (stored) prompter().inform(this, MaterialReceiptService::storedMessage());
}

void MaterialReceiptScreen::remove()
{
    // A negative key means no line is current in the grid.
    const qint64 key = m_lines->currentKey();
    if (key < 0) {
        prompter().inform(this, MaterialReceiptService::noLinesMessage());
        return;
    }
    // Declining the question leaves everything as it is.
    if (!prompter().ask(this, MaterialReceiptService::deleteCaption(), MaterialReceiptService::deleteQuestion())) return;
    run([&] { MaterialReceiptService(session()).remove(key); });
    // Whether it went or was gone already, show what is left.
    run([this] {
        showTotals(MaterialReceiptService::allTypes());
        query();
    });
}

void MaterialReceiptScreen::query()
{
    // The grid and the summary are built from the same filter, so the count and the total match
    // the rows shown.
    MaterialReceiptFilter f;
    f.byType = m_byType->isChecked();
    f.byDate = m_byDate->isChecked();
    f.type = m_type->currentText();
    f.from = m_from->date();
    f.to = m_to->date();
    const MaterialReceiptService service(session());
    m_lines->setList(service.lineList(f));
    m_summary->setText(service.lineSummary(f));
    // Switching to tab 0 from tab 1 fires tabChanged, which clears the line inputs and re-enables
    // the buttons.
    m_tabs->setCurrentIndex(0);
}

void MaterialReceiptScreen::printVoucher()
{
    run([this] {
        // m_selectedVoucher is set only by a click on a line. While it is empty the service
        // refuses the printout.
        const RowSet lines = MaterialReceiptService(session()).voucherLines(m_selectedVoucher);
        m_openReport(report::materialReceiptVoucher(lines, session().user.name, session().now()));
    });
}

void MaterialReceiptScreen::printStock()
{
    run([this] { m_openReport(material_screen::stockReport(session())); });
}

// Index 0 enables the buttons and clears the line inputs. Any other tab shows the totals narrowed
// to the current type; 全部 shows every type.
void MaterialReceiptScreen::tabChanged(int index)
{
    const bool linesTab = index == 0;
    m_storeButton->setEnabled(linesTab);
    m_deleteButton->setEnabled(linesTab);
    if (linesTab) {
        clearLineInputs();
    } else {
        run([this] { showTotals(m_type->currentText()); });
    }
}

}  // namespace arv
