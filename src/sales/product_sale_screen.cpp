/*
 * Builds and drives the 产品出库（销售） window. It shows three query-backed grids (stock lines, sales,
 * damage records) in one tab widget, with entry pages below them for a sale, for paying the rest
 * of an outstanding sale and printing its QR label, and for registering damage. Each query and
 * action calls ProductSaleService or SettlementService inside run(), whose false result is taken
 * to mean the call did not complete. Choosing a grid row stores its key in m_lineKey or m_saleKey
 * and copies its values into the inputs. Re-querying replaces that key with the grid's current
 * key, and switching list tabs decides which entry pages and bottom buttons can be used.
 */
#include "sales/product_sale_screen.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/values.h"
#include "reports/preview_window.h"
#include "reports/row_source.h"
#include "sales/product_report_printout.h"
#include "sales/product_report_service.h"
#include "sales/product_sale_printout.h"
#include "sales/qr_label.h"
#include "sales/settlement_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// Creates a button owned by parent and gives it an object name, so a button kept only as a local
// can still be found by name with findChild.
QPushButton* makeButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Makes a label whose default font is turned bold; it is used for the summary line, the rest
// amount and the damage hint.
QLabel* boldLabel(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Turns a list query's fields into grid columns, using each field name as both the column id and
// its header. The query's key field is left out so the row key stays hidden, and number fields are
// right-aligned while all others are left-aligned.
QList<GridColumn> columnsOf(const ListQuery& q)
{
    QList<GridColumn> cols;
    for (const ListField& f : q.fields) {
        if (f.name == q.keyField) continue;
        const Qt::Alignment a = f.kind == ListFieldKind::Number ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                : (Qt::AlignLeft | Qt::AlignVCenter);
        cols.append({f.name, f.name, a});
    }
    return cols;
}

}  // namespace

// Builds the query groups, the lists and the entry pages from top to bottom, then a bottom row of
// the summary and the action buttons. The remove button starts disabled because the stock tab is
// current at first and only the sales tab enables it.
ProductSaleScreen::ProductSaleScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("productSaleScreen"));
    setWindowTitle(QStringLiteral("产品出库（销售）"));
    setOpensCentred(true);
    // The window stays on top of others. Together with SetFixedSize below, it takes the size its
    // layout needs and cannot be resized by the user.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Starts with blankLabel()'s picture, so labelPicture and printLabel have an image before any
    // sale is chosen.
    m_label = blankLabel();
    // Reports go to a preview window by default; setReportOpener replaces this.
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };

    QWidget* queries = buildQueryGroups();
    QWidget* lists = buildLists();
    QWidget* entries = buildEntries();

    m_summary = boldLabel(this, {});
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_sellButton = makeButton(this, QStringLiteral("销售"), "sellButton");
    m_removeButton = makeButton(this, QStringLiteral("删除销售记录"), "removeSaleButton");
    m_removeButton->setEnabled(false);
    QPushButton* deep = makeButton(this, QStringLiteral("初级产品出库并深加工后入库"), "deepProcessingButton");
    QPushButton* exit = makeButton(this, QStringLiteral("退出"), "exitButton");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(m_sellButton);
    bottom->addWidget(m_removeButton);
    bottom->addWidget(deep);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(queries);
    layout->addWidget(lists);
    layout->addWidget(entries);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_sellButton, &QPushButton::clicked, this, &ProductSaleScreen::sell);
    connect(m_removeButton, &QPushButton::clicked, this, &ProductSaleScreen::removeSale);
    connect(deep, &QPushButton::clicked, this, &ProductSaleScreen::handOverToDeepProcessing);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

