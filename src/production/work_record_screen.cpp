/*
 * Lays out the 工作情况记录 screen: the work-record grid on top, tabs with the material stock list and
 * the planting list, a row of inputs, and the buttons. Each data call builds a WorkRecordService
 * on the session inside run, so a refusal ends that step and leaves the screen as it was.
 * Recording uses the material row selected in the material grid and the quantity typed on the
 * first tab. Deleting uses the selected work row. Both steps may emit wagesWanted before the
 * write, whether or not the write then succeeds.
 */
#include "production/work_record_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/db.h"
#include "production/planting_rules.h"
#include "production/receipt_line_columns.h"
#include "production/work_record_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv {

namespace {

const auto kRight = Qt::AlignRight | Qt::AlignVCenter;

// Every grid on this screen sorts by header click and carries the same tooltip.
ListGrid* grid(const char* name, QWidget* parent)
{
    auto* g = new ListGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setSortable(true);
    g->setToolTip(QStringLiteral("点击标题排序！"));
    return g;
}

}  // namespace

WorkRecordScreen::WorkRecordScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("workRecordScreen"));
    setWindowTitle(QStringLiteral("工作情况记录"));
    useFixedWindowStyle();

    m_works = grid("workGrid", this);
    // Each column pairs a field of the work query with its header. Numeric columns are
    // right-aligned.
    m_works->setColumns({{QStringLiteral("土地"), QStringLiteral("土地或单株编号")},
                         {QStringLiteral("时间"), QStringLiteral("时间")},
                         {QStringLiteral("工作"), QStringLiteral("工作")},
                         {QStringLiteral("参加人数"), QStringLiteral("参加人数"), kRight},
                         {QStringLiteral("责任人"), QStringLiteral("责任人")},
                         {QStringLiteral("状态"), QStringLiteral("状态")},
                         {QStringLiteral("生产资料"), QStringLiteral("使用的生产资料")},
                         {QStringLiteral("数量"), QStringLiteral("使用数量"), kRight},
                         {QStringLiteral("单位"), QStringLiteral("单位")},
                         {QStringLiteral("单价"), QStringLiteral("单价"), kRight},
                         {QStringLiteral("金额"), QStringLiteral("生产资料成本"), kRight},
                         {QStringLiteral("备注"), QStringLiteral("备注")}});
    m_works->setFixedSize(940, 220);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    auto* stockPage = new QWidget;
    auto* instruction = new QLabel(QStringLiteral("请从下表中选择此工作中使用的生产资料，并输入使用数量！使用多种生产资料请输入多条工作信息！"),
                                   stockPage);
    // This red palette is reused for the wage note beside the buttons.
    QPalette red = instruction->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    instruction->setPalette(red);
    // A blank quantity means no material was used; record() then asks for confirmation.
    m_quantity = new KeyFilteredEdit(KeyRule::Number, stockPage);
    m_quantity->setObjectName(QStringLiteral("quantityEdit"));
    m_quantity->setFixedWidth(120);
    m_materials = grid("materialGrid", stockPage);
    // The material grid uses the same columns as receipt lines.
    m_materials->setColumns(receiptLineColumns());
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(new QLabel(QStringLiteral("输入使用生产资料数量(未输入默认未使用生产资料)："), stockPage));
    quantityRow->addWidget(m_quantity);
    quantityRow->addStretch(1);
    auto* stockLayout = new QVBoxLayout(stockPage);
    stockLayout->addWidget(instruction);
    stockLayout->addLayout(quantityRow);
    stockLayout->addWidget(m_materials);
    auto* plantingPage = new QWidget;
    m_plantings = grid("plantingGrid", plantingPage);
    auto* plantingLayout = new QVBoxLayout(plantingPage);
    plantingLayout->addWidget(m_plantings);
    m_tabs->addTab(stockPage, QStringLiteral("生产资料库存"));
    m_tabs->addTab(plantingPage, QStringLiteral("土地种植信息"));
    m_tabs->setFixedSize(940, 250);

    m_land = new PickList(this);
    m_land->setObjectName(QStringLiteral("landList"));
    m_land->setToolTip(QStringLiteral("按土地查询！"));
    m_land->setMinimumWidth(120);
    m_work = new PickList(this);
    m_work->setObjectName(QStringLiteral("workList"));
    m_work->setMinimumWidth(100);
    m_participants = new KeyFilteredEdit(KeyRule::Digits, this);
    m_participants->setObjectName(QStringLiteral("participantsEdit"));
    // The length cap only limits typing. The service separately refuses counts outside its own
    // range.
    m_participants->setMaxLength(6);
    m_responsible = new PickList(this);
    m_responsible->setObjectName(QStringLiteral("responsibleList"));
    m_responsible->setMinimumWidth(90);
    m_status = new PickList(this);
    m_status->setObjectName(QStringLiteral("statusList"));
    m_status->setToolTip(QStringLiteral("按完成情况查询！"));
    // Status starts at 未完成. The service accepts only these two values.
    m_status->fill({WorkRecordService::notFinished(), WorkRecordService::finished()}, 0);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("remarkEdit"));
    m_remark->setMaxLength(60);

    auto* inputs = new QGridLayout;
    const QList<QPair<QString, QWidget*>> fields = {{QStringLiteral("土地/单株编号"), m_land},
                                                    {QStringLiteral("工作"), m_work},
                                                    {QStringLiteral("参加人数"), m_participants},
                                                    {QStringLiteral("责任人"), m_responsible},
                                                    {QStringLiteral("是否完成了此工作"), m_status},
                                                    {QStringLiteral("备注"), m_remark}};
    // Labels go in row 0, with their inputs under them in row 1, one column per field. Column 5,
    // the remark, takes the spare width.
    for (int i = 0; i < fields.size(); ++i) {
        inputs->addWidget(new QLabel(fields[i].first, this), 0, i);
        inputs->addWidget(fields[i].second, 1, i);
    }
    inputs->setColumnStretch(5, 1);

    auto* note = new QLabel(QStringLiteral("如有临工工资产生，请在临工工资输入界面输入工资信息！！！"), this);
    note->setPalette(red);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch(1);
    QPushButton* allButton = rowButton(buttons, this, QStringLiteral("查看全部工作记录"), "allButton");
    m_recordButton = rowButton(buttons, this, QStringLiteral("记录工作"), "recordButton");
    m_deleteButton = rowButton(buttons, this, QStringLiteral("删除工作记录"), "deleteButton");
    QPushButton* exitButton = rowButton(buttons, this, QStringLiteral("退出"), "exitButton");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_works);
    layout->addWidget(m_tabs);
    layout->addLayout(inputs);
    layout->addLayout(buttons);
    // With SetFixedSize the window takes the size of the layout's size hint, so the fixed grid and
    // tab sizes decide the window size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Picking a land re-lists the work grid for it. Entering the responsible list fills it with
    // the names assigned to the current land.
    connect(m_land, &PickList::picked, this, &WorkRecordScreen::landChosen);
    connect(m_responsible, &PickList::entered, this, &WorkRecordScreen::fillResponsible);
    connect(m_tabs, &QTabWidget::currentChanged, this, &WorkRecordScreen::tabChanged);
    // An empty land drops the filter in workQuery, so every record is listed.
    connect(allButton, &QPushButton::clicked, this, [this] { run([this] { showWorks({}); }); });
    connect(m_recordButton, &QPushButton::clicked, this, &WorkRecordScreen::record);
    connect(m_deleteButton, &QPushButton::clicked, this, &WorkRecordScreen::remove);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

