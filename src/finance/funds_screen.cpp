/*
 * Builds the 资金分析 window. The left half holds a sortable cash-book list with totals, balance, and
 * income and expense entry rows; the right half holds the type pie and the two report buttons. Two
 * modes share the grid, totals and pie: refresh shows every row with the kept totals, and showView
 * shows the 查看明细 filter. m_viewShown and m_stamp record which mode and which ledger write count
 * are on screen, so showIfStale can redo the same mode after the ledger changes. Bookings and
 * deletions go through FundsService inside run, and the screen refreshes only while it is visible.
 */
#include "finance/funds_screen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/paged_list.h"
#include "data/values.h"
#include "finance/funds_list.h"
#include "finance/funds_pie_view.h"
#include "finance/funds_detail_printout.h"
#include "finance/funds_summary_printout.h"
#include "reports/paged_list_source.h"
#include "reports/preview_window.h"
#include "widgets/fitted_window.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// "999999999999.99": the largest amount the money rule accepts.
constexpr int kAmountDigits = 15;

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    label->setFont(f);
    return label;
}

// Both date pickers share the popup calendar and the kDateFormat display format.
QDateEdit* datePicker()
{
    auto* d = new QDateEdit;
    d->setCalendarPopup(true);
    d->setDisplayFormat(QLatin1String(kDateFormat));
    return d;
}

}  // namespace

