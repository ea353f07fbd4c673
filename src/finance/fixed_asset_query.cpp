/*
 * A dialog that searches fixed assets by one field, an optional operator and a value, and lists
 * the matches in its own grid. The field and operator choices come from FixedAssetService. Picking
 * a field runs fieldChanged, which enables the operator only for numeric fields. Enter in the
 * value box or the search button runs search, which builds an AssetSearch from the three inputs
 * and hands it to the service inside runAction.
 */
#include "finance/fixed_asset_query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "finance/fixed_asset_service.h"
#include "widgets/grid_navigator.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/screen.h"

namespace arv {

FixedAssetQuery::FixedAssetQuery(Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setObjectName(QStringLiteral("fixedAssetQuery"));
    setWindowTitle(QStringLiteral("固定资产查询"));
    setModal(true);

    m_field = new PickList(this);
    m_field->setObjectName(QStringLiteral("fieldList"));
    m_field->fill(FixedAssetService::searchFields(), 0);
    m_operator = new PickList(this);
    m_operator->setObjectName(QStringLiteral("operatorList"));
    m_operator->fill(FixedAssetService::operators(), 0);
    // The operator starts disabled whatever the first field is, because only a pick runs
    // fieldChanged.
    m_operator->setEnabled(false);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("valueEdit"));
    auto* searchButton = new QPushButton(QStringLiteral("查询"), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    // With auto-default off, Enter in the value box triggers only returnPressed and does not also
    // press a button.
    searchButton->setAutoDefault(false);
    auto* backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询字段"), this));
    row->addWidget(m_field);
    row->addWidget(m_operator);
    row->addWidget(new QLabel(QStringLiteral("值"), this));
    row->addWidget(m_value, 1);
    row->addWidget(searchButton);
    row->addWidget(backButton);

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("resultGrid"));
    QList<GridColumn> columns;
    for (const QString& c : FixedAssetService::columns()) columns.append({c, c});
    m_grid->setColumns(columns);
    m_grid->setMinimumSize(900, 300);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_grid, 1);
    layout->addWidget(new GridNavigator(m_grid, this));

    connect(m_field, &PickList::picked, this, &FixedAssetQuery::fieldChanged);
    connect(m_value, &QLineEdit::returnPressed, this, &FixedAssetQuery::search);
    connect(searchButton, &QPushButton::clicked, this, &FixedAssetQuery::search);
    connect(backButton, &QPushButton::clicked, this, &QDialog::accept);
}

void FixedAssetQuery::fieldChanged()
{
    // Only the numeric fields compare with an operator.
    const bool numeric = FixedAssetService::isNumericSearch(m_field->currentText());
    // For a non-numeric field the operators are refilled at their first entry. Its text is still
    // passed to the search even while it is disabled.
    if (!numeric) m_operator->fill(FixedAssetService::operators(), 0);
    m_operator->setEnabled(numeric);
}

void FixedAssetQuery::search()
{
    const AssetSearch s{m_field->currentText(), m_operator->currentText(), m_value->text()};
    runAction(m_prompter, this, [&] {
        // Each search uses a new service. An empty result leaves the grid as it was, and runAction
        // reports failures under the window title.
        const auto found = FixedAssetService(m_session).search(s);
        if (found) m_grid->setRows(*found);
    }, m_session.db, windowTitle());
}

}  // namespace arv
