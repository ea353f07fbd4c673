/*
 * Drives AllocationScreen through a ScreenFixture on a seeded database. It checks the window
 * title, the stays-on-top flag, the headings of the three grids and the labels. It then selects
 * land and employee rows by mouse clicks and presses assignButton to create tdfp rows, and presses
 * deleteButton to remove one. fill seeds six td plots and four zgxx people, one of them without a
 * name. Messages the screen shows through the fixture's prompter are collected in informed, which
 * lets the test check a refused assignment.
 */
#include <QLabel>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "production/allocation_screen.h"
#include "production/allocation_service.h"
#include "screen_fixture.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

QStringList titles(ListGrid* grid)
{
    QStringList out;
    const RowSetModel* m = grid->rowModel();
    // Returns the headings from the model's horizontal header, display role, in column order.
    for (int c = 0; c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

void clickRow(ListGrid* grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    // Clicks the centre of the row's first cell in the viewport, so selection goes through the
    // view's own mouse handling.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

void fill(Db& db)
{
    // Six plots in three units. 二分场 A-01 repeats the number of 一分场 A-01, and one plot has area
    // "0". Area is given as text.
    const char* plots[][4] = {{"一分场", "A-01", "12.5", "沙壤土，东侧靠路"}, {"一分场", "A-02", "8", "黏土"},
                              {"一分场", "B-01", "20", "坡地"},           {"二分场", "A-01", "6.5", "水浇地"},
                              {"二分场", "S-银杏-01", "0", "古银杏单株"},   {"苗圃", "M-03", "3.2", "大棚"}};
    for (const auto& p : plots)
        db.insert(QStringLiteral("td"), {{QStringLiteral("所属单位"), QString::fromUtf8(p[0])},
                                         {QStringLiteral("土地编号"), QString::fromUtf8(p[1])},
                                         {QStringLiteral("面积"), QString::fromUtf8(p[2])},
                                         {QStringLiteral("土壤性质"), QString::fromUtf8(p[3])}});
    // The fourth person has an empty 姓名, which the employee grid must leave out.
    const char* people[][3] = {{"王建国", "生产部门", "一分场"}, {"李秀英", "生产部门", "二分场"},
                               {"张伟", "运营部", "Tilwen科技"},  {"", "生产部门", "一分场"}};
    for (const auto& p : people)
        db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QString::fromUtf8(p[0])},
                                           {QStringLiteral("所属部门"), QString::fromUtf8(p[1])},
                                           {QStringLiteral("所属单位"), QString::fromUtf8(p[2])}});
}

// Counts rows in tdfp, the allocation table.
int allocated(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM tdfp")).toInt(); }

}  // namespace

class TstAllocationScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsListsAndAssign();
};

void TstAllocationScreen::captionsListsAndAssign()
{
    ScreenFixture<AllocationScreen> f;
    fill(f.db());
    AllocationScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), QStringLiteral("指定责任人"));
    QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(titles(screen.landGrid()), (QStringList{"所属单位", "土地/单株编号", "面积（亩）", "其它说明"}));
    QCOMPARE(titles(screen.employeeGrid()), (QStringList{"职工编号", "姓名", "所属部门", "所属单位"}));
    QCOMPARE(titles(screen.allocationGrid()), (QStringList{"土地所属单位", "土地/单株编号", "土地面积（亩）", "职工编号", "姓名"}));
    QStringList labels;
    for (QLabel* l : screen.findChildren<QLabel*>()) labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("选择土地/单株编号：")));
    QVERIFY(labels.contains(QStringLiteral("选择职工：")));
    QVERIFY(labels.contains(QStringLiteral("已指定责任人的土地或单株")));
    // All six plots are listed.
    QCOMPARE(screen.landGrid()->rowModel()->rowCount(), 6);
    // The seeded administrator and three named employees; the nameless one is not listed.
    const int employees = screen.employeeGrid()->rowModel()->rowCount();
    for (int r = 0; r < employees; ++r)
        QVERIFY(!screen.employeeGrid()->rowModel()->value(r, QStringLiteral("姓名")).toString().trimmed().isEmpty());

    // 一分场 A-01 to the first employee listed after the administrator, 二分场 A-01 to the next.
    clickRow(screen.landGrid(), 0);
    clickRow(screen.employeeGrid(), employees - 3);
    QVERIFY(f.click("assignButton"));
    clickRow(screen.landGrid(), 3);
    clickRow(screen.employeeGrid(), employees - 2);
    QVERIFY(f.click("assignButton"));
    // The third assignment pairs land row 5 with the last listed employee.
    clickRow(screen.landGrid(), 5);
    clickRow(screen.employeeGrid(), employees - 1);
    QVERIFY(f.click("assignButton"));
    // No message was shown, so all three assignments were accepted.
    QVERIFY(f.prompter().informed.isEmpty());
    QCOMPARE(screen.allocationGrid()->rowModel()->rowCount(), 3);
    // Row 1 holds the employee from the second assignment, so the allocation grid lists rows in
    // the order they were made.
    QCOMPARE(screen.allocationGrid()->rowModel()->value(1, QStringLiteral("姓名")).toString(), QStringLiteral("李秀英"));
    // Again for 一分场 A-01 with another employee: refused with the message.
    clickRow(screen.landGrid(), 0);
    clickRow(screen.employeeGrid(), employees - 1);
    QVERIFY(f.click("assignButton"));
    // The already allocated plot is refused through the prompter with allocatedMessage, and tdfp
    // keeps three rows.
    QCOMPARE(f.prompter().informed, QStringList{AllocationService::allocatedMessage()});
    QCOMPARE(allocated(f.db()), 3);
    // Writes a screenshot of the screen in its current state.
    saveShot(screen, QStringLiteral("allocation_screen.png"));

    // 删除 takes the selected allocation at once.
    clickRow(screen.allocationGrid(), 1);
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(allocated(f.db()), 2);
    QCOMPARE(screen.allocationGrid()->rowModel()->rowCount(), 2);
    // The removed allocation is gone from the table as well as from the grid.
    QVERIFY(f.db().scalar(QStringLiteral("SELECT count(*) FROM tdfp WHERE 姓名 = '李秀英'")).toInt() == 0);
}

ARV_TEST_MAIN(TstAllocationScreen)
#include "tst_allocation_screen.moc"