// Reloads every list in one run, so a refusal part way leaves the later lists as they were.
void WorkRecordScreen::refresh()
{
    run([this] {
        WorkRecordService svc(session());
        showMaterials();
        showWorks({});
        m_plantings->setList(WorkRecordService(session()).plantings());
        // Index 0 is (与土地无关), which always heads the land choices. The work list is left without a
        // selection when there are no works.
        m_land->fill(svc.landChoices(), 0);
        const QStringList works = svc.workChoices();
        m_work->fill(works, works.isEmpty() ? -1 : 0);
        // The responsible list is emptied here and refilled from the land when it is entered.
        m_responsible->empty();
    });
}

void WorkRecordScreen::presetLand(const QString& land)
{
    // findText gives -1 for a land not listed, which clears the selection. Only a found land lists
    // its work.
    m_land->setCurrentIndex(m_land->findText(land.trimmed()));
    if (m_land->currentIndex() >= 0) landChosen();
}

void WorkRecordScreen::showWorks(const QString& land)
{
    m_works->setList(WorkRecordService(session()).works(land));
}

void WorkRecordScreen::showMaterials()
{
    m_materials->setList(WorkRecordService(session()).materials());
}

void WorkRecordScreen::landChosen()
{
    // With (与土地无关) selected, the filter matches the rows stored with that text, that is, records
    // made without a land.
    run([this] { showWorks(m_land->currentText()); });
}