// Builds the top row: the stock filter group and the sales filter group side by side. The name,
// land and sale-name pick lists hold no choices until the user enters them, and then they are
// loaded with distinct values from the database.
QWidget* ProductSaleScreen::buildQueryGroups()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    auto* stock = new QGroupBox(QStringLiteral("库存查询统计"), box);
    m_stockName = new PickList(stock);
    m_stockName->setObjectName(QStringLiteral("stockNameList"));
    m_stockName->setBackspaceEdits(true);
    m_stockName->setMinimumWidth(120);
    m_stockLand = new PickList(stock);
    m_stockLand->setObjectName(QStringLiteral("stockLandList"));
    m_stockLand->setBackspaceEdits(true);
    m_stockLand->setMinimumWidth(90);
    QPushButton* expiring = makeButton(stock, QStringLiteral("查询近一个月保质期将至产品"), "expiringButton");
    QPushButton* stockQuery = makeButton(stock, QStringLiteral("查询/统计"), "stockQueryButton");
    QPushButton* stockReport = makeButton(stock, QStringLiteral("库存报表"), "stockReportButton");
    auto* sg = new QGridLayout(stock);
    sg->addWidget(new QLabel(QStringLiteral("产品名称："), stock), 0, 0);
    sg->addWidget(m_stockName, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("收获自土地："), stock), 0, 2);
    sg->addWidget(m_stockLand, 0, 3);
    sg->addWidget(expiring, 1, 0, 1, 2);
    sg->addWidget(stockQuery, 1, 2);
    sg->addWidget(stockReport, 1, 3);

    auto* sales = new QGroupBox(QStringLiteral("销售查询统计"), box);
    m_from = new QDateEdit(sales);
    m_from->setObjectName(QStringLiteral("fromDate"));
    // Both date edits use kDateFormat with a calendar popup, so the sales range is always picked
    // as whole days.
    m_from->setDisplayFormat(QLatin1String(kDateFormat));
    m_from->setCalendarPopup(true);
    m_to = new QDateEdit(sales);
    m_to->setObjectName(QStringLiteral("toDate"));
    m_to->setDisplayFormat(QLatin1String(kDateFormat));
    m_to->setCalendarPopup(true);
    m_saleName = new PickList(sales);
    m_saleName->setObjectName(QStringLiteral("saleNameList"));
    m_saleName->setBackspaceEdits(true);
    m_saleName->setMinimumWidth(120);
    m_byName = new QCheckBox(QStringLiteral("按名称"), sales);
    m_byName->setObjectName(QStringLiteral("byNameBox"));
    m_byDate = new QCheckBox(QStringLiteral("按销售时间"), sales);
    m_byDate->setObjectName(QStringLiteral("byDateBox"));
    QPushButton* salesQuery = makeButton(sales, QStringLiteral("查询/统计"), "salesQueryButton");
    QPushButton* salesReport = makeButton(sales, QStringLiteral("销售报表"), "salesReportButton");
    salesReport->setToolTip(QStringLiteral("请选择报表截止时间！"));
    auto* lg = new QGridLayout(sales);
    lg->addWidget(new QLabel(QStringLiteral("开始时间："), sales), 0, 0);
    lg->addWidget(m_from, 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("结束时间："), sales), 0, 2);
    lg->addWidget(m_to, 0, 3);
    lg->addWidget(new QLabel(QStringLiteral("产品名称："), sales), 1, 0);
    lg->addWidget(m_saleName, 1, 1);
    lg->addWidget(m_byName, 1, 2);
    lg->addWidget(m_byDate, 1, 3);
    lg->addWidget(salesQuery, 0, 4);
    lg->addWidget(salesReport, 1, 4);

    row->addWidget(stock);
    row->addWidget(sales);

    // The lists are filled each time the user enters them.
    connect(m_stockName, &PickList::entered, this,
            [this] { run([this] { m_stockName->fill(ProductSaleService(session()).stockNames(), -1); }); });
    connect(m_stockLand, &PickList::entered, this,
            [this] { run([this] { m_stockLand->fill(ProductSaleService(session()).stockLands(), -1); }); });
    connect(m_saleName, &PickList::entered, this,
            [this] { run([this] { m_saleName->fill(ProductSaleService(session()).saleNames(), -1); }); });
    connect(expiring, &QPushButton::clicked, this, &ProductSaleScreen::queryExpiring);
    connect(stockQuery, &QPushButton::clicked, this, &ProductSaleScreen::queryStock);
    // Called through a lambda because clicked passes its checked flag. Connected directly, that
    // false would land in querySales' summary parameter and drop the count and sum line.
    connect(salesQuery, &QPushButton::clicked, this, [this] { querySales(); });
    connect(stockReport, &QPushButton::clicked, this, &ProductSaleScreen::stockReport);
    connect(salesReport, &QPushButton::clicked, this, &ProductSaleScreen::salesReport);
    return box;
}

