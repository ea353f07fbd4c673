/*
 * Drives the office screens through their widgets with a ScreenFixture. The fixture supplies a
 * session, a database and a prompter that records the messages a screen would show. Each case
 * fills edits found by object name, clicks buttons by name, and then checks the grid model, the
 * database and the recorded messages, so these object names are part of each screen's contract.
 * Data is often seeded through the services first, and show() comes before selection and clicks
 * because the screens list their rows when shown. Screenshots are saved to the temp directory.
 */
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include "test_main.h"

#include "data/db.h"
#include "data/password.h"
#include "data/version.h"
#include "office/about_screen.h"
#include "office/memo_screen.h"
#include "office/memo_service.h"
#include "office/notice_publish_screen.h"
#include "office/notice_service.h"
#include "office/notice_view_screen.h"
#include "office/password_screen.h"
#include "screen_fixture.h"
#include "widgets/list_grid.h"

using namespace arv;

class TstOfficeScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }

    void memoListingLeavesFieldsEmptyAndRowMoveFillsThem();
    void memoModifyChangesTheCurrentRow();
    void memoRefusalKeepsTheInputs();
    void memoDuplicateListsEverythingAndEmptiesFields();
    void overLongTitlesGetTheLengthMessage();
    void passwordFieldsMaskedAndCleared();
    void passwordChangedClosesAfterSuccess();
    void noticePublishedAndWithdrawnFromTheGrid();
    void noticeViewerKeepsTheLastSevenDays();
    void aboutBoxShowsProductAndVersion();

private:
    // Makes a row current through the view's current index, and the screen reacts by loading that
    // row into its edits.
    static void select(ListGrid* grid, int row) { grid->setCurrentIndex(grid->rowModel()->index(row, 0)); }
    // Saves a screenshot under the temp directory. QVERIFY fails the case if the file cannot be
    // written, but it returns only from this helper, so the caller carries on.
    static void grabTo(QWidget& w, const QString& name)
    {
        QVERIFY(w.grab().save(QDir::tempPath() + QStringLiteral("/arvimo-") + name + QStringLiteral(".png")));
    }
};

void TstOfficeScreens::memoListingLeavesFieldsEmptyAndRowMoveFillsThem()
{
    test::ScreenFixture<MemoScreen> f;
    MemoService(f.session()).record(QDate(2024, 5, 20), QStringLiteral("开会"), QStringLiteral("九点开会"));
    MemoService(f.session()).record(QDate(2024, 5, 19), QStringLiteral("施肥"), QStringLiteral("东区施肥"));
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("个人备忘录"));
    // The day picker starts on the fixture's current day.
    QCOMPARE(f.child<QDateEdit>("dayPicker")->date(), QDate(2024, 5, 20));
    ListGrid* grid = f.screen().grid();
    QCOMPARE(grid->rowModel()->rowCount(), 2);  // every day when shown
    // The header text is padded with blanks and must match exactly.
    QCOMPARE(grid->rowModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("标      题"));
    // Listing the rows loads nothing into the fields; only a row move does.
    QVERIFY(f.child<QLineEdit>("titleEdit")->text().isEmpty());
    select(grid, 1);
    QCOMPARE(f.child<QLineEdit>("titleEdit")->text(), QStringLiteral("施肥"));
    QCOMPARE(f.child<QPlainTextEdit>("contentEdit")->toPlainText(), QStringLiteral("东区施肥"));
    // Another day lists that day's entries and empties the fields.
    f.child<QDateEdit>("dayPicker")->setDate(QDate(2024, 5, 19));
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    QVERIFY(f.child<QLineEdit>("titleEdit")->text().isEmpty());
    grabTo(f.screen(), QStringLiteral("memo"));
}

