/*
 * A modal dialog that shows one fixed asset at a time from the asset screen's ListGrid, and by
 * mode registers, browses, or edits and deletes. Its edits are built from
 * FixedAssetService::fields(). showRow copies the model row at m_nav.row into them and moves the
 * list's current index along. Writes go through the service inside act, and then m_reload rereads
 * the list. After that, m_nav.count has to be reset from the model before showRow, because the row
 * count may have changed. Modify and delete use the row's key, not its index.
 */
#include "finance/fixed_asset_register.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/prompter.h"
#include "widgets/screen.h"

namespace arv {

namespace {

// Date for the purchase time; number for unit price, quantity and the two year columns; anything
// else is free text. The names must match the columns in FixedAssetService::fields().
KeyRule ruleOf(const QString& column)
{
    if (column == u"购买时间") return KeyRule::Date;
    if (column == u"单价" || column == u"数量" || column == u"已使用年限" || column == u"报销年限")
        return KeyRule::Number;
    return KeyRule::Any;
}

}  // namespace

QString FixedAssetRegister::heading(Mode mode)
{
    switch (mode) {
    case Mode::Manage: return QStringLiteral("固定资产管理");
    case Mode::Register: return QStringLiteral("固定资产登记");
    case Mode::Browse: return QStringLiteral("固定资产浏览");
    }
    // This is reached only for a value outside the enum, and gives an empty heading.
    return {};
}

FixedAssetRegister::FixedAssetRegister(Session& session, Prompter& prompter, ListGrid* list,
                                       std::function<void()> reload, Mode mode, QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter), m_list(list), m_reload(std::move(reload)), m_mode(mode)
{
    setObjectName(QStringLiteral("fixedAssetRegister"));
    setWindowTitle(QStringLiteral("固定资产登记"));
    setModal(true);

    auto* title = new QLabel(heading(mode), this);
    title->setObjectName(QStringLiteral("headingLabel"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    auto* grid = new QGridLayout;
    const QList<AssetField>& fields = FixedAssetService::fields();
    for (int i = 0; i < fields.size(); ++i) {
        auto* edit = new KeyFilteredEdit(ruleOf(fields[i].column), this);
        edit->setMaxLength(FixedAssetService::kMaxLength);
        edit->setObjectName(QStringLiteral("field%1").arg(i));
        // In browse mode the edits are read-only, but showRow still fills them.
        edit->setReadOnly(mode == Mode::Browse);
        m_fields << edit;
        // Two fields share a grid row, each taking three columns: label, edit and an optional
        // hint. For example, field 3 goes on row 1, with its label in column 3 and its edit in
        // column 4.
        const int row = i / 2, col = (i % 2) * 3;
        grid->addWidget(new QLabel(fields[i].label, this), row, col);
        grid->addWidget(edit, row, col + 1);
        if (fields[i].column == u"购买时间") grid->addWidget(new QLabel(QStringLiteral("(格式如:2000-1-1)"), this), row, col + 2);
    }
    // This keeps room for the hint column of the left-hand fields.
    grid->setColumnMinimumWidth(2, 110);

    m_position = new QLabel(QStringLiteral("无记录"), this);
    m_position->setObjectName(QStringLiteral("positionLabel"));
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    m_first = button(QStringLiteral("最前"), "firstButton");
    m_previous = button(QStringLiteral("前一个"), "previousButton");
    m_next = button(QStringLiteral("后一个"), "nextButton");
    m_last = button(QStringLiteral("最后"), "lastButton");
    m_add = button(QStringLiteral("添加"), "addButton");
    m_save = button(QStringLiteral("保存"), "saveButton");
    auto* modifyButton = button(QStringLiteral("修改"), "modifyButton");
    auto* deleteButton = button(QStringLiteral("删除"), "deleteButton");
    auto* exitButton = button(QStringLiteral("退出"), "exitButton");

    // Register shows only 添加, 保存 and 退出. Manage shows navigation, 修改, 删除 and 退出. Browse shows
    // navigation and 退出.
    const bool navigation = mode != Mode::Register;
    for (QPushButton* b : {m_first, m_previous, m_next, m_last}) b->setVisible(navigation);
    m_add->setVisible(mode == Mode::Register);
    m_save->setVisible(mode == Mode::Register);
    modifyButton->setVisible(mode == Mode::Manage);
    deleteButton->setVisible(mode == Mode::Manage);

    auto* navRow = new QHBoxLayout;
    navRow->addWidget(m_position);
    navRow->addStretch(1);
    for (QPushButton* b : {m_first, m_previous, m_next, m_last}) navRow->addWidget(b);
    auto* actionRow = new QHBoxLayout;
    actionRow->addStretch(1);
    for (QPushButton* b : {m_add, m_save, modifyButton, deleteButton, exitButton}) actionRow->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addLayout(navRow);
    layout->addLayout(actionRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_first, &QPushButton::clicked, this, &FixedAssetRegister::first);
    connect(m_previous, &QPushButton::clicked, this, &FixedAssetRegister::previous);
    connect(m_next, &QPushButton::clicked, this, &FixedAssetRegister::next);
    connect(m_last, &QPushButton::clicked, this, &FixedAssetRegister::last);
    connect(m_add, &QPushButton::clicked, this, &FixedAssetRegister::addNew);
    connect(m_save, &QPushButton::clicked, this, &FixedAssetRegister::save);
    connect(modifyButton, &QPushButton::clicked, this, &FixedAssetRegister::modify);
    connect(deleteButton, &QPushButton::clicked, this, &FixedAssetRegister::remove);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);

    // The start is the list's current row, raised to at least 0, or -1 when the list is empty.
    m_nav.count = m_list->rowModel()->rowCount();
    m_nav.row = m_nav.count > 0 ? std::max(0, m_list->currentRowIndex()) : -1;
    // Register starts with cleared edits; the other modes show the starting row.
    if (mode == Mode::Register) addNew();
    else showRow();
}

bool FixedAssetRegister::act(const std::function<void()>& action)
{
    // Callers use the returned result to stop after a failed write.
    return runAction(m_prompter, this, action, m_session.db, windowTitle());
}

QString FixedAssetRegister::positionText() const { return m_position->text(); }

void FixedAssetRegister::applyNavigator()
{
    m_first->setEnabled(m_nav.firstOn);
    m_previous->setEnabled(m_nav.previousOn);
    m_next->setEnabled(m_nav.nextOn);
    m_last->setEnabled(m_nav.lastOn);
}

void FixedAssetRegister::showRow()
{
    applyNavigator();
    m_position->setText(m_nav.positionText());
    // The buttons and the position text update even without a row. A row outside the model leaves
    // the edits as they were.
    if (m_nav.row < 0 || m_nav.row >= m_list->rowModel()->rowCount()) return;
    m_list->setCurrentIndex(m_list->rowModel()->index(m_nav.row, 0));
    const QList<AssetField>& fields = FixedAssetService::fields();
    for (int i = 0; i < fields.size(); ++i)
        m_fields[i]->setText(m_list->rowModel()->value(m_nav.row, fields[i].column).toString().trimmed());
}

void FixedAssetRegister::first()
{
    m_nav.first();
    showRow();
}

void FixedAssetRegister::last()
{
    m_nav.last();
    showRow();
}

void FixedAssetRegister::previous()
{
    m_nav.previous();
    showRow();
}

void FixedAssetRegister::next()
{
    m_nav.next();
    showRow();
}

void FixedAssetRegister::addNew()
{
    // m_nav is not touched here, so the position text still shows the last row shown.
    for (KeyFilteredEdit* e : m_fields) {
        e->setEnabled(true);
        e->clear();
    }
    m_save->setEnabled(true);
    m_add->setEnabled(true);
    m_fields.first()->setFocus();
}

QStringList FixedAssetRegister::values() const
{
    QStringList out;
    // The values follow the order of fields(), which is the order add and modify receive.
    for (KeyFilteredEdit* e : m_fields) out << e->text();
    return out;
}

void FixedAssetRegister::save()
{
    const QStringList v = values();
    // A failed add leaves the edits and 保存 as they are, so the user can correct them and try
    // again.
    if (!act([&] { FixedAssetService(m_session).add(v); })) return;
    m_save->setEnabled(false);
    m_add->setEnabled(true);
    m_prompter.inform(this, FixedAssetService::addedMessage());
    // A failed reload is reported, but the dialog still rereads the count and moves to the last
    // row of the list.
    act([this] { m_reload(); });
    m_nav.count = m_list->rowModel()->rowCount();
    last();
}

void FixedAssetRegister::modify()
{
    if (m_nav.row < 0) return;
    // The key is read before the write, so the asset can be found again after the reload even if
    // its index has changed.
    const qint64 key = m_list->rowModel()->key(m_nav.row);
    const QStringList v = values();
    if (!act([&] { FixedAssetService(m_session).modify(key, v); })) return;
    m_prompter.inform(this, FixedAssetService::modifiedMessage());
    act([this] { m_reload(); });
    m_nav.count = m_list->rowModel()->rowCount();
    const int row = m_list->rowModel()->rowOfKey(key);
    // If the key is no longer in the list, the navigator keeps its old index.
    if (row >= 0) m_nav.row = row;
    showRow();
}

void FixedAssetRegister::remove()
{
    if (m_nav.row < 0) return;
    const qint64 key = m_list->rowModel()->key(m_nav.row);
    // Declining the question leaves everything untouched.
    if (!m_prompter.ask(this, FixedAssetService::deleteTitle(), FixedAssetService::deleteQuestion(), true)) return;
    const bool removed = act([&] { FixedAssetService(m_session).remove(key); });
    // The reload runs even when the delete failed. The index is then clamped to the new count:
    // deleting index 4 of 5 rows leaves count 4 and row 3.
    act([this] { m_reload(); });
    m_nav.count = m_list->rowModel()->rowCount();
    m_nav.row = m_nav.count > 0 ? std::min(m_nav.row, m_nav.count - 1) : -1;
    if (m_nav.row < 0)
        for (KeyFilteredEdit* e : m_fields) e->clear();
    showRow();
    // The confirmation comes only after the new row is shown, and only when the delete succeeded.
    if (removed) m_prompter.inform(this, FixedAssetService::deletedMessage());
}

}  // namespace arv