// The grids take their columns from the list queries built with empty filters. Filters only add
// WHERE conditions and parameters, so the columns match every later query. Tab order is stock 0,
// sales 1, damage 2, which listTabChanged relies on; only the stock and sales grids are sortable.
QWidget* ProductSaleScreen::buildLists()
{
    m_lists = new QTabWidget(this);
    m_lists->setObjectName(QStringLiteral("listTabs"));
    const auto grid = [this](const char* name, const ListQuery& q) {
        auto* g = new ListGrid(m_lists);
        g->setObjectName(QLatin1String(name));
        g->setColumns(columnsOf(q));
        g->setMinimumSize(960, 230);
        return g;
    };
    m_stockGrid = grid("stockGrid", ProductSaleService::stockQuery({}));
    m_stockGrid->setSortable(true);
    m_stockGrid->setToolTip(QStringLiteral("点击标题排序！"));
    m_salesGrid = grid("salesGrid", ProductSaleService::salesQuery({}));
    m_salesGrid->setSortable(true);
    m_salesGrid->setToolTip(QStringLiteral("点击标题排序！"));
    m_damageGrid = grid("damageGrid", ProductSaleService::damageQuery());
    m_lists->addTab(m_stockGrid, QStringLiteral("产品库存"));
    m_lists->addTab(m_salesGrid, QStringLiteral("销售记录"));
    m_lists->addTab(m_damageGrid, QStringLiteral("破损登记表"));
    connect(m_lists, &QTabWidget::currentChanged, this, &ProductSaleScreen::listTabChanged);
    // Mouse or keyboard: the inputs show the current row, and the actions use its key.
    connect(m_stockGrid, &ListGrid::currentRowChanged, this, &ProductSaleScreen::stockLineChosen);
    connect(m_salesGrid, &ListGrid::currentRowChanged, this, &ProductSaleScreen::saleChosen);
    // A click on the row that is already current chooses it again.
    connect(m_stockGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { stockLineChosen(i.row()); });
    connect(m_salesGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { saleChosen(i.row()); });
    return m_lists;
}

// Adds the entry pages in the order sale 0, settlement 1, damage 2, the indices listTabChanged
// shows and hides. The settlement page starts hidden because the stock list tab is current at
// first.
QWidget* ProductSaleScreen::buildEntries()
{
    m_entries = new QTabWidget(this);
    m_entries->setObjectName(QStringLiteral("entryTabs"));
    m_salePage = buildSalePage();
    m_settlementPage = buildSettlementPage();
    m_damagePage = buildDamagePage();
    m_entries->addTab(m_salePage, QStringLiteral("销售"));
    m_entries->addTab(m_settlementPage, QStringLiteral("再次结款 / 打印产品二维码"));
    m_entries->addTab(m_damagePage, QStringLiteral("破损登记"));
    m_entries->setTabVisible(1, false);
    return m_entries;
}

