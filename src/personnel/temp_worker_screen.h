/*
 * Holds the grid and the six input boxes that TempWorkerScreen's slots read; refresh reloads the
 * whole register, while add, removeCurrent and search each reload or narrow the list after their
 * service call.
 */
#pragma once
#include <memory>

#include "widgets/screen.h"

class QLineEdit;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PagedList;

// 临工信息: the temporary worker register with add, delete and search.
class TempWorkerScreen : public Screen {
    Q_OBJECT
public:
    explicit TempWorkerScreen(ScreenContext& context, QWidget* parent = nullptr);

protected:
    void refresh() override;

private:
    void showList(std::shared_ptr<PagedList> list);
    void add();
    void removeCurrent();
    void search();

    ListGrid* m_grid;
    QLineEdit* m_name;
    QLineEdit* m_sex;
    KeyFilteredEdit* m_age;
    KeyFilteredEdit* m_idCard;
    QLineEdit* m_searchName;
    QLineEdit* m_searchNumber;
};

}  // namespace arv
