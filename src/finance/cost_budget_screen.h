#pragma once
#include "widgets/screen.h"

class QLineEdit;

namespace arv {

class ListGrid;

// 种植成本预算设置: the planted plots and, for the plot the inputs show, its
// labour and material budgets. 确定设置 saves for that plot.
class CostBudgetScreen : public Screen {
    Q_OBJECT
public:
    explicit CostBudgetScreen(ScreenContext& context, QWidget* parent = nullptr);

    // The plot whose budget the inputs hold (empty: none).
    QString shownPlot() const { return m_shownPlot; }

protected:
    void refresh() override;

private:
    void showBudgetOfCurrent();
    void save();

    ListGrid* m_grid;
    QLineEdit* m_labour;
    QLineEdit* m_material;
    QString m_shownPlot;
};

}  // namespace arv
