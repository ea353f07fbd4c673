/*
 * Drives the staff-type screen through its widgets against a fresh test account set, with a
 * RecordingPrompter collecting messages in place of dialogs. Each test builds a Fixture, shows the
 * screen and waits for it to be exposed before touching the grid. The checks cover window captions
 * and flags, the six seeded rows, adding through the edit and button, and deleting, which is
 * checked both in the grid model and in the rylx table.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "data/db.h"
#include "personnel/staff_type_screen.h"
#include "personnel/staff_type_service.h"
#include "recording_prompter.h"
#include "test_db.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Finds a push button by its exact visible caption and returns nullptr when none matches, so
// callers that click the result straight away depend on the caption being right.
QPushButton* button(QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Does nothing unless ARV_SCREENSHOT_DIR is set, so ordinary runs neither wait nor write files.
void saveShot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w.grab();  // paints once, so the grids widen to their texts
    QTest::qWait(50);
    w.grab().save(dir + QLatin1Char('/') + name);
}

// Member order matters: session is initialised from set, and context takes the addresses of
// session and prompter, so both must be declared before context.
struct Fixture {
    TestAccountSet set;
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter, {}};
};

}  // namespace

class TstStaffTypeScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsAndAdding();
    void deleteAfterArrowKeysTakesTheHighlightedRow();
    void deleteOnEmptyListRefused();
};

void TstStaffTypeScreen::captionsAndAdding()
{
    Fixture f;
    StaffTypeScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    saveShot(screen, QStringLiteral("staff_type_screen.png"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("职工类型设置"));
    QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(screen.windowFlags() & Qt::WindowMinimizeButtonHint));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(screen.minimumSize(), screen.maximumSize());
    QCOMPARE(screen.findChild<QLabel*>()->text(), QStringLiteral("请输入职工类型："));
    QVERIFY(button(screen, QStringLiteral("退出")));
    const RowSetModel* model = screen.grid()->rowModel();
    QCOMPARE(model->columnCount(), 1);
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("人员类型"));
    QCOMPARE(model->rowCount(), 6);
    // Row 1 carries the alternating background colour (192, 220, 192), which even rows do not.
    QCOMPARE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(192, 220, 192));

    auto* edit = screen.findChild<QLineEdit*>();
    QPushButton* add = button(screen, QStringLiteral("新增"));
    // The first click with the edit still empty produces exactly one message, the empty-input one.
    add->click();
    QCOMPARE(f.prompter.informed, QStringList{StaffTypeService::emptyMessage()});
    edit->insert(QStringLiteral("外聘职工"));
    add->click();
    // An existing type is refused, and the typed text stays in the edit so it can be corrected.
    QCOMPARE(f.prompter.informed.last(), StaffTypeService::existsMessage());
    QCOMPARE(edit->text(), QStringLiteral("外聘职工"));
    edit->clear();
    edit->insert(QStringLiteral("实习生"));
    // The current row is moved to 3 before adding, so the later check shows that a successful add
    // resets the selection to row 0 rather than keeping it.
    screen.grid()->setCurrentIndex(model->index(3, 0));
    add->click();
    // Still two messages, so the successful add informs nothing; the new type is appended as the
    // seventh row, index 6.
    QCOMPARE(f.prompter.informed.size(), 2);
    QCOMPARE(model->rowCount(), 7);
    QCOMPARE(model->value(6, QStringLiteral("人员类型")).toString(), QStringLiteral("实习生"));
    QCOMPARE(screen.grid()->currentRowIndex(), 0);
    QVERIFY(edit->text().isEmpty());
}

void TstStaffTypeScreen::deleteAfterArrowKeysTakesTheHighlightedRow()
{
    Fixture f;
    StaffTypeScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ListGrid* grid = screen.grid();
    grid->setFocus();
    // Two Down presses from row 0 land on row 2, the third seeded type.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentValue(QStringLiteral("人员类型")).toString(), QStringLiteral("病休职工"));
    button(screen, QStringLiteral("删除"))->click();
    // The deletion informs nothing and removes the row from both the grid and rylx; the highlight
    // then falls on the row that followed it, which is now row 2.
    QVERIFY(f.prompter.informed.isEmpty());
    QCOMPARE(grid->rowModel()->rowCount(), 5);
    QCOMPARE(f.set.db().scalar(QStringLiteral("SELECT count(*) FROM rylx WHERE 人员类型 = '病休职工'")).toInt(), 0);
    QCOMPARE(grid->currentValue(QStringLiteral("人员类型")).toString(), QStringLiteral("在职正式职工"));
}

void TstStaffTypeScreen::deleteOnEmptyListRefused()
{
    Fixture f;
    // Emptying rylx before the screen is built makes it load zero rows, so the delete button has
    // no current row to act on.
    f.set.db().exec(QStringLiteral("DELETE FROM rylx"));
    StaffTypeScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.grid()->rowModel()->rowCount(), 0);
    button(screen, QStringLiteral("删除"))->click();
    QCOMPARE(f.prompter.informed, QStringList{StaffTypeService::noRowMessage()});
}

QTEST_MAIN(TstStaffTypeScreen)
#include "tst_staff_type_screen.moc"
