/*
 * Presents a window for receiving products into stock. At the top, a query bar filters three
 * tabbed lists: standing crops, receipt lines and historic totals. Below them, an input box is
 * filled from a chosen crop or, in processing mode, from one receipt line. Choosing a crop stores
 * its key in m_cropKey, and choosing a line selects its voucher. 入库 passes the inputs and the
 * stored key to ProductReceiptService, then reloads the lists and empties part of the inputs.
 * m_processing and m_sourceKey switch 入库 between harvest and processed receipts: openProcessing
 * sets them, and presetHarvest or a processed receipt clears them. Service calls run inside
 * run(...), and where its result is checked, the steps after a failure are skipped.
 */
#include "sales/product_receipt_screen.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/db.h"
#include "data/values.h"
#include "reports/preview_window.h"
#include "sales/product_receipt_printout.h"
#include "sales/product_receipt_service.h"
#include "sales/product_report_printout.h"
#include "sales/product_report_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// Indexes in the order the tabs are added to m_tabs. tabChanged and openProcessing compare against
// them.
enum Tab { CropTab, LineTab, TotalsTab };

// One grid column per query field, except the key field. Number fields are right-aligned and all
// others left-aligned.
QList<GridColumn> columnsOf(const ListQuery& q)
{
    QList<GridColumn> out;
    for (const ListField& f : q.fields) {
        if (f.name == q.keyField) continue;
        const bool number = f.kind == ListFieldKind::Number;
        out << GridColumn{f.name, f.name, number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter};
    }
    return out;
}

// Each tab gets a sortable, row-selecting grid. Its columns come from the same list query the
// service later lists with.
ListGrid* makeGrid(const ListQuery& q, const char* name, QWidget* parent)
{
    auto* grid = new ListGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setColumns(columnsOf(q));
    grid->setSortable(true);
    grid->setToolTip(QStringLiteral("点击标题排序！"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setMinimumSize(900, 220);
    return grid;
}

QLineEdit* readOnly(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

ProductReceiptScreen::ProductReceiptScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("productReceiptScreen"));
    setWindowTitle(QStringLiteral("产品入库(产品采收/出圃)"));
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // By default, a report opens in a preview window owned by this screen. setReportOpener
    // replaces this opener.
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };

    // 入库查询统计
    auto* queryBox = new QGroupBox(QStringLiteral("入库查询统计"), this);
    m_from = new QDateEdit(queryBox);
    m_to = new QDateEdit(queryBox);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QLatin1String(kDateFormat));
    }
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to->setObjectName(QStringLiteral("toDate"));
    m_byType = new QCheckBox(QStringLiteral("按产品类型"), queryBox);
    m_byType->setObjectName(QStringLiteral("byType"));
    m_byDate = new QCheckBox(QStringLiteral("按入库时间"), queryBox);
    m_byDate->setObjectName(QStringLiteral("byDate"));
    auto* queryButton = new QPushButton(QStringLiteral("查询/统计"), queryBox);
    queryButton->setObjectName(QStringLiteral("queryButton"));
    auto* printButton = new QPushButton(QStringLiteral("打印入库单"), queryBox);
    printButton->setObjectName(QStringLiteral("printButton"));
    auto* reportButton = new QPushButton(QStringLiteral("库存报表"), queryBox);
    reportButton->setObjectName(QStringLiteral("stockReportButton"));
    auto* queryRow = new QHBoxLayout(queryBox);
    queryRow->addWidget(new QLabel(QStringLiteral("开始时间"), queryBox));
    queryRow->addWidget(m_from);
    queryRow->addWidget(new QLabel(QStringLiteral("结束时间"), queryBox));
    queryRow->addWidget(m_to);
    queryRow->addWidget(m_byType);
    queryRow->addWidget(m_byDate);
    queryRow->addStretch(1);
    queryRow->addWidget(queryButton);
    queryRow->addWidget(printButton);
    queryRow->addWidget(reportButton);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_cropGrid = makeGrid(ProductReceiptService::cropListQuery(), "cropGrid", m_tabs);
    // The line grid's columns come from an unfiltered query. The filters change only the where
    // clause and parameters, never the fields.
    m_lineGrid = makeGrid(ProductReceiptService::receiptListQuery({}), "lineGrid", m_tabs);
    m_totalsGrid = makeGrid(ProductReceiptService::totalsListQuery(), "totalsGrid", m_tabs);
    m_tabs->addTab(m_cropGrid, QStringLiteral("未入库产品情况"));
    m_tabs->addTab(m_lineGrid, QStringLiteral("实际入库明细及库存"));
    m_tabs->addTab(m_totalsGrid, QStringLiteral("历史总入库信息"));

    // buildInputs creates the vertical layout that is cast below. The query box and the tabs are
    // then inserted above its input box.
    buildInputs();

    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(0, queryBox);
    layout->insertWidget(1, m_tabs);
    m_summary = boldLabel({}, this);
    m_summary->setObjectName(QStringLiteral("summary"));
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(exitButton);
    layout->addLayout(bottom);
    // SetFixedSize keeps the window at its layout's size, in line with the fixed-size window flag
    // set above.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // query runs inside run, so a refusal from the service, such as an invalid date range, is
    // handled there and is not thrown out of the slot.
    connect(queryButton, &QPushButton::clicked, this, [this] { run([this] { query(); }); });
    connect(printButton, &QPushButton::clicked, this, &ProductReceiptScreen::printVoucher);
    connect(reportButton, &QPushButton::clicked, this, &ProductReceiptScreen::stockReport);
    connect(m_tabs, &QTabWidget::currentChanged, this, &ProductReceiptScreen::tabChanged);
    // The crop key is stored as soon as the current row changes. 入库 later acts on this captured
    // key, not on whichever row is current at that time.
    connect(m_cropGrid, &ListGrid::currentRowChanged, this, &ProductReceiptScreen::cropChosen);
    connect(m_lineGrid, &ListGrid::currentRowChanged, this, &ProductReceiptScreen::lineChosen);
    // A click on the row that is already current selects its voucher too.
    connect(m_lineGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { lineChosen(i.row()); });
    // The pick list is refilled from the stored voucher numbers on PickList::entered, so it
    // reflects vouchers saved since the screen was built.
    connect(m_voucher, &PickList::entered, this, &ProductReceiptScreen::fillVouchers);
    connect(m_receiveButton, &QPushButton::clicked, this, &ProductReceiptScreen::receive);
    connect(m_deleteButton, &QPushButton::clicked, this, &ProductReceiptScreen::remove);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

