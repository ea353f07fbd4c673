/*
 * Drives the department screen over four seeded bm rows (办公室 first, 财务部 second, 运营部 third) and
 * checks its window flags, captions, grid columns and alignment, six permission boxes, and how 新增,
 * 保存 and 删除 act on the grid's current row. Fixture builds the session and recording prompter that
 * the screen's ScreenContext points at. Buttons are found by caption, and the boxes are read in
 * findChildren order, which the tests match against the flag columns that flagTexts reads back as
 * stored 是/否 text. Several tests check that after a refresh the current row, the shown key and the
 * boxes stay together, so a second save or delete cannot land on a row the user did not pick.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "personnel/department_screen.h"
#include "personnel/department_service.h"
#include "recording_prompter.h"
#include "screen_fixture.h"
#include "test_db.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// The unit of the seeded departments; flagTexts filters by it.
const QString kUnit = QStringLiteral("Tilwen科技");

// Returns the first button with that caption, or nullptr.
QPushButton* button(QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

QList<QCheckBox*> flagBoxes(QWidget& w) { return w.findChildren<QCheckBox*>(); }

// One entry per box in findChildren order, which the tests compare with the flagColumns order.
QList<bool> checked(QWidget& w)
{
    QList<bool> out;
    for (QCheckBox* b : flagBoxes(w)) out << b->isChecked();
    return out;
}

// Reads one department's flags in flagColumns order. It takes the first result row, so exactly one
// match is expected.
QStringList flagTexts(Db& db, const QString& department)
{
    const RowSet rs = db.select(QStringLiteral("SELECT %1 FROM bm WHERE 单位名称 = ? AND 部门名称 = ?")
                                    .arg(DepartmentService::flagColumns().join(QLatin1Char(','))),
                                {kUnit, department});
    QStringList out;
    for (const QVariant& v : rs.rows.at(0)) out << v.toString();
    return out;
}

void clickRow(ListGrid* grid, int row)
{
    // Clicks the department-name cell.
    const QRect r = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Members are initialised in declaration order: session reads from set, and context takes the
// addresses of session and prompter, so this order must be kept.
struct Fixture {
    TestAccountSet set;
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter};
};

}  // namespace

class TstDepartmentScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsAndSaveDisabledUntilRowPicked();
    void saveAfterArrowKeysWritesTheRowShown();
    void emptyFlagShownClearedAndSavedAsNo();
    void addClearsInputsRefusalKeepsThem();
    void deleteActsOnTheCurrentRow();
};

void TstDepartmentScreen::captionsAndSaveDisabledUntilRowPicked()
{
    Fixture f;
    DepartmentScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    saveShot(screen, QStringLiteral("department_screen.png"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("单位(子公司)、部门及权限设置"));
    QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    // No maximise button and equal minimum and maximum sizes keep the window at one fixed size.
    QVERIFY(!(screen.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(screen.minimumSize(), screen.maximumSize());

    QStringList groups;
    for (QGroupBox* g : screen.findChildren<QGroupBox*>()) groups << g->title();
    QCOMPARE(groups, (QStringList{QStringLiteral("部门"), QStringLiteral("权限设置")}));
    QStringList titles;
    const RowSetModel* model = screen.grid()->rowModel();
    for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, (QStringList{QStringLiteral("单位名称"), QStringLiteral("部门名称"), QStringLiteral("人员管理权限"),
                                  QStringLiteral("资金管理权限"), QStringLiteral("基础生产数据权限"),
                                  QStringLiteral("生产管理权限"), QStringLiteral("进销存管理权限"),
                                  QStringLiteral("客户关系管理权限"), QStringLiteral("单位地址")}));
    QCOMPARE(model->rowCount(), 4);
    // Cells centred, but the address.
    for (int c = 0; c < model->columnCount(); ++c)
        QCOMPARE(model->data(model->index(0, c), Qt::TextAlignmentRole).toInt(),
                 c == 8 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
    QStringList boxes;
    for (QCheckBox* b : flagBoxes(screen)) boxes << b->text();
    QCOMPARE(boxes, (QStringList{QStringLiteral("人员管理"), QStringLiteral("资金管理"), QStringLiteral("基础生产数据"),
                                 QStringLiteral("生产管理"), QStringLiteral("进销存管理"), QStringLiteral("客户关系管理")}));
    QStringList labels;
    for (QLabel* l : screen.findChildren<QLabel*>()) labels << l->text();
    QCOMPARE(labels, (QStringList{QStringLiteral("请输入单位名称："), QStringLiteral("请输入部门名称："),
                                  QStringLiteral("请输入单位地址：")}));
    QCOMPARE(button(screen, QStringLiteral("新增"))->toolTip(), QStringLiteral("插入"));
    QCOMPARE(button(screen, QStringLiteral("删除"))->toolTip(), QStringLiteral("删除"));
    QCOMPARE(button(screen, QStringLiteral("保存"))->toolTip(), QStringLiteral("Post"));
    QVERIFY(button(screen, QStringLiteral("退出")));

    QPushButton* save = button(screen, QStringLiteral("保存"));
    // Save stays disabled until a row is picked.
    QVERIFY(!save->isEnabled());
    // Clicking the row that is already current opens 保存 too.
    clickRow(screen.grid(), 0);
    QVERIFY(save->isEnabled());

    // 退出 only hides the window; the screen object still exists.
    button(screen, QStringLiteral("退出"))->click();
    QVERIFY(!screen.isVisible());
}

void TstDepartmentScreen::saveAfterArrowKeysWritesTheRowShown()
{
    Fixture f;
    Db& db = f.set.db();
    // Snapshot of 办公室, to prove that saving 运营部 leaves other rows alone.
    const QStringList officeBefore = flagTexts(db, QStringLiteral("办公室"));
    DepartmentScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ListGrid* grid = screen.grid();
    clickRow(grid, 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    // Two Down keys from row 0 reach row 2, 运营部; the shown key follows keyboard moves, not just
    // clicks.
    QCOMPARE(grid->currentRowIndex(), 2);
    QCOMPARE(grid->currentValue(QStringLiteral("部门名称")).toString(), QStringLiteral("运营部"));
    QCOMPARE(screen.shownKey(), grid->currentKey());
    // 运营部: 否 否 是 是 否 是
    QCOMPARE(checked(screen), (QList<bool>{false, false, true, true, false, true}));

    // Box 1 (资金管理) on and box 5 (客户关系管理) off turn 否否是是否是 into 否是是是否否.
    flagBoxes(screen)[1]->setChecked(true);
    flagBoxes(screen)[5]->setChecked(false);
    button(screen, QStringLiteral("保存"))->click();
    QVERIFY(f.prompter.informed.isEmpty());
    QCOMPARE(flagTexts(db, QStringLiteral("运营部")),
             (QStringList{QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("是"),
                          QStringLiteral("否"), QStringLiteral("否")}));
    QCOMPARE(flagTexts(db, QStringLiteral("办公室")), officeBefore);

    // The refreshed list keeps 运营部 chosen and its boxes show what is stored,
    // so a second 保存 cannot copy its flags onto another row.
    QCOMPARE(grid->currentRowIndex(), 2);
    QCOMPARE(screen.shownKey(), grid->currentKey());
    QCOMPARE(checked(screen), (QList<bool>{false, true, true, true, false, false}));
    // A second save writes 运营部 again, not 办公室.
    button(screen, QStringLiteral("保存"))->click();
    QCOMPARE(flagTexts(db, QStringLiteral("办公室")), officeBefore);
    QCOMPARE(flagTexts(db, QStringLiteral("运营部"))[1], QStringLiteral("是"));

    // Up from the last row works the same way.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->currentValue(QStringLiteral("部门名称")).toString(), QStringLiteral("运营部"));
    QCOMPARE(checked(screen), (QList<bool>{false, true, true, true, false, false}));
}

void TstDepartmentScreen::emptyFlagShownClearedAndSavedAsNo()
{
    Fixture f;
    Db& db = f.set.db();
    // An empty string and NULL are both shown unchecked and saved as 否.
    db.exec(QStringLiteral("UPDATE bm SET 资金管理权限 = '', 进销存管理权限 = NULL WHERE 部门名称 = '财务部'"));
    DepartmentScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Row 1 is 财务部.
    clickRow(screen.grid(), 1);
    QCOMPARE(checked(screen), QList<bool>(6, false));
    button(screen, QStringLiteral("保存"))->click();
    QCOMPARE(flagTexts(db, QStringLiteral("财务部")), QStringList(6, QStringLiteral("否")));
}

void TstDepartmentScreen::addClearsInputsRefusalKeepsThem()
{
    Fixture f;
    DepartmentScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* unit = screen.findChild<QLineEdit*>(QStringLiteral("unitEdit"));
    auto* department = screen.findChild<QLineEdit*>(QStringLiteral("departmentEdit"));
    auto* address = screen.findChild<QLineEdit*>(QStringLiteral("addressEdit"));
    unit->insert(QStringLiteral("西宁分公司"));
    department->insert(QStringLiteral("办公室"));
    // Without an address the add is refused as incomplete, and the typed unit stays.
    button(screen, QStringLiteral("新增"))->click();
    QCOMPARE(f.prompter.informed, QStringList{DepartmentService::incompleteMessage()});
    QCOMPARE(unit->text(), QStringLiteral("西宁分公司"));

    address->insert(QStringLiteral("西宁市"));
    button(screen, QStringLiteral("新增"))->click();
    // Still one message, so a successful add is silent; the list grows to five.
    QCOMPARE(f.prompter.informed.size(), 1);
    QCOMPARE(screen.grid()->rowModel()->rowCount(), 5);
    QVERIFY(!screen.grid()->hasChosenRow());  // the refresh chooses no row
    QVERIFY(unit->text().isEmpty() && department->text().isEmpty() && address->text().isEmpty());

    unit->insert(QStringLiteral("西宁分公司"));
    department->insert(QStringLiteral("办公室"));
    address->insert(QStringLiteral("西宁市"));
    // Repeating the same unit, department and address is refused as existing; the inputs stay and
    // the list is unchanged.
    button(screen, QStringLiteral("新增"))->click();
    QCOMPARE(f.prompter.informed.last(), DepartmentService::existsMessage());
    QCOMPARE(department->text(), QStringLiteral("办公室"));
    QCOMPARE(screen.grid()->rowModel()->rowCount(), 5);
}

void TstDepartmentScreen::deleteActsOnTheCurrentRow()
{
    Fixture f;
    DepartmentScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ListGrid* grid = screen.grid();
    // Nothing chosen: nothing is deleted.
    button(screen, QStringLiteral("删除"))->click();
    QCOMPARE(f.prompter.informed, QStringList{DepartmentService::noRowMessage()});
    f.prompter.clear();
    // 办公室 still has the administrator.
    clickRow(grid, 0);
    button(screen, QStringLiteral("删除"))->click();
    QCOMPARE(f.prompter.informed, QStringList{DepartmentService::inUseMessage()});
    QCOMPARE(grid->rowModel()->rowCount(), 4);

    grid->setFocus();
    // Two Down keys from row 0 choose 运营部, which is deleted without a message.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    button(screen, QStringLiteral("删除"))->click();
    QCOMPARE(f.prompter.informed.size(), 1);
    QCOMPARE(grid->rowModel()->rowCount(), 3);
    QCOMPARE(f.set.db().scalar(QStringLiteral("SELECT count(*) FROM bm WHERE 部门名称 = '运营部'")).toInt(), 0);
    // No other department is chosen in its place: a second 删除 deletes nothing.
    QVERIFY(!grid->hasChosenRow());
    button(screen, QStringLiteral("删除"))->click();
    QCOMPARE(f.prompter.informed.last(), DepartmentService::noRowMessage());
    QCOMPARE(grid->rowModel()->rowCount(), 3);
}

ARV_TEST_MAIN(TstDepartmentScreen)
#include "tst_department_screen.moc"
