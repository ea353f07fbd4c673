// The buttons of the personnel screen.
#include "data/session.h"
#include "paged_list_source.h"
#include "personnel/payroll_printout.h"
#include "personnel/personnel_screen.h"
#include "personnel/salary_columns.h"
#include "preview_window.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

#include <QGroupBox>
#include <QPushButton>

namespace arv {

EmployeeInput PersonnelScreen::employeeInput() const
{
    return {m_inputs[0]->text(), m_inputs[1]->text(), m_inputs[2]->text(), m_inputs[3]->text(),
            m_inputs[4]->text(), m_inputs[5]->text(), m_inputs[6]->text()};
}

QStringList PersonnelScreen::amountInputs() const
{
    QStringList out;
    for (int i = 1; i < kInputs; ++i) out << m_inputs[i]->text();
    return out;
}

void PersonnelScreen::fillFilterList(PickList* list)
{
    if (list == m_unit)
        m_unit->fill(m_staff.unitPerDepartmentRow(), -1);
    else if (list == m_department)
        m_department->fill(m_staff.departmentsOf(m_unit->currentText().trimmed()), 0);
    else
        m_type->fill(m_staff.staffTypes(), 0);
    emptyInputs();
    // Without a staff type or a department nothing can be added or deleted.
    guardAddDelete();
}

void PersonnelScreen::addEmployee()
{
    run([this] {
        const StaffPlace place = filterPlace();
        m_staff.addEmployee(place, employeeInput());
        for (int i = 0; i < 7; ++i) m_inputs[i]->clear();
        clearLoaded();
        // The list shows where the new employee went.
        showList(View::Records, place);
    });
}

void PersonnelScreen::deleteEmployee()
{
    if (m_loadedKey < 0) return prompter().inform(this, PersonnelService::noSelectionMessage());
    run([this] {
        m_staff.deleteEmployee(m_loadedKey);
        reloadList();
    });
}

void PersonnelScreen::modifyEmployee()
{
    run([this] {
        m_staff.modifyEmployee(m_loadedKey, employeeInput());
        if (m_loadedKey < 0) return;
        reloadList();
        prompter().inform(this, QStringLiteral("已完成修改！"));
    });
}

void PersonnelScreen::transferEmployee()
{
    // Without a chosen employee there is nothing to ask about.
    if (m_loadedKey < 0) return prompter().inform(this, PersonnelService::noSelectionMessage());
    if (!prompter().ask(this, QStringLiteral("你确定？"), QStringLiteral("你确定更改此职工的人事信息吗！"))) return;
    run([this] {
        m_staff.transferEmployee(m_loadedKey, {m_newUnit->currentText().trimmed(), m_newDepartment->currentText().trimmed(),
                                               m_newType->currentText().trimmed()});
        reloadList();
    }, QStringLiteral("已完成人事调动！"));
}

void PersonnelScreen::modifySalary()
{
    run([this] {
        const qint64 saved = m_loadedKey;
        m_pay.modifySalary(saved, m_inputs[0]->text(), amountInputs());
        if (saved < 0) return;
        reloadList();
        // On to the next row (the last one stays) and show it.
        const int current = m_grid->currentRowIndex();
        if (current < 0) return;
        const int next = std::min(current + 1, m_grid->rowModel()->rowCount() - 1);
        selectRow(next);
        rowChosen(next);
    });
}

void PersonnelScreen::paySalaries()
{
    if (!run([this] { m_pay.checkNotPaid(); })) return;
    if (!prompter().ask(this, QStringLiteral("你确定？"), QStringLiteral("确定发工资吗？"))) return;
    QString done;
    if (run([&] { done = m_pay.paySalaries(); })) prompter().inform(this, done);
}

std::shared_ptr<const report::RowSource> PersonnelScreen::shownRows() const
{
    // Read page by page from a copy of the list's query and order.
    const std::shared_ptr<const PagedList> shown = m_grid->rowModel()->list();
    if (!shown) return std::make_shared<report::RowSetSource>(RowSet{});
    return std::make_shared<report::PagedListSource>(std::make_shared<PagedList>(*shown));
}

void PersonnelScreen::printRecords()
{
    // The rows the list holds, in its order, under the filter it was queried
    // with (not the filter lists' current texts). A later query cannot reach
    // an open print-out: it holds its own copy of the rows.
    report::Report r = report::personnelPrintout(shownRows(), report::staffRange(m_listPlace), session().now());
    r.setUserName(session().user.name);
    report::PreviewWindow::open(r, this);
}

void PersonnelScreen::printSalaries()
{
    report::Report r = report::payrollPrintout(shownRows(), report::staffRange(m_listPlace), session().now());
    r.setUserName(session().user.name);
    report::PreviewWindow::open(r, this);
}

}  // namespace arv
