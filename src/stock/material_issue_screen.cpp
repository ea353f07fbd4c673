/*
 * Builds the material issue and stock window and wires each control to MaterialIssueService, which
 * is created fresh for each action from the current session. Queries fill three grids: stock lines
 * (sprk), issue records (spck) and damage records (spps). A click on a stock row stores that row's
 * key in m_chosenLine and copies its fields into the read-only edits. Issue and damage
 * registration then act on that key. Every stock re-query goes through forgetLine, so the key and
 * the copied fields are cleared whenever the list may have changed. Service calls run inside
 * run(), whose boolean result decides whether inputs are cleared after an action.
 */
#include "stock/material_issue_screen.h"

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

// Used for fields that are only ever filled from the chosen stock row, never typed.
QLineEdit* readOnly(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}

}  // namespace

MaterialIssueScreen::MaterialIssueScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("materialIssueScreen"));
    setWindowTitle(QStringLiteral("生产资料出库及库存"));
    useFixedWindowStyle();
    // Reports open in a preview window by default; setReportOpener can replace this, for example
    // to capture the report instead of showing it.
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };

    auto* stockBox = new QGroupBox(QStringLiteral("库存查询统计"), this);
    m_stockType = named(new PickList(stockBox), "stockTypeList");
    m_stockType->setBackspaceEdits(true);
    m_stockName = named(new PickList(stockBox), "stockNameList");
    m_stockName->setBackspaceEdits(true);
    auto* expiryButton = named(new QPushButton(QStringLiteral("查询近一个月保质期将至生产资料"), stockBox), "expiryButton");
    auto* stockQueryButton = named(new QPushButton(QStringLiteral("查询"), stockBox), "stockQueryButton");
    auto* s = new QHBoxLayout(stockBox);
    s->addWidget(new QLabel(QStringLiteral("商品类型："), stockBox));
    s->addWidget(m_stockType);
    s->addWidget(new QLabel(QStringLiteral("商品名称："), stockBox));
    s->addWidget(m_stockName);
    s->addWidget(expiryButton);
    s->addWidget(stockQueryButton);

    auto* issueBox = new QGroupBox(QStringLiteral("出库查询统计"), this);
    m_from = datePicker(issueBox, "fromDate");
    m_to = datePicker(issueBox, "toDate");
    m_issueName = named(new PickList(issueBox), "issueNameList");
    m_issueName->setBackspaceEdits(true);
    m_byName = named(new QCheckBox(QStringLiteral("按名称"), issueBox), "byNameCheck");
    m_byDate = named(new QCheckBox(QStringLiteral("按出库时间"), issueBox), "byDateCheck");
    auto* issueQueryButton = named(new QPushButton(QStringLiteral("查询"), issueBox), "issueQueryButton");
    auto* i = new QHBoxLayout(issueBox);
    i->addWidget(new QLabel(QStringLiteral("开始时间："), issueBox));
    i->addWidget(m_from);
    i->addWidget(new QLabel(QStringLiteral("结束时间："), issueBox));
    i->addWidget(m_to);
    i->addWidget(new QLabel(QStringLiteral("商品名称："), issueBox));
    i->addWidget(m_issueName);
    i->addWidget(m_byName);
    i->addWidget(m_byDate);
    i->addWidget(issueQueryButton);

    m_listTabs = named(new QTabWidget(this), "listTabs");
    m_stock = tableGrid(m_listTabs, "stockGrid", QStringLiteral("sprk"));
    m_issues = tableGrid(m_listTabs, "issueGrid", QStringLiteral("spck"));
    m_damages = tableGrid(m_listTabs, "damageGrid", QStringLiteral("spps"));
    m_listTabs->addTab(m_stock, QStringLiteral("生产资料库存"));
    m_listTabs->addTab(m_issues, QStringLiteral("出库记录"));
    m_listTabs->addTab(m_damages, QStringLiteral("破损记录"));
    m_listTabs->setMinimumSize(900, 240);

    m_entryTabs = named(new QTabWidget(this), "entryTabs");
    auto* issuePage = new QWidget(m_entryTabs);
    m_voucher = named(new PickList(issuePage), "voucherList");
    m_type = readOnly(issuePage, "typeEdit");
    m_name = readOnly(issuePage, "nameEdit");
    m_unit = readOnly(issuePage, "unitEdit");
    m_quantity = named(new KeyFilteredEdit(KeyRule::Number, issuePage), "quantityEdit");
    m_issuedAt = named(new KeyFilteredEdit(KeyRule::Date, issuePage), "issuedAtEdit");
    m_handler = named(new QLineEdit(issuePage), "handlerEdit");
    m_remark = named(new QLineEdit(issuePage), "remarkEdit");
    auto* ig = new QGridLayout(issuePage);
    // Eight label and field pairs, placed four to a row.
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("出库单号："), m_voucher}, {QStringLiteral("商品类型："), m_type},
        {QStringLiteral("商品名称："), m_name},    {QStringLiteral("商品单位："), m_unit},
        {QStringLiteral("商品数量："), m_quantity}, {QStringLiteral("出库日期："), m_issuedAt},
        {QStringLiteral("经 办 人："), m_handler}, {QStringLiteral("备    注："), m_remark},
    };
    for (int k = 0; k < cells.size(); ++k) {
        // Row k / 4 and column (k % 4) * 2 put each label left of its field. For example, k = 5
        // (出库日期) lands in row 1, with the label in column 2 and the field in column 3.
        ig->addWidget(new QLabel(cells[k].first, issuePage), k / 4, (k % 4) * 2);
        ig->addWidget(cells[k].second, k / 4, (k % 4) * 2 + 1);
    }
    m_entryTabs->addTab(issuePage, QStringLiteral("出库"));

    auto* damagePage = new QWidget(m_entryTabs);
    m_damageVoucher = readOnly(damagePage, "damageVoucherEdit");
    m_damageName = readOnly(damagePage, "damageNameEdit");
    m_damageQuantity = named(new QLineEdit(damagePage), "damageQuantityEdit");
    m_damageNote = named(new QLineEdit(damagePage), "damageNoteEdit");
    auto* damageButton = named(new QPushButton(QStringLiteral("破损登记"), damagePage), "damageButton");
    // The hint text comes from the service, which also owns every other message of this screen.
    auto* hint = new QLabel(MaterialIssueService::damageHint(), damagePage);
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    auto* dg = new QGridLayout(damagePage);
    dg->addWidget(new QLabel(QStringLiteral("入库单号："), damagePage), 0, 0);
    dg->addWidget(m_damageVoucher, 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("商品名称："), damagePage), 0, 2);
    dg->addWidget(m_damageName, 0, 3);
    dg->addWidget(new QLabel(QStringLiteral("商品数量："), damagePage), 0, 4);
    dg->addWidget(m_damageQuantity, 0, 5);
    dg->addWidget(new QLabel(QStringLiteral("情况说明："), damagePage), 1, 0);
    dg->addWidget(m_damageNote, 1, 1, 1, 3);
    dg->addWidget(damageButton, 1, 5);
    dg->addWidget(hint, 2, 0, 1, 6);
    m_entryTabs->addTab(damagePage, QStringLiteral("破损登记"));

    m_summary = named(new QLabel(this), "summaryLabel");
    m_summary->setFont(bold);
    m_issueButton = named(new QPushButton(QStringLiteral("出库"), this), "issueButton");
    m_deleteButton = named(new QPushButton(QStringLiteral("删除出库记录"), this), "deleteIssueButton");
    m_deleteButton->setEnabled(false);
    auto* printButton = named(new QPushButton(QStringLiteral("打印出库单"), this), "printButton");
    auto* stockButton = named(new QPushButton(QStringLiteral("库存报表"), this), "stockReportButton");
    auto* exit = named(new QPushButton(QStringLiteral("退出"), this), "exitButton");
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_summary, 1);
    for (QPushButton* b : {m_issueButton, m_deleteButton, printButton, stockButton, exit}) bar->addWidget(b);

    auto* top = new QVBoxLayout;
    top->addWidget(stockBox);
    top->addWidget(issueBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_listTabs, 1);
    layout->addWidget(m_entryTabs);
    layout->addLayout(bar);
    // The window takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each pick list loads its choices from the database only when it is entered, so it reflects
    // rows added since the window opened.
    connect(m_stockType, &PickList::entered, this,
            [this] { run([this] { m_stockType->fill(MaterialIssueService(session()).stockTypes(), -1); }); });
    connect(m_stockName, &PickList::entered, this, [this] {
        // Names are narrowed to the type currently shown in the type list; an empty type gives
        // every name.
        run([this] { m_stockName->fill(MaterialIssueService(session()).stockNames(m_stockType->currentText()), -1); });
    });
    connect(m_issueName, &PickList::entered, this,
            [this] { run([this] { m_issueName->fill(MaterialIssueService(session()).issueNames(), -1); }); });
    connect(m_voucher, &PickList::entered, this,
            [this] { run([this] { m_voucher->fill(MaterialIssueService(session()).voucherItems(), 0); }); });
    connect(expiryButton, &QPushButton::clicked, this, [this] {
        run([this] {
            // The expiry list replaces the stock rows, so any chosen line is dropped first, as in
            // stockQuery.
            forgetLine();
            m_stock->setRows(MaterialIssueService(session()).expiringLines(session().now()));
        });
    });
    connect(stockQueryButton, &QPushButton::clicked, this, [this] { run([this] { stockQuery(); }); });
    connect(issueQueryButton, &QPushButton::clicked, this, [this] { run([this] { issueQuery(); }); });
    connect(m_stock, &QAbstractItemView::clicked, this, &MaterialIssueScreen::chooseLine);
    connect(m_issues, &QAbstractItemView::clicked, this, [this] {
        // The voucher is captured at the click, and printVoucher uses it later even if the grid
        // has been re-queried since.
        m_selectedVoucher = m_issues->currentValue(QStringLiteral("出库单号")).toString().trimmed();
    });
    connect(m_quantity, &QLineEdit::editingFinished, this, [this] {
        bool over = false;
        // If the check itself fails, over stays false and no warning is shown. The service's issue
        // call repeats the quantity check in any case.
        run([&] { over = MaterialIssueService(session()).exceedsStock(m_chosenLine, m_quantity->text()); });
        if (over) prompter().inform(this, MaterialIssueService::tooMuchMessage());
    });
    connect(m_issueButton, &QPushButton::clicked, this, &MaterialIssueScreen::issue);
    connect(m_deleteButton, &QPushButton::clicked, this, &MaterialIssueScreen::removeIssue);
    connect(damageButton, &QPushButton::clicked, this, &MaterialIssueScreen::registerDamage);
    connect(printButton, &QPushButton::clicked, this, &MaterialIssueScreen::printVoucher);
    connect(stockButton, &QPushButton::clicked, this, &MaterialIssueScreen::printStock);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_listTabs, &QTabWidget::currentChanged, this, &MaterialIssueScreen::listTabChanged);
}

