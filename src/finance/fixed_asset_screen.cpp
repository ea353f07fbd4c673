/*
 * The top-level fixed asset window: a toolbar with manage, register, browse, query, Excel export
 * and exit actions, above the asset ListGrid and its navigator. reload fills the grid from
 * FixedAssetService::list() and keeps the current asset by its key. Register windows open over
 * this same grid with reload as their callback, so their writes show here and their navigation
 * moves this grid's selection. The query dialog uses its own grid.
 */
#include "finance/fixed_asset_screen.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "finance/fixed_asset_query.h"
#include "widgets/grid_navigator.h"
#include "widgets/list_grid.h"

namespace arv {

FixedAssetScreen::FixedAssetScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("fixedAssetScreen"));
    setWindowTitle(QStringLiteral("固定资产"));
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    using Mode = FixedAssetRegister::Mode;
    // This helper adds a text-only action with an object name and connects it to the given
    // callback.
    auto add = [this, bar](const QString& text, const char* name, std::function<void()> act) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(act));
    };
    add(QStringLiteral("资产管理(&A)"), "manageAction", [this] { openRegister(Mode::Manage); });
    add(QStringLiteral("登记(&B)"), "registerAction", [this] { openRegister(Mode::Register); });
    add(QStringLiteral("浏览(&C)"), "browseAction", [this] { openRegister(Mode::Browse); });
    add(QStringLiteral("查询(&D)"), "queryAction", [this] { openQuery(); });
    add(QStringLiteral("退出(&X)"), "exitAction", [this] { close(); });

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("assetGrid"));
    QList<GridColumn> columns;
    for (const QString& c : FixedAssetService::columns()) columns.append({c, c});
    m_grid->setColumns(columns);
    m_grid->setMinimumSize(900, 380);
    // 导出Excel beside the other actions, before 退出.
    bar->insertAction(bar->actions().constLast(), m_grid->exportExcelAction());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(new GridNavigator(m_grid, this));
}

// refresh reloads through run, as openRegister does.
void FixedAssetScreen::refresh() { run([this] { reload(); }); }

void FixedAssetScreen::reload()
{
    // The current key is remembered and reselected after the refill. When there is no key (-1) or
    // it is gone, the first row becomes current if there is one.
    const qint64 key = m_grid->currentKey();
    m_grid->setRows(FixedAssetService(session()).list());
    if (key < 0 || !m_grid->selectKey(key))
        if (m_grid->rowModel()->rowCount() > 0) m_grid->setCurrentIndex(m_grid->rowModel()->index(0, 0));
}

std::unique_ptr<FixedAssetRegister> FixedAssetScreen::makeRegister(FixedAssetRegister::Mode mode)
{
    // The dialog gets this grid and reload, and lives only as long as the returned pointer.
    return std::make_unique<FixedAssetRegister>(session(), prompter(), m_grid, [this] { reload(); }, mode, this);
}

void FixedAssetScreen::openRegister(FixedAssetRegister::Mode mode)
{
    // The list under the window is the current one.
    if (!run([this] { reload(); })) return;
    // exec blocks until the window closes; the unique_ptr is destroyed at the end of this
    // statement.
    makeRegister(mode)->exec();
}

void FixedAssetScreen::openQuery()
{
    FixedAssetQuery query(session(), prompter(), this);
    // The query runs modally on its own grid and leaves this screen's list as it was.
    query.exec();
}

}  // namespace arv