void WorkRecordScreen::fillResponsible()
{
    run([this] {
        // For a blank land or (与土地无关) the service returns no names, so the list ends up without a
        // selection.
        const QStringList names = WorkRecordService(session()).responsibleChoices(m_land->currentText());
        m_responsible->fill(names, names.isEmpty() ? -1 : 0);
    });
}

void WorkRecordScreen::tabChanged(int index)
{
    // Work is recorded against the material list only.
    m_recordButton->setEnabled(index == 0);
    m_deleteButton->setEnabled(index == 0);
}

void WorkRecordScreen::record()
{
    // The wage question comes before any check, so wagesWanted can be emitted even when the record
    // is then refused.
    if (WorkRecordService::hasParticipants(m_participants->text()) &&
        prompter().ask(this, WorkRecordService::wageTitle(), WorkRecordService::wageQuestion()))
        emit wagesWanted(m_land->currentText());
    bool noMaterial = false;
    // Reading the quantity runs inside run, so a refusal there ends the recording before the
    // no-material question.
    if (!run([&] { noMaterial = WorkRecordService::usesNoMaterial(m_quantity->text()); })) return;
    if (noMaterial && !prompter().ask(this, WorkRecordService::noMaterialTitle(), WorkRecordService::noMaterialQuestion()))
        return;
    const WorkInput in{m_land->currentText(), m_work->currentText(),  m_participants->text(),
                       m_responsible->currentText(), m_status->currentText(), m_remark->text(),
                       m_quantity->text(), noMaterial ? -1 : m_materials->currentKey()};
    WorkOutcome out;
    if (!run([&] { out = WorkRecordService(session()).record(in); })) return;
    // Only these inputs are cleared after a successful record. Land, work, responsible and status
    // stay for the next entry.
    m_participants->clear();
    m_quantity->clear();
    m_remark->clear();
    // The reload runs separately, so a failing reload does not hide that the record was stored.
    // out outlives this call, so capturing it by reference is sound. The material grid reloads
    // only when stock was taken.
    run([this, &out] {
        showWorks(m_land->currentText());
        if (out.material) showMaterials();
    });
    // The issued message appears after the grids show the new stock.
    if (out.material) prompter().inform(this, planting::issuedMessage());
}

void WorkRecordScreen::remove()
{
    const qint64 key = m_works->currentKey();
    // A key below 0 means no work row is selected.
    if (key < 0) {
        prompter().inform(this, WorkRecordService::noRowMessage());
        return;
    }
    if (!prompter().ask(this, WorkRecordService::deleteTitle(), WorkRecordService::deleteQuestion())) return;
    const int row = m_works->currentRowIndex();
    // The participant count comes from the grid row shown, not from the database. It only decides
    // whether to ask about wages.
    const QString participants = m_works->rowModel()->value(row, QStringLiteral("参加人数")).toString();
    if (WorkRecordService::hasParticipants(participants) &&
        prompter().ask(this, WorkRecordService::deleteWageTitle(), WorkRecordService::deleteWageQuestion()))
        emit wagesWanted({});
    WorkRemoval out;
    if (!run([&] { out = WorkRecordService(session()).remove(key); })) return;
    run([this, &out] {
        // A receipt key of 0 or more means the record's material was received back into stock.
        if (out.receiptKey >= 0) showMaterials();
        // Only a real land, index above 0, filters the reloaded list. With (与土地无关) or no selection
        // every record is shown, unlike a pick in landChosen.
        showWorks(m_land->currentIndex() > 0 ? m_land->currentText() : QString());
    });
}

}  // namespace arv