// Each opening resets the issue date range to the last seven days, ending today, before the first
// queries run.
void MaterialIssueScreen::refresh()
{
    m_to->setDate(session().today());
    m_from->setDate(session().today().addDays(-7));
    run([this] {
        issueQuery();
        stockQuery();
        showDamages();
    });
    m_issuedAt->setText(dateText(session().today()));
    // The voucher list is only seeded when still empty, so a list already loaded on an earlier
    // opening is kept.
    if (m_voucher->count() == 0) m_voucher->fill({MaterialIssueService::newVoucherItem()}, 0);
    // No line is chosen on opening; quantity, handler and damage quantity are cleared, but the
    // remark keeps its text.
    forgetLine();
    for (QLineEdit* e : {static_cast<QLineEdit*>(m_quantity), m_handler, m_damageQuantity}) e->clear();
}

void MaterialIssueScreen::forgetLine()
{
    // A re-queried list drops the chosen line: an action never hits a row other than the one shown.
    m_chosenLine = 0;
    m_stock->clearChoice();  // the highlight goes with it
    for (QLineEdit* e : {m_type, m_name, m_unit, m_damageVoucher, m_damageName}) e->clear();
}

void MaterialIssueScreen::stockQuery()
{
    forgetLine();
    const MaterialIssueService service(session());
    m_stock->setList(service.stockList(m_stockType->currentText(), m_stockName->currentText()));
    m_summary->setText(service.stockSummary(m_stockType->currentText(), m_stockName->currentText()));
    // Switching to the stock tab also fires listTabChanged, which shows the entry tabs and enables
    // the issue button.
    m_listTabs->setCurrentIndex(0);
}