// Name, spec and grade are read-only because only a chosen stock line fills them; sell passes no
// line key when the name is empty. The other inputs are sent to the service as text, and the
// service does all conversion and range checks.
QWidget* ProductSaleScreen::buildSalePage()
{
    auto* page = new QWidget(this);
    m_voucher = new PickList(page);
    m_voucher->setObjectName(QStringLiteral("voucherList"));
    m_voucher->setMinimumWidth(150);
    // Until the list is entered it holds only the new-voucher item, so a sale made before then
    // gets a fresh voucher number.
    m_voucher->fill({ProductSaleService::newVoucherItem()}, 0);
    const auto readOnly = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    m_name = readOnly("nameEdit");
    m_spec = readOnly("specEdit");
    m_grade = readOnly("gradeEdit");
    m_unit = new QLineEdit(page);
    m_unit->setObjectName(QStringLiteral("unitEdit"));
    m_unit->setMaxLength(8);
    m_price = new KeyFilteredEdit(KeyRule::Number, page);
    m_price->setObjectName(QStringLiteral("priceEdit"));
    m_quantity = new KeyFilteredEdit(KeyRule::Number, page);
    m_quantity->setObjectName(QStringLiteral("quantityEdit"));
    m_date = new KeyFilteredEdit(KeyRule::Date, page);
    m_date->setObjectName(QStringLiteral("saleDateEdit"));
    m_handler = new QLineEdit(page);
    m_handler->setObjectName(QStringLiteral("handlerEdit"));
    m_handler->setMaxLength(10);
    m_buyer = new PickList(page);
    m_buyer->setObjectName(QStringLiteral("buyerList"));
    m_buyer->setBackspaceEdits(true);
    m_buyer->setMinimumWidth(110);
    m_settlement = new PickList(page);
    m_settlement->setObjectName(QStringLiteral("settlementList"));
    // The combo index is cast straight to Settlement, both in sell and in the handler below, so
    // settlementChoices must list its texts in the enum's order.
    m_settlement->fill(ProductSaleService::settlementChoices(), 0);
    m_paidCaption = new QLabel(QStringLiteral("结款金额："), page);
    m_paid = new KeyFilteredEdit(KeyRule::Number, page);
    m_paid->setObjectName(QStringLiteral("paidEdit"));
    // The paid amount only counts for a partial settlement, so it stays hidden until that choice
    // is made.
    m_paidCaption->setVisible(false);
    m_paid->setVisible(false);
    QPushButton* print = makeButton(page, QStringLiteral("打印销售/出库单"), "printVoucherButton");

    auto* g = new QGridLayout(page);
    const auto put = [&](int r, int c, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, page), r, c);
        g->addWidget(w, r, c + 1);
    };
    put(0, 0, QStringLiteral("出库单："), m_voucher);
    put(0, 2, QStringLiteral("产品名称："), m_name);
    put(0, 4, QStringLiteral("产品规格："), m_spec);
    put(0, 6, QStringLiteral("产品等级："), m_grade);
    put(1, 0, QStringLiteral("产品单位："), m_unit);
    put(1, 2, QStringLiteral("产品单价："), m_price);
    put(1, 4, QStringLiteral("产品数量："), m_quantity);
    put(1, 6, QStringLiteral("销售日期："), m_date);
    put(2, 0, QStringLiteral("经 办 人："), m_handler);
    put(2, 2, QStringLiteral("购 买 人："), m_buyer);
    put(2, 4, QStringLiteral("结款情况："), m_settlement);
    g->addWidget(m_paidCaption, 2, 6);
    g->addWidget(m_paid, 2, 7);
    g->addWidget(print, 3, 6, 1, 2);

    connect(m_voucher, &PickList::entered, this, [this] {
        // saleVouchers puts the new-voucher item first, so selecting index 0 keeps a new voucher
        // chosen after each reload.
        run([this] { m_voucher->fill(ProductSaleService(session()).saleVouchers(), 0); });
    });
    connect(m_buyer, &PickList::entered, this,
            [this] { run([this] { m_buyer->fill(ProductSaleService(session()).customerNames(), -1); }); });
    connect(m_settlement, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool partly = index == int(Settlement::Partly);
        m_paidCaption->setVisible(partly);
        m_paid->setVisible(partly);
    });
    // Leaving the price field shows the sale value. Leaving the quantity field also warns when it
    // exceeds the chosen line's stock, but the service checks the quantity again when selling.
    connect(m_price, &QLineEdit::editingFinished, this, &ProductSaleScreen::showTradeValue);
    connect(m_quantity, &QLineEdit::editingFinished, this, [this] {
        showTradeValue();
        checkQuantity();
    });
    connect(print, &QPushButton::clicked, this, &ProductSaleScreen::printVoucher);
    return page;
}

