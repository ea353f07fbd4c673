#pragma once
#include <QList>
#include <optional>

#include "personnel/personnel_service.h"
#include "personnel/salary_service.h"
#include "widgets/screen.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace arv {
namespace report {
class RowSource;
}

class KeyFilteredEdit;
class ListGrid;
class PickList;

// 人事/工资管理: employee records and salaries in one window with two views,
// chosen by the management type selector.
class PersonnelScreen : public Screen {
    Q_OBJECT
public:
    explicit PersonnelScreen(ScreenContext& context, QWidget* parent = nullptr);

    static QString recordsViewName() { return QStringLiteral("职工基本信息"); }
    static QString salaryViewName() { return QStringLiteral("职工工资信息"); }
    static constexpr int kInputs = 14;

    // Presets the management type by the user's permissions.
    void afterLogin() override;

protected:
    void refresh() override;

private:
    enum class View { Records, Salaries };

    void buildWindow();
    QWidget* buildFilters();
    QWidget* buildInputs();
    QGroupBox* buildChangeGroup();
    QWidget* buildButtons();

    View selectedView() const;
    StaffPlace filterPlace() const;

    // What the view actions do.
    void showAll();
    void filterChanged();
    void viewSwitched();
    void rowChosen(int row);

    // Pieces of the view actions.
    void setRecordCaptions();
    void setSalaryCaptions();
    void setRecordKeyRules();
    void setSalaryKeyRules();
    void removeNumberHints();
    void showSalaryOnlyInputs(bool on);
    void showAmountLabels(bool on);
    void emptyInputs();
    // Add and delete need a staff type and a department chosen.
    void guardAddDelete();

    // The list: a new query (the loaded row is dropped unless it is still
    // there), or the same query again after an action.
    void showList(View view, const std::optional<StaffPlace>& place);
    void reloadList();
    void selectRow(int row);
    void loadRecord(int row);
    void loadSalary(int row);
    void clearLoaded();

    // Buttons.
    void addEmployee();
    void deleteEmployee();
    void modifyEmployee();
    void transferEmployee();
    void modifySalary();
    void paySalaries();
    void printRecords();
    void printSalaries();
    void fillFilterList(PickList* list);
    // The rows the list holds, in its order, for a print-out.
    std::shared_ptr<const report::RowSource> shownRows() const;

    EmployeeInput employeeInput() const;
    QStringList amountInputs() const;

    PersonnelService m_staff;
    SalaryService m_pay;

    PickList* m_unit = nullptr;
    PickList* m_department = nullptr;
    PickList* m_type = nullptr;
    PickList* m_view = nullptr;
    QPushButton* m_showAll = nullptr;
    ListGrid* m_grid = nullptr;
    QList<QLabel*> m_labels;
    QList<KeyFilteredEdit*> m_inputs;
    QLabel* m_gross = nullptr;
    QLabel* m_deductions = nullptr;
    QLabel* m_net = nullptr;
    QLabel* m_totals = nullptr;

    QGroupBox* m_change = nullptr;
    PickList* m_newUnit = nullptr;
    PickList* m_newDepartment = nullptr;
    PickList* m_newType = nullptr;
    QPushButton* m_confirmChange = nullptr;

    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_printRecords = nullptr;
    QPushButton* m_modifySalary = nullptr;
    QPushButton* m_payButton = nullptr;
    QPushButton* m_printSalaries = nullptr;
    QPushButton* m_close = nullptr;

    // What the list shows: its table and, when filtered, the place.
    View m_listView = View::Records;
    std::optional<StaffPlace> m_listPlace;
    // Key of the row whose values are in the inputs (ID or rid), -1 without one.
    qint64 m_loadedKey = -1;
};

}  // namespace arv
