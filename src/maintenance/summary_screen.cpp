/*
 * Builds the account-set summary window: a multi-select list of sets, a run button, a read-only
 * box echoing the choice, and one tab per SummaryService::tabTitles() entry. Each tab holds a grid
 * and a totals label. m_grids, m_totals and the tab pages are built in one loop, so index i means
 * the same tab in all three. refresh fills the set list from the store. summarize collects the
 * selected names, runs SummaryService under a progress dialog and puts tab i of the result into
 * grid i and label i.
 */
#include "maintenance/summary_screen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "data/account_set_store.h"
#include "maintenance/summary_service.h"
#include "maintenance/work_progress.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// The one column's header and key are both this text, and refresh builds its RowSet under the same
// name.
const QString kColumn = QStringLiteral("帐套");

}  // namespace

SummaryScreen::SummaryScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("summaryScreen"));
    setWindowTitle(QStringLiteral("账套信息汇总（分公司信息汇总）"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setOpensCentred(true);

    m_sets = new ListGrid(this);
    m_sets->setObjectName(QStringLiteral("summarySetGrid"));
    m_sets->setColumns({{kColumn, kColumn}});
    // ExtendedSelection allows several sets to be chosen with Ctrl and Shift.
    m_sets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sets->setFixedHeight(130);
    m_run = new QPushButton(QStringLiteral("汇总数据"), this);
    QFont bold = m_run->font();
    bold.setBold(true);
    m_run->setFont(bold);
    m_chosen = new QPlainTextEdit(this);
    m_chosen->setObjectName(QStringLiteral("chosenSets"));
    m_chosen->setReadOnly(true);
    m_chosen->setFixedHeight(130);

    auto* choice = new QGroupBox(QStringLiteral("请选择分公司帐套"), this);
    auto* choiceLayout = new QHBoxLayout(choice);
    choiceLayout->addWidget(m_sets, 2);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(m_run);
    middle->addStretch(1);
    choiceLayout->addLayout(middle);
    auto* chosenColumn = new QVBoxLayout;
    chosenColumn->addWidget(new QLabel(QStringLiteral("您已选择的帐套："), choice));
    chosenColumn->addWidget(m_chosen);
    choiceLayout->addLayout(chosenColumn, 2);

    m_tabs = new QTabWidget(this);
    for (const QString& title : SummaryService::tabTitles()) {
        auto* page = new QWidget(m_tabs);
        auto* pageLayout = new QVBoxLayout(page);
        auto* grid = new ListGrid(page);
        auto* totals = new QLabel(page);
        totals->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
        pageLayout->addWidget(grid, 1);
        pageLayout->addWidget(totals);
        m_grids << grid;
        m_totals << totals;
        m_tabs->addTab(page, title);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(m_tabs, 1);
    setFixedSize(960, 640);

    connect(m_run, &QPushButton::clicked, this, &SummaryScreen::summarize);
    // A tab's list fits its columns when it comes into view, as when it takes the focus.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        // currentChanged reports -1 when no tab is current, and the bounds check covers that case.
        if (tab >= 0 && tab < m_grids.size()) m_grids.at(tab)->fitColumns();
    });
}

void SummaryScreen::refresh()
{
    run([&] {
        const auto store = AccountSetStore::fromSettings(session().settings, session().deploy);
        RowSet rs;
        rs.columns = QStringList{kColumn};
        for (const QString& name : store->list()) rs.rows << QVariantList{name};
        m_sets->setRows(rs);
    });
}

void SummaryScreen::summarize()
{
    // The chosen rows in list order.
    QList<int> rows;
    // selectedRows gives no list order. After the sort, the set lowest in the list comes last in
    // names, and that is the set whose damage tabs SummaryService reads.
    for (const QModelIndex& index : m_sets->selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (int r : rows) names << m_sets->model()->index(r, 0).data().toString();
    // With nothing chosen, the screen informs the user and stops before the chosen box is
    // overwritten.
    if (names.isEmpty()) {
        prompter().inform(this, SummaryService::noChoiceMessage());
        return;
    }
    // The chosen box is filled before summing, so it keeps the new choice even when the summary
    // fails.
    m_chosen->setPlainText(names.join(QLatin1Char('\n')));
    QList<SummaryTab> tabs;
    if (!run([&] {
            const auto store = AccountSetStore::fromSettings(session().settings, session().deploy);
            WorkProgress progress(this, QStringLiteral("正在汇总……"));
            // The callback receives (finished sets, set count), for example (2, 5) after two of
            // five sets.
            tabs = SummaryService(*store).summarize(names, [&](int done, int total) { progress.step(done, total); });
        }))
        return;
    // Tabs come back in tabTitles order, one SummaryTab per grid.
    for (int i = 0; i < tabs.size(); ++i) {
        RowSet rs;
        rs.columns = tabs.at(i).columns;
        for (const QVariantList& row : tabs.at(i).rows) rs.rows.append(row);
        m_grids.at(i)->setRows(rs);
        m_totals.at(i)->setText(tabs.at(i).totals);
        // A tab whose totals text is empty hides its label.
        m_totals.at(i)->setVisible(!tabs.at(i).totals.isEmpty());
    }
    // The grid of the tab in view takes the focus.
    m_grids.at(m_tabs->currentIndex())->setFocus();
}

}  // namespace arv