// The amount field and pay button stay disabled until saleChosen finds an unsettled sale. pay and
// every sales re-query disable them again, so each payment needs the sale to be chosen anew.
QWidget* ProductSaleScreen::buildSettlementPage()
{
    auto* page = new QWidget(this);
    m_payAmount = new KeyFilteredEdit(KeyRule::Number, page);
    m_payAmount->setObjectName(QStringLiteral("payAmountEdit"));
    m_payAmount->setEnabled(false);
    m_restCaption = new QLabel(QStringLiteral("需要结算余款："), page);
    m_restCaption->setObjectName(QStringLiteral("restCaption"));
    m_rest = boldLabel(page, {});
    m_rest->setObjectName(QStringLiteral("restLabel"));
    m_restUnit = new QLabel(QStringLiteral("元"), page);
    m_payButton = makeButton(page, QStringLiteral("确认结款"), "payButton");
    m_payButton->setEnabled(false);
    QPushButton* label = makeButton(page, QStringLiteral("打印已售产品二维码"), "printLabelButton");
    auto* row = new QHBoxLayout(page);
    row->addWidget(new QLabel(QStringLiteral("结款金额："), page));
    row->addWidget(m_payAmount);
    row->addWidget(new QLabel(QStringLiteral("元"), page));
    row->addSpacing(20);
    row->addWidget(m_restCaption);
    row->addWidget(m_rest);
    row->addWidget(m_restUnit);
    row->addStretch(1);
    row->addWidget(m_payButton);
    row->addWidget(label);
    connect(m_payButton, &QPushButton::clicked, this, &ProductSaleScreen::pay);
    connect(label, &QPushButton::clicked, this, &ProductSaleScreen::printLabel);
    return page;
}

// Damage is registered against m_lineKey, the line chosen in the stock grid. This page is shown
// only while the stock list tab is current.
QWidget* ProductSaleScreen::buildDamagePage()
{
    auto* page = new QWidget(this);
    // The point is taken, so "1.5" is refused as not whole instead of becoming 15.
    m_damageQty = new KeyFilteredEdit(KeyRule::Number, page);
    m_damageQty->setObjectName(QStringLiteral("damageQuantityEdit"));
    m_damageNote = new QLineEdit(page);
    m_damageNote->setObjectName(QStringLiteral("damageNoteEdit"));
    m_damageNote->setMaxLength(60);
    QPushButton* reg = makeButton(page, QStringLiteral("登  记"), "registerDamageButton");
    reg->setToolTip(QStringLiteral("登记后系统自动从选择的库存信息中减去库存量！"));
    auto* g = new QGridLayout(page);
    g->addWidget(boldLabel(page, QStringLiteral("选择一条存在破损情况的库存信息后进行破损登记！")), 0, 0, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("破损数量"), page), 1, 0);
    g->addWidget(m_damageQty, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("情况说明"), page), 1, 2);
    g->addWidget(m_damageNote, 1, 3);
    g->addWidget(reg, 1, 4);
    connect(reg, &QPushButton::clicked, this, &ProductSaleScreen::registerDamage);
    return page;
}

// Resets the inputs and reloads all three grids. querySales runs without its summary and before
// queryStock, so the stock count line ends up in m_summary and the stock tab ends up current.
void ProductSaleScreen::refresh()
{
    const QDate today = session().today();
    // The sales range covers the last seven days: with today T it runs from T minus 7 days to T.
    m_from->setDate(today.addDays(-7));
    m_to->setDate(today);
    m_date->setText(dateText(today));
    m_name->clear();
    m_grade->clear();
    m_unit->clear();
    m_price->clear();
    m_quantity->clear();
    m_handler->clear();
    m_summary->clear();
    querySales(false);
    queryStock();
    queryDamage();
}