// Builds the input box. The voucher list starts with only the new-voucher entry, and the crop
// fields are read-only. 产品类型 and 深加工后名称 stay disabled, and openProcessing enables only the latter.
// Row 4 shows the planting date, planting unit and origin of the current source.
void ProductReceiptScreen::buildInputs()
{
    auto* box = new QGroupBox(this);
    m_voucher = new PickList(box);
    m_voucher->setObjectName(QStringLiteral("voucherList"));
    QFont bold = m_voucher->font();
    bold.setBold(true);
    m_voucher->setFont(bold);
    // Until fillVouchers runs, 新的入库单 is the only choice, so a first 入库 draws a new voucher number.
    m_voucher->fill({ProductReceiptService::newVoucher()}, 0);
    m_plantingUnit = readOnly("plantingUnitEdit", box);
    m_land = readOnly("landEdit", box);
    m_name = readOnly("nameEdit", box);
    m_quantity = readOnly("quantityEdit", box);
    // This text feeds the query's type filter. A receipt writes the type the service chooses, not
    // this text.
    m_type = new QLineEdit(ProductReceiptService::primaryProduct(), box);
    m_type->setObjectName(QStringLiteral("typeEdit"));
    m_type->setEnabled(false);
    m_processedName = new QLineEdit(box);
    m_processedName->setObjectName(QStringLiteral("processedNameEdit"));
    m_processedName->setMaxLength(40);
    m_processedName->setEnabled(false);
    m_expiry = new QDateEdit(box);
    m_expiry->setObjectName(QStringLiteral("expiryDate"));
    m_expiry->setCalendarPopup(true);
    m_expiry->setDisplayFormat(QLatin1String(kDateFormat));
    const auto edit = [box](const char* name, int max) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        return e;
    };
    m_spec = edit("specEdit", 40);
    m_grade = edit("gradeEdit", 20);
    m_unit = edit("unitEdit", 8);
    m_unit->setToolTip(QStringLiteral("请统一同一产品单位，以便方便汇总！"));
    // The receipt date is free text. The service parses it and refuses an invalid or out-of-range
    // date with badDateMessage.
    m_receiptDate = edit("receiptDateEdit", 20);
    m_handler = edit("handlerEdit", 10);
    m_remark = new QPlainTextEdit(box);
    m_remark->setObjectName(QStringLiteral("remarkEdit"));
    m_remark->setFixedHeight(48);
    m_plantingDate = boldLabel(QStringLiteral("种植日期："), box);
    m_plantingDate->setObjectName(QStringLiteral("plantingDateShown"));
    m_unitShown = boldLabel(QStringLiteral("种植单位："), box);
    m_unitShown->setObjectName(QStringLiteral("plantingUnitShown"));
    m_origin = boldLabel(QStringLiteral("产地："), box);
    m_origin->setObjectName(QStringLiteral("originShown"));
    auto* hint = boldLabel(QStringLiteral("请在入库前在“规格和产量变化登记”中输入准确的产量！"), box);
    QPalette red = hint->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    hint->setPalette(red);
    m_receiveButton = new QPushButton(QStringLiteral("入库"), box);
    m_receiveButton->setObjectName(QStringLiteral("receiveButton"));
    m_deleteButton = new QPushButton(QStringLiteral("删除"), box);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    for (QPushButton* b : {m_receiveButton, m_deleteButton}) b->setFont(bold);

    auto* g = new QGridLayout(box);
    const auto pair = [&](int row, int col, const QString& label, QWidget* w, int span = 1) {
        g->addWidget(new QLabel(label, box), row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    g->addWidget(boldLabel(QStringLiteral("入库单号："), box), 0, 0);
    g->addWidget(m_voucher, 0, 1);
    pair(0, 2, QStringLiteral("种植单位："), m_plantingUnit);
    pair(0, 4, QStringLiteral("收获土地："), m_land);
    pair(0, 6, QStringLiteral("产品名称："), m_name);
    pair(1, 0, QStringLiteral("产品数量："), m_quantity);
    pair(1, 2, QStringLiteral("产品类型："), m_type);
    pair(1, 4, QStringLiteral("深加工后名称："), m_processedName);
    pair(1, 6, QStringLiteral("保质期至："), m_expiry);
    pair(2, 0, QStringLiteral("产品规格："), m_spec);
    pair(2, 2, QStringLiteral("产品等级："), m_grade);
    pair(2, 4, QStringLiteral("产品单位："), m_unit);
    pair(2, 6, QStringLiteral("入库日期："), m_receiptDate);
    pair(3, 0, QStringLiteral("经 办 人："), m_handler);
    // The remark spans five columns (3 to 7), out to the right edge of the grid.
    pair(3, 2, QStringLiteral("备    注："), m_remark, 5);
    g->addWidget(m_plantingDate, 4, 0, 1, 3);
    g->addWidget(m_unitShown, 4, 3, 1, 2);
    g->addWidget(m_origin, 4, 5, 1, 3);
    g->addWidget(hint, 5, 0, 1, 6);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_receiveButton);
    buttons->addWidget(m_deleteButton);
    g->addLayout(buttons, 5, 6, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
}

// Returns to harvest mode. It drops the source key, sets the receipt date to today, resets the
// product type and empties and disables the processed name. It then recomputes the button states
// for the current tab. m_cropKey and the other inputs are left as they were.
void ProductReceiptScreen::presetHarvest()
{
    m_processing = false;
    m_sourceKey = -1;
    m_receiptDate->setText(dateText(session().today()));
    m_type->setText(ProductReceiptService::primaryProduct());
    m_processedName->clear();
    m_processedName->setEnabled(false);
    tabChanged(m_tabs->currentIndex());
}

bool ProductReceiptScreen::openProcessing(qint64 sourceLineRid)
{
    ReceiptSource src;
    // The source line is read first. If the service refuses it, the screen keeps its mode and
    // inputs and the call returns false.
    if (!run([&] { src = ProductReceiptService(session()).processingSource(sourceLineRid); })) return false;
    m_processing = true;
    m_sourceKey = sourceLineRid;
    // Clears the crop key, so returning to harvest mode needs a fresh crop choice before 入库 is
    // accepted.
    m_cropKey = -1;
    m_type->setText(ProductReceiptService::processedProduct());
    m_processedName->clear();
    m_processedName->setEnabled(true);
    m_name->setText(src.name);
    m_land->setText(src.land);
    m_spec->setText(src.spec);
    m_grade->setText(src.grade);
    m_unit->setText(src.unit);
    m_quantity->setText(src.quantity);
    m_receiptDate->setText(src.receiptDate);
    m_handler->setText(src.handler);
    m_plantingUnit->setText(src.plantingUnit);
    m_remark->setPlainText(src.remark);
    // The issued line's traceability, never the crop chosen last.
    m_plantingDate->setText(QStringLiteral("种植日期：") + src.plantingTime);
    m_unitShown->setText(QStringLiteral("种植单位：") + src.plantingUnit);
    m_origin->setText(QStringLiteral("产地：") + src.origin);
    show();
    // Switching to the line tab runs tabChanged. Because m_processing is already set, 入库 stays
    // enabled there.
    m_tabs->setCurrentIndex(LineTab);
    m_receiveButton->setEnabled(true);
    raise();
    activateWindow();
    return true;
}

// Resets the date range to the seven days before today, up to today, and the expiry to today. It
// then reloads the crop, totals and line lists.
void ProductReceiptScreen::refresh()
{
    const QDate today = session().today();
    m_to->setDate(today);
    m_expiry->setDate(today);
    m_from->setDate(today.addDays(-7));
    // The three loads share one run, so a refusal in one skips those after it.
    run([this] {
        reloadCrops();
        reloadTotals();
        query();
    });
    // Called outside run, so the button states are set even when loading fails.
    tabChanged(m_tabs->currentIndex());
}

void ProductReceiptScreen::reloadCrops()
{
    m_cropGrid->setList(ProductReceiptService(session()).crops());
    m_cropKey = m_cropGrid->currentKey();  // the crop the user chose, if still listed
}

void ProductReceiptScreen::reloadTotals()
{
    m_totalsGrid->setList(ProductReceiptService(session()).totals());
}

// Builds the filter from the check boxes and dates. The type filter uses m_type's text: the
// primary product in harvest mode and the processed product in processing mode.
void ProductReceiptScreen::query()
{
    ReceiptFilter f;
    f.byType = m_byType->isChecked();
    f.productType = m_type->text();
    f.byDate = m_byDate->isChecked();
    f.from = m_from->date();
    f.to = m_to->date();
    auto list = ProductReceiptService(session()).receipts(f);
    const int rows = list->count();
    m_lineGrid->setList(list);
    // The summary shows the row count of the list just loaded.
    m_summary->setText(QStringLiteral("共%1条库存记录").arg(rows));
}

void ProductReceiptScreen::tabChanged(int index)
{
    // 入库 is allowed on the crop tab, or on any tab in processing mode. 删除 is allowed only on the
    // line tab.
    m_receiveButton->setEnabled(m_processing || index == CropTab);
    m_deleteButton->setEnabled(index == LineTab);
}

// Records the key in either mode but fills the inputs only in harvest mode, so a crop click cannot
// overwrite a source line's values. With no row selected, the key becomes -1, which receiveHarvest
// refuses with noCropMessage.
void ProductReceiptScreen::cropChosen(int row)
{
    const RowSetModel* model = m_cropGrid->rowModel();
    m_cropKey = row < 0 ? -1 : model->key(row);
    if (row < 0 || m_processing) return;
    ReceiptSource c;
    // If the crop is refused, the inputs keep the previous crop's values while m_cropKey already
    // holds the new key.
    if (!run([&] { c = ProductReceiptService(session()).crop(m_cropKey); })) return;
    m_plantingUnit->setText(c.plantingUnit);
    m_land->setText(c.land);
    m_name->setText(c.name);
    m_spec->setText(c.spec);
    m_unit->setText(c.unit);
    m_quantity->setText(c.quantity);
    m_plantingDate->setText(QStringLiteral("种植日期：") + c.plantingTime);
    m_unitShown->setText(QStringLiteral("种植单位：") + c.plantingUnit);
    m_origin->setText(QStringLiteral("产地：") + c.origin);
}

// Selects the clicked line's voucher in the pick list when it is listed. A number not yet loaded
// by fillVouchers leaves the current choice unchanged.
void ProductReceiptScreen::lineChosen(int row)
{
    if (row < 0) return;
    const QString number = m_lineGrid->rowModel()->value(row, QStringLiteral("入库单号")).toString().trimmed();
    const int at = m_voucher->findText(number);
    if (at >= 0) m_voucher->setCurrentIndex(at);
}

void ProductReceiptScreen::fillVouchers()
{
    run([this] { m_voucher->fill(ProductReceiptService(session()).voucherNumbers(), 0); });
}

// Gathers the inputs and stores either a processed receipt from m_sourceKey or a harvest receipt
// from m_cropKey. On refusal, everything stays as it was for correction.
void ProductReceiptScreen::receive()
{
    const ProductReceiptInput in{m_voucher->currentText(), m_processedName->text(), m_expiry->date(),
                                 m_spec->text(),           m_grade->text(),         m_unit->text(),
                                 m_receiptDate->text(),    m_handler->text(),       m_remark->toPlainText()};
    // The mode is copied before the service call, so the branch after it follows the mode the
    // receipt was made in.
    const bool processing = m_processing;
    // Either key may be -1. The service refuses a negative key with noCropMessage.
    const qint64 key = processing ? m_sourceKey : m_cropKey;
    if (!run([&] {
            ProductReceiptService svc(session());
            processing ? svc.receiveProcessed(key, in) : svc.receiveHarvest(key, in);
        }))
        return;
    if (processing) {
        // The source line is gone; the next 入库 is a harvest again.
        m_processing = false;
        m_sourceKey = -1;
        m_type->setText(ProductReceiptService::primaryProduct());
        m_processedName->clear();
        m_processedName->setEnabled(false);
    }
    run([this] {
        reloadCrops();
        reloadTotals();
        // With both filters unchecked, query lists every line, so the new receipt appears.
        m_byType->setChecked(false);
        m_byDate->setChecked(false);
        query();
    });
    // Only spec, grade, unit, quantity, handler and remark are emptied. The voucher, dates, land,
    // name and planting unit stay shown.
    emptyAfterReceipt();
    tabChanged(m_tabs->currentIndex());
}

void ProductReceiptScreen::emptyAfterReceipt()
{
    for (QLineEdit* e : {m_spec, m_grade, m_unit, m_quantity, m_handler}) e->clear();
    m_remark->clear();
}

// Deletes the current receipt line after one confirmation, or two when the line has a processed
// name. The crop list is not reloaded, because the service's remove does not touch standing crops.
void ProductReceiptScreen::remove()
{
    const int row = m_lineGrid->currentRowIndex();
    const qint64 key = m_lineGrid->currentKey();
    // No current row, or a row without a key, gets the noRowMessage notice instead of a question.
    if (row < 0 || key < 0) {
        prompter().inform(this, ProductReceiptService::noRowMessage());
        return;
    }
    const QString title = ProductReceiptService::deleteTitle();
    if (!prompter().ask(this, title, ProductReceiptService::deleteQuestion())) return;
    const QString processed =
        m_lineGrid->rowModel()->value(row, QStringLiteral("加工后名称")).toString().trimmed();
    // The processed name is read from the grid row to decide whether to ask the second question.
    if (!processed.isEmpty() && !prompter().ask(this, title, ProductReceiptService::deleteProcessedQuestion())) return;
    if (!run([&] { ProductReceiptService(session()).remove(key); })) return;
    // The refresh runs only after a successful delete, because a failed run returns first.
    run([this] {
        reloadTotals();
        query();
    });
}

// Prints the voucher chosen in the pick list. voucherRows refuses an empty choice or 新的入库单.
void ProductReceiptScreen::printVoucher()
{
    RowSet rows;
    if (!run([&] { rows = ProductReceiptService(session()).voucherRows(m_voucher->currentText()); })) return;
    m_openReport(report::productReceiptVoucher(rows, session().user.name, session().now()));
}

// Opens the product stock report over the rows from ProductReportService, with the same user and
// time as the voucher print.
void ProductReceiptScreen::stockReport()
{
    RowSet rows;
    if (!run([&] { rows = ProductReportService(session()).stockRows(true); })) return;
    m_openReport(report::productStockReport(std::make_shared<report::RowSetSource>(std::move(rows)),
                                            session().user.name, session().now()));
}

}  // namespace arv
