#include "finance/funds_screen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "data/values.h"
#include "finance/funds_key_filters.h"
#include "finance/funds_pie_view.h"
#include "finance/funds_detail_printout.h"
#include "finance/funds_summary_printout.h"
#include "reports/preview_window.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// Centres a column's cells and keeps the grid's width fitting informed.
class CentredDelegate : public QStyledItemDelegate {
public:
    explicit CentredDelegate(ListGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem centred = option;
        centred.displayAlignment = Qt::AlignCenter;
        QStyledItemDelegate::paint(painter, centred, index);
        m_grid->recordWidth(index.column(), option.fontMetrics.horizontalAdvance(index.data().toString()) + 6);
    }

private:
    ListGrid* m_grid;
};

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    label->setFont(f);
    return label;
}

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
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };

    // Left half: 资金明细.
    m_range = new QComboBox;
    m_range->setObjectName(QStringLiteral("range"));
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
    filterRow->addWidget(new QLabel(QStringLiteral("从")));
    filterRow->addWidget(m_from);
    filterRow->addWidget(new QLabel(QStringLiteral("到")));
    filterRow->addWidget(m_to);
    filterRow->addWidget(view);

    m_grid = new ListGrid;
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns({{QStringLiteral("类型"), QStringLiteral("资金来源/用途")},
                        {QStringLiteral("金额"), QStringLiteral("金额")},
                        {QStringLiteral("时间"), QStringLiteral("时间")},
                        {QStringLiteral("备注"), QStringLiteral("备注")}});
    m_grid->setSortable(true);
    m_grid->setToolTip(QStringLiteral("点击标题排序！"));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setItemDelegateForColumn(2, new CentredDelegate(m_grid));
    // Expenses (amounts below 0 once rounded to whole yuan) in red.
    m_grid->rowModel()->setForegroundRule([](const RowSetModel& model, int row, int) -> QVariant {
        const QVariant amount = model.value(row, QStringLiteral("金额"));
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

    m_incomeAmount = new QLineEdit;
    m_incomeAmount->setObjectName(QStringLiteral("incomeAmount"));
    FundsKeyFilter::installAmount(m_incomeAmount);
    m_incomeSource = new QComboBox;
    m_incomeSource->setObjectName(QStringLiteral("incomeSource"));
    m_incomeSource->addItems(FundsService::incomeSources());
    FundsKeyFilter::installPickOnly(m_incomeSource);
    m_incomeSource->setCurrentText(FundsService::initialIncomeSource());
    m_incomeRemark = new QLineEdit;
    m_incomeRemark->setObjectName(QStringLiteral("incomeRemark"));
    auto* income = new QPushButton(QStringLiteral("入账"));
    income->setObjectName(QStringLiteral("income"));

    m_expenseAmount = new QLineEdit;
    m_expenseAmount->setObjectName(QStringLiteral("expenseAmount"));
    FundsKeyFilter::installAmount(m_expenseAmount);
    m_expensePurpose = new QComboBox;
    m_expensePurpose->setObjectName(QStringLiteral("expensePurpose"));
    m_expensePurpose->addItems(FundsService::expensePurposes());
    FundsKeyFilter::installPickOnly(m_expensePurpose);
    // The initial purpose is a text that is not one of the list.
    m_expensePurpose->setCurrentIndex(-1);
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

    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 11);
    all->addLayout(right, 9);
    setFixedSize(1180, 680);

    connect(view, &QPushButton::clicked, this, &FundsScreen::showView);
    connect(m_range, &QComboBox::currentIndexChanged, this, &FundsScreen::showView);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &FundsScreen::showView);
    connect(m_from, &QDateEdit::dateChanged, this, &FundsScreen::showView);
    connect(m_to, &QDateEdit::dateChanged, this, &FundsScreen::showView);
    connect(income, &QPushButton::clicked, this, [this] { enter(false, false); });
    connect(expense, &QPushButton::clicked, this, [this] { enter(true, false); });
    connect(remove, &QPushButton::clicked, this, &FundsScreen::deleteCurrent);
    connect(detailReport, &QPushButton::clicked, this, &FundsScreen::openDetailReport);
    connect(summaryReport, &QPushButton::clicked, this, &FundsScreen::openSummaryReport);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

