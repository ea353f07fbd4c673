#pragma once
#include "widgets/screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace arv {

class ListGrid;

// 工作种类: the kinds of field work offered by the work records and wages.
class WorkTypeScreen : public Screen {
    Q_OBJECT
public:
    explicit WorkTypeScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }

protected:
    void refresh() override;

private:
    void reload(int row = 0);
    void add();
    void remove();

    QLabel* m_heading;
    ListGrid* m_grid;
    QLineEdit* m_name;
    QPushButton* m_addButton;
    QPushButton* m_deleteButton;
    QPushButton* m_exitButton;
};

}  // namespace arv
