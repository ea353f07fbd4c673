/*
 * Declares the staff type window: a Screen that exposes its grid through grid(), reloads the list
 * on refresh, and adds or removes types from its buttons.
 */
#pragma once
#include "widgets/screen.h"

class QLineEdit;
class QPushButton;

namespace arv {

class ListGrid;

// 职工类型设置: the list of staff types employees are given.
class StaffTypeScreen : public Screen {
    Q_OBJECT
public:
    explicit StaffTypeScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }

protected:
    void refresh() override;

private:
    void reload(int row = 0);
    void add();
    void remove();

    ListGrid* m_grid;
    QLineEdit* m_name;
    QPushButton* m_addButton;
    QPushButton* m_deleteButton;
    QPushButton* m_exitButton;
};

}  // namespace arv
