/*
 * Runs the 实时种植成本 screen: a pick list of planted plots, twelve read-only fields of plot and
 * planting data, grids of labour and material costs, and totals shown against the budget with
 * coloured balances. Picking a plot, or pressing the summarise button, asks CostService for a
 * CostView, and display() spreads it over the widgets and keeps a copy in m_view. Printing builds
 * the cost report from that copy, so it always reports what was last displayed. refresh() only
 * refills the plot list, and every service call goes through run().
 */
#include "finance/planting_cost_screen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "finance/cost_report_printout.h"
#include "finance/cost_service.h"
#include "reports/preview_window.h"
#include "widgets/fitted_window.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// The object name matters: display() later finds the value labels by these names.
QLabel* boldLabel(const QString& name = {})
{
    auto* l = new QLabel;
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Sets both colours explicitly because the same label is reused from one plot to the next, and a
// red balance must turn black again.
void setBalance(QLabel* label, const CostBalance& b)
{
    label->setText(b.text);
    label->setStyleSheet(b.over ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

// A grid's rows: names as text, amounts as numbers so that title clicks sort them by value.
RowSet gridRows(const QString& name, const QString& amount, const QList<QStringList>& lines)
{
    RowSet rs;
    rs.columns = QStringList{name, amount};
    for (const QStringList& l : lines) rs.rows << QVariantList{l.value(0), l.value(1).toDouble()};
    return rs;
}

ListGrid* costGrid(const QString& name, const QString& amount, const char* objectName)
{
    auto* g = new ListGrid;
    g->setObjectName(QLatin1String(objectName));
    // Each column's key equals its caption, matching the column names that gridRows puts in the
    // RowSet; amounts are right-aligned.
    g->setColumns({{name, name}, {amount, amount, Qt::AlignRight | Qt::AlignVCenter}});
    g->setSortable(true);
    g->setToolTip(QStringLiteral("点击标题排序！"));
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

}  // namespace

PlantingCostScreen::PlantingCostScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("plantingCostScreen"));
    setWindowTitle(QStringLiteral("实时种植成本"));
    useFixedWindowStyle();
    // The default destination for printed reports; setReportOpener replaces it.
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };

    m_plots = new PickList;
    m_plots->setObjectName(QStringLiteral("plots"));
    m_plots->setMinimumContentsLength(12);
    m_remark = boldLabel(QStringLiteral("remark"));
    auto* all = new QPushButton(QStringLiteral("汇总全部已种植土地数据"));
    all->setObjectName(QStringLiteral("summariseAll"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择土地/单株编号：")));
    top->addWidget(m_plots);
    top->addWidget(m_remark, 1);
    top->addWidget(all);

    // Plot and planting data: three rows of four read-only fields.
    const QList<QStringList> captions{
        {QStringLiteral("土地面积"), QStringLiteral("土地类型"), QStringLiteral("租             金"),
         QStringLiteral("土地说明")},
        {QStringLiteral("产品类型"), QStringLiteral("产品名称"), QStringLiteral("种植时规格"), QStringLiteral("种植数量")},
        {QStringLiteral("种植日期"), QStringLiteral("采收日期"), QStringLiteral("预计生长期"), QStringLiteral("目前产量")},
    };
    // Object names run parallel to the captions: the loop reads both with the same r and c, so
    // both lists must keep three rows of four.
    const QList<QStringList> names{{"area", "landType", "rent", "soil"},
                                   {"productType", "productName", "specification", "plantedQuantity"},
                                   {"plantedDate", "harvestDate", "growthDays", "yield"}};
    auto* data = new QGridLayout;
    for (int r = 0; r < captions.size(); ++r)
        for (int c = 0; c < 4; ++c) {
            auto* e = new QLineEdit;
            e->setReadOnly(true);
            e->setObjectName(names[r][c]);
            m_fields.insert(names[r][c], e);
            // Captions go in even grid columns and their fields in the odd column to their right,
            // giving eight columns per row.
            data->addWidget(new QLabel(captions[r][c]), r, 2 * c);
            data->addWidget(e, r, 2 * c + 1);
        }

    m_labour = costGrid(QStringLiteral("工作"), QStringLiteral("工资"), "labourGrid");
    m_materials = costGrid(QStringLiteral("物资名称"), QStringLiteral("价值"), "materialGrid");
    auto* grids = new QHBoxLayout;
    for (auto [title, grid] : {std::pair{QStringLiteral("投入人工情况"), m_labour},
                               std::pair{QStringLiteral("投入生产物资情况"), m_materials}}) {
        auto* box = new QGroupBox(title);
        auto* l = new QVBoxLayout(box);
        l->addWidget(grid);
        grids->addWidget(box);
    }

    // Results: caption, value, "元", budget caption, value, "元", balance.
    auto* results = new QGridLayout;
    // Value labels are bold and at least 110 wide; the names given here are the ones display()
    // looks up with findChild.
    auto value = [this](const QString& name) {
        auto* l = boldLabel(name);
        l->setMinimumWidth(110);
        return l;
    };
    auto addLine = [&](int row, const QString& caption, const QString& valueName, const QString& budgetCaption,
                       const QString& budgetName, QLabel* balance) {
        results->addWidget(new QLabel(caption), row, 0);
        results->addWidget(value(valueName), row, 1);
        results->addWidget(new QLabel(QStringLiteral("元")), row, 2);
        // An empty budget caption would end the row after the value and its "元"; all three calls
        // below pass a budget, and row 3 is added by hand without one.
        if (budgetCaption.isEmpty()) return;
        results->addWidget(new QLabel(budgetCaption), row, 3);
        results->addWidget(value(budgetName), row, 4);
        results->addWidget(new QLabel(QStringLiteral("元")), row, 5);
        results->addWidget(balance, row, 6);
    };
    m_labourBalance = boldLabel(QStringLiteral("labourBalance"));
    m_materialBalance = boldLabel(QStringLiteral("materialBalance"));
    m_perMuBalance = boldLabel(QStringLiteral("perMuBalance"));
    addLine(0, QStringLiteral("合计人工成本："), QStringLiteral("labourTotal"), QStringLiteral("预算人工成本"),
            QStringLiteral("labourBudget"), m_labourBalance);
    addLine(1, QStringLiteral("合计物资成本："), QStringLiteral("materialTotal"), QStringLiteral("预算物资成本"),
            QStringLiteral("materialBudget"), m_materialBalance);
    addLine(2, QStringLiteral("平均每亩成本："), QStringLiteral("costPerMu"), QStringLiteral("预算平均每亩成本"),
            QStringLiteral("budgetPerMu"), m_perMuBalance);
    results->addWidget(new QLabel(QStringLiteral("产品平均成本：")), 3, 0);
    // The per-unit cost spans columns 1 and 2, so this row has no separate "元" label.
    results->addWidget(value(QStringLiteral("costPerUnit")), 3, 1, 1, 2);
    // Only column 6, holding the balance labels, takes up spare width.
    results->setColumnStretch(6, 1);

    auto* print = new QPushButton(QStringLiteral("打印报表"));
    print->setObjectName(QStringLiteral("print"));
    auto* quit = new QPushButton(QStringLiteral("退     出"));
    quit->setObjectName(QStringLiteral("quit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout;
    layout->addLayout(top);
    layout->addLayout(data);
    layout->addLayout(grids, 1);
    layout->addLayout(results);
    layout->addLayout(buttons);
    setFittedFixedSize(this, layout, QSize(900, 600));

    // Picking a plot displays its figures at once; until then the widgets keep whatever was last
    // displayed.
    connect(m_plots, &PickList::picked, this, &PlantingCostScreen::choosePlot);
    connect(all, &QPushButton::clicked, this, &PlantingCostScreen::summariseAll);
    connect(print, &QPushButton::clicked, this, &PlantingCostScreen::print);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

QLineEdit* PlantingCostScreen::field(const QString& name) { return m_fields.value(name); }

void PlantingCostScreen::refresh()
{
    // The plots in the order they were planted, the first chosen; the figures
    // wait for a choice.
    run([this] {
        const QStringList plots = CostService(session()).plantedPlots();
        // Keeps the plot that was chosen before when it is still listed. indexOf gives -1 when it
        // is gone, and max turns that into 0, the first plot. For example, a current "A3" with the
        // list {"A1","A3"} keeps index 1. An empty list passes -1 for no choice.
        const int keep = plots.indexOf(m_plots->currentText());
        m_plots->fill(plots, plots.isEmpty() ? -1 : std::max(0, int(keep)));
    });
}

void PlantingCostScreen::choosePlot()
{
    const QString plot = m_plots->currentText();
    // With nothing picked, nothing is asked for and the screen stays as it is.
    if (plot.isEmpty()) return;
    run([&] { display(CostService(session()).plot(plot)); });
}

void PlantingCostScreen::summariseAll()
{
    run([this] { display(CostService(session()).allPlots()); });
}

void PlantingCostScreen::display(const CostView& v)
{
    // This copy is what shown() returns and what print() reports.
    m_view = v;
    m_remark->setText(v.remark);
    const QList<QPair<QString, QString>> texts{
        {"area", v.area},           {"landType", v.landType},       {"rent", v.rent},
        {"soil", v.soil},           {"productType", v.productType}, {"productName", v.productName},
        {"specification", v.specification}, {"plantedQuantity", v.plantedQuantity},
        {"plantedDate", v.plantedDate},     {"harvestDate", v.harvestDate},
        {"growthDays", v.growthDays},       {"yield", v.yield}};
    for (const auto& [name, text] : texts) {
        field(name)->setText(text);
        // Moves the cursor to the start so that long texts show their beginning.
        field(name)->setCursorPosition(0);
    }
    m_labour->setRows(gridRows(QStringLiteral("工作"), QStringLiteral("工资"), v.labour));
    m_materials->setRows(gridRows(QStringLiteral("物资名称"), QStringLiteral("价值"), v.materials));
    const QList<QPair<QString, QString>> results{
        {"labourTotal", v.labourTotal},   {"labourBudget", v.labourBudget}, {"materialTotal", v.materialTotal},
        {"materialBudget", v.materialBudget}, {"costPerMu", v.costPerMu},  {"budgetPerMu", v.budgetPerMu},
        {"costPerUnit", v.costPerUnit}};
    for (const auto& [name, text] : results)
        if (auto* l = findChild<QLabel*>(name)) l->setText(text);
    setBalance(m_labourBalance, v.labourBalance);
    setBalance(m_materialBalance, v.materialBalance);
    setBalance(m_perMuBalance, v.perMuBalance);
}

void PlantingCostScreen::print()
{
    // Reports m_view together with the session user's name and the session's current time; before
    // the first display, m_view is a default CostView.
    run([this] { m_openReport(report::costReport(m_view, session().user.name, session().now())); });
}

}  // namespace arv