// An empty name or land filter adds no condition. The count uses the same filter, so the summary
// matches the listed rows.
void ProductSaleScreen::queryStock()
{
    run([this] {
        const StockFilter filter{m_stockName->currentText(), m_stockLand->currentText()};
        const ProductSaleService svc(session());
        m_stockGrid->setList(svc.stock(filter));
        m_lineKey = m_stockGrid->currentKey();  // the line the user chose, if still listed
        m_summary->setText(ProductSaleService::stockSummary(svc.count(ProductSaleService::stockQuery(filter))));
    });
    // This fires listTabChanged only when another tab was current, which makes the sale and damage
    // pages usable again.
    m_lists->setCurrentWidget(m_stockGrid);
}

// Lists stock whose 保质期至 lies within thirty days of now on either side. The name and land filters
// are ignored, and m_summary keeps its previous text.
void ProductSaleScreen::queryExpiring()
{
    run([this] {
        m_stockGrid->setList(ProductSaleService(session()).expiring(session().now()));
        m_lineKey = m_stockGrid->currentKey();
    });
    m_lists->setCurrentWidget(m_stockGrid);
}

// After the list loads, the payment inputs are reset because the chosen sale may have changed. The
// count and sum line is replaced only when summary is true.
void ProductSaleScreen::querySales(bool summary)
{
    run([&] {
        const SalesFilter filter{m_byName->isChecked(), m_saleName->currentText(), m_byDate->isChecked(), m_from->date(),
                                 m_to->date()};
        const ProductSaleService svc(session());
        m_salesGrid->setList(svc.sales(filter));
        // A payment needs a click on the sale (again): the list itself chooses nothing.
        m_saleKey = m_salesGrid->currentKey();
        m_payAmount->clear();
        m_payAmount->setEnabled(false);
        m_payButton->setEnabled(false);
        if (!summary) return;
        const ListQuery q = ProductSaleService::salesQuery(filter);
        m_summary->setText(ProductSaleService::salesSummary(svc.count(q), svc.salesTotal(q)));
    });
    m_lists->setCurrentWidget(m_salesGrid);
}

// The damage list has no filter. Its tab is not made current, because callers run this next to
// queryStock.
void ProductSaleScreen::queryDamage()
{
    run([this] {
        m_damageGrid->setList(ProductSaleService(session()).damages());
    });
}

// Example: index 2 hides the whole entry area and disables both the sell and the remove button.
void ProductSaleScreen::listTabChanged(int index)
{
    // Stock: sale and damage entry; sales: settlement; damage: read only.
    m_entries->setTabVisible(0, index == 0);
    m_entries->setTabVisible(1, index == 1);
    m_entries->setTabVisible(2, index == 0);
    m_entries->setVisible(index != 2);
    m_sellButton->setEnabled(index == 0);
    m_removeButton->setEnabled(index == 1);
    if (index == 0) m_entries->setCurrentIndex(0);
    if (index == 1) m_entries->setCurrentIndex(1);
}

// Runs on a row change and on a click; a negative row clears m_lineKey. A row with an empty 名称
// also counts as no choice, and the inputs then keep their old values. The name shown is 加工后名称
// when it is set, otherwise 名称.
void ProductSaleScreen::stockLineChosen(int row)
{
    const RowSetModel* model = m_stockGrid->rowModel();
    m_lineKey = row < 0 ? -1 : model->key(row);
    if (row < 0) return;
    const auto text = [&](const char* field) {
        return displayText(model->value(row, QString::fromUtf8(field))).trimmed();
    };
    if (text("名称").isEmpty()) {
        m_lineKey = -1;
        return;
    }
    const QString processed = text("加工后名称");
    m_name->setText(processed.isEmpty() ? text("名称") : processed);
    m_spec->setText(text("规格"));
    m_grade->setText(text("等级"));
    m_unit->setText(text("单位"));
    // The price is always cleared for new entry.
    m_price->clear();
    m_lineQuantity = model->value(row, QStringLiteral("数量")).toDouble();
    // The quantity field shows the line's stock truncated to a whole number: 12.7 shows as 12,
    // while m_lineQuantity keeps 12.7 for checkQuantity.
    m_quantity->setText(QString::number(qint64(m_lineQuantity)));
    m_handler->setText(text("经办人"));
    m_date->setText(dateText(session().today()));
}

