/*
 * Drives PersonnelScreen through its widgets the way a user would. Fixture sets up a fresh account
 * set, a session, a RecordingPrompter that records messages and questions and returns the answers
 * a test queues, and the screen, and shows the screen unless told not to. Widgets are found by
 * object name. pick imitates a user entering a PickList and choosing an entry, which is what the
 * filter and view lists react to. Tests put data in place through PersonnelService, SalaryService
 * and FundsLedger directly, then act on buttons, lists, inputs and the grid, and check both the
 * screen and the stored rows read back through the services. A fresh set holds one employee,
 * 系统管理员, with one salary row.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "finance/funds_ledger.h"
#include "personnel/personnel_screen.h"
#include "personnel/personnel_service.h"
#include "personnel/salary_service.h"
#include "preview_window.h"
#include "recording_prompter.h"
#include "shell/login_service.h"
#include "test_db.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using arv::test::RecordingPrompter;
using arv::test::TestAccountSet;

namespace {

const StaffPlace kFinance{QStringLiteral("Tilwen科技"), QStringLiteral("财务部"), QStringLiteral("在职临时职工")};

// One screen on a fresh account set, shown as after a login with all permissions.
struct Fixture {
    // Members are initialized in declaration order, and each one uses the ones above it, so this
    // order has to stay.
    TestAccountSet set;
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter};
    PersonnelScreen screen{context};

    // Tests that change the session's permissions pass false, so afterLogin can run before the
    // screen is first shown.
    explicit Fixture(bool show = true)
    {
        if (show) {
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
        }
    }

    template <typename T = QWidget>
    T* get(const QString& name)
    {
        // qFatal stops the whole run on a wrong object name instead of failing later on a null
        // pointer.
        T* w = screen.findChild<T*>(name);
        if (!w) qFatal("no widget %s", qPrintable(name));
        return w;
    }
    QPushButton* button(const QString& name) { return get<QPushButton>(name); }
    // The inputs and labels are named by number, from input1 and label1 upward.
    QLineEdit* input(int n) { return get<QLineEdit>(QStringLiteral("input%1").arg(n)); }
    QLabel* label(int n) { return get<QLabel>(QStringLiteral("label%1").arg(n)); }
    ListGrid* grid() { return get<ListGrid>(QStringLiteral("grid")); }
    PickList* list(const QString& name) { return get<PickList>(name); }
    QGroupBox* changeGroup() { return get<QGroupBox>(QStringLiteral("changeGroup")); }

    // The user enters a list and picks an entry.
    void pick(const QString& listName, const QString& text)
    {
        PickList* l = list(listName);
        // entered is emitted first, as a user entering the list would trigger it, so whatever the
        // screen does on entering runs before the choice is made.
        emit l->entered();
        const int i = l->findText(text);
        if (i < 0) qFatal("no entry %s", qPrintable(text));
        l->setCurrentIndex(i);
        // activated is emitted by hand to stand for the user's choice, after the index has been
        // set.
        emit l->activated(i);
    }
    void chooseRecords(const StaffPlace& p)
    {
        // Chosen in this order as a user would choose them: unit, then department, then type.
        pick(QStringLiteral("unitList"), p.unit);
        pick(QStringLiteral("departmentList"), p.department);
        pick(QStringLiteral("typeList"), p.type);
    }
    void clickRow(int row)
    {
        ListGrid* g = grid();
        // Clicks the centre of the row's cell in column 1, in the viewport's coordinates.
        const QRect r = g->visualRect(g->rowModel()->index(row, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    void addEmployee(const QString& name, const StaffPlace& p = kFinance)
    {
        // Only the name, sex and birth date are filled in; the birth date is in the required
        // 1980-02-03 form. The screen is not told of the new employee: the tests refresh the grid
        // afterwards through the filter lists or the show-all button.
        PersonnelService(session).addEmployee(p, {name, QStringLiteral("男"), QStringLiteral("1980-02-03"), {}, {}, {}, {}});
    }
    QStringList enabledButtons()
    {
        QStringList out;
        // The names come back in this fixed order, which the expected lists in the tests follow.
        for (const char* n : {"addButton", "deleteButton", "modifyButton", "printRecordsButton", "modifySalaryButton",
                              "payButton", "printSalariesButton", "closeButton"})
            if (button(QString::fromLatin1(n))->isEnabled()) out << QString::fromLatin1(n);
        return out;
    }
};

// Types the characters one key press each (QTest::keyClicks takes ASCII only).
void typeKeys(QWidget* w, const QString& keys)
{
    for (const QChar c : keys) {
        // For ASCII characters the key code is the upper-case value, which is how Qt codes letter
        // keys. Other characters get key code 0. The event text carries the character itself, so a
        // filter that reads the text sees it.
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

QString typed(QLineEdit* edit, const QString& keys)
{
    // The input is cleared first, so the result holds only what the key filters let through.
    edit->clear();
    typeKeys(edit, keys);
    return edit->text();
}

}  // namespace

// Every test builds its own Fixture, so no state carries over from one test to the next.
class TstPersonnelScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void freshWindowOnlyCloses();
    void openingShowsAllRecords();
    void viewSwitchCaptionsAndButtons();
    void addAndDeleteNeedTypeAndDepartment();
    void rowClickEnablesModifyAndChangeGroup();
    void keyFilters();
    void pickListsSwallowTyping();
    void loginPresetsTheSelector_data();
    void loginPresetsTheSelector();
    void payEnabledInSalaryViewWithFunds();
    void highlightGoesWithTheInputs();
    void withoutRightsNoEmployeeIsListed();
    void transferDepartmentsFollowTheUnit();
    void modifyAfterArrowKeysWritesRowShown();
    void salaryAfterArrowKeysWritesRowShownAndMovesOn();
    void addFromScreen();
    void transferAsksFirst();
    void payFromScreen();
    void printOutsCopyTheList();
    void payrollHeaderDescribesThePrintedRows();
    void screenshots();
};

// Before the first showing only the close button is enabled, and the change group stays off.
void TstPersonnelScreen::freshWindowOnlyCloses()
{
    Fixture f(false);
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("人事/工资管理"));
    QCOMPARE(f.enabledButtons(), QStringList{QStringLiteral("closeButton")});
    QVERIFY(!f.changeGroup()->isEnabled());
    QCOMPARE(f.changeGroup()->title(), QStringLiteral("人事变动   ------>(在选择一条职工基本信息时有效)"));
    QCOMPARE(f.list(QStringLiteral("viewList"))->currentText(), QStringLiteral("职工基本信息"));
    QCOMPARE(f.get<QPushButton>(QStringLiteral("showAllButton"))->text(), QStringLiteral("<----      显示全部人员信息"));
}

// Showing the screen lists every record: one row, 系统管理员. The columns are exactly listColumns and
// include no password column. The records view uses inputs 1 to 7 with right-aligned labels and
// hides inputs 8 to 14.
void TstPersonnelScreen::openingShowsAllRecords()
{
    Fixture f;
    ListGrid* g = f.grid();
    QCOMPARE(g->rowModel()->rowCount(), 1);
    QStringList titles;
    for (const GridColumn& c : g->rowModel()->columns()) titles << c.title;
    QCOMPARE(titles, PersonnelService::listColumns());
    QVERIFY(!titles.contains(QStringLiteral("密码")));
    QCOMPARE(f.enabledButtons(), (QStringList{QStringLiteral("printRecordsButton"), QStringLiteral("closeButton")}));
    const QStringList captions{"姓名", "性别", "出生年月", "职务", "职称", "学历", "身份证"};
    for (int i = 1; i <= 7; ++i) {
        QCOMPARE(f.label(i)->text(), captions[i - 1]);
        QVERIFY(f.input(i)->isVisible());
        QVERIFY(f.label(i)->alignment() & Qt::AlignRight);
    }
    for (int i = 8; i <= 14; ++i) QVERIFY(!f.input(i)->isVisible());
    QCOMPARE(f.input(3)->toolTip(), QStringLiteral("请输入1990-01-01的格式！"));
    QVERIFY(!f.get<QLabel>(QStringLiteral("grossLabel"))->isVisible());
    QCOMPARE(f.get<QLabel>(QStringLiteral("totalsLine"))->text(), QString());
    QVERIFY(f.prompter.errors.isEmpty());
}

// Switching views keeps the filter, swaps the columns, the captions, the key rules and the
// buttons, and switching back undoes all of that.
void TstPersonnelScreen::viewSwitchCaptionsAndButtons()
{
    Fixture f;
    f.addEmployee(QStringLiteral("李梅"));
    f.chooseRecords(kFinance);
    f.clickRow(0);
    QVERIFY(f.changeGroup()->isEnabled());
    QVERIFY(f.button(QStringLiteral("modifyButton"))->isEnabled());
    f.pick(QStringLiteral("viewList"), QStringLiteral("职工工资信息"));

    // The change group is hidden in the salary view. The grid still holds one row because the
    // filter on 财务部 is kept, now shown with the salary view's 21 columns.
    QVERIFY(!f.changeGroup()->isVisible());
    QCOMPARE(f.grid()->rowModel()->rowCount(), 1);
    QCOMPARE(f.grid()->rowModel()->columns().first().title, QStringLiteral("姓名"));
    QCOMPARE(f.grid()->rowModel()->columns().size(), 21);
    QCOMPARE(f.enabledButtons(), (QStringList{QStringLiteral("modifySalaryButton"), QStringLiteral("payButton"),
                                              QStringLiteral("printSalariesButton"), QStringLiteral("closeButton")}));
    const QStringList captions{"姓名",     "基础工资", "岗位工资",     "加班工资",       "住房补贴",
                               "效益工资", "地区补贴", "工龄工资",     "其他1",          "其他2",
                               "医疗保险扣款", "住房公积金扣款", "养老保险扣款", "其他扣款"};
    // The salary view uses all 14 inputs with left-aligned labels. Input 1 shows the name and
    // cannot be edited.
    for (int i = 1; i <= 14; ++i) {
        QCOMPARE(f.label(i)->text(), captions[i - 1]);
        QVERIFY(f.input(i)->isVisible());
        QVERIFY(f.label(i)->alignment() & Qt::AlignLeft);
    }
    QVERIFY(!f.input(1)->isEnabled());
    for (int i = 2; i <= 6; ++i) QCOMPARE(f.input(i)->toolTip(), QStringLiteral("您只能输入数字和小数点！"));
    QVERIFY(f.get<QLabel>(QStringLiteral("grossLabel"))->isVisible());
    QCOMPARE(f.get<QLabel>(QStringLiteral("totalsLine"))->text(), QStringLiteral("(合计): 应发:0.00元 应扣:0.00元 实发:0.00元"));

    // A click on a salary row shows its amounts.
    f.clickRow(0);
    QCOMPARE(f.input(1)->text(), QStringLiteral("李梅"));
    QCOMPARE(f.input(2)->text(), QStringLiteral("0"));
    QCOMPARE(f.get<QLabel>(QStringLiteral("grossLabel"))->text(), QStringLiteral("应发：0.00元"));
    QCOMPARE(f.get<QLabel>(QStringLiteral("netLabel"))->text(), QStringLiteral("实发：0.00元"));
    // A click in the salary view disables the personnel change and empties its lists.
    QVERIFY(!f.changeGroup()->isEnabled());
    QCOMPARE(f.list(QStringLiteral("newUnitList"))->count(), 0);

    // And back.
    f.pick(QStringLiteral("viewList"), QStringLiteral("职工基本信息"));
    QVERIFY(f.changeGroup()->isVisible());
    QCOMPARE(f.grid()->rowModel()->columns().first().title, QStringLiteral("ID"));
    QCOMPARE(f.label(2)->text(), QStringLiteral("性别"));
    QVERIFY(f.input(1)->isEnabled());
    for (int i = 8; i <= 14; ++i) QVERIFY(!f.input(i)->isVisible());
    for (int i = 2; i <= 6; ++i) QCOMPARE(f.input(i)->toolTip(), QString());
    QVERIFY(!f.get<QLabel>(QStringLiteral("grossLabel"))->isVisible());
    QCOMPARE(f.get<QLabel>(QStringLiteral("totalsLine"))->text(), QString());
    // Add and delete come back because the type and department chosen earlier are still set.
    QCOMPARE(f.enabledButtons(), (QStringList{QStringLiteral("addButton"), QStringLiteral("deleteButton"),
                                              QStringLiteral("printRecordsButton"), QStringLiteral("closeButton")}));

    // Show all in the salary view totals every row.
    f.pick(QStringLiteral("viewList"), QStringLiteral("职工工资信息"));
    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    // Two rows: 系统管理员 and 李梅.
    QCOMPARE(f.grid()->rowModel()->rowCount(), 2);
}

// Add and delete are enabled only once both a department and a staff type are chosen.
void TstPersonnelScreen::addAndDeleteNeedTypeAndDepartment()
{
    Fixture f;
    f.pick(QStringLiteral("unitList"), QStringLiteral("Tilwen科技"));
    QVERIFY(!f.button(QStringLiteral("addButton"))->isEnabled());
    f.pick(QStringLiteral("departmentList"), QStringLiteral("财务部"));
    // No staff type yet: still disabled.
    QVERIFY(!f.button(QStringLiteral("addButton"))->isEnabled());
    f.pick(QStringLiteral("typeList"), QStringLiteral("在职临时职工"));
    QVERIFY(f.button(QStringLiteral("addButton"))->isEnabled());
    QVERIFY(f.button(QStringLiteral("deleteButton"))->isEnabled());

    // A unit without departments empties the department list: disabled at once.
    f.set.db().insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), QString()},
                                             {QStringLiteral("单位名称"), QStringLiteral("空单位")}});
    f.pick(QStringLiteral("unitList"), QStringLiteral("空单位"));
    emit f.list(QStringLiteral("departmentList"))->entered();
    // The list is emptied by hand after entering it, which stands for the user finding no entry to
    // pick.
    f.list(QStringLiteral("departmentList"))->empty();
    QVERIFY(!f.button(QStringLiteral("addButton"))->isEnabled());
    QVERIFY(!f.button(QStringLiteral("deleteButton"))->isEnabled());

    f.chooseRecords(kFinance);
    QVERIFY(f.button(QStringLiteral("addButton"))->isEnabled());
    // Show-all clears the type list, so add and delete turn off again.
    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    QVERIFY(f.list(QStringLiteral("typeList"))->currentText().isEmpty());
    QVERIFY(!f.button(QStringLiteral("addButton"))->isEnabled());
    QVERIFY(!f.button(QStringLiteral("deleteButton"))->isEnabled());
}

void TstPersonnelScreen::rowClickEnablesModifyAndChangeGroup()
{
    Fixture f;
    // An empty list: a click leaves both disabled.
    f.chooseRecords(kFinance);
    QCOMPARE(f.grid()->rowModel()->rowCount(), 0);
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(!f.button(QStringLiteral("modifyButton"))->isEnabled());
    QVERIFY(!f.changeGroup()->isEnabled());
    QCOMPARE(f.input(1)->text(), QString());

    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    f.clickRow(0);
    QVERIFY(f.button(QStringLiteral("modifyButton"))->isEnabled());
    QVERIFY(f.changeGroup()->isEnabled());
    QCOMPARE(f.input(1)->text(), QStringLiteral("系统管理员"));
    // The birth date shows as stored, 2015-1-1, although the screen's own input form is
    // 1990-01-01.
    QCOMPARE(f.input(3)->text(), QStringLiteral("2015-1-1"));
    QCOMPARE(f.input(4)->text(), QStringLiteral("主管"));
    // The transfer lists: every unit, the departments of the first unit, every type; the first chosen.
    QCOMPARE(f.list(QStringLiteral("newUnitList"))->count(), 1);
    QCOMPARE(f.list(QStringLiteral("newDepartmentList"))->count(), 4);
    QCOMPARE(f.list(QStringLiteral("newDepartmentList"))->currentText(), QStringLiteral("办公室"));
    QCOMPARE(f.list(QStringLiteral("newTypeList"))->currentText(), QStringLiteral("退休职工"));
    // No type or department chosen after 显示全部人员信息: add and delete stay off.
    QVERIFY(!f.button(QStringLiteral("addButton"))->isEnabled());
}

// Each input's key filter drops the keys it does not accept. Input 3, the date, takes digits and
// '-' only, so 1990/01-0a1 becomes 199001-01. Input 2, the sex, stops after two characters. Input
// 7, the identity number, takes digits, '.', X and x.
void TstPersonnelScreen::keyFilters()
{
    Fixture f;
    QCOMPARE(typed(f.input(3), QStringLiteral("1990/01-0a1")), QStringLiteral("199001-01"));
    QCOMPARE(typed(f.input(2), QStringLiteral("男女人")), QStringLiteral("男女"));
    QCOMPARE(typed(f.input(7), QStringLiteral("63a01.9X-x")), QStringLiteral("6301.9Xx"));
    QCOMPARE(typed(f.input(4), QStringLiteral("a-/1")), QStringLiteral("a-/1"));
    // Backspace passes.
    f.input(3)->setText(QStringLiteral("1990"));
    QTest::keyClick(f.input(3), Qt::Key_Backspace);
    QCOMPARE(f.input(3)->text(), QStringLiteral("199"));

    f.pick(QStringLiteral("viewList"), QStringLiteral("职工工资信息"));
    // In the salary view inputs 2 to 6 take digits and '.' only. Inputs 7 to 14 also let X and x
    // through.
    for (int i = 2; i <= 6; ++i) QCOMPARE(typed(f.input(i), QStringLiteral("12a3.5X-")), QStringLiteral("123.5"));
    for (int i = 7; i <= 14; ++i) QCOMPARE(typed(f.input(i), QStringLiteral("12a3.5X-x")), QStringLiteral("123.5Xx"));
    // 基础工资 is not held to the two characters of 性别.
    QCOMPARE(typed(f.input(2), QStringLiteral("12345")), QStringLiteral("12345"));

    // Back in the records view the other inputs take any key again.
    f.pick(QStringLiteral("viewList"), QStringLiteral("职工基本信息"));
    QCOMPARE(typed(f.input(4), QStringLiteral("a.b")), QStringLiteral("a.b"));
    // Back in the records view the date filter is active again: 19x90- becomes 1990-.
    QCOMPARE(typed(f.input(3), QStringLiteral("19x90-")), QStringLiteral("1990-"));
}

// Typing into a pick list leaves its choice at index 0, and the list cannot be edited.
void TstPersonnelScreen::pickListsSwallowTyping()
{
    Fixture f;
    PickList* units = f.list(QStringLiteral("unitList"));
    emit units->entered();
    units->setCurrentIndex(0);
    typeKeys(units, QStringLiteral("财Tz"));
    QCOMPARE(units->currentIndex(), 0);
    QVERIFY(!units->isEditable());
}

// The salary view is chosen whenever the funds permission is held. The view selector can be
// changed only with both permissions.
void TstPersonnelScreen::loginPresetsTheSelector_data()
{
    QTest::addColumn<bool>("personnel");
    QTest::addColumn<bool>("funds");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("changeable");
    QTest::newRow("both") << true << true << "职工工资信息" << true;
    QTest::newRow("personnel only") << true << false << "职工基本信息" << false;
    QTest::newRow("funds only") << false << true << "职工工资信息" << false;
    QTest::newRow("neither") << false << false << "职工基本信息" << false;
}

void TstPersonnelScreen::loginPresetsTheSelector()
{
    QFETCH(bool, personnel);
    QFETCH(bool, funds);
    QFETCH(QString, shown);
    QFETCH(bool, changeable);
    Fixture f(false);
    f.session.permissions.personnel = personnel;
    f.session.permissions.funds = funds;
    f.screen.afterLogin();
    QCOMPARE(f.list(QStringLiteral("viewList"))->currentText(), shown);
    QCOMPARE(f.list(QStringLiteral("viewList"))->isEnabled(), changeable);
    // The next showing sets the view up by the selector.
    f.screen.show();
    // The selector's text decides which view the grid, the buttons and the captions take when the
    // screen is shown.
    const bool salary = shown == PersonnelScreen::salaryViewName();
    QCOMPARE(f.grid()->rowModel()->columns().first().title, salary ? QStringLiteral("姓名") : QStringLiteral("ID"));
    QCOMPARE(f.button(QStringLiteral("printSalariesButton"))->isEnabled(), salary);
    QCOMPARE(f.button(QStringLiteral("printRecordsButton"))->isEnabled(), !salary);
    QCOMPARE(f.button(QStringLiteral("modifySalaryButton"))->isEnabled(), salary);
    QCOMPARE(f.label(2)->text(), salary ? QStringLiteral("基础工资") : QStringLiteral("性别"));
}

// A user with the funds permission only is locked to the salary view and can pay. Without the
// funds permission the pay button is never enabled, not even after show-all.
void TstPersonnelScreen::payEnabledInSalaryViewWithFunds()
{
    Fixture f(false);
    FundsLedger(f.set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), f.session.today(), {});
    f.addEmployee(QStringLiteral("李梅"));
    // Something to pay: the administrator earns 3000.
    const qint64 rid = f.set.db().scalar(QStringLiteral("SELECT rid FROM gzxx ORDER BY rid LIMIT 1")).toLongLong();
    // 系统管理员 gets a first amount of 3000 and twelve zeros, so the payroll has 3000 to pay.
    SalaryService(f.session).modifySalary(rid, QStringLiteral("系统管理员"),
                                          {QStringLiteral("3000"), "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    // An employee of the seeded 财务部 logs in: the funds permission only.
    const LoginService::Result clerk = LoginService(f.set.db())
                                           .authenticate(QStringLiteral("财务部"), QStringLiteral("李梅"),
                                                         f.session.deploy.initialPassword);
    QVERIFY(clerk.permissions.funds);
    QVERIFY(!clerk.permissions.personnel);
    f.session.user = clerk.user;
    f.session.permissions = clerk.permissions;
    f.screen.afterLogin();
    f.screen.show();
    QCOMPARE(f.list(QStringLiteral("viewList"))->currentText(), QStringLiteral("职工工资信息"));
    QVERIFY(!f.list(QStringLiteral("viewList"))->isEnabled());
    QVERIFY(f.button(QStringLiteral("payButton"))->isEnabled());
    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    QVERIFY(f.button(QStringLiteral("payButton"))->isEnabled());
    // No answer is queued for the prompter, and the payment goes through.
    QTest::mouseClick(f.button(QStringLiteral("payButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.informed, QStringList{QStringLiteral("05月工资发放成功，并已入账！")});

    // Without the funds permission the records view shows and nobody pays.
    Fixture g(false);
    g.session.permissions.funds = false;
    g.screen.afterLogin();
    g.screen.show();
    QVERIFY(!g.button(QStringLiteral("payButton"))->isEnabled());
    QTest::mouseClick(g.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    QVERIFY(!g.button(QStringLiteral("payButton"))->isEnabled());
}

// Entering a filter list empties the inputs and drops the highlighted row. Delete and the transfer
// confirmation then both report at once that no employee is chosen, without asking anything.
void TstPersonnelScreen::highlightGoesWithTheInputs()
{
    Fixture f;
    f.addEmployee(QStringLiteral("李梅"));
    f.addEmployee(QStringLiteral("王强"));
    f.chooseRecords(kFinance);
    f.clickRow(1);
    QCOMPARE(f.input(1)->text(), QStringLiteral("王强"));
    QVERIFY(f.grid()->selectionModel()->hasSelection());
    // Entering a filter list empties the inputs, and no row stays highlighted.
    emit f.list(QStringLiteral("typeList"))->entered();
    QCOMPARE(f.input(1)->text(), QString());
    QVERIFY(!f.grid()->selectionModel()->hasSelection());
    QCOMPARE(f.grid()->currentRowIndex(), -1);

    // Both actions say at once that no employee is chosen; nothing is asked.
    QVERIFY(f.button(QStringLiteral("deleteButton"))->isEnabled());
    QTest::mouseClick(f.button(QStringLiteral("deleteButton")), Qt::LeftButton);
    QVERIFY(f.changeGroup()->isEnabled());
    QTest::mouseClick(f.get<QPushButton>(QStringLiteral("confirmChangeButton")), Qt::LeftButton);
    const QString none = QStringLiteral("请选择一条职工信息！");
    QCOMPARE(f.prompter.informed, (QStringList{none, none}));
    QVERIFY(f.prompter.asked.isEmpty());
    // Both employees are still stored, so neither click deleted or moved anyone.
    QCOMPARE(PersonnelService(f.session).employees(kFinance).size(), 2);
}

void TstPersonnelScreen::withoutRightsNoEmployeeIsListed()
{
    // The toolbar button opens the screen for everyone; the list needs a right.
    Fixture f(false);
    // Permissions{} starts with nothing granted; only customers is set.
    f.session.permissions = Permissions{};
    f.session.permissions.customers = true;
    f.screen.afterLogin();
    f.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    // The screen says once that reading is not allowed and lists nothing.
    QCOMPARE(f.prompter.informed, QStringList{PersonnelService::noReadPermissionMessage()});
    QCOMPARE(f.grid()->rowModel()->rowCount(), 0);
}

void TstPersonnelScreen::transferDepartmentsFollowTheUnit()
{
    Fixture f;
    // A second unit, 分公司, with a single department, 运营部.
    f.set.db().insert(QStringLiteral("bm"), {{QStringLiteral("部门名称"), QStringLiteral("运营部")},
                                             {QStringLiteral("单位名称"), QStringLiteral("分公司")}});
    f.addEmployee(QStringLiteral("李梅"));
    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    // After show-all, row 0 is 系统管理员 and row 1 is 李梅.
    f.clickRow(1);
    PickList* units = f.list(QStringLiteral("newUnitList"));
    PickList* departments = f.list(QStringLiteral("newDepartmentList"));
    QCOMPARE(units->currentText(), QStringLiteral("Tilwen科技"));
    QCOMPARE(departments->count(), 4);
    units->setCurrentIndex(units->findText(QStringLiteral("分公司")));
    // Choosing 分公司 refills the department list with that unit's single department and selects it.
    emit units->activated(units->currentIndex());
    QCOMPARE(departments->count(), 1);
    QCOMPARE(departments->currentText(), QStringLiteral("运营部"));
    // No answer is queued, so the transfer goes through.
    QTest::mouseClick(f.get<QPushButton>(QStringLiteral("confirmChangeButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.informed, QStringList{QStringLiteral("已完成人事调动！")});
    // Key 2 belongs to 李梅, the employee added after 系统管理员.
    const RowSet moved = PersonnelService(f.session).employee(2);
    QCOMPARE(moved.value(0, QStringLiteral("所属单位")).toString(), QStringLiteral("分公司"));
    QCOMPARE(moved.value(0, QStringLiteral("所属部门")).toString(), QStringLiteral("运营部"));
}

// After the arrow keys move the current row, modify and delete act on the row shown in the inputs,
// not on the row first clicked.
void TstPersonnelScreen::modifyAfterArrowKeysWritesRowShown()
{
    Fixture f;
    f.addEmployee(QStringLiteral("李梅"));
    f.addEmployee(QStringLiteral("王强"));
    f.chooseRecords(kFinance);
    QCOMPARE(f.grid()->rowModel()->rowCount(), 2);
    f.clickRow(0);
    QCOMPARE(f.input(1)->text(), QStringLiteral("李梅"));
    QTest::keyClick(f.grid(), Qt::Key_Down);
    QCOMPARE(f.grid()->currentRowIndex(), 1);
    QCOMPARE(f.input(1)->text(), QStringLiteral("王强"));
    f.input(1)->setText(QStringLiteral("王大强"));
    f.input(3)->setText(QStringLiteral("1979-12-31"));
    QTest::mouseClick(f.button(QStringLiteral("modifyButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.informed, QStringList{QStringLiteral("已完成修改！")});

    PersonnelService svc(f.session);
    const RowSet rows = svc.employees(kFinance);
    QCOMPARE(rows.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("李梅"));
    QCOMPARE(rows.value(1, QStringLiteral("姓名")).toString(), QStringLiteral("王大强"));
    QCOMPARE(rows.value(1, QStringLiteral("出生年月")).toString(), QStringLiteral("1979-12-31"));
    // The salary row carries the new name too.
    QCOMPARE(SalaryService(f.session).salaries(kFinance).value(1, QStringLiteral("姓名")).toString(), QStringLiteral("王大强"));
    // The list shows the change, and the same row is still the one in the inputs.
    QCOMPARE(f.grid()->rowModel()->value(1, QStringLiteral("姓名")).toString(), QStringLiteral("王大强"));
    // The grid is refreshed and keeps row 1 current.
    QCOMPARE(f.grid()->currentRowIndex(), 1);

    // A wrong date is refused and nothing changes.
    f.input(3)->setText(QStringLiteral("1979-1-1"));
    QTest::mouseClick(f.button(QStringLiteral("modifyButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.informed.last(), PersonnelService::birthFormatMessage());
    QCOMPARE(f.input(3)->text(), QStringLiteral("1979-1-1"));

    // Deleting takes the row shown, with its salary row.
    QTest::keyClick(f.grid(), Qt::Key_Up);
    QCOMPARE(f.input(1)->text(), QStringLiteral("李梅"));
    QTest::mouseClick(f.button(QStringLiteral("deleteButton")), Qt::LeftButton);
    QCOMPARE(svc.employees(kFinance).size(), 1);
    QCOMPARE(svc.employees(kFinance).value(0, QStringLiteral("姓名")).toString(), QStringLiteral("王大强"));
    // The salary row of the deleted employee is gone with it.
    QCOMPARE(SalaryService(f.session).salaries(kFinance).size(), 1);
    // The deleted row's values are gone from the inputs.
    QCOMPARE(f.input(1)->text(), QString());
}

// Modify-salary writes the row shown in the inputs, then moves the grid to the next row, or
// reloads the same row when it is already the last one.
void TstPersonnelScreen::salaryAfterArrowKeysWritesRowShownAndMovesOn()
{
    Fixture f;
    f.addEmployee(QStringLiteral("李梅"));
    f.addEmployee(QStringLiteral("王强"));
    f.chooseRecords(kFinance);
    f.pick(QStringLiteral("viewList"), QStringLiteral("职工工资信息"));
    f.clickRow(0);
    QTest::keyClick(f.grid(), Qt::Key_Down);
    QCOMPARE(f.input(1)->text(), QStringLiteral("王强"));
    const QStringList example{"3000", "500", "200", "0", "0", "0", "0", "0", "0", "100", "50", "80", "20"};
    // Inputs 2 to 14 take the thirteen amounts in order. They give gross 3000 + 500 + 200 = 3700,
    // deductions 100 + 50 + 80 + 20 = 250 and net 3450.
    for (int i = 0; i < 13; ++i) f.input(i + 2)->setText(example[i]);
    QTest::mouseClick(f.button(QStringLiteral("modifySalaryButton")), Qt::LeftButton);
    // A successful save shows no message at all; the failure text lists whatever was recorded.
    QVERIFY2(f.prompter.informed.isEmpty() && f.prompter.errors.isEmpty(),
             qPrintable(f.prompter.informed.join(QLatin1Char('|')) + f.prompter.errors.join(QLatin1Char('|'))));

    const RowSet rows = SalaryService(f.session).salaries(kFinance);
    // Row 0, 李梅, keeps a net pay of 0, so only the row shown was written.
    QCOMPARE(rows.value(0, QStringLiteral("实发工资")).toDouble(), 0.0);
    QCOMPARE(rows.value(1, QStringLiteral("应发工资")).toDouble(), 3700.0);
    QCOMPARE(rows.value(1, QStringLiteral("应扣工资")).toDouble(), 250.0);
    QCOMPARE(rows.value(1, QStringLiteral("实发工资")).toDouble(), 3450.0);
    // On the last row the inputs show that same row again.
    QCOMPARE(f.grid()->currentRowIndex(), 1);
    QCOMPARE(f.input(1)->text(), QStringLiteral("王强"));
    QCOMPARE(f.input(2)->text(), QStringLiteral("3000"));
    QCOMPARE(f.get<QLabel>(QStringLiteral("grossLabel"))->text(), QStringLiteral("应发：3700.00元"));
    QCOMPARE(f.get<QLabel>(QStringLiteral("deductionsLabel"))->text(), QStringLiteral("扣款：250.00元"));
    QCOMPARE(f.get<QLabel>(QStringLiteral("netLabel"))->text(), QStringLiteral("实发：3450.00元"));

    // From the first row the list moves on to the next.
    f.clickRow(0);
    f.input(2)->setText(QStringLiteral("1000"));
    QTest::mouseClick(f.button(QStringLiteral("modifySalaryButton")), Qt::LeftButton);
    QCOMPARE(SalaryService(f.session).salaries(kFinance).value(0, QStringLiteral("基础工资")).toDouble(), 1000.0);
    QCOMPARE(f.grid()->currentRowIndex(), 1);
    QCOMPARE(f.input(1)->text(), QStringLiteral("王强"));

    // An empty amount is a conversion error; nothing is saved.
    f.input(14)->clear();
    QTest::mouseClick(f.button(QStringLiteral("modifySalaryButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.errors.size(), 1);
    QCOMPARE(SalaryService(f.session).salaries(kFinance).value(1, QStringLiteral("其他扣款")).toDouble(), 20.0);
}

// A wrong date is refused and the inputs are kept. A correct one adds the employee without a
// message, shows it in the grid and clears inputs 1 to 7.
void TstPersonnelScreen::addFromScreen()
{
    Fixture f;
    f.chooseRecords(kFinance);
    f.input(1)->setText(QStringLiteral("赵六"));
    f.input(3)->setText(QStringLiteral("1990-1-1"));
    QTest::mouseClick(f.button(QStringLiteral("addButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.informed, QStringList{PersonnelService::birthFormatMessage()});
    QCOMPARE(f.input(1)->text(), QStringLiteral("赵六"));

    f.input(3)->setText(QStringLiteral("1990-01-01"));
    QTest::mouseClick(f.button(QStringLiteral("addButton")), Qt::LeftButton);
    // Still the single message from the refusal: a successful add says nothing.
    QCOMPARE(f.prompter.informed.size(), 1);
    QCOMPARE(f.grid()->rowModel()->rowCount(), 1);
    QCOMPARE(f.grid()->rowModel()->value(0, QStringLiteral("姓名")).toString(), QStringLiteral("赵六"));
    for (int i = 1; i <= 7; ++i) QCOMPARE(f.input(i)->text(), QString());
}

// The transfer asks first, and a 'no' leaves the employee where it was. The second click, with no
// answer queued, moves the employee. The transfer also writes the type from the new type list,
// whose first entry 退休职工 is chosen.
void TstPersonnelScreen::transferAsksFirst()
{
    Fixture f;
    f.addEmployee(QStringLiteral("李梅"));
    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    f.clickRow(1);
    f.list(QStringLiteral("newDepartmentList"))->setCurrentIndex(2);  // 运营部
    // The first question is answered with 'no'.
    f.prompter.answers = {false};
    QTest::mouseClick(f.get<QPushButton>(QStringLiteral("confirmChangeButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.asked, QStringList{QStringLiteral("你确定？|你确定更改此职工的人事信息吗！")});
    PersonnelService svc(f.session);
    QCOMPARE(svc.employee(2).value(0, QStringLiteral("所属部门")).toString(), QStringLiteral("财务部"));

    QTest::mouseClick(f.get<QPushButton>(QStringLiteral("confirmChangeButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.informed, QStringList{QStringLiteral("已完成人事调动！")});
    QCOMPARE(svc.employee(2).value(0, QStringLiteral("所属部门")).toString(), QStringLiteral("运营部"));
    QCOMPARE(svc.employee(2).value(0, QStringLiteral("所属类型")).toString(), QStringLiteral("退休职工"));
}

// The first click is answered 'no' and pays nothing. The second pays, and the third is refused
// before any question because this month is already paid.
void TstPersonnelScreen::payFromScreen()
{
    Fixture f;
    FundsLedger(f.set.db()).bookIncome(QStringLiteral("其它"), Money::fromYuan(10000), f.session.today(), {});
    // A payroll with nothing to pay is refused: the administrator earns 3000.
    const qint64 rid = f.set.db().scalar(QStringLiteral("SELECT rid FROM gzxx ORDER BY rid LIMIT 1")).toLongLong();
    SalaryService(f.session).modifySalary(rid, QStringLiteral("系统管理员"),
                                          {QStringLiteral("3000"), "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    f.pick(QStringLiteral("viewList"), QStringLiteral("职工工资信息"));
    f.prompter.answers = {false};
    QTest::mouseClick(f.button(QStringLiteral("payButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.asked, QStringList{QStringLiteral("你确定？|确定发工资吗？")});
    QVERIFY(f.prompter.informed.isEmpty());

    QTest::mouseClick(f.button(QStringLiteral("payButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.informed, QStringList{QStringLiteral("05月工资发放成功，并已入账！")});
    // The second time it stops before asking.
    f.prompter.clear();
    QTest::mouseClick(f.button(QStringLiteral("payButton")), Qt::LeftButton);
    QCOMPARE(f.prompter.informed, QStringList{QStringLiteral("本月工资已发，不要重复发放！")});
    QVERIFY(f.prompter.asked.isEmpty());
}

// Each print button opens a preview built from a copy of the rows and captions as listed at that
// moment.
void TstPersonnelScreen::printOutsCopyTheList()
{
    Fixture f;
    f.addEmployee(QStringLiteral("李梅"));
    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    QTest::mouseClick(f.button(QStringLiteral("printRecordsButton")), Qt::LeftButton);
    auto* preview = f.screen.findChild<report::PreviewWindow*>();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("人事信息档案"));
    const report::Page page = preview->page(0);
    QVERIFY(page.containsText(QStringLiteral("所有人员类型的")));
    QVERIFY(page.containsText(QStringLiteral("所有部门人员")));
    QVERIFY(page.containsText(QStringLiteral("系统管理员")));
    QVERIFY(page.containsText(QStringLiteral("李梅")));

    // A later filter change does not reach the open preview.
    f.chooseRecords(kFinance);
    QCOMPARE(f.grid()->rowModel()->rowCount(), 1);
    QVERIFY(preview->page(0).containsText(QStringLiteral("系统管理员")));
    QVERIFY(preview->page(0).containsText(QStringLiteral("所有部门人员")));
    preview->close();

    f.pick(QStringLiteral("viewList"), QStringLiteral("职工工资信息"));
    QTest::mouseClick(f.button(QStringLiteral("printSalariesButton")), Qt::LeftButton);
    // Only direct children of the screen are searched. QTRY_VERIFY retries until one of them is a
    // preview with the payroll title.
    preview = f.screen.findChild<report::PreviewWindow*>(QString(), Qt::FindDirectChildrenOnly);
    QTRY_VERIFY(preview && preview->windowTitle() == QStringLiteral("工资表打印"));
    const report::Page sheet = preview->page(0);
    QVERIFY(sheet.containsText(QStringLiteral("类型：在职临时职工")));
    QVERIFY(sheet.containsText(QStringLiteral("部门：财务部")));
    QVERIFY(sheet.containsText(QStringLiteral("李梅")));
    // The sheet holds only the filtered 财务部 rows, without 系统管理员.
    QVERIFY(!sheet.containsText(QStringLiteral("系统管理员")));
}

// After "显示全部人员信息" in the salary view the filter lists keep their
// texts, but the sheet lists every department: its header says so.
void TstPersonnelScreen::payrollHeaderDescribesThePrintedRows()
{
    Fixture f;
    f.addEmployee(QStringLiteral("李梅"));
    f.chooseRecords(kFinance);
    f.pick(QStringLiteral("viewList"), QStringLiteral("职工工资信息"));
    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    // Show-all lists two rows, 系统管理员 and 李梅, though the filter lists still show 财务部.
    QCOMPARE(f.grid()->rowModel()->rowCount(), 2);
    QTest::mouseClick(f.button(QStringLiteral("printSalariesButton")), Qt::LeftButton);
    auto* preview = f.screen.findChild<report::PreviewWindow*>(QString(), Qt::FindDirectChildrenOnly);
    QTRY_VERIFY(preview && preview->windowTitle() == QStringLiteral("工资表打印"));
    const report::Page sheet = preview->page(0);
    QVERIFY(sheet.containsText(QStringLiteral("所有人员类型的")));
    QVERIFY(sheet.containsText(QStringLiteral("所有部门人员")));
    QVERIFY(!sheet.containsText(QStringLiteral("部门：财务部")));
    QVERIFY(sheet.containsText(QStringLiteral("李梅")));
    QVERIFY(sheet.containsText(QStringLiteral("系统管理员")));
}

void TstPersonnelScreen::screenshots()
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    // Without the variable the test is skipped, so ordinary runs write no images.
    if (dir.isEmpty()) QSKIP("set ARV_SCREENSHOT_DIR to write screenshots");
    Fixture f;
    for (const char* n : {"李梅", "王强", "赵六", "钱七"}) f.addEmployee(QString::fromUtf8(n));
    QTest::mouseClick(f.button(QStringLiteral("showAllButton")), Qt::LeftButton);
    f.clickRow(2);
    QTest::qWait(50);  // the list fits its columns once the rows are painted
    // This grab only gets the rows painted; its image is dropped, and the grab after the wait is
    // the one saved.
    f.screen.grab();
    QTest::qWait(50);
    QVERIFY(f.screen.grab().save(dir + QStringLiteral("/personnel_records.png")));
    f.chooseRecords(kFinance);
    f.pick(QStringLiteral("viewList"), QStringLiteral("职工工资信息"));
    // Row 1 of the 财务部 salary list, the second of the four employees added.
    f.clickRow(1);
    f.screen.grab();
    QTest::qWait(50);
    QVERIFY(f.screen.grab().save(dir + QStringLiteral("/personnel_salaries.png")));
}

ARV_TEST_MAIN(TstPersonnelScreen)
#include "tst_personnel_screen.moc"
