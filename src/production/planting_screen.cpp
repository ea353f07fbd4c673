/*
 * Lets the user plant a material lot on a land or single-plant number and manage the resulting
 * planting records through PlantingService. The land and material grids supply the keys for a new
 * planting, together with the quantity and the expected harvest date; the plantings grid supplies
 * the key for the removal and restart actions and for cell edits. Each action runs the service and
 * then reloads the lists it changed. Adding emits wagesWanted and workRecordsWanted with the land
 * number; the two removals that give material back emit them with an empty number once the user
 * agrees to follow up.
 */
#include "production/planting_screen.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/db.h"
#include "data/values.h"
#include "production/planting_rules.h"
#include "production/planting_service.h"
#include "production/receipt_line_columns.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv {

namespace {

// Right alignment for the numeric columns of the land and planting grids.
const auto kRight = Qt::AlignRight | Qt::AlignVCenter;

QLabel* redLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(palette);
    return l;
}

}  // namespace

PlantingScreen::PlantingScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("plantingScreen"));
    setWindowTitle(QStringLiteral("产品种植管理"));
    useFixedWindowStyle();

    m_lands = new ListGrid(this);
    m_lands->setObjectName(QStringLiteral("landGrid"));
    m_lands->setSortable(true);
    m_lands->setColumns({{QStringLiteral("所属单位"), QStringLiteral("所属单位")},
                         {QStringLiteral("土地编号"), QStringLiteral("编号")},
                         {QStringLiteral("面积"), QStringLiteral("面积"), kRight},
                         {QStringLiteral("土壤性质"), QStringLiteral("其它说明")},
                         {QStringLiteral("土地类型"), QStringLiteral("土地类型")},
                         {QStringLiteral("备注"), QStringLiteral("备     注")}});
    m_lands->setFixedSize(330, 220);

    m_materials = new ListGrid(this);
    m_materials->setObjectName(QStringLiteral("materialGrid"));
    m_materials->setSortable(true);
    m_materials->setColumns(receiptLineColumns({{QStringLiteral("入库单号"), QStringLiteral("入  库  单  号")},
                                                {QStringLiteral("入库时间"), QStringLiteral("入 库 时 间")},
                                                {QStringLiteral("保质期至"), QStringLiteral("保 质 期 至")},
                                                {QStringLiteral("备注"), QStringLiteral("备      注")}}));
    m_materials->setFixedSize(560, 220);

    m_plantings = new ListGrid(this);
    m_plantings->setObjectName(QStringLiteral("plantingGrid"));
    m_plantings->setSortable(true);
    m_plantings->setToolTip(QStringLiteral("点击蓝色列可以修改数据，请正确输入数据格式，否则将会出错！！！"));
    m_plantings->setColumns({{QStringLiteral("所属单位"), QStringLiteral("所属单位")},
                             {QStringLiteral("土地编号"), QStringLiteral("编号")},
                             {QStringLiteral("土地面积"), QStringLiteral("土地面积"), kRight},
                             {QStringLiteral("类型"), QStringLiteral("类型")},
                             {QStringLiteral("名称"), QStringLiteral("名称")},
                             {QStringLiteral("规格"), QStringLiteral("规格")},
                             {QStringLiteral("数量"), QStringLiteral("数量"), kRight},
                             {QStringLiteral("单位"), QStringLiteral("单位")},
                             {QStringLiteral("金额"), QStringLiteral("金额"), kRight},
                             {QStringLiteral("种植时间"), QStringLiteral("种植时间")},
                             {QStringLiteral("采收时间"), QStringLiteral("采收时间")},
                             {QStringLiteral("备注"), QStringLiteral("备注")}});
    m_plantings->setFixedSize(900, 200);
    // The columns that can be edited show blue.
    m_plantings->rowModel()->setForegroundRule([](const RowSetModel& m, int, int column) -> QVariant {
        const QString f = m.columns().value(column).field;
        if (f == QStringLiteral("种植时间") || f == QStringLiteral("采收时间") || f == QStringLiteral("备注"))
            return QColor(Qt::blue);
        return {};
    });

    m_quantity = new KeyFilteredEdit(KeyRule::Number, this);
    m_quantity->setObjectName(QStringLiteral("quantityEdit"));
    m_harvest = new QDateEdit(this);
    m_harvest->setObjectName(QStringLiteral("harvestDate"));
    m_harvest->setCalendarPopup(true);
    m_harvest->setDisplayFormat(QString::fromLatin1(kDateFormat));
    m_landHint = new QLabel(this);
    m_landHint->setObjectName(QStringLiteral("landHint"));

    const auto button = [this](const QString& caption, const char* name) { return named(new QPushButton(caption, this), name); };
    QPushButton* addButton = button(QStringLiteral("添加种植记录"), "addButton");
    QPushButton* exitButton = button(QStringLiteral("退  出"), "exitButton");
    QPushButton* mergeButton = button(QStringLiteral("删除种植记录并合并到所选生产资料中"), "mergeButton");
    mergeButton->setToolTip(QStringLiteral("请谨慎选择生产资料！"));
    QPushButton* receiveButton = button(QStringLiteral("删除种植记录并重新入库"), "receiveButton");
    QPushButton* restartButton = button(QStringLiteral("原种植记录不变新生产周期开始"), "restartButton");
    QPushButton* completeButton = button(QStringLiteral("彻底删除种植记录"), "completeButton");

    auto* errorGroup = new QGroupBox(QStringLiteral("误种植删除种植记录"), this);
    auto* errorLayout = new QVBoxLayout(errorGroup);
    errorLayout->addWidget(mergeButton);
    errorLayout->addWidget(receiveButton);
    auto* endGroup = new QGroupBox(QStringLiteral("生产周期结束"), this);
    auto* endLayout = new QVBoxLayout(endGroup);
    endLayout->addWidget(restartButton);
    endLayout->addWidget(completeButton);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("选择土地/单株编号："), this), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("选择生产资料："), this), 0, 1);
    top->addWidget(m_lands, 1, 0);
    top->addWidget(m_materials, 1, 1);

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("种植数量"), this), 0, 0);
    entry->addWidget(m_quantity, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("预计采收日期"), this), 1, 0);
    entry->addWidget(m_harvest, 1, 1);
    entry->addWidget(m_landHint, 2, 0, 1, 2);
    // The service's note text sits beside the entry fields and spans their three rows.
    auto* note = redLabel(PlantingService::note(), this);
    note->setWordWrap(true);
    note->setFixedWidth(200);  // the whole window fits a 1024-pixel screen
    entry->addWidget(note, 0, 2, 3, 1);
    auto* actions = new QVBoxLayout;
    actions->addWidget(addButton);
    actions->addWidget(exitButton);
    entry->addLayout(actions, 0, 3, 3, 1);
    entry->addWidget(errorGroup, 0, 4, 3, 1);
    entry->addWidget(endGroup, 0, 5, 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(entry);
    layout->addWidget(new QLabel(QStringLiteral("已种植信息"), this));
    layout->addWidget(m_plantings);
    layout->addWidget(redLabel(QStringLiteral("点击蓝色列可以修改数据，请正确输入数据格式，否则将会出错！！！"), this));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_lands, &ListGrid::currentRowChanged, this, &PlantingScreen::landChosen);
    connect(m_plantings, &QAbstractItemView::doubleClicked, this, &PlantingScreen::editCell);
    connect(addButton, &QPushButton::clicked, this, &PlantingScreen::add);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(mergeButton, &QPushButton::clicked, this, &PlantingScreen::removeAndMerge);
    connect(receiveButton, &QPushButton::clicked, this, &PlantingScreen::removeAndReceive);
    connect(restartButton, &QPushButton::clicked, this, &PlantingScreen::restart);
    connect(completeButton, &QPushButton::clicked, this, &PlantingScreen::removeCompletely);
}