FundsFilter FundsScreen::filter() const
{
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
    pal.setColor(QPalette::WindowText, balance.red ? QColor(Qt::red) : QColor(Qt::black));
    m_balance->setPalette(pal);
}

void FundsScreen::refresh()
{
    const FundsRefresh r = FundsService(session()).refresh();
    m_grid->setRows(r.rows);
    m_totals->setText(r.totalsLine);
    setBalance(r.balance);
    m_pie->setPie(r.pie);
    // Setting the pickers is not a user's change: no 查看明细.
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
    m_to->setDate(r.to);
    m_from->setDate(r.from);
}

void FundsScreen::refreshIfShown()
{
    // A hidden screen queries when it is shown next.
    if (isVisible()) run([this] { refresh(); });
}

bool FundsScreen::showView()
{
    return run([this] {
        const FundsView v = FundsService(session()).view(filter());
        m_grid->setRows(v.rows);
        m_totals->setText(v.totalsLine);
        m_pie->setPie(v.pie);
        m_viewRows = v.rows;
        m_rangeLine = v.rangeLine;
    });
}

EntryOutcome FundsScreen::enter(bool expense, bool onBehalf)
{
    const FundsEntry entry = expense
        ? FundsEntry{m_expenseAmount->text(), m_expensePurpose->currentText(), m_expenseRemark->text()}
        : FundsEntry{m_incomeAmount->text(), m_incomeSource->currentText(), m_incomeRemark->text()};
    EntryOutcome out;
    const bool ran = run([&] {
        FundsService funds(session());
        if (onBehalf)
            out = expense ? funds.bookExpenseOnBehalf(entry) : funds.bookIncomeOnBehalf(entry);
        else
            out = expense ? funds.recordExpense(entry) : funds.recordIncome(entry);
    });
    if (!ran) {
        out.result = EntryResult::Failed;
        return out;
    }
    switch (out.result) {
    case EntryResult::Incomplete:
        prompter().inform(this, out.message);
        refreshIfShown();
        break;
    case EntryResult::OverBalance:
        prompter().inform(this, out.message);  // inputs stay, no refresh
        break;
    case EntryResult::Booked:
        afterBooking(expense);
        break;
    case EntryResult::Failed:
        break;
    }
    return out;
}

void FundsScreen::afterBooking(bool expense)
{
    if (expense) {
        m_incomeAmount->clear();
        m_incomeRemark->clear();
        m_expenseAmount->clear();
        m_expenseRemark->clear();
    } else {
        m_incomeAmount->clear();
        m_incomeRemark->clear();
    }
    refreshIfShown();
}

EntryOutcome FundsScreen::pressExpense(const FundsEntry& entry)
{
    m_expenseAmount->setText(entry.amount);
    m_expensePurpose->setEditText(entry.type);
    m_expenseRemark->setText(entry.remark);
    return enter(true, true);
}

EntryOutcome FundsScreen::pressIncome(const FundsEntry& entry)
{
    m_incomeAmount->setText(entry.amount);
    m_incomeSource->setEditText(entry.type);
    m_incomeRemark->setText(entry.remark);
    return enter(false, true);
}

void FundsScreen::expenseBookedElsewhere() { afterBooking(true); }
void FundsScreen::incomeBookedElsewhere() { afterBooking(false); }

void FundsScreen::deleteCurrent()
{
    const qint64 id = m_grid->currentKey(QStringLiteral("ID"));
    if (id < 0 || m_grid->currentValue(QStringLiteral("类型")).toString().trimmed().isEmpty()) {
        prompter().inform(this, FundsService::nothingSelectedMessage());
        refreshIfShown();
        return;
    }
    if (!prompter().ask(this, FundsService::deleteTitle(), FundsService::deleteQuestion())) return;
    run([&] { FundsService(session()).deleteEntry(id); });
    refreshIfShown();
}

void FundsScreen::openDetailReport()
{
    if (!showView()) return;
    m_openReport(report::fundsDetailPrintout(std::make_shared<report::RowSetSource>(m_viewRows), m_rangeLine,
                                             session().now()));
}

void FundsScreen::openSummaryReport()
{
    FundsSummary summary;
    if (!run([&] { summary = FundsService(session()).summary(filter()); })) return;
    m_openReport(report::fundsSummaryPrintout(summary, session().now()));
}

}  // namespace arv