void TstOfficeScreens::memoModifyChangesTheCurrentRow()
{
    test::ScreenFixture<MemoScreen> f;
    MemoService(f.session()).record(QDate(2024, 5, 20), QStringLiteral("一"), QStringLiteral("甲"));
    const qint64 second = MemoService(f.session()).record(QDate(2024, 5, 20), QStringLiteral("二"), QStringLiteral("乙"));
    f.screen().show();
    select(f.screen().grid(), 1);
    // loadedKey() is the row the edits came from, and modify writes back to that key.
    QCOMPARE(f.screen().loadedKey(), second);
    f.child<QLineEdit>("titleEdit")->setText(QStringLiteral("二改"));
    QVERIFY(f.click("modifyButton"));
    // An empty prompter means the modify succeeded.
    QVERIFY(f.prompter().informed.isEmpty());
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 标题 FROM bwl WHERE rid = ?"), {second}).toString().trimmed(),
             QStringLiteral("二改"));
    // The other memo keeps its title, so only the loaded row changed.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM bwl WHERE 标题 = ?"), {QStringLiteral("一")}).toInt(), 1);
    // After a successful modify the fields are emptied.
    QVERIFY(f.child<QLineEdit>("titleEdit")->text().isEmpty());
    // 删除 takes the current row: the first after the listing.
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM bwl")).toInt(), 1);
}

void TstOfficeScreens::memoRefusalKeepsTheInputs()
{
    test::ScreenFixture<MemoScreen> f;
    f.screen().show();
    f.child<QLineEdit>("titleEdit")->setText(QStringLiteral("开会"));
    // A title without content is refused as incomplete, and the typed title stays so the user can
    // finish the entry.
    QVERIFY(f.click("recordButton"));
    QCOMPARE(f.prompter().informed, QStringList{MemoService::incompleteMessage()});
    QCOMPARE(f.child<QLineEdit>("titleEdit")->text(), QStringLiteral("开会"));
    // 201 characters is one over the memo content limit of 200. The whole text stays in the edit
    // after the refusal.
    f.child<QPlainTextEdit>("contentEdit")->setPlainText(QString(201, QChar(u'长')));
    QVERIFY(f.click("recordButton"));
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("“内容”的内容太长，最多 200 个字符！"));
    QCOMPARE(f.child<QPlainTextEdit>("contentEdit")->toPlainText().size(), 201);
    // Neither attempt wrote a row.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM bwl")).toInt(), 0);
}

void TstOfficeScreens::memoDuplicateListsEverythingAndEmptiesFields()
{
    test::ScreenFixture<MemoScreen> f;
    MemoService(f.session()).record(QDate(2024, 5, 20), QStringLiteral("开会"), QStringLiteral("九点"));
    MemoService(f.session()).record(QDate(2024, 5, 18), QStringLiteral("施肥"), QStringLiteral("东区"));
    f.screen().show();
    f.child<QDateEdit>("dayPicker")->setDate(QDate(2024, 5, 18));
    QCOMPARE(f.screen().grid()->rowModel()->rowCount(), 1);
    f.child<QLineEdit>("titleEdit")->setText(QStringLiteral("施肥"));
    f.child<QPlainTextEdit>("contentEdit")->setPlainText(QStringLiteral("东区"));
    // The same title and content on the same day is reported as a duplicate. The grid then lists
    // every day (two rows) instead of the chosen one and the fields are cleared, while the table
    // still holds only the two original rows.
    QVERIFY(f.click("recordButton"));
    QCOMPARE(f.prompter().informed, QStringList{MemoService::duplicateMessage()});
    QCOMPARE(f.screen().grid()->rowModel()->rowCount(), 2);
    QVERIFY(f.child<QLineEdit>("titleEdit")->text().isEmpty());
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM bwl")).toInt(), 2);
}

// A title is not cut while typing: the whole text stays and is refused.
void TstOfficeScreens::overLongTitlesGetTheLengthMessage()
{
    const QString title(21, QChar(u'题'));
    const QString message = QStringLiteral("“标题”的内容太长，最多 20 个字符！");
    {
        test::ScreenFixture<MemoScreen> f;
        f.screen().show();
        auto* edit = f.child<QLineEdit>("titleEdit");
        edit->setFocus();
        // The title is typed key by key rather than set, so a length cap on the edit would cut it.
        // The check shows all 21 characters arrive.
        test::typeText(edit, title);
        QCOMPARE(edit->text(), title);
        f.child<QPlainTextEdit>("contentEdit")->setPlainText(QStringLiteral("九点开会"));
        QVERIFY(f.click("recordButton"));
        QCOMPARE(f.prompter().informed, QStringList{message});
        QCOMPARE(edit->text(), title);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM bwl")).toInt(), 0);
    }
    {
        // The notice screen behaves the same way, with its own edit and button names.
        test::ScreenFixture<NoticePublishScreen> f;
        f.screen().show();
        auto* edit = f.child<QLineEdit>("titleEdit");
        edit->setFocus();
        test::typeText(edit, title);
        QCOMPARE(edit->text(), title);
        f.child<QPlainTextEdit>("textEdit")->setPlainText(QStringLiteral("明天停水"));
        QVERIFY(f.click("publishButton"));
        QCOMPARE(f.prompter().informed, QStringList{message});
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 0);
    }
}