void PlantingScreen::refresh()
{
    // The harvest date goes back to today on every refresh, before run, so it is set even when
    // loading fails.
    m_harvest->setDate(session().today());
    run([this] {
        // The three lists load inside one run call; showPlantings(true) passes byNumberDesc on to
        // the service.
        m_lands->setList(PlantingService(session()).lands());
        showMaterials();
        showPlantings(true);
    });
}

void PlantingScreen::showMaterials()
{
    m_materials->setList(PlantingService(session()).materials());
}

void PlantingScreen::showPlantings(bool byNumberDesc)
{
    // Refresh and the removals pass true; add and restart pass false.
    m_plantings->setList(PlantingService(session()).plantings(byNumberDesc));
}

void PlantingScreen::landChosen(int row)
{
    if (row < 0) return;
    // Spaces are removed before comparing with 单株编号, so a padded marker still counts as a single
    // plant.
    const bool plant = m_lands->rowModel()->value(row, QStringLiteral("备注")).toString().remove(QLatin1Char(' ')) ==
                       planting::plantMarker();
    // Example: choosing a single plant puts 1 in the quantity box and makes it read-only; choosing
    // a plot empties the box and makes it editable again.
    m_quantity->setText(plant ? QStringLiteral("1") : QString());
    m_quantity->setReadOnly(plant);
    m_landHint->setText(plant ? PlantingService::singlePlantMessage() : QStringLiteral("当前选择的是土地编号"));
}

