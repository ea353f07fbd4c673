#pragma once
#include "widgets/screen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace arv {

class ListGrid;

// 单位(子公司)、部门及权限设置: the departments of every unit with their six
// permission flags. The check boxes always show the flags of the current row,
// and 保存 writes them into exactly that row.
class DepartmentScreen : public Screen {
    Q_OBJECT
public:
    explicit DepartmentScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }
    // Row key of the row whose flags the check boxes show (-1: none).
    qint64 shownKey() const { return m_shownKey; }

protected:
    void refresh() override;

private:
    void reload();
    void loadRow(int row);
    void add();
    void remove();
    void save();

    ListGrid* m_grid;
    QLineEdit* m_unit;
    QLineEdit* m_department;
    QLineEdit* m_address;
    QPushButton* m_addButton;
    QPushButton* m_deleteButton;
    QPushButton* m_saveButton;
    QPushButton* m_exitButton;
    QList<QCheckBox*> m_flags;  // in the order of the flag columns
    qint64 m_shownKey = -1;
};

}  // namespace arv
