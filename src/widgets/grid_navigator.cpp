/*
 * Four tool buttons move a ListGrid's current row to the first, previous, next or last row. Each
 * button's action calls moveTo or step. moveTo ignores rows outside the model and scrolls the row
 * it sets into view.
 */
#include "widgets/grid_navigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "widgets/list_grid.h"

namespace arv {

GridNavigator::GridNavigator(ListGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // One entry per button: icon, tooltip, object name and action; each lambda captures this and
    // is copied into its connection.
    const struct {
        QStyle::StandardPixmap icon;
        const char* tip;
        const char* name;
        std::function<void()> act;
    } buttons[] = {
        {QStyle::SP_MediaSkipBackward, "第一条", "firstRowButton", [this] { moveTo(0); }},
        {QStyle::SP_MediaSeekBackward, "上一条", "previousRowButton", [this] { step(-1); }},
        {QStyle::SP_MediaSeekForward, "下一条", "nextRowButton", [this] { step(1); }},
        {QStyle::SP_MediaSkipForward, "最后一条", "lastRowButton", [this] {
             // A paged list reads its remaining pages first.
             RowSetModel* m = m_grid->rowModel();
             while (m->canFetchMore({})) m->fetchMore({});
             // On an empty model this asks for row -1, which moveTo ignores.
             moveTo(m->rowCount() - 1);
         }},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setObjectName(QLatin1String(b.name));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, b.act);
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

void GridNavigator::moveTo(int row)
{
    // Also covers the empty grid, whose row count is 0.
    if (row < 0 || row >= m_grid->rowModel()->rowCount()) return;
    m_grid->setCurrentIndex(m_grid->rowModel()->index(row, 0));
    m_grid->scrollTo(m_grid->currentIndex());
}

void GridNavigator::step(int by)
{
    const int row = m_grid->currentRowIndex();
    // Without a current row both previous and next go to the first row; otherwise the clamp keeps
    // previous on row 0 and next on the last row.
    moveTo(row < 0 ? 0 : std::clamp(row + by, 0, m_grid->rowModel()->rowCount() - 1));
}

}  // namespace arv
