/*
 * Declares the 帐套管理 screen. Its accessors expose the grid, heading, name edit and buttons, and
 * showing the screen reloads the list through reload().
 */
#pragma once
#include "widgets/screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace arv {

class ListGrid;

// 帐套管理: the account sets of the engine, creation and deletion.
class AccountSetScreen : public Screen {
    Q_OBJECT
public:
    explicit AccountSetScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }
    QLabel* heading() const { return m_heading; }
    QLineEdit* nameEdit() const { return m_name; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* deleteButton() const { return m_delete; }

    void reload();
    void create();
    void remove();

protected:
    void refresh() override { reload(); }

private:
    // Empty when no row of the grid is current.
    QString currentName() const;

    QLabel* m_heading;
    ListGrid* m_grid;
    QLineEdit* m_name;
    QPushButton* m_create;
    QPushButton* m_delete;
    QPushButton* m_exit;
};

}  // namespace arv