void MaterialIssueScreen::issueQuery()
{
    // The check boxes decide whether the name and the dates filter at all. With neither checked,
    // every issue record is listed.
    MaterialIssueFilter f;
    f.byName = m_byName->isChecked();
    f.byDate = m_byDate->isChecked();
    f.name = m_issueName->currentText();
    f.from = m_from->date();
    f.to = m_to->date();
    m_issues->setRows(MaterialIssueService(session()).issues(f));
    m_listTabs->setCurrentIndex(1);
}

void MaterialIssueScreen::showDamages() { m_damages->setRows(MaterialIssueService(session()).damages()); }

void MaterialIssueScreen::chooseLine()
{
    // A row without a name is ignored, and any previously chosen line stays chosen.
    if (m_stock->currentValue(QStringLiteral("商品名称")).toString().trimmed().isEmpty()) return;
    // The key, not the row position, identifies the line, so later actions still target this row
    // even if the grid's order changes.
    m_chosenLine = m_stock->currentKey();
    m_name->setText(m_stock->currentValue(QStringLiteral("商品名称")).toString().trimmed());
    m_type->setText(m_stock->currentValue(QStringLiteral("商品类型")).toString().trimmed());
    m_unit->setText(m_stock->currentValue(QStringLiteral("商品单位")).toString().trimmed());
    m_issuedAt->setText(dateText(session().today()));
    m_damageVoucher->setText(m_stock->currentValue(QStringLiteral("入库单号")).toString().trimmed());
    // The damage tab names the receipt voucher of the line, which is the stock entry's voucher and
    // not an issue voucher.
    m_damageName->setText(m_name->text());
}

