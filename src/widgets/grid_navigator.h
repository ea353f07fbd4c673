#pragma once
#include <QWidget>

class QToolButton;

namespace arv {

class ListGrid;

// The four buttons under a list grid: first, previous, next and last row.
class GridNavigator : public QWidget {
    Q_OBJECT
public:
    explicit GridNavigator(ListGrid* grid, QWidget* parent = nullptr);

private:
    void moveTo(int row);
    void step(int by);

    ListGrid* m_grid;
};

}  // namespace arv
