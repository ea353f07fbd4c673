#pragma once
#include "stock/purchase_request_service.h"
#include "widgets/screen.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PickList;

// 生产资料采购申请: requests listed with two filters, entry of a new request
// and the three status buttons. Every action addresses the request of the
// current row by its key.
class PurchaseRequestScreen : public Screen {
    Q_OBJECT
public:
    explicit PurchaseRequestScreen(ScreenContext& context, QWidget* parent = nullptr);

    void afterLogin() override;
    ListGrid* grid() const { return m_grid; }

protected:
    void refresh() override;

private:
    // Shows the list of this query and keeps it for re-reading after a change.
    void setQuery(std::function<RowSet()> query);
    void showRows(const RowSet& rows);
    void fillDepartmentFilter();
    void fillDepartments();
    void fillRequesters();
    void filterByDepartment();
    void filterByPeriod();
    void add();
    void remove();
    void decide(PurchaseDecision decision);

    ListGrid* m_grid;
    PickList* m_departmentFilter;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_name;
    QLineEdit* m_spec;
    QLineEdit* m_unit;
    KeyFilteredEdit* m_quantity;
    PickList* m_department;
    PickList* m_requester;
    QPushButton* m_addButton;
    QPushButton* m_cancelButton;
    QList<QPushButton*> m_decisionButtons;
    std::function<RowSet()> m_query;
    bool m_settingDates = false;
};

}  // namespace arv
