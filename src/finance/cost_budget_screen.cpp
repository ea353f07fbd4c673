/*
 * A fixed-size screen with planted plots on the left and two budget inputs on the right. Moving to
 * or clicking a grid row calls showBudgetOfCurrent, which clears the inputs, loads that plot's
 * budget through CostService and records the plot in m_shownPlot. refresh reloads the plot list
 * but keeps the chosen plot. save sends the input texts for the highlighted plot to CostService
 * and clears the inputs after a save that succeeded. Service calls go through run, whose result
 * save uses to tell success from refusal.
 */
#include "finance/cost_budget_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "finance/cost_service.h"
#include "widgets/fitted_window.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {
const QString kPlot = QStringLiteral("土地编号");
}

CostBudgetScreen::CostBudgetScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("costBudgetScreen"));
    setWindowTitle(QStringLiteral("种植成本预算设置"));
    useFixedWindowStyle();

    m_grid = new ListGrid;
    m_grid->setObjectName(QStringLiteral("plotGrid"));
    m_grid->setColumns({{kPlot, QStringLiteral("编    号"), Qt::AlignCenter}});
    m_grid->setPrompter(&prompter());
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_labour = new KeyFilteredEdit(KeyRule::Number);
    m_labour->setObjectName(QStringLiteral("labourBudget"));
    m_material = new KeyFilteredEdit(KeyRule::Number);
    m_material->setObjectName(QStringLiteral("materialBudget"));
    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("人工成本预算")), 0, 0);
    inputs->addWidget(m_labour, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("元")), 0, 2);
    inputs->addWidget(new QLabel(QStringLiteral("物资成本预算")), 1, 0);
    inputs->addWidget(m_material, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("元")), 1, 2);

    auto* save = new QPushButton(QStringLiteral("确定设置"));
    save->setObjectName(QStringLiteral("save"));
    auto* quit = new QPushButton(QStringLiteral("退    出"));
    quit->setObjectName(QStringLiteral("quit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(quit);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("成本预算设置：")));
    right->addLayout(inputs);
    right->addStretch();
    right->addLayout(buttons);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("从已种植的土地/单株选择编号：")));
    left->addWidget(m_grid, 1);

    auto* all = new QHBoxLayout;
    all->addLayout(left, 1);
    all->addLayout(right, 1);
    setFittedFixedSize(this, all, QSize(520, 340));

    // The inputs follow the current row, by mouse or keyboard.
    connect(m_grid, &ListGrid::currentRowChanged, this, [this] { showBudgetOfCurrent(); });
    // Both signals are connected so that a click on the row that is already current, which changes
    // no row, still reloads the inputs.
    connect(m_grid, &QAbstractItemView::clicked, this, [this] { showBudgetOfCurrent(); });
    connect(save, &QPushButton::clicked, this, &CostBudgetScreen::save);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

void CostBudgetScreen::refresh()
{
    run([this] {
        // The plot the user chose stays chosen (the list has no row key: by its number).
        const QString keep = m_grid->hasChosenRow() ? m_grid->currentValue(kPlot).toString() : QString();
        RowSet rows;
        rows.columns = QStringList{kPlot};
        const QStringList plots = CostService(session()).plantedPlotsSorted();
        for (const QString& p : plots) rows.rows << QVariantList{p};
        m_grid->setRows(rows);
        // A kept plot that is no longer planted gives -1 from indexOf, and no row is restored.
        const int at = keep.isEmpty() ? -1 : int(plots.indexOf(keep));
        if (at >= 0) {
            // Signals are blocked while the row is restored, so showBudgetOfCurrent runs once,
            // explicitly, right after.
            const QSignalBlocker quiet(m_grid);
            m_grid->setCurrentIndex(m_grid->rowModel()->index(at, 0));
        }
        showBudgetOfCurrent();
    });
}

void CostBudgetScreen::showBudgetOfCurrent()
{
    const int row = m_grid->currentRowIndex();
    const QString plot = row < 0 ? QString() : m_grid->currentValue(kPlot).toString();
    // Everything is cleared first, so an empty selection or a failed load leaves nothing of the
    // previous plot showing.
    m_shownPlot.clear();
    m_labour->clear();
    m_material->clear();
    if (plot.isEmpty()) return;
    run([&] {
        const CostBudgetTexts b = CostService(session()).budget(plot);
        m_labour->setText(b.labour);
        m_material->setText(b.material);
        // m_shownPlot is set only after both texts are in, so it names a plot only when the inputs
        // really hold its budget.
        m_shownPlot = plot;
    });
}

void CostBudgetScreen::save()
{
    // Nothing to save for when no plot is listed.
    if (m_grid->rowModel()->rowCount() == 0) return;
    // Pressed again right after a save, with nothing typed: the budget stays.
    if (m_shownPlot.isEmpty() && m_labour->text().isEmpty() && m_material->text().isEmpty()) return;
    // The highlighted plot, also when its inputs were emptied by an earlier save.
    if (!requireRow(m_grid, CostService::noPlotMessage())) return;
    const QString plot = m_grid->currentValue(kPlot).toString();
    const bool saved = run([&] { CostService(session()).saveBudget(plot, m_labour->text(), m_material->text()); });
    // A refused amount stays in its input to be put right.
    if (!saved) return;
    // After a successful save the inputs and m_shownPlot are emptied, which is the state the early
    // return above checks for a repeated press.
    m_shownPlot.clear();
    m_labour->clear();
    m_material->clear();
}

}  // namespace arv