void TstOfficeScreens::passwordFieldsMaskedAndCleared()
{
    test::ScreenFixture<PasswordScreen> f;
    f.screen().show();
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("修改密码"));
    // All three password edits mask their input and cap it at 6 characters, the same limit the
    // service enforces.
    for (const char* name : {"oldEdit", "newEdit", "repeatEdit"}) {
        QLineEdit* e = f.child<QLineEdit>(name);
        QCOMPARE(e->echoMode(), QLineEdit::Password);
        QCOMPARE(e->maxLength(), 6);
    }
    f.child<QLineEdit>("oldEdit")->setText(QStringLiteral("9"));
    f.child<QLineEdit>("newEdit")->setText(QStringLiteral("2"));
    f.child<QLineEdit>("repeatEdit")->setText(QStringLiteral("2"));
    grabTo(f.screen(), QStringLiteral("password"));
    QVERIFY(f.click("changeButton"));
    // A wrong old password only produces the message; the new password stays in its edit.
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("原密码不正确！")});
    QCOMPARE(f.child<QLineEdit>("newEdit")->text(), QStringLiteral("2"));
    // Quitting hides the screen, and the typed passwords are cleared with it.
    QVERIFY(f.click("quitButton"));
    QVERIFY(!f.screen().isVisible());
    // A hidden window keeps no typed password.
    QVERIFY(f.child<QLineEdit>("oldEdit")->text().isEmpty());
    QVERIFY(f.child<QLineEdit>("newEdit")->text().isEmpty());
}

void TstOfficeScreens::passwordChangedClosesAfterSuccess()
{
    test::ScreenFixture<PasswordScreen> f;
    f.screen().show();
    f.child<QLineEdit>("oldEdit")->setText(QStringLiteral("1"));
    f.child<QLineEdit>("newEdit")->setText(QStringLiteral("abc"));
    f.child<QLineEdit>("repeatEdit")->setText(QStringLiteral("abc"));
    // "1" is the seeded administrator's password.
    QVERIFY(f.click("changeButton"));
    // On success the user is told to log in again and the screen hides.
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("密码修改成功！请重新登陆！")});
    QVERIFY(!f.screen().isVisible());
    // The first employee row by ID belongs to the seeded administrator, and its stored value must
    // verify against the new password.
    const QString hash = f.db().scalar(QStringLiteral("SELECT 密码 FROM zgxx ORDER BY \"ID\"")).toString();
    QVERIFY(verifyPassword(QStringLiteral("abc"), hash));
}