void PlantingScreen::add()
{
    // A grid with nothing selected passes on its current key as it is; the service decides whether
    // to refuse it.
    const PlantingInput in{m_lands->currentKey(), m_materials->currentKey(), m_quantity->text(), m_harvest->date()};
    PlantingOutcome out;
    if (!run([&] { out = PlantingService(session()).add(in); })) return;
    // A single plant's fixed 1 stays; an editable quantity is cleared.
    if (!m_quantity->isReadOnly()) m_quantity->clear();
    run([this] {
        // The materials reload too, because planting issues the material from stock.
        showMaterials();
        showPlantings(false);
    });
    // The issued message shows only after the service has succeeded.
    prompter().inform(this, planting::issuedMessage());
    // Both signals carry the land number that the service reports for the new planting.
    emit wagesWanted(out.landNumber);
    emit workRecordsWanted(out.landNumber);
}

void PlantingScreen::askFollowUp()
{
    // On yes, both follow-up screens are asked for with an empty number; on no, nothing is
    // emitted.
    if (prompter().ask(this, PlantingService::followUpTitle(), PlantingService::followUpQuestion())) {
        emit workRecordsWanted({});
        emit wagesWanted({});
    }
}

void PlantingScreen::removeAndReceive()
{
    const qint64 key = m_plantings->currentKey();
    // A refusal comes before the question.
    if (!run([&] { PlantingService(session()).checkRemoveAndReceive(key); })) return;
    // Declining the question leaves the record and the stock as they were.
    if (!prompter().ask(this, PlantingService::deleteQuestionTitle(), PlantingService::receiveQuestion())) return;
    if (!run([&] { PlantingService(session()).removeAndReceive(key); })) return;
    // Stock and plantings both reload, because the material goes back into stock.
    run([this] {
        showMaterials();
        showPlantings(true);
    });
    askFollowUp();
}

void PlantingScreen::removeAndMerge()
{
    const qint64 key = m_plantings->currentKey();
    // The lot chosen in the material grid is the one the planting's material is merged into.
    const qint64 lot = m_materials->currentKey();
    if (!run([&] { PlantingService(session()).checkRemoveAndMerge(key, lot); })) return;
    if (!prompter().ask(this, PlantingService::deleteQuestionTitle(), PlantingService::mergeQuestion())) return;
    // Merging changes the lot's stock, so both lists reload afterwards.
    if (!run([&] { PlantingService(session()).removeAndMerge(key, lot); })) return;
    run([this] {
        showMaterials();
        showPlantings(true);
    });
    askFollowUp();
}

void PlantingScreen::removeCompletely()
{
    const qint64 key = m_plantings->currentKey();
    // No confirmation is asked and no follow-up is offered; only the plantings list reloads.
    if (run([&] { PlantingService(session()).removeCompletely(key); })) run([this] { showPlantings(true); });
}

void PlantingScreen::restart()
{
    const qint64 key = m_plantings->currentKey();
    // Like removeCompletely it asks nothing; the plantings reload with false, as they do after
    // add.
    if (run([&] { PlantingService(session()).restartCycle(key); })) run([this] { showPlantings(false); });
}

void PlantingScreen::editCell(const QModelIndex& index)
{
    const RowSetModel* model = m_plantings->rowModel();
    const QString field = model->columns().value(index.column()).field;
    // Only the three blue columns are editable; a double-click anywhere else does nothing.
    if (field != QStringLiteral("种植时间") && field != QStringLiteral("采收时间") && field != QStringLiteral("备注"))
        return;
    const qint64 key = model->key(index.row());
    const auto text = [&](const QString& f) { return displayText(model->value(index.row(), f)); };
    QString planted = text(QStringLiteral("种植时间"));
    QString harvest = text(QStringLiteral("采收时间"));
    QString remark = text(QStringLiteral("备注"));
    // edited refers to one of the three strings, so the edit lands in the right one while the
    // other two keep their shown values; all three go to editPlanting.
    QString& edited = field == QStringLiteral("种植时间") ? planted : field == QStringLiteral("采收时间") ? harvest : remark;
    bool ok = false;
    // m_editCell, when set, replaces the input dialog and returns whether to save.
    if (m_editCell) {
        ok = m_editCell(field, edited);
    } else {
        edited = QInputDialog::getText(this, field, field, QLineEdit::Normal, edited, &ok);
    }
    // Cancelling leaves the record unchanged; for example, double-clicking 采收时间 and entering a new
    // date sends the new harvest date along with the shown planted date and remark.
    if (!ok) return;
    if (run([&] { PlantingService(session()).editPlanting(key, planted, harvest, remark); }))
        run([this] { showPlantings(true); });
}

}  // namespace arv
