/*
 * Drives the reminder settings screen and the latest-reminders window through a test fixture. It
 * checks captions and defaults, and how the rule list, interval box and date boxes enable or clear
 * each other. It also checks when warnings are raised, and what saving and deleting leave in txsz
 * and in the grid. Warnings are read from the fixture's recording prompter, and rows are counted
 * straight from the database. The last case builds the screens from the catalog and opens the
 * reminder window, whose text is the day's report for the session clock.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include "test_main.h"

#include "data/db.h"
#include "production/reminder_screen.h"
#include "production/reminder_service.h"
#include "production/reminder_window.h"
#include "screen_fixture.h"
#include "shell/screen_catalog.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Counts stored reminder rows straight from txsz, independent of what the grid shows.
int count(Db& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM txsz")).toInt(); }

// Adds a land row to td so its number can appear in the screen's land list.
void addLand(Db& db, const QString& number)
{
    db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), number}, {QStringLiteral("所属单位"), QStringLiteral("一分场")}});
}

}  // namespace

class TstReminderScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsAndInputs();
    void ruleAndIntervalCoupling();
    void warningsOverSave();
    void saveEmptiesInputsRefusalKeepsThem();
    void latestRemindersFromTheCatalog();
};

void TstReminderScreen::captionsAndInputs()
{
    ScreenFixture<ReminderScreen> f;
    // The lands are added before the screen is shown, and the number list then starts on the first
    // one, A-01.
    for (const char* n : {"A-01", "A-02", "东园1"}) addLand(f.db(), QString::fromUtf8(n));
    ReminderScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), QStringLiteral("日常维护提醒设置"));
    QCOMPARE(f.child<PickList>("careList")->currentText(), QStringLiteral("浇灌"));
    QCOMPARE(f.child<PickList>("careList")->count(), 7);
    QCOMPARE(f.child<PickList>("numberList")->currentText(), QStringLiteral("A-01"));
    QCOMPARE(f.child<PickList>("ruleList")->currentText(), QStringLiteral("仅一次"));
    QVERIFY(f.child<QRadioButton>("byDateRadio")->isChecked());
    // All six date and time boxes accept digits only, and the interval box takes at most three
    // characters.
    for (const char* name : {"yearEdit", "monthEdit", "dayEdit", "intervalEdit", "hourEdit", "minuteEdit"})
        QCOMPARE(f.child<KeyFilteredEdit>(name)->rule(), KeyRule::Digits);
    QCOMPARE(f.child<KeyFilteredEdit>("yearEdit")->placeholderText(), QStringLiteral("四位数年份"));
    QCOMPARE(f.child<KeyFilteredEdit>("intervalEdit")->maxLength(), 3);
    // Entering the time group selects its radio button.
    QTest::mouseClick(f.child<KeyFilteredEdit>("hourEdit"), Qt::LeftButton);
    QVERIFY(f.child<QRadioButton>("byTimeRadio")->isChecked());
    QVERIFY(!f.child<QRadioButton>("byDateRadio")->isChecked());
    QTest::mouseClick(f.child<KeyFilteredEdit>("dayEdit"), Qt::LeftButton);
    QVERIFY(f.child<QRadioButton>("byDateRadio")->isChecked());
}

void TstReminderScreen::ruleAndIntervalCoupling()
{
    ScreenFixture<ReminderScreen> f;
    f.screen().show();
    f.screen().activateWindow();
    // Waiting for the window to be active lets the later focus change and key clicks reach the
    // interval box.
    QVERIFY(QTest::qWaitForWindowActive(&f.screen()));
    auto* year = f.child<KeyFilteredEdit>("yearEdit");
    auto* month = f.child<KeyFilteredEdit>("monthEdit");
    auto* rule = f.child<PickList>("ruleList");
    auto* interval = f.child<KeyFilteredEdit>("intervalEdit");
    year->setText(QStringLiteral("2026"));
    month->setText(QStringLiteral("05"));
    // Choosing 每年一次 only disables the year box and keeps its text. Choosing 每月一次 disables both
    // year and month and also empties them.
    rule->setCurrentIndex(rule->findText(QStringLiteral("每年一次")));
    QVERIFY(!year->isEnabled());
    QCOMPARE(year->text(), QStringLiteral("2026"));  // its text stays
    QVERIFY(month->isEnabled());
    rule->setCurrentIndex(rule->findText(QStringLiteral("每月一次")));
    QVERIFY(!year->isEnabled() && !month->isEnabled());
    QVERIFY(year->text().isEmpty() && month->text().isEmpty());
    // Typing an interval enables 年 and disables the rule list; entering it enables 月.
    interval->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(interval, QStringLiteral("2"));
    QVERIFY(year->isEnabled() && month->isEnabled());
    QVERIFY(!rule->isEnabled());
    interval->clear();
    // Clearing the interval gives the rule list back, and choosing 仅一次 then enables year and month
    // again.
    QVERIFY(rule->isEnabled());
    rule->setCurrentIndex(rule->findText(QStringLiteral("仅一次")));
    QVERIFY(year->isEnabled() && month->isEnabled());
}

void TstReminderScreen::warningsOverSave()
{
    ScreenFixture<ReminderScreen> f;
    f.screen().show();
    f.screen().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.screen()));
    f.child<KeyFilteredEdit>("yearEdit")->setText(QStringLiteral("2026"));
    f.child<KeyFilteredEdit>("monthEdit")->setText(QStringLiteral("3"));
    f.child<KeyFilteredEdit>("dayEdit")->setText(QStringLiteral("5"));
    // An Enter event on the save button stands for the pointer moving over it, and that alone
    // raises the warnings. Here these are the two-digit warnings for month 3 and day 5; the
    // four-digit year passes.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(f.child<QPushButton>("saveButton"), &enter);
    QCOMPARE(f.prompter().informed, (QStringList{"请输入两位数月份！", "请输入两位数日期！"}));
    // By time: no date warnings.
    f.prompter().clear();
    // Switching to the time radio drops every date warning, although the date boxes still hold 3
    // and 5.
    QTest::mouseClick(f.child<QRadioButton>("byTimeRadio"), Qt::LeftButton);
    QCoreApplication::sendEvent(f.child<QPushButton>("saveButton"), &enter);
    QVERIFY(f.prompter().informed.isEmpty());
    // Entering the text box warns too (without the missing-date line).
    QTest::mouseClick(f.child<QRadioButton>("byDateRadio"), Qt::LeftButton);
    // Focusing the content box runs the same check. The list was emptied before the time-mode
    // hover, which added nothing, so it holds only what this focus raised.
    f.child<QPlainTextEdit>("contentEdit")->setFocus(Qt::MouseFocusReason);
    QCOMPARE(f.prompter().informed, (QStringList{"请输入两位数月份！", "请输入两位数日期！"}));
}

void TstReminderScreen::saveEmptiesInputsRefusalKeepsThem()
{
    ScreenFixture<ReminderScreen> f;
    addLand(f.db(), QStringLiteral("A-01"));
    ReminderScreen& screen = f.screen();
    screen.show();
    auto* interval = f.child<KeyFilteredEdit>("intervalEdit");
    auto* content = f.child<QPlainTextEdit>("contentEdit");
    f.child<KeyFilteredEdit>("yearEdit")->setText(QStringLiteral("2026"));
    f.child<KeyFilteredEdit>("monthEdit")->setText(QStringLiteral("12"));
    interval->setText(QStringLiteral("007"));
    content->setPlainText(QStringLiteral("松土除草"));
    // The first save has an interval but no day. It is refused with the missing-date message,
    // keeps every input including the raw 007, and writes nothing.
    QVERIFY(f.click("saveButton"));
    QCOMPARE(f.prompter().informed, QStringList{ReminderService::dateMissingMessage()});
    QCOMPARE(interval->text(), QStringLiteral("007"));
    QCOMPARE(count(f.db()), 0);
    f.prompter().clear();
    f.child<KeyFilteredEdit>("dayEdit")->setText(QStringLiteral("01"));
    QVERIFY(f.click("saveButton"));
    QVERIFY(f.prompter().informed.isEmpty());
    // After a successful save, the interval is stored as rule text without its leading zeros, the
    // interval and content boxes are emptied, and the grid shows the new row.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 提醒方式 FROM txsz")).toString(), QStringLiteral("7天提醒一次"));
    QVERIFY(interval->text().isEmpty() && content->toPlainText().isEmpty());
    QCOMPARE(screen.grid()->rowModel()->rowCount(), 1);
    // Over-long text: refused naming the field, the text stays.
    content->setPlainText(QString(300, QChar(u'草')));
    QCOMPARE(content->toPlainText().size(), 255);
    f.child<KeyFilteredEdit>("dayEdit")->setText(QStringLiteral("05"));
    f.child<PickList>("ruleList")->setCurrentIndex(1);  // 每月一次
    QVERIFY(f.click("saveButton"));
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("“内容”的内容太长，最多 50 个字符！")});
    QCOMPARE(content->toPlainText().size(), 255);
    QCOMPARE(count(f.db()), 1);
    // Realistic rows for the picture.
    Session& s = f.session();
    ReminderService service(s);
    // Adds a reminder for A-01 directly through the service, without going through the screen's
    // inputs.
    const auto add = [&](const QString& care, const QString& y, const QString& m, const QString& d, const QString& rule,
                         const QString& interval, const QString& text) {
        ReminderInput in;
        in.care = care;
        in.number = QStringLiteral("A-01");
        in.year = y, in.month = m, in.day = d, in.rule = rule, in.interval = interval, in.content = text;
        service.save(in);
    };
    add(QStringLiteral("施肥"), "2026", "03", "15", "仅一次", {}, QStringLiteral("追施复合肥每亩25公斤"));
    add(QStringLiteral("喷药"), {}, {}, "01", "每月一次", {}, QStringLiteral("防治红蜘蛛"));
    add(QStringLiteral("修剪"), {}, "11", "20", "每年一次", {}, QStringLiteral("冬季整形修剪"));
    // A daily reminder needs byTime plus an hour and a minute, and it is also saved through the
    // service.
    ReminderInput daily;
    daily.care = QStringLiteral("浇灌"), daily.number = QStringLiteral("A-01"), daily.byTime = true;
    daily.hour = QStringLiteral("07"), daily.minute = QStringLiteral("30"), daily.content = QStringLiteral("滴灌两小时");
    service.save(daily);
    // The content box is emptied so the saved picture shows no leftover over-long text.
    content->clear();
    screen.hide();
    screen.show();
    saveShot(screen, QStringLiteral("reminder_screen.png"));
    // 删除 the clicked row at once.
    const int before = count(f.db());
    // Selecting grid row 0 gives 删除 its target, and txsz then holds one row fewer.
    chooseRow(screen.grid(), 0);
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(count(f.db()), before - 1);
}

void TstReminderScreen::latestRemindersFromTheCatalog()
{
    TestAccountSet set;
    // The session clock is fixed at 2026-12-07 08:00, and that date is what the report treats as
    // today.
    set.clock().set(QDateTime(QDate(2026, 12, 7), QTime(8, 0)));
    Session session = set.session();
    RecordingPrompter prompter;
    ScreenContext context{&session, &prompter};
    Screens screens;
    createScreens(screens, context);
    // The catalog must also hold the land screens, and any missing id is named in the failure.
    for (const QString& id : {screen_id::landAllocation, screen_id::reminderSettings, screen_id::landOverview})
        QVERIFY2(screens.screen(id), qPrintable(id));
    auto* window = qobject_cast<ReminderWindow*>(screens.screen(screen_id::latestReminders));
    QVERIFY(window);
    QVERIFY(screens.open(screen_id::latestReminders));
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("最新提醒"));
    // With no rows stored, the window shows the empty report.
    QCOMPARE(window->text(), QStringLiteral("今日提醒:\n\n   无"));
    // Each run replaces the text: an interval reminder from 12-01 every 2 days is due on 12-07.
    ReminderInput in;
    in.care = QStringLiteral("除草");
    in.number = QStringLiteral("东园1");
    in.year = QStringLiteral("2026"), in.month = QStringLiteral("12"), in.day = QStringLiteral("01");
    in.interval = QStringLiteral("2");
    in.content = QStringLiteral("人工除草");
    ReminderService(session).save(in);
    // The copy keeps the date and interval of in, yet its line comes out as a daily time reminder,
    // so byTime decides the rule. 12-07 is 6 days after 12-01, two periods of 3 for N=2, so the
    // interval line is due, and it is listed after the daily line.
    ReminderInput daily = in;
    daily.byTime = true, daily.care = QStringLiteral("浇灌"), daily.hour = QStringLiteral("07");
    daily.minute = QStringLiteral("30"), daily.content = QStringLiteral("滴灌两小时");
    ReminderService(session).save(daily);
    // Only after hiding and opening again does the window show the two rows saved since it was
    // first opened.
    window->hide();
    QVERIFY(screens.open(screen_id::latestReminders));
    QVERIFY(window->isVisible());
    QCOMPARE(window->text(), QStringLiteral("今日提醒:\n【07时30分土地'东园1'需要浇灌】详细内容:\n滴灌两小时\n"
                                            "【2026年12月01日设置每隔2天土地'东园1'需要除草】详细内容:\n人工除草"));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    saveShot(*window, QStringLiteral("latest_reminders.png"));
}

ARV_TEST_MAIN(TstReminderScreen)
#include "tst_reminder_screen.moc"
