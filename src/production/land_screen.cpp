/*
 * Edits the land and single-plant numbers through LandService: a grid lists the rows, inputs below
 * hold one row's values, and four buttons add, modify, delete or close. Choosing a grid row copies
 * its values into the inputs and records its key in m_loadedKey; modify and remove use that key
 * rather than the number typed in the inputs. Adding runs the service's checks first, may ask
 * whether to book the rent, then stores the row and reports the booking. After each successful
 * action the list is reloaded and the text inputs are emptied.
 */
#include "production/land_screen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/db.h"
#include "data/values.h"
#include "production/land_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv {

LandScreen::LandScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("landScreen"));
    setWindowTitle(QStringLiteral("土地/单株编号管理"));
    useFixedWindowStyle();

    auto* heading = new QLabel(QStringLiteral("不按土地管理，按单株管理时请输入单株编号，并选择“这是单株编号”选项！"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(palette);

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("landGrid"));
    // Each column pairs a stored field with its header; 土壤性质 is headed 其它说明 because the remark
    // input is stored in that field.
    m_grid->setColumns({{QStringLiteral("土地编号"), QStringLiteral("土地/单株编号")},
                        {QStringLiteral("面积"), QStringLiteral("面积"), Qt::AlignRight | Qt::AlignVCenter},
                        {QStringLiteral("土壤性质"), QStringLiteral("其它说明")},
                        {QStringLiteral("土地类型"), QStringLiteral("土地类型")},
                        {QStringLiteral("每生产周期租金"), QStringLiteral("每生产周期租金"), Qt::AlignRight | Qt::AlignVCenter},
                        {QStringLiteral("所属单位"), QStringLiteral("所属单位")},
                        {QStringLiteral("备注"), QStringLiteral("备注")}});
    m_grid->setMinimumSize(760, 300);

    m_unit = new PickList(this);
    m_unit->setObjectName(QStringLiteral("unitList"));
    m_unit->setBackspaceEdits(true);
    m_unit->setMinimumWidth(140);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberEdit"));
    // Not cut while typed: an over-long number or remark gets the length message when saved.
    m_singlePlant = new QCheckBox(QStringLiteral("这是单株编号"), this);
    m_singlePlant->setObjectName(QStringLiteral("singlePlantBox"));
    m_area = new KeyFilteredEdit(KeyRule::Number, this);
    m_area->setObjectName(QStringLiteral("areaEdit"));
    m_type = new PickList(this);
    m_type->setObjectName(QStringLiteral("typeList"));
    // landTypes lists 自营地 first, so index 0 starts the screen on an own plot.
    m_type->fill(LandService::landTypes(), 0);
    m_rent = new KeyFilteredEdit(KeyRule::Number, this);
    m_rent->setObjectName(QStringLiteral("rentEdit"));
    // Starts disabled to match that first type; typeChosen enables it only for a type other than
    // 自营地.
    m_rent->setEnabled(false);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("remarkEdit"));

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("所属单位"), this), 0, 0);
    inputs->addWidget(m_unit, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("编号"), this), 0, 2);
    inputs->addWidget(m_number, 0, 3);
    inputs->addWidget(m_singlePlant, 0, 4, 1, 2);
    inputs->addWidget(new QLabel(QStringLiteral("土地面积"), this), 1, 0);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(m_area);
    areaRow->addWidget(new QLabel(QStringLiteral("亩"), this));
    inputs->addLayout(areaRow, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("土地类型"), this), 1, 2);
    inputs->addWidget(m_type, 1, 3);
    inputs->addWidget(new QLabel(QStringLiteral("每生产周期租金"), this), 1, 4);
    auto* rentRow = new QHBoxLayout;
    rentRow->addWidget(m_rent);
    rentRow->addWidget(new QLabel(QStringLiteral("元"), this));
    inputs->addLayout(rentRow, 1, 5);
    inputs->addWidget(new QLabel(QStringLiteral("其它说明"), this), 2, 0);
    inputs->addWidget(m_remark, 2, 1, 1, 5);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* addButton = rowButton(buttons, this, QStringLiteral("新增"), "addButton");
    QPushButton* modifyButton = rowButton(buttons, this, QStringLiteral("修改"), "modifyButton");
    QPushButton* deleteButton = rowButton(buttons, this, QStringLiteral("删除"), "deleteButton");
    QPushButton* exitButton = rowButton(buttons, this, QStringLiteral("退出"), "exitButton");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_grid);
    layout->addLayout(inputs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Mouse or keyboard: the inputs show the current row, and the actions use it.
    connect(m_grid, &ListGrid::currentRowChanged, this, &LandScreen::loadRow);
    connect(m_singlePlant, &QCheckBox::toggled, this, &LandScreen::singlePlantToggled);
    connect(m_type, &QComboBox::currentIndexChanged, this, &LandScreen::typeChosen);
    connect(addButton, &QPushButton::clicked, this, &LandScreen::add);
    connect(modifyButton, &QPushButton::clicked, this, &LandScreen::modify);
    connect(deleteButton, &QPushButton::clicked, this, &LandScreen::remove);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void LandScreen::refresh()
{
    run([this] {
        m_unit->fill(LandService(session()).units(), 0);
        reload();
    });
}

void LandScreen::reload()
{
    // The row the user chose stays chosen (the inputs keep what they show).
    m_grid->setList(LandService(session()).lands());
    // Once the list is replaced, m_loadedKey is taken again from the grid's current key, so modify
    // and remove keep pointing at the row that stays selected.
    m_loadedKey = m_grid->currentKey();
}

void LandScreen::loadRow(int row)
{
    const RowSetModel* model = m_grid->rowModel();
    // No row sets the loaded key to -1, which modify answers with noRowMessage and remove passes
    // on to LandService to refuse.
    m_loadedKey = row < 0 ? -1 : model->key(row);
    if (row < 0) return;
    const QString number = model->value(row, QStringLiteral("土地编号")).toString().trimmed();
    // A row without a number keeps its key but leaves the inputs as they were.
    if (number.isEmpty()) return;
    const auto text = [&](const char* field) {
        return displayText(model->value(row, QString::fromUtf8(field))).trimmed();
    };
    m_area->setText(text("面积"));
    m_remark->setText(text("土壤性质"));
    m_number->setText(number);
    m_rent->setText(text("每生产周期租金"));
    // A stored type not in the list makes findText return -1, which clears the selection.
    m_type->setCurrentIndex(m_type->findText(text("土地类型")));
    m_unit->setEditText(text("所属单位"));
    // Called directly because setting the same index again emits no change signal, yet the rent
    // box must match the loaded type.
    typeChosen();
}

void LandScreen::singlePlantToggled(bool on)
{
    // A single plant has no area, type or rent of its own; unticking hands the rent box back to
    // the type rule.
    m_area->setEnabled(!on);
    m_type->setEnabled(!on);
    if (on)
        m_rent->setEnabled(false);
    else
        typeChosen();
}

void LandScreen::typeChosen()
{
    if (m_singlePlant->isChecked()) return;
    m_rent->setEnabled(m_type->currentText() != LandService::ownLand());
}

void LandScreen::emptyInputs()
{
    // Unit, type and the single-plant box keep their values for the next entry.
    m_area->clear();
    m_remark->clear();
    m_number->clear();
    m_rent->clear();
}

void LandScreen::add()
{
    const LandInput input{m_unit->currentText(), m_number->text(), m_singlePlant->isChecked(), m_area->text(),
                          m_type->currentText(), m_rent->text(), m_remark->text()};
    // The checks run before the question, so refused input never asks about rent; asks becomes
    // true only for a rented plot that is not a single plant.
    bool asks = false;
    if (!run([&] { asks = LandService(session()).checkAdd(input); })) return;
    // bookRent is the user's answer; when asks is false the service gets false and books nothing.
    const bool book = asks && prompter().ask(this, LandService::bookQuestionTitle(), LandService::bookQuestion());
    LandAddOutcome out;
    if (!run([&] { out = LandService(session()).add(input, book); })) return;
    // A booking exists only when one was tried; a successful one tells the funds screen, true
    // meaning an expense for 租入地, while a refused one only shows its message.
    if (out.booking) {
        if (out.booking->booked())
            emit rentBooked(out.rentedIn);
        else
            prompter().inform(this, out.booking->message);  // the row is kept
    }
    run([this] { reload(); });
    emptyInputs();
    // Unticking the box after a single plant runs singlePlantToggled, which re-enables area and
    // type and restores the rent box for the current type.
    if (input.singlePlant) m_singlePlant->setChecked(false);
}

void LandScreen::modify()
{
    const LandInput input{m_unit->currentText(), m_number->text(), m_singlePlant->isChecked(), m_area->text(),
                          m_type->currentText(), m_rent->text(), m_remark->text()};
    const qint64 key = m_loadedKey;
    // An empty area leaves without any message, just as LandService::modify would.
    if (input.area.trimmed().isEmpty()) return;
    if (key < 0) {
        prompter().inform(this, LandService::noRowMessage());
        return;
    }
    LandModifyOutcome out;
    if (!run([&] { out = LandService(session()).modify(key, input); })) return;
    run([this] { reload(); });
    emptyInputs();
}

void LandScreen::remove()
{
    const qint64 key = m_loadedKey;
    // Acts on the loaded row's key; the service deletes this year's rent entries of that row along
    // with it.
    if (!run([&] { LandService(session()).remove(key); })) return;
    run([this] { reload(); });
    emptyInputs();
    // The confirmation shows after every successful delete, even when the row had no rent entries.
    prompter().inform(this, LandService::deletedMessage());
}

}  // namespace arv
