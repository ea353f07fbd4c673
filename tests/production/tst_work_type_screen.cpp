/*
 * Drives the work type screen as a user would, by clicking buttons and pressing keys, then checks
 * captions, tooltips, grid rows and the messages sent to a recording prompter. Each test builds a
 * Fixture whose account set starts with two work types. It opens a WorkTypeScreen on that context
 * and waits until the window is exposed before acting. Rows changed directly in the database
 * behind the screen show whether the screen reloads its list.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "data/db.h"
#include "production/work_type_screen.h"
#include "production/work_type_service.h"
#include "recording_prompter.h"
#include "test_db.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Returns the first push button whose text matches exactly, spaces included, or null if none does.
QPushButton* button(QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Saves a picture only when ARV_SCREENSHOT_DIR is set; otherwise nothing is grabbed.
void saveShot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w.grab();  // paints once, so the grids widen to their texts
    QTest::qWait(50);
    w.grab().save(dir + QLatin1Char('/') + name);
}

// Members are built in declaration order, so the session comes from a set that already exists, and
// the context points at a session and prompter that are already built. A copy of a Fixture would
// keep pointing at the original's members.
struct Fixture {
    TestAccountSet set;
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter, {}};
};

// One tooltip is shared by the grid, the edit and the add and delete buttons; the heading's
// tooltip differs from it in one word.
const QString kHint = QStringLiteral("与使用生产资料有关的工作请尽量细分，如“施钾肥”，而不是“施肥”！");

}  // namespace

class TstWorkTypeScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsAndHints();
    void addingAndRefusedDuplicateShowsTheListAgain();
    void deleteAfterArrowKeysTakesTheHighlightedRow();
    void deleteOnEmptyListRefused();
};

void TstWorkTypeScreen::captionsAndHints()
{
    Fixture f;
    WorkTypeScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    saveShot(screen, QStringLiteral("work_type_screen.png"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("工作种类"));
    QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(screen.minimumSize(), screen.maximumSize());

    auto* heading = screen.findChild<QLabel*>(QStringLiteral("workTypeHeading"));
    QCOMPARE(heading->text(), QStringLiteral("与使用生产资料有关的工作请尽量细分!!!"));
    QCOMPARE(heading->toolTip(), QStringLiteral("与使用生产资料有关的工种请尽量细分，如“施钾肥”，而不是“施肥”！"));
    QVERIFY(heading->font().bold());
    QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(Qt::red));

    QCOMPARE(screen.findChild<QGroupBox*>()->title(), QStringLiteral("工作种类"));
    QCOMPARE(screen.grid()->toolTip(), kHint);
    QCOMPARE(screen.findChild<QLineEdit*>()->toolTip(), kHint);
    QCOMPARE(button(screen, QStringLiteral("新增"))->toolTip(), kHint);
    QCOMPARE(button(screen, QStringLiteral("删除"))->toolTip(), kHint);
    QCOMPARE(button(screen, QStringLiteral("退   出"))->toolTip(), QString());
    const RowSetModel* model = screen.grid()->rowModel();
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("工作"));
    // The two rows are the seeded work types.
    QCOMPARE(model->rowCount(), 2);
}

void TstWorkTypeScreen::addingAndRefusedDuplicateShowsTheListAgain()
{
    Fixture f;
    WorkTypeScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* edit = screen.findChild<QLineEdit*>();
    QPushButton* add = button(screen, QStringLiteral("新增"));
    add->click();
    // An empty entry is refused before anything is written.
    QCOMPARE(f.prompter.informed, QStringList{WorkTypeService::emptyMessage()});

    // Another client adds a row meanwhile; the refused duplicate shows it.
    f.set.db().insert(QStringLiteral("lggz"), {{QStringLiteral("工作"), QStringLiteral("浇水")}});
    edit->insert(QStringLiteral(" 种植 "));
    add->click();
    QCOMPARE(f.prompter.informed.last(), WorkTypeService::existsMessage());
    // The refusal reloads the list, so the row inserted directly now shows: the two seeds plus
    // that row.
    QCOMPARE(screen.grid()->rowModel()->rowCount(), 3);
    // A refused entry stays in the edit as typed, blanks included.
    QCOMPARE(edit->text(), QStringLiteral(" 种植 "));

    edit->clear();
    edit->insert(QStringLiteral("施钾肥"));
    screen.grid()->setCurrentIndex(screen.grid()->rowModel()->index(2, 0));
    add->click();
    // A successful add informs nothing, appends the row, moves the highlight from row 2 back to
    // row 0 and clears the edit.
    QCOMPARE(f.prompter.informed.size(), 2);
    QCOMPARE(screen.grid()->rowModel()->rowCount(), 4);
    QCOMPARE(screen.grid()->currentRowIndex(), 0);
    QVERIFY(edit->text().isEmpty());
}

void TstWorkTypeScreen::deleteAfterArrowKeysTakesTheHighlightedRow()
{
    Fixture f;
    WorkTypeScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ListGrid* grid = screen.grid();
    grid->setFocus();
    // The highlight starts on row 0, and one Down key moves it to the second seeded row.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentValue(QStringLiteral("工作")).toString(), QStringLiteral("采收/出圃"));
    button(screen, QStringLiteral("删除"))->click();
    // The highlighted row is deleted without any message.
    QVERIFY(f.prompter.informed.isEmpty());
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    QCOMPARE(f.set.db().scalar(QStringLiteral("SELECT 工作 FROM lggz")).toString(), QStringLiteral("种植"));
}

void TstWorkTypeScreen::deleteOnEmptyListRefused()
{
    Fixture f;
    f.set.db().exec(QStringLiteral("DELETE FROM lggz"));
    WorkTypeScreen screen(f.context);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    button(screen, QStringLiteral("删除"))->click();
    QCOMPARE(f.prompter.informed, QStringList{WorkTypeService::noRowMessage()});
}

QTEST_MAIN(TstWorkTypeScreen)
#include "tst_work_type_screen.moc"