void TstOfficeScreens::noticePublishedAndWithdrawnFromTheGrid()
{
    test::ScreenFixture<NoticePublishScreen> f;
    f.screen().show();
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("发布通知"));
    f.child<QLineEdit>("titleEdit")->setText(QStringLiteral("停水"));
    QVERIFY(f.click("publishButton"));
    // A title without text gets the empty message, and the title remains in its edit.
    QCOMPARE(f.prompter().informed, QStringList{NoticeService::emptyMessage()});
    QCOMPARE(f.child<QLineEdit>("titleEdit")->text(), QStringLiteral("停水"));
    f.child<QPlainTextEdit>("textEdit")->setPlainText(QStringLiteral("明天停水"));
    QVERIFY(f.click("publishButton"));
    f.child<QLineEdit>("titleEdit")->setText(QStringLiteral("开会"));
    f.child<QPlainTextEdit>("textEdit")->setPlainText(QStringLiteral("下午开会"));
    QVERIFY(f.click("publishButton"));
    ListGrid* grid = f.screen().grid();
    QCOMPARE(grid->rowModel()->rowCount(), 2);
    // The grid shows the date without a time.
    QCOMPARE(grid->rowModel()->value(0, QStringLiteral("时间")).toString(), QStringLiteral("2024-05-20"));
    QVERIFY(f.child<QLineEdit>("titleEdit")->text().isEmpty());
    grabTo(f.screen(), QStringLiteral("notice-publish"));
    // Row 1 is the second published notice, so withdrawing it leaves only the first.
    select(grid, 1);
    QVERIFY(f.click("withdrawButton"));
    QCOMPARE(grid->rowModel()->rowCount(), 1);
    QCOMPARE(grid->rowModel()->value(0, QStringLiteral("标题")).toString().trimmed(), QStringLiteral("停水"));
}

void TstOfficeScreens::noticeViewerKeepsTheLastSevenDays()
{
    test::ScreenFixture<NoticeViewScreen> f;
    NoticeService(f.session()).publish(QStringLiteral("停水"), QStringLiteral("明天停水"));
    // This stamp lies well before the window, so it must not show.
    f.db().insert(QStringLiteral("tz"), {{QStringLiteral("时间"), QStringLiteral("2024-05-01")},
                                         {QStringLiteral("标题"), QStringLiteral("旧")},
                                         {QStringLiteral("内容"), QStringLiteral("旧")}});
    f.screen().show();
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("查看通知"));
    // The range runs from seven days back to today.
    QCOMPARE(f.child<QDateEdit>("fromDate")->date(), QDate(2024, 5, 13));
    QCOMPARE(f.child<QDateEdit>("toDate")->date(), QDate(2024, 5, 20));
    QCOMPARE(f.screen().grid()->rowModel()->rowCount(), 1);
    // A notice shows when the user clicks it.
    QVERIFY(f.child<QPlainTextEdit>("textView")->toPlainText().isEmpty());
    // The click needs a laid-out, exposed window so that visualRect gives a real position.
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    ListGrid* grid = f.screen().grid();
    // Clicking the centre of the first cell's rectangle acts like a real mouse selection.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->rowModel()->index(0, 0)).center());
    QCOMPARE(f.child<QPlainTextEdit>("textView")->toPlainText(), QStringLiteral("明天停水"));
    grabTo(f.screen(), QStringLiteral("notice-view"));
    // Picking another range has no lasting effect.
    f.child<QDateEdit>("fromDate")->setDate(QDate(2024, 4, 1));
    // The date edit snaps back to its fixed start, and the grid still lists one row.
    QCOMPARE(f.child<QDateEdit>("fromDate")->date(), QDate(2024, 5, 13));
    QCOMPARE(f.screen().grid()->rowModel()->rowCount(), 1);
}

void TstOfficeScreens::aboutBoxShowsProductAndVersion()
{
    test::ScreenFixture<AboutScreen> f;
    f.screen().show();
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("感谢你的支持！"));
    auto* tabs = f.child<QTabWidget>("aboutTabs");
    QCOMPARE(tabs->count(), 2);
    QStringList texts;
    // Text is gathered from every label on the screen, across both tabs, so the check does not
    // depend on which label holds which line.
    for (QLabel* l : f.screen().findChildren<QLabel*>()) texts << l->text();
    QVERIFY(texts.join(QLatin1Char('\n')).contains(QStringLiteral("Tilwen种植业管理系统")));
    QVERIFY(texts.join(QLatin1Char('\n')).contains(QStringLiteral("版本: V64")));
    // Beside it the programs' version, the one --version and the package show.
    QVERIFY(texts.join(QLatin1Char('\n')).contains(QStringLiteral("程序版本：") + QString::fromLatin1(programVersion())));
    grabTo(f.screen(), QStringLiteral("about"));
    // Close hides the box.
    QVERIFY(f.click("closeButton"));
    QVERIFY(!f.screen().isVisible());
}

ARV_TEST_MAIN(TstOfficeScreens)
#include "tst_office_screens.moc"