FundsScreen::FundsScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setWindowTitle(QStringLiteral("资金分析"));
    setOpensCentred(true);
    // The flags give no maximize button; the size is fixed by setFittedFixedSize below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // By default each report opens in a print preview parented to this screen; setReportOpener can
    // replace this.
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };

    // Left half: 资金明细.
    m_range = new QComboBox;
    m_range->setObjectName(QStringLiteral("range"));
    // The item order matters: filter() reads range index 1 as 时间段, and kind indexes 1 and 2 as 收入
    // and 支出.
    m_range->addItems(FundsService::rangeChoices());
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("kind"));
    m_kind->addItems(FundsService::kindChoices());
    m_from = datePicker();
    m_from->setObjectName(QStringLiteral("from"));
    m_to = datePicker();
    m_to->setObjectName(QStringLiteral("to"));
    auto* view = new QPushButton(QStringLiteral("查看明细"));
    view->setObjectName(QStringLiteral("view"));

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("查看范围")));
    filterRow->addWidget(m_range);
    filterRow->addWidget(new QLabel(QStringLiteral("查看类型")));
    filterRow->addWidget(m_kind);
    filterRow->addStretch();
    filterRow->addWidget(view);
    // The dates on a line of their own: the pie beside gets the width.
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("从")));
    dateRow->addWidget(m_from);
    dateRow->addWidget(new QLabel(QStringLiteral("到")));
    dateRow->addWidget(m_to);
    dateRow->addStretch();

    m_grid = new ListGrid;
    m_grid->setObjectName(QStringLiteral("grid"));
    // The column keys are field names of the funds list query. ID gets no column but stays the
    // query's key field.
    m_grid->setColumns({{QStringLiteral("类型"), QStringLiteral("资金来源/用途")},
                        {QStringLiteral("金额"), QStringLiteral("金额")},
                        {QStringLiteral("时间"), QStringLiteral("时间"), Qt::AlignCenter},
                        {QStringLiteral("备注"), QStringLiteral("备注")}});
    m_grid->setPrompter(&prompter());
    m_grid->setSortable(true);
    m_grid->setToolTip(QStringLiteral("点击标题排序！"));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Expenses (amounts below 0 once rounded to whole yuan) in red.
    m_grid->rowModel()->setForegroundRule([](const RowSetModel& model, int row, int) -> QVariant {
        const QVariant amount = model.value(row, QStringLiteral("金额"));
        // A null amount (an empty cell) keeps the default colour.
        if (!amount.isNull() && roundHalfEven(amount.toDouble()) < 0) return QColor(Qt::red);
        return {};
    });

    m_totals = new QLabel;
    m_totals->setObjectName(QStringLiteral("totals"));
    m_balance = new QLabel;
    m_balance->setObjectName(QStringLiteral("balance"));
    QFont balanceFont = m_balance->font();
    balanceFont.setBold(true);
    balanceFont.setPointSize(balanceFont.pointSize() + 4);
    m_balance->setFont(balanceFont);
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addWidget(new QLabel(QStringLiteral("合计(元)：")));
    totalsRow->addWidget(m_totals, 1);
    totalsRow->addWidget(m_balance);

    m_incomeAmount = new KeyFilteredEdit(KeyRule::Number);
    m_incomeAmount->setObjectName(QStringLiteral("incomeAmount"));
    m_incomeAmount->setMaxLength(kAmountDigits);
    auto* incomeSource = new PickList;
    incomeSource->setBackspaceEdits(true);
    m_incomeSource = incomeSource;
    m_incomeSource->setObjectName(QStringLiteral("incomeSource"));
    m_incomeSource->addItems(FundsService::incomeSources());
    // The income source starts on a listed item, unlike the expense purpose below.
    m_incomeSource->setCurrentText(FundsService::initialIncomeSource());
    m_incomeRemark = new QLineEdit;
    m_incomeRemark->setObjectName(QStringLiteral("incomeRemark"));
    auto* income = new QPushButton(QStringLiteral("入账"));
    income->setObjectName(QStringLiteral("income"));

    m_expenseAmount = new KeyFilteredEdit(KeyRule::Number);
    m_expenseAmount->setObjectName(QStringLiteral("expenseAmount"));
    m_expenseAmount->setMaxLength(kAmountDigits);
    auto* expensePurpose = new PickList;
    expensePurpose->setBackspaceEdits(true);
    m_expensePurpose = expensePurpose;
    m_expensePurpose->setObjectName(QStringLiteral("expensePurpose"));
    m_expensePurpose->addItems(FundsService::expensePurposes());
    // The initial purpose is a text that is not one of the list.
    m_expensePurpose->setCurrentIndex(-1);
    // Because the index is -1, setEditText only fills the edit field and selects no item.
    m_expensePurpose->setEditText(FundsService::initialExpensePurpose());
    m_expenseRemark = new QLineEdit;
    m_expenseRemark->setObjectName(QStringLiteral("expenseRemark"));
    auto* expense = new QPushButton(QStringLiteral("出账"));
    expense->setObjectName(QStringLiteral("expense"));

    auto* entries = new QGridLayout;
    entries->addWidget(new QLabel(QStringLiteral("金额")), 0, 0);
    entries->addWidget(m_incomeAmount, 0, 1);
    entries->addWidget(new QLabel(QStringLiteral("来源")), 0, 2);
    entries->addWidget(m_incomeSource, 0, 3);
    entries->addWidget(new QLabel(QStringLiteral("备注")), 0, 4);
    entries->addWidget(m_incomeRemark, 0, 5);
    entries->addWidget(income, 0, 6);
    entries->addWidget(new QLabel(QStringLiteral("金额")), 1, 0);
    entries->addWidget(m_expenseAmount, 1, 1);
    entries->addWidget(new QLabel(QStringLiteral("用途")), 1, 2);
    entries->addWidget(m_expensePurpose, 1, 3);
    entries->addWidget(new QLabel(QStringLiteral("备注")), 1, 4);
    entries->addWidget(m_expenseRemark, 1, 5);
    entries->addWidget(expense, 1, 6);
    // The amount, source/purpose and remark columns widen in the ratio 2:3:4; labels and buttons
    // keep their natural width.
    entries->setColumnStretch(1, 2);
    entries->setColumnStretch(3, 3);
    entries->setColumnStretch(5, 4);

    auto* remove = new QPushButton(QStringLiteral("删除记录"));
    remove->setObjectName(QStringLiteral("delete"));
    auto* removeRow = new QHBoxLayout;
    removeRow->addStretch();
    removeRow->addWidget(remove);

    auto* left = new QVBoxLayout;
    left->addWidget(heading(QStringLiteral("资金明细")));
    left->addLayout(filterRow);
    left->addLayout(dateRow);
    left->addWidget(m_grid, 1);
    left->addLayout(totalsRow);
    left->addLayout(entries);
    left->addLayout(removeRow);

    // Right half: 财务分析.
    m_pie = new FundsPieView;
    m_pie->setObjectName(QStringLiteral("pie"));
    auto* detailReport = new QPushButton(QStringLiteral("明细报表"));
    detailReport->setObjectName(QStringLiteral("detailReport"));
    auto* summaryReport = new QPushButton(QStringLiteral("汇总报表"));
    summaryReport->setObjectName(QStringLiteral("summaryReport"));
    auto* quit = new QPushButton(QStringLiteral("退  出"));
    quit->setObjectName(QStringLiteral("quit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(detailReport);
    buttons->addWidget(summaryReport);
    buttons->addWidget(quit);

    auto* right = new QVBoxLayout;
    right->addWidget(heading(QStringLiteral("财务分析")));
    right->addWidget(m_pie, 1);
    right->addLayout(buttons);

    auto* all = new QHBoxLayout;
    // The left and right halves share the width about 10:11.
    all->addLayout(left, 10);
    all->addLayout(right, 11);
    // Fits a 1024×768 screen; on a smaller one the content scrolls.
    setFittedFixedSize(this, all, QSize(1000, 690));

    // Every filter change reruns 查看明细 at once, so the button only repeats the current filter. For
    // this reason refreshAfter blocks the pickers' signals while it sets their dates.
    connect(view, &QPushButton::clicked, this, &FundsScreen::showView);
    connect(m_range, &QComboBox::currentIndexChanged, this, &FundsScreen::showView);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &FundsScreen::showView);
    connect(m_from, &QDateEdit::dateChanged, this, &FundsScreen::showView);
    connect(m_to, &QDateEdit::dateChanged, this, &FundsScreen::showView);
    // enter(false) books income and enter(true) books an expense.
    connect(income, &QPushButton::clicked, this, [this] { enter(false); });
    connect(expense, &QPushButton::clicked, this, [this] { enter(true); });
    // A booking from any screen (salary payment included) shows here.
    if (context.session)
        connect(context.session->events.get(), &DataEvents::ledgerChanged, this, &FundsScreen::showIfStale);
    connect(remove, &QPushButton::clicked, this, &FundsScreen::deleteCurrent);
    connect(detailReport, &QPushButton::clicked, this, &FundsScreen::openDetailReport);
    connect(summaryReport, &QPushButton::clicked, this, &FundsScreen::openSummaryReport);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

FundsFilter FundsScreen::filter() const
{
    // Any range index other than 1 means all dates. The dates are passed even then, and fundsWhere
    // ignores them.
    return {m_range->currentIndex() == 1 ? FundsRange::Period : FundsRange::All,
            m_kind->currentIndex() == 1   ? FundsKind::Income
            : m_kind->currentIndex() == 2 ? FundsKind::Expense
                                          : FundsKind::All,
            m_from->date(), m_to->date()};
}

void FundsScreen::setBalance(const BalanceLine& balance)
{
    m_balance->setText(balance.text);
    QPalette pal = m_balance->palette();
    // The red flag comes from balanceOf: a balance of zero or below is shown in red.
    pal.setColor(QPalette::WindowText, balance.red ? QColor(Qt::red) : QColor(Qt::black));
    m_balance->setPalette(pal);
}

// -1 means no known changed row, so the whole list is read again.
void FundsScreen::refresh() { refreshAfter(-1); }

void FundsScreen::refreshAfter(qint64 changedKey)
{
    const FundsRefresh r = FundsService(session()).refresh();
    RowSetModel* model = m_grid->rowModel();
    // An in-place update needs a known key and the paged, unsorted, newest-first full list. In any
    // other case the list is replaced by a fresh query.
    if (changedKey >= 0 && m_showingAll && model->isPaged() && model->sortText().isEmpty()) {
        // The list already shows every row newest first: only the changed row
        // is read again; the row the user chose stays chosen, as after a re-query.
        const qint64 chosen = m_grid->currentKey();
        // Only the changed row is read again.
        model->updateKey(changedKey);
        const int row = chosen < 0 ? -1 : model->rowOfKey(chosen);
        if (row < 0) {
            m_grid->clearChoice();
        } else {
            // Blocked so that restoring the user's choice sends no signals from the grid.
            const QSignalBlocker quiet(m_grid);
            m_grid->setCurrentIndex(model->index(row, 0));
        }
    } else {
        m_grid->setList(FundsService(session()).entries());
    }
    // Both branches end with the full list shown, so the next booking can update it in place.
    m_showingAll = true;
    m_totals->setText(r.totalsLine);
    setBalance(r.balance);
    // The stamp, together with m_viewShown false, lets showIfStale redo a refresh rather than a
    // 查看明细 after the ledger changes.
    m_stamp = r.stamp;
    m_viewShown = false;
    m_pie->setPie(r.pie);
    // Setting the pickers is not a user's change: no 查看明细.
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
    // The pickers are reset to the service's default period, the seven days up to today.
    m_to->setDate(r.to);
    m_from->setDate(r.from);
}

void FundsScreen::refreshIfShown(qint64 changedKey)
{
    // A hidden screen queries when it is shown next.
    if (isVisible()) run([this, changedKey] { refreshAfter(changedKey); });
}

bool FundsScreen::showView()
{
    // Returns run's result, so openDetailReport can stop when the query fails.
    return run([this] {
        const FundsFilter f = filter();
        const FundsView v = FundsService(session()).view(f);
        m_grid->setList(FundsService(session()).entries(f));
        // Later bookings then read the filtered list again instead of updating it in place.
        m_showingAll = false;
        m_totals->setText(v.totalsLine);
        setBalance(v.balance);
        m_pie->setPie(v.pie);
        // Kept for the detail report, whose range line must match the list it prints.
        m_rangeLine = v.rangeLine;
        m_stamp = v.stamp;
        m_viewShown = true;
    });
}

// Coming to the front redoes the shown mode only when the ledger's write count has moved.
void FundsScreen::activated() { showIfStale(); }

void FundsScreen::showIfStale()
{
    if (!isVisible()) return;  // a hidden screen queries when it is shown next
    run([this] {
        // The same write count means the screen is current, so nothing is queried.
        if (FundsService(session()).ledgerStamp() == m_stamp) return;
        // Keeps the user's mode: a 查看明细 is redone with the current filter; otherwise the full
        // refresh runs.
        if (m_viewShown)
            showView();
        else
            refresh();
    });
}

EntryOutcome FundsScreen::enter(bool expense, std::optional<Right> callerRight)
{
    const FundsEntry entry = expense
        ? FundsEntry{m_expenseAmount->text(), m_expensePurpose->currentText(), m_expenseRemark->text()}
        : FundsEntry{m_incomeAmount->text(), m_incomeSource->currentText(), m_incomeRemark->text()};
    EntryOutcome out;
    // With callerRight, the booking is made for another screen and checked against that screen's
    // right instead of the funds right.
    const bool ran = run([&] {
        FundsService funds(session());
        if (callerRight)
            out = expense ? funds.bookExpenseOnBehalf(entry, *callerRight) : funds.bookIncomeOnBehalf(entry, *callerRight);
        else
            out = expense ? funds.recordExpense(entry) : funds.recordIncome(entry);
    });
    // When run reports failure, the outcome is marked Failed so callers such as pressExpense can
    // see it.
    if (!ran) {
        out.result = EntryResult::Failed;
        return out;
    }
    switch (out.result) {
    // The message is shown and the screen refreshed; the inputs are kept.
    case EntryResult::Incomplete:
        prompter().inform(this, out.message);
        refreshIfShown();
        break;
    case EntryResult::OverBalance:
        prompter().inform(this, out.message);  // inputs stay, no refresh
        break;
    case EntryResult::Booked:
        // Clears the inputs and passes the new row's key, so the list can update in place.
        afterBooking(expense, out.id);
        break;
    case EntryResult::Failed:
        // A refused or failed booking shows nothing more here and leaves the inputs as they were.
        break;
    }
    return out;
}

void FundsScreen::afterBooking(bool expense, qint64 bookedKey)
{
    // An expense also clears the income amount and remark; an income clears only its own fields.
    // Neither clears the source or purpose pickers.
    if (expense) {
        m_incomeAmount->clear();
        m_incomeRemark->clear();
        m_expenseAmount->clear();
        m_expenseRemark->clear();
    } else {
        m_incomeAmount->clear();
        m_incomeRemark->clear();
    }
    // A known key lets refreshAfter read only the new row. The default -1, used for bookings made
    // elsewhere, reads the list again whole.
    refreshIfShown(bookedKey);
}

EntryOutcome FundsScreen::pressExpense(const FundsEntry& entry, Right callerRight)
{
    // The fields are filled first, so the booking reads exactly what 出账 would, and the values stay
    // on screen if the booking is refused.
    m_expenseAmount->setText(entry.amount);
    m_expensePurpose->setEditText(entry.type);
    m_expenseRemark->setText(entry.remark);
    return enter(true, callerRight);
}

EntryOutcome FundsScreen::pressIncome(const FundsEntry& entry, Right callerRight)
{
    m_incomeAmount->setText(entry.amount);
    m_incomeSource->setEditText(entry.type);
    m_incomeRemark->setText(entry.remark);
    return enter(false, callerRight);
}

// No key is known here, so the list is read again whole.
void FundsScreen::expenseBookedElsewhere() { afterBooking(true); }
void FundsScreen::incomeBookedElsewhere() { afterBooking(false); }

void FundsScreen::deleteCurrent()
{
    const qint64 id = m_grid->currentKey();
    // A row with a blank 类型 counts as no selection, like a key below 0.
    if (id < 0 || m_grid->currentValue(QStringLiteral("类型")).toString().trimmed().isEmpty()) {
        prompter().inform(this, FundsService::nothingSelectedMessage());
        // Even a refused delete refreshes the visible screen.
        refreshIfShown();
        return;
    }
    // Declining the question changes and queries nothing.
    if (!prompter().ask(this, FundsService::deleteTitle(), FundsService::deleteQuestion())) return;
    const bool deleted = run([&] { FundsService(session()).deleteEntry(id); });
    // A failed delete passes -1, so the list is read again whole instead of being updated at one
    // key.
    refreshIfShown(deleted ? id : -1);
}

void FundsScreen::openDetailReport()
{
    // Redoes 查看明细 with the current filter first, so the printed list and m_rangeLine match; a
    // failed query stops here.
    if (!showView()) return;
    // The report prints every row of the list, page by page, in the shown
    // order (its own copy of the list: a later sort on screen does not move it).
    const std::shared_ptr<const PagedList> shown = m_grid->rowModel()->list();
    // With no list loaded there is nothing to print.
    if (!shown) return;
    std::shared_ptr<report::PagedListSource> rows;
    // Copying inside run means a failure there ends without opening a report.
    if (!run([&] { rows = std::make_shared<report::PagedListSource>(std::make_shared<PagedList>(*shown)); })) return;
    m_openReport(report::fundsDetailPrintout(rows, m_rangeLine, session().now()));
}

void FundsScreen::openSummaryReport()
{
    FundsSummary summary;
    // The summary uses only the filter's range; its kind is ignored, since both income and expense
    // are summed.
    if (!run([&] { summary = FundsService(session()).summary(filter()); })) return;
    m_openReport(report::fundsSummaryPrintout(summary, session().now()));
}

}  // namespace arv
