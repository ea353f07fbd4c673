// Times the personnel and salary screen on a large staff: the lists in the
// service, and the screen showing every employee, switching to the salary
// view, filtering, and saving a salary (which re-reads the list).
// Usage: bench_personnel [employees=5000]   (ARV_BENCH_ENGINE=postgresql for the server)
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <algorithm>

#include "data/db.h"
#include "data/session.h"
#include "data_generator.h"
#include "generate_personnel.h"
#include "personnel/personnel_screen.h"
#include "personnel/personnel_service.h"
#include "widgets/input_rules.h"
#include "personnel/salary_service.h"
#include "recording_prompter.h"
#include "bench_support.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::bench;

namespace {

// Lets the screen paint what it changed.
void settle(QWidget& w)
{
    // Events are processed, the widget is rendered off-screen with grab(), and events are
    // processed again, so work queued by painting also finishes inside the caller's timing.
    QCoreApplication::processEvents();
    w.grab();
    QCoreApplication::processEvents();
}

void pick(PickList* list, const QString& text)
{
    // entered is emitted before the index is set and picked after it, so handlers of picked see
    // the new selection.
    emit list->entered();
    const int i = list->findText(text);
    list->setCurrentIndex(i);
    emit list->picked();
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int employees = 5000;
    // Any positive integer argument sets the count, and the last one wins; other arguments are
    // ignored.
    for (const QString& a : app.arguments().mid(1))
        if (a.toInt() > 0) employees = a.toInt();
    const Engine engine = bench::ScratchAccountSet::engineFromEnvironment();
    out << "engine: " << bench::ScratchAccountSet::engineName(engine) << ", employees: " << employees << "\n";

    bench::ScratchAccountSet set(engine);
    const QDate today(2024, 5, 20);
    QElapsedTimer t;
    t.start();
    // generatePersonnel's default seed is used, so every run builds the same staff.
    bench::generatePersonnel(set.db(), employees, today);
    out << "  generate " << employees << " employees with salary rows: " << t.elapsed() << " ms\n";
    // Statistics are refreshed after the bulk insert and before any timing.
    set.db().exec(QStringLiteral("ANALYZE"));

    FixedClock clock(QDateTime(today, QTime(9, 30)));
    Session session = set.adminSession(clock);

    out << "service:\n";
    PersonnelService staff(session);
    SalaryService pay(session);
    // This unit, department and type are all among the generated values, so the filter below finds
    // rows.
    const StaffPlace place{QStringLiteral("东区分公司"), QStringLiteral("财务部"), QStringLiteral("在职正式职工")};
    // Each label calls the service once more to print the row count, and that call happens before
    // timed() starts.
    timed(QStringLiteral("all employees (%1 rows)").arg(staff.employees().size()), [&] { staff.employees(); });
    timed(QStringLiteral("all salary rows (%1 rows)").arg(pay.salaries().size()), [&] { pay.salaries(); });
    timed(QStringLiteral("employees of one place (%1 rows)").arg(staff.employees(place).size()), [&] { staff.employees(place); });
    timed(QStringLiteral("totals of all salary rows"), [&] { pay.totals(); });

    out << "screen:\n";
    test::RecordingPrompter prompter;  // answers every question with OK
    ScreenContext context{&session, &prompter};
    PersonnelScreen screen(context);
    screen.afterLogin();
    auto* grid = screen.findChild<ListGrid*>(QStringLiteral("grid"));
    auto* viewList = screen.findChild<PickList*>(QStringLiteral("viewList"));
    auto* unitList = screen.findChild<PickList*>(QStringLiteral("unitList"));
    auto* departmentList = screen.findChild<PickList*>(QStringLiteral("departmentList"));
    auto* typeList = screen.findChild<PickList*>(QStringLiteral("typeList"));
    auto* showAll = screen.findChild<QPushButton*>(QStringLiteral("showAllButton"));

    // The records view is picked before the first timing, so the show measures the employee list.
    pick(viewList, PersonnelScreen::recordsViewName());
    timed(QStringLiteral("show the screen: every employee"), [&] {
        screen.hide();
        screen.show();
        settle(screen);
    });
    out << "    rows listed: " << grid->rowModel()->rowCount() << "\n";
    // Switching back to records first makes every run change the view, so each run pays the full
    // cost of loading the salary view.
    timed(QStringLiteral("show all records, then switch to 职工工资信息"), [&] {
        pick(viewList, PersonnelScreen::recordsViewName());
        showAll->click();
        pick(viewList, PersonnelScreen::salaryViewName());
        settle(screen);
    });
    timed(QStringLiteral("显示全部人员信息 in the salary view"), [&] {
        showAll->click();
        settle(screen);
    });
    out << "    rows listed: " << grid->rowModel()->rowCount() << "\n";
    timed(QStringLiteral("filter by unit, department and type"), [&] {
        pick(unitList, place.unit);
        pick(departmentList, place.department);
        pick(typeList, place.type);
        settle(screen);
    });
    // The filter is cleared before the save timing, so the row picked comes from the whole list.
    showAll->click();
    timed(QStringLiteral("click a row and save its salary (re-reads all)"), [&] {
        // The middle row of whatever is listed is selected; with 5000 rows that is row 2500.
        grid->setCurrentIndex(grid->rowModel()->index(grid->rowModel()->rowCount() / 2, 0));
        screen.findChild<QLineEdit*>(QStringLiteral("input2"))->setText(QStringLiteral("5000"));
        screen.findChild<QPushButton*>(QStringLiteral("modifySalaryButton"))->click();
        settle(screen);
    });
    // The messages the prompter recorded during the runs are printed, so a failed save shows in
    // the output.
    for (const QString& m : prompter.informed + prompter.errors) out << "  message: " << m << "\n";
    return 0;
}
