/*
 * Drives NameListScreen through Qt Test for the staff, work and unit type name lists, backed by a
 * test database. Each test builds a Fixture that picks a NameList from a row label, opens a
 * session on a TestAccountSet and gives the screen a RecordingPrompter, so messages can be read
 * back instead of shown. The data-driven tests run the same checks on the staff and work lists.
 * The unit types list is tested on its own because its screen shows two groups side by side.
 * Results are checked both through the grid's model and directly in the table with count queries.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "partners/customer_types.h"
#include "personnel/staff_types.h"
#include "production/work_types.h"
#include "recording_prompter.h"
#include "screen_fixture.h"
#include "test_db.h"
#include "widgets/list_grid.h"
#include "widgets/name_list_screen.h"

using namespace arv;
using namespace arv::test;

namespace {

// Searches every descendant of w, nested ones included, and returns the first QPushButton whose
// text matches exactly, spaces included, or nullptr. Most callers dereference the result at once,
// so they rely on the button existing.
QPushButton* button(QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Any label other than "unit types" or "staff types" falls through to workTypes(), so a misspelt
// row label silently tests the work list.
const NameList& listNamed(const QString& name)
{
    if (name == QLatin1String("unit types")) return unitTypes();
    return name == QLatin1String("staff types") ? staffTypes() : workTypes();
}

// Members initialise in declaration order, and each one needs the one before it: the list, then
// the account set, a session taken from the set, a context pointing at that session and the
// prompter, and last the screen built from the context and the list.
struct Fixture {
    explicit Fixture(const QString& name) : list(listNamed(name)) {}
    // Every table, column and message the tests check is read from this list, so expectations
    // follow whichever list the row named.
    const NameList& list;
    TestAccountSet set;
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter};
    NameListScreen screen{context, list};

    void show()
    {
        screen.show();
        // A failing QVERIFY here records the failure and returns only from show(), not from the
        // calling test.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
    }
    // Counts rows in the list's table directly in the database, bypassing the screen's model, so
    // stored data can be compared with what the grid shows.
    int stored() { return set.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(list.table)).toInt(); }
};

// Shared rows for the delete tests. Unit types are left out because that screen has two grids.
void addListColumn()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("staff types") << QStringLiteral("staff types");
    QTest::newRow("work types") << QStringLiteral("work types");
}

// Expected tooltip on the work list's grid, input and 新增/删除 buttons. The heading tooltip in the
// work row differs from it in one character, so the two strings are checked separately.
const QString kWorkHint = QStringLiteral("与使用生产资料有关的工作请尽量细分，如“施钾肥”，而不是“施肥”！");

}  // namespace

class TstNameListScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsAndHints_data();
    void captionsAndHints();
    void adding_data();
    void adding();
    void deleteAfterArrowKeysTakesTheHighlightedRow_data() { addListColumn(); }
    void deleteAfterArrowKeysTakesTheHighlightedRow();
    void deleteOnEmptyListRefused_data() { addListColumn(); }
    void deleteOnEmptyListRefused();
    void twoListsSideBySide();
};

// An empty heading means the screen must have no QLabel named "heading", and an empty group means
// it must have no titled group box. rows is the number of rows the grid shows when it opens on the
// test data.
void TstNameListScreen::captionsAndHints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("headingHint");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("inputLabel");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::newRow("staff types") << "staff types" << "职工类型设置" << false << QString() << QString() << QString()
                                 << "请输入职工类型：" << "退出" << QString() << "人员类型" << 6;
    QTest::newRow("work types") << "work types" << "工作种类" << true << "与使用生产资料有关的工作请尽量细分!!!"
                                << "与使用生产资料有关的工种请尽量细分，如“施钾肥”，而不是“施肥”！"
                                << "工作种类" << "名称" << "退   出" << kWorkHint << "工作" << 2;
}

void TstNameListScreen::captionsAndHints()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, minimize);
    QFETCH(QString, heading);
    QFETCH(QString, headingHint);
    QFETCH(QString, group);
    QFETCH(QString, inputLabel);
    QFETCH(QString, exit);
    QFETCH(QString, hint);
    QFETCH(QString, title);
    QFETCH(int, rows);
    Fixture f(name);
    f.show();
    saveShot(f.screen, f.list.objectName + QStringLiteral(".png"));
    QCOMPARE(f.screen.windowTitle(), caption);
    QVERIFY(f.screen.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(bool(f.screen.windowFlags() & Qt::WindowMinimizeButtonHint), minimize);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(f.screen.minimumSize(), f.screen.maximumSize());

    auto* headingLabel = f.screen.findChild<QLabel*>(QStringLiteral("heading"));
    QCOMPARE(headingLabel != nullptr, !heading.isEmpty());
    if (headingLabel) {
        QCOMPARE(headingLabel->text(), heading);
        QCOMPARE(headingLabel->toolTip(), headingHint);
        QVERIFY(headingLabel->font().bold());
        QCOMPARE(headingLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
    auto* box = f.screen.findChild<QGroupBox*>();
    QCOMPARE(box ? box->title() : QString(), group);
    // Takes the last QLabel that is not the heading as the input prompt.
    QLabel* label = nullptr;
    for (QLabel* l : f.screen.findChildren<QLabel*>())
        if (l != headingLabel) label = l;
    QCOMPARE(label->text(), inputLabel);

    QCOMPARE(f.screen.grid()->toolTip(), hint);
    QCOMPARE(f.screen.findChild<QLineEdit*>()->toolTip(), hint);
    QCOMPARE(button(f.screen, QStringLiteral("新增"))->toolTip(), hint);
    QCOMPARE(button(f.screen, QStringLiteral("删除"))->toolTip(), hint);
    QPushButton* exitButton = button(f.screen, exit);
    QVERIFY(exitButton);
    // Unlike the other controls, the exit button carries no tooltip.
    QCOMPARE(exitButton->toolTip(), QString());

    const RowSetModel* model = f.screen.grid()->rowModel();
    QCOMPARE(model->columnCount(), 1);
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), title);
    QCOMPARE(model->rowCount(), rows);
    // The second row (index 1) must carry the background (192, 220, 192). Both data rows seed at
    // least two rows (6 and 2), so index 1 exists.
    QCOMPARE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(192, 220, 192));

    // Exit only hides the screen; the widget lives on until the Fixture is destroyed.
    exitButton->click();
    QVERIFY(!f.screen.isVisible());
}

void TstNameListScreen::adding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("showsListAgain");
    // existing is a stored value padded with spaces, so the screen must trim before its duplicate
    // check. showsListAgain says whether a refused duplicate reloads the grid.
    QTest::newRow("staff types") << "staff types" << " 外聘职工 " << false;
    QTest::newRow("work types") << "work types" << " 种植 " << true;
}

void TstNameListScreen::adding()
{
    QFETCH(QString, name);
    QFETCH(QString, existing);
    QFETCH(bool, showsListAgain);
    Fixture f(name);
    f.show();
    // seeds is the stored count at open, which is also the model's row count at that moment.
    const int seeds = f.stored();
    auto* edit = f.screen.findChild<QLineEdit*>();
    QPushButton* add = button(f.screen, QStringLiteral("新增"));
    const RowSetModel* model = f.screen.grid()->rowModel();
    // 新增 with an empty input must give exactly one message, emptyMessage.
    add->click();
    QCOMPARE(f.prompter.informed, QStringList{f.list.emptyMessage});

    // Another client adds a row meanwhile; only a list that shows itself again after a refused duplicate shows it.
    f.set.db().insert(f.list.table, {{f.list.column, QStringLiteral("浇水")}});
    // Example: the work list with seeds = 2 shows 3 rows after the refusal because it reloads and
    // picks up 浇水. The staff list stays at its seed count.
    edit->insert(existing);
    add->click();
    QCOMPARE(f.prompter.informed.last(), f.list.existsMessage);
    QCOMPARE(model->rowCount(), showsListAgain ? seeds + 1 : seeds);
    // The refused text stays in the input, padding included, so the user can correct it.
    QCOMPARE(edit->text(), existing);

    edit->clear();
    edit->insert(QStringLiteral("施钾肥"));
    // Row 1 is chosen before adding so the test can check afterwards that the choice survives the
    // refresh.
    f.screen.grid()->setCurrentIndex(model->index(1, 0));
    add->click();
    // Still two messages, so a successful add reports nothing.
    QCOMPARE(f.prompter.informed.size(), 2);
    // seeds + 2 counts the seed rows plus 浇水 and 施钾肥 for both lists, because a successful add
    // always reloads. The new row is expected last: for work types, 4 rows with 施钾肥 at index 3.
    QCOMPARE(model->rowCount(), seeds + 2);
    QCOMPARE(model->value(seeds + 1, f.list.column).toString(), QStringLiteral("施钾肥"));
    // The refreshed list keeps the row the user chose.
    QCOMPARE(f.screen.grid()->currentRowIndex(), 1);
    // A successful add clears the input.
    QVERIFY(edit->text().isEmpty());
}

void TstNameListScreen::deleteAfterArrowKeysTakesTheHighlightedRow()
{
    QFETCH(QString, name);
    Fixture f(name);
    f.show();
    ListGrid* grid = f.screen.grid();
    // The expected value is read before any navigation, straight from model row 1.
    const QString second = grid->rowModel()->value(1, f.list.column).toString();
    grid->setFocus();
    // The grid opens with no current row, so two Down presses land on row 1, not row 2.
    QTest::keyClick(grid, Qt::Key_Down);  // from no row to the first
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentValue(f.list.column).toString(), second);
    const int before = f.stored();
    button(f.screen, QStringLiteral("删除"))->click();
    // Deleting a chosen row asks nothing and reports nothing through the prompter.
    QVERIFY(f.prompter.informed.isEmpty());
    QCOMPARE(f.stored(), before - 1);
    // Checks by value that the highlighted row's own text left the table, not just that some row
    // went.
    QCOMPARE(f.set.db()
                 .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(f.list.table, f.list.column),
                         {second})
                 .toInt(),
             0);
    // The deleted row's neighbour is not chosen in its place: a second 删除 deletes nothing.
    QVERIFY(!grid->hasChosenRow());
    // With no row chosen, 删除 is refused with noRowMessage and the stored count stays the same.
    button(f.screen, QStringLiteral("删除"))->click();
    QCOMPARE(f.prompter.informed, QStringList{f.list.noRowMessage});
    QCOMPARE(f.stored(), before - 1);
}

void TstNameListScreen::deleteOnEmptyListRefused()
{
    QFETCH(QString, name);
    Fixture f(name);
    // The table is emptied before show(), so the grid loads zero rows.
    f.set.db().exec(QStringLiteral("DELETE FROM %1").arg(f.list.table));
    f.show();
    QCOMPARE(f.screen.grid()->rowModel()->rowCount(), 0);
    button(f.screen, QStringLiteral("删除"))->click();
    // Delete on an empty grid gives the same refusal as delete with nothing chosen.
    QCOMPARE(f.prompter.informed, QStringList{f.list.noRowMessage});
}

void TstNameListScreen::twoListsSideBySide()
{
    // The unit types list yields a screen with two group boxes and one grid in each, reached as
    // grid(0) and grid(1).
    Fixture f(QStringLiteral("unit types"));
    f.show();
    saveShot(f.screen, f.list.objectName + QStringLiteral(".png"));
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("客户单位类型、客户类型管理"));
    // Unlike the single lists, this screen is not kept on top.
    QVERIFY(!(f.screen.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(f.screen.minimumSize(), f.screen.maximumSize());
    const QList<QGroupBox*> groups = f.screen.findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0]->title(), QStringLiteral("编辑客户单位类型"));
    QCOMPARE(groups[1]->title(), QStringLiteral("编辑客户类型"));
    // Group 0 lies wholly to the left of group 1.
    QVERIFY(groups[0]->geometry().right() < groups[1]->geometry().left());
    QCOMPARE(groups[0]->findChild<QLabel*>()->text(), QStringLiteral("请输入单位类型"));
    QCOMPARE(groups[1]->findChild<QLabel*>()->text(), QStringLiteral("请输入客户类型"));
    QCOMPARE(f.screen.grid(0)->rowModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("单位类型"));
    QCOMPARE(f.screen.grid(1)->rowModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("客户类型"));
    QCOMPARE(f.screen.grid(0)->rowModel()->rowCount(), 0);
    QCOMPARE(f.screen.grid(1)->rowModel()->rowCount(), 0);
    QPushButton* exitButton = button(f.screen, QStringLiteral("退     出"));
    QVERIFY(exitButton);
    // There is one exit button, owned by the screen itself rather than by either group. The groups
    // use 添加 instead of 新增.
    QCOMPARE(exitButton->parentWidget(), &f.screen);
    QVERIFY(!button(f.screen, QStringLiteral("新增")));

    // Each group works on its own table.
    auto* typeEdit = groups[1]->findChild<QLineEdit*>();
    // Searching inside the group keeps the two groups' 添加 buttons apart.
    QPushButton* addType = button(*groups[1], QStringLiteral("添加"));
    addType->click();
    // An empty input gives the group's own prompt.
    QCOMPARE(f.prompter.informed, QStringList{QStringLiteral("请输入客户类型！")});
    typeEdit->insert(QStringLiteral(" 批发客户 "));
    // A padded entry is accepted and clears the input.
    addType->click();
    QVERIFY(typeEdit->text().isEmpty());
    typeEdit->insert(QStringLiteral("批发客户  "));
    // Trailing spaces do not make a new value: " 批发客户 " and "批发客户  " both trim to the stored 批发客户,
    // so the second is refused.
    addType->click();
    QCOMPARE(f.prompter.informed.last(), QStringLiteral("要增加的类型已经存在，请重新输入！"));
    QCOMPARE(f.screen.grid(1)->rowModel()->value(0, QStringLiteral("客户类型")).toString(), QStringLiteral("批发客户"));
    groups[0]->findChild<QLineEdit*>()->insert(QStringLiteral("国有企业"));
    button(*groups[0], QStringLiteral("添加"))->click();
    QCOMPARE(f.screen.grid(0)->rowModel()->rowCount(), 1);
    // One row in each of dwlx and khlx shows that each 添加 wrote only to its own group's table.
    QCOMPARE(f.set.db().scalar(QStringLiteral("SELECT count(*) FROM dwlx")).toInt(), 1);
    QCOMPARE(f.set.db().scalar(QStringLiteral("SELECT count(*) FROM khlx")).toInt(), 1);

    f.screen.grid(1)->setCurrentIndex(f.screen.grid(1)->rowModel()->index(0, 0));
    button(*groups[1], QStringLiteral("删除"))->click();
    QCOMPARE(f.set.db().scalar(QStringLiteral("SELECT count(*) FROM khlx")).toInt(), 0);
    // Deleting in group 1 leaves group 0's table untouched.
    QCOMPARE(f.set.db().scalar(QStringLiteral("SELECT count(*) FROM dwlx")).toInt(), 1);
    button(*groups[1], QStringLiteral("删除"))->click();
    // After the delete, group 1 has no chosen row, so a second 删除 is refused.
    QCOMPARE(f.prompter.informed.last(), QStringLiteral("请选择一条记录了！"));

    exitButton->click();
    QVERIFY(!f.screen.isVisible());
}

ARV_TEST_MAIN(TstNameListScreen)
#include "tst_name_list_screen.moc"