// Clears the payment inputs first, then reads the sale's state from SettlementService; if that
// read fails, the inputs stay disabled. The label picture and summary come from that state.
void ProductSaleScreen::saleChosen(int row)
{
    m_saleKey = row < 0 ? -1 : m_salesGrid->rowModel()->key(row);
    m_payAmount->clear();
    m_payAmount->setEnabled(false);
    m_payButton->setEnabled(false);
    if (m_saleKey < 0) return;
    SaleState st;
    if (!run([&] { st = SettlementService(session()).state(m_saleKey); })) return;
    m_label = arv::labelPicture(st.labelText);
    m_summary->setText(st.valueText);
    // Sets the voucher list to the new item plus this sale's voucher, with the voucher selected,
    // so printing the voucher prints this sale's voucher.
    if (!st.valueText.isEmpty()) m_voucher->fill({ProductSaleService::newVoucherItem(), st.voucher}, 1);
    if (st.productName.isEmpty()) return;
    // Without a product name the method returns before this point. An unsettled sale shows its
    // rest amount and enables payment. A settled one shows settledText and hides the amount and
    // its unit.
    const bool open = !st.settled;
    m_restCaption->setText(open ? QStringLiteral("需要结算余款：") : SettlementService::settledText());
    m_rest->setText(moneyFixedText(st.restFen));
    m_rest->setVisible(open);
    m_restUnit->setVisible(open);
    m_payAmount->setEnabled(open);
    m_payButton->setEnabled(open);
}

// Needs both fields to be filled. tradeValueText returns empty text for unparsable or non-finite
// input, and that empty text clears the summary.
void ProductSaleScreen::showTradeValue()
{
    if (m_price->text().isEmpty() || m_quantity->text().isEmpty()) return;
    m_summary->setText(ProductSaleService::tradeValueText(m_price->text(), m_quantity->text()));
}

// Only warns, and only when a stock line is chosen and the quantity parses. Example: 15 typed
// against a line of 12 informs the user, but sell can still be tried and the service refuses it.
void ProductSaleScreen::checkQuantity()
{
    const auto q = parseNumber(m_quantity->text());
    if (m_lineKey >= 0 && q && *q > m_lineQuantity) prompter().inform(this, ProductSaleService::overStockMessage());
}

// Clears the values that belong to one stock line, plus the buyer and the paid amount. The date,
// voucher and settlement choice stay for the next sale. m_lineKey is not reset here; the stock
// re-query after a sale replaces it.
void ProductSaleScreen::emptySaleInputs()
{
    for (QLineEdit* e : {m_name, m_grade, m_unit, static_cast<QLineEdit*>(m_price), static_cast<QLineEdit*>(m_quantity),
                         m_handler, m_spec, static_cast<QLineEdit*>(m_paid)})
        e->clear();
    m_buyer->setEditText({});
    m_buyer->setCurrentIndex(-1);
}

// The product stock report without cost prices: the issue screen's users need not see them.
void ProductSaleScreen::stockReport()
{
    RowSet rows;
    if (!run([&] { rows = ProductReportService(session()).stockRows(false); })) return;
    // The rows move into a shared source that the report holds. A failed read returns above, so no
    // report opens.
    m_openReport(report::productStockReport(std::make_shared<report::RowSetSource>(std::move(rows)),
                                            session().user.name, session().now()));
}

// The sales report over the screen's two dates; 按销售时间 is ticked as the report filters by them.
void ProductSaleScreen::salesReport()
{
    m_byDate->setChecked(true);
    const QDate from = m_from->date(), to = m_to->date();
    RowSet rows;
    // The dates are read once before the query, so the report's range text matches the rows it
    // lists.
    if (!run([&] { rows = ProductReportService(session()).salesRows(from, to); })) return;
    m_openReport(report::productSalesReport(std::make_shared<report::RowSetSource>(std::move(rows)),
                                            ProductReportService::rangeText(from, to), session().user.name,
                                            session().now()));
}

}  // namespace arv
