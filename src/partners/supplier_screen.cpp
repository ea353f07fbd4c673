/*
 * Builds the supplier screen: a ListGrid over every gys column, nine key-filtered inputs beneath
 * it, and the 修改, 添加, 删除 and 退出 buttons. Choosing a row with a non-blank name copies its values
 * into the inputs and keeps its key in m_loadedKey. add, modify and remove pass the inputs and
 * that key to SupplierService inside run(). After a successful action they reload the list through
 * run() and empty the inputs. 修改 is enabled only while a row is loaded; emptyInputs disables it
 * again.
 */
#include "partners/supplier_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/db.h"
#include "partners/supplier_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv {

namespace {

// Relies on m_inputs being built in the order of specs, which matches the field order of
// SupplierInput: index 0 is the name and index 8 the remark.
SupplierInput inputOf(const QList<QLineEdit*>& e)
{
    return {e[0]->text(), e[1]->text(), e[2]->text(), e[3]->text(), e[4]->text(),
            e[5]->text(), e[6]->text(), e[7]->text(), e[8]->text()};
}

}  // namespace

SupplierScreen::SupplierScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("supplierScreen"));
    setWindowTitle(QStringLiteral("供应商信息"));
    useFixedWindowStyle();

    const QStringList& columns = SupplierService::columns();
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("supplierGrid"));
    QList<GridColumn> gridColumns;
    // Each grid column uses the table column name both as its field and as its caption.
    for (const QString& c : columns) gridColumns.append({c, c});
    m_grid->setColumns(gridColumns);
    m_grid->setMinimumSize(760, 260);

    // Label, key rule and width of each column's input.
    struct Spec {
        const char* label;
        KeyRule rule;
        int width;
        const char* name;
    };
    // The order must match SupplierService::columns(), because loadRow fills m_inputs[c] from
    // columns[c].
    const Spec specs[] = {{"供应商名称：", KeyRule::Any, 20, "nameEdit"},
                          {"供应商地址：", KeyRule::Any, 20, "addressEdit"},
                          {"  联 系 人：", KeyRule::Any, 10, "contactEdit"},
                          {"联系电话：", KeyRule::Phone, 20, "phoneEdit"},
                          {"  传    真：", KeyRule::Phone, 20, "faxEdit"},
                          {"邮政编码：", KeyRule::Digits, 6, "postcodeEdit"},
                          {"  开户银行：", KeyRule::Any, 20, "bankEdit"},
                          {"银行账号：", KeyRule::Phone, 20, "bankAccountEdit"},
                          {"  备    注：", KeyRule::Any, 50, "remarkEdit"}};
    auto* inputs = new QGridLayout;
    int i = 0;
    for (const Spec& s : specs) {
        auto* edit = new KeyFilteredEdit(s.rule, this);
        edit->setObjectName(QLatin1String(s.name));
        // Free text is not cut while typed: over-long text gets the length message when saved.
        if (s.rule != KeyRule::Any) edit->setMaxLength(s.width);
        m_inputs << edit;
        // Three inputs a line; the remark takes a line of its own.
        const int row = i < 8 ? i / 3 : 3, col = i < 8 ? (i % 3) * 2 : 0;
        inputs->addWidget(new QLabel(QString::fromUtf8(s.label), this), row, col);
        // Worked positions: fax (i = 4) gets row 1, label column 2 and input column 3; the remark
        // (i = 8) gets row 3, label column 0, and an input spanning columns 1 to 5.
        inputs->addWidget(edit, row, col + 1, 1, i < 8 ? 1 : 5);
        ++i;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_modifyButton = rowButton(buttons, this, QStringLiteral("修改"), "modifyButton");
    // Stays off until loadRow has copied a row into the inputs.
    m_modifyButton->setEnabled(false);
    QPushButton* addButton = rowButton(buttons, this, QStringLiteral("添加"), "addButton");
    QPushButton* deleteButton = rowButton(buttons, this, QStringLiteral("删除"), "deleteButton");
    QPushButton* exitButton = rowButton(buttons, this, QStringLiteral("退出"), "exitButton");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(inputs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_grid, &ListGrid::currentRowChanged, this, &SupplierScreen::loadRow);
    // A click reloads the row even when the current row does not change, so the values come back
    // after the inputs were emptied or edited.
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) loadRow(index.row());
    });
    connect(m_modifyButton, &QPushButton::clicked, this, &SupplierScreen::modify);
    connect(addButton, &QPushButton::clicked, this, &SupplierScreen::add);
    connect(deleteButton, &QPushButton::clicked, this, &SupplierScreen::remove);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void SupplierScreen::refresh()
{
    // The inputs are emptied first, so no row is loaded until the user picks one again.
    emptyInputs();
    run([this] { reload(); });
}

void SupplierScreen::reload()
{
    // Always inside run(): a refused right shows its message there.
    m_grid->setList(SupplierService(session()).suppliers());
    m_loadedKey = m_grid->currentKey();  // the row the user chose, if still listed
}

void SupplierScreen::loadRow(int row)
{
    // A negative row means no row is current; the inputs keep what they hold.
    if (row < 0) return;
    const RowSetModel* model = m_grid->rowModel();
    // A row with a blank name is not loaded, and the earlier key and inputs stay.
    if (model->value(row, SupplierService::columns().at(0)).toString().trimmed().isEmpty()) return;
    m_loadedKey = model->key(row);
    const QStringList& columns = SupplierService::columns();
    // Values are trimmed before they are shown; the service writes them back as typed.
    for (int c = 0; c < columns.size(); ++c) m_inputs[c]->setText(model->value(row, columns[c]).toString().trimmed());
    m_modifyButton->setEnabled(true);
}

void SupplierScreen::emptyInputs()
{
    for (QLineEdit* e : m_inputs) e->clear();
    m_modifyButton->setEnabled(false);
}

void SupplierScreen::add()
{
    const SupplierInput input = inputOf(m_inputs);
    // The loaded key lets the service refuse to add the loaded row again with its name unchanged.
    const qint64 selected = m_loadedKey;
    // On a refusal the method returns early, so the typed inputs stay for correction.
    if (!run([&] { SupplierService(session()).add(input, selected); })) return;
    run([this] { reload(); });
    emptyInputs();
}

void SupplierScreen::modify()
{
    const SupplierInput input = inputOf(m_inputs);
    // With no row loaded the key is -1, and the service refuses with its choose message.
    const qint64 key = m_loadedKey;
    if (!run([&] { SupplierService(session()).modify(key, input); })) return;
    run([&] { reload(); });
    emptyInputs();
}

void SupplierScreen::remove()
{
    const qint64 key = m_loadedKey;
    // The inputs are emptied whether or not the delete succeeds; the list is reloaded only after a
    // successful delete.
    emptyInputs();
    if (run([&] { SupplierService(session()).remove(key); })) run([&] { reload(); });
}

}  // namespace arv
