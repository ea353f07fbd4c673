#pragma once
#include "widgets/screen.h"

namespace arv {

class ListGrid;

// 指定责任人: the land rows, the employees and the allocations; assigns the
// chosen employee to the chosen land row and deletes allocations.
class AllocationScreen : public Screen {
    Q_OBJECT
public:
    explicit AllocationScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* landGrid() const { return m_land; }
    ListGrid* employeeGrid() const { return m_employees; }
    ListGrid* allocationGrid() const { return m_allocations; }

protected:
    void refresh() override;

private:
    void reloadAllocations();
    void assign();
    void remove();

    ListGrid* m_land;
    ListGrid* m_employees;
    ListGrid* m_allocations;
};

}  // namespace arv