void MaterialIssueScreen::issue()
{
    NewMaterialIssue in;
    // A line key of 0 means nothing is chosen; the service refuses it with the no-line message.
    in.lineRid = m_chosenLine;
    in.voucher = m_voucher->currentText();
    in.quantity = m_quantity->text();
    in.issuedAt = m_issuedAt->text();
    in.handler = m_handler->text();
    in.remark = m_remark->text();
    // Only a successful issue clears the inputs. On a refusal they keep their text so the user can
    // correct it.
    if (run([&] { MaterialIssueService(session()).issue(in); })) {
        for (QLineEdit* e : {static_cast<QLineEdit*>(m_quantity), m_handler, m_remark}) e->clear();
        m_issuedAt->setText(dateText(session().today()));
    }
    // Both lists are re-queried after every attempt. Because stockQuery calls forgetLine, the
    // chosen line is dropped even after a failed issue.
    run([this] {
        issueQuery();
        stockQuery();
    });
}

void MaterialIssueScreen::removeIssue()
{
    // currentKey gives a negative value when no issue row is selected.
    const qint64 key = m_issues->currentKey();
    if (key < 0) {
        prompter().inform(this, MaterialIssueService::noIssuesMessage());
        return;
    }
    // The question warns that deletion does not return the goods to stock; the service only
    // deletes the spck row.
    if (!prompter().ask(this, MaterialIssueService::deleteCaption(), MaterialIssueService::deleteQuestion())) return;
    run([&] { MaterialIssueService(session()).removeIssue(key); });
    run([this] { issueQuery(); });
}

void MaterialIssueScreen::registerDamage()
{
    // When the damage voucher field is empty, no line has been chosen since the last forgetLine,
    // so 0 is sent and the service refuses it.
    const NewMaterialDamage in{m_damageVoucher->text().isEmpty() ? 0 : m_chosenLine, m_damageQuantity->text(),
                               m_damageNote->text()};
    DamageResult result = DamageResult::Registered;
    // The first call never removes a whole line. If the damage equals the stock, it returns
    // NeedsConfirmation and writes nothing.
    bool done = run([&] { result = MaterialIssueService(session()).registerDamage(in); });
    if (done && result == DamageResult::NeedsConfirmation) {
        // The second call, with wholeConfirmed true, registers the damage and deletes the line.
        // The user's no skips that call.
        done = prompter().ask(this, MaterialIssueService::damageWholeCaption(), MaterialIssueService::damageWholeQuestion()) &&
               run([&] { MaterialIssueService(session()).registerDamage(in, true); });
        // A declined or failed whole-line registration clears the damage inputs and the chosen
        // line, so the next attempt starts from a fresh choice.
        if (!done) {
            m_damageQuantity->clear();
            m_damageNote->clear();
            forgetLine();
            return;
        }
    }
    // This return is reached when the first call failed, which also covers refusals such as a
    // quantity larger than the stock.
    if (!done) return;  // the inputs keep their text
    m_damageQuantity->clear();
    m_damageNote->clear();
    run([this] {
        showDamages();
        stockQuery();
    });
}

void MaterialIssueScreen::printVoucher()
{
    // The issue tab is shown because the voucher printed is the one last clicked in that grid.
    m_listTabs->setCurrentIndex(1);
    run([this] {
        // An empty m_selectedVoucher makes voucherLines refuse with the no-issue-chosen message,
        // which run() then reports.
        const RowSet rows = MaterialIssueService(session()).voucherLines(m_selectedVoucher);
        m_openReport(report::materialIssueVoucher(rows, session().user.name, session().now()));
    });
}

void MaterialIssueScreen::printStock()
{
    run([this] { m_openReport(material_screen::stockReport(session())); });
}

// Index 0 is the stock tab and index 1 the issue tab; the damage tab, index 2, shows no entry tabs
// and leaves both buttons disabled.
void MaterialIssueScreen::listTabChanged(int index)
{
    m_entryTabs->setVisible(index == 0);
    m_issueButton->setEnabled(index == 0);
    m_deleteButton->setEnabled(index == 1);
}

}  // namespace arv
