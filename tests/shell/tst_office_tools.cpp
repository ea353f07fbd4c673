/*
 * Checks the calendar, user guide and calculator tools against a fixed clock, a recording prompter
 * and a temporary program folder. init gives every test a fresh session that reads time from
 * m_clock, and a context that treats m_dir as the program folder. m_clock and m_dir are members,
 * so a date set or a file written by one test is still there for the tests that run after it. The
 * user guide tests write a guide and pictures into that folder and read them back through the
 * screen's browser. The calculator tests point PATH at a folder of their own and restore it before
 * checking.
 */
#include <QCalendarWidget>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCharFormat>
#include "test_main.h"

#include "data/clock.h"
#include "recording_prompter.h"
#include "shell/calendar_screen.h"
#include "shell/desktop_tools.h"
#include "shell/user_guide_screen.h"

using namespace arv;

class TstOfficeTools : public QObject {
    Q_OBJECT
private slots:
    void init();

    void calendarInChineseWithTodayMarked();
    void calendarFollowsTheDay();
    void userGuideShownFromProgramFolder();
    void missingUserGuideSaysWhere();
    void userGuidePicturesFoundBesideIt();
    void shippedGuideNamesOnlyShippedPictures();
    void calculatorFoundByAbsolutePath();
    void noCalculatorSaysSo();

private:
    // The calendar tests expect this moment, 2024-05-20, as today until calendarFollowsTheDay
    // moves the clock on.
    FixedClock m_clock{QDateTime(QDate(2024, 5, 20), QTime(9, 0))};
    Session m_session;
    test::RecordingPrompter m_prompter;
    ScreenContext m_context;
    QTemporaryDir m_dir;
};

void TstOfficeTools::init()
{
    m_session = Session{};
    m_session.clock = &m_clock;
    m_prompter.clear();
    // The third member is the program folder, so every screen built from this context looks for
    // its files under m_dir.
    m_context = {&m_session, &m_prompter, m_dir.path()};
}

void TstOfficeTools::calendarInChineseWithTodayMarked()
{
    CalendarScreen screen(m_context);
    screen.show();
    // The checks need a shown, exposed window, and the grab at the end needs it painted.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCalendarWidget* cal = screen.calendar();
    QCOMPARE(cal->locale().language(), QLocale::Chinese);
    QCOMPARE(cal->selectedDate(), QDate(2024, 5, 20));
    QCOMPARE(cal->monthShown(), 5);
    // Only today is marked: bold with a background brush, while the next day has no brush.
    const QTextCharFormat today = cal->dateTextFormat(QDate(2024, 5, 20));
    QCOMPARE(today.fontWeight(), int(QFont::Bold));
    QVERIFY(today.background().style() != Qt::NoBrush);
    QCOMPARE(cal->dateTextFormat(QDate(2024, 5, 21)).background().style(), Qt::NoBrush);
    // Leaves a picture of the calendar in the temporary folder for a person to look at; the test
    // fails if it cannot be written.
    QVERIFY(screen.grab().save(QDir::tempPath() + QStringLiteral("/arvimo-calendar.png")));
}

void TstOfficeTools::calendarFollowsTheDay()
{
    CalendarScreen screen(m_context);
    screen.show();
    // Hiding and showing again after the clock moves to just after midnight checks that showing
    // reads the clock afresh and clears the old mark on May 20.
    screen.hide();
    m_clock.set(QDateTime(QDate(2024, 6, 1), QTime(0, 5)));
    screen.show();
    QCOMPARE(screen.markedToday(), QDate(2024, 6, 1));
    QCOMPARE(screen.calendar()->dateTextFormat(QDate(2024, 5, 20)).background().style(), Qt::NoBrush);
    QCOMPARE(screen.calendar()->dateTextFormat(QDate(2024, 6, 1)).fontWeight(), int(QFont::Bold));
}

void TstOfficeTools::userGuidePicturesFoundBesideIt()
{
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/docs/images")));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(m_dir.path() + QStringLiteral("/docs/images/login.png")));
    QFile guide(userGuidePath(m_dir.path()));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    // The image link is relative, so it only resolves if the browser looks beside the guide file,
    // where images/login.png was saved.
    guide.write("# 使用说明\n\n![登录窗口](images/login.png)\n");
    guide.close();
    UserGuideScreen screen(m_context);
    screen.show();
    // loadResource resolves the URL the way the rendered document would; the 40x30 size proves the
    // picture written above was the one found.
    const QVariant image = screen.browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/login.png")));
    QVERIFY(image.isValid());
    QCOMPARE(QImage::fromData(image.toByteArray()).size(), QSize(40, 30));
}

void TstOfficeTools::shippedGuideNamesOnlyShippedPictures()
{
    // Reads the guide shipped in the source tree, found through ARV_SOURCE_DIR.
    const QString docs = qEnvironmentVariable("ARV_SOURCE_DIR") + QStringLiteral("/docs");
    QFile guide(docs + QStringLiteral("/user-guide.md"));
    QVERIFY(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    // Matches a markdown picture link and captures its target, e.g. "![登录窗口](images/login.png)"
    // gives "images/login.png".
    const QRegularExpression link(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
    int pictures = 0;
    for (auto it = link.globalMatch(text); it.hasNext(); ++pictures) {
        const QString file = it.next().captured(1);
        // A missing or unreadable file gives a null image of width 0; the file name becomes the
        // failure message.
        QVERIFY2(QImage(docs + QLatin1Char('/') + file).width() > 0, qPrintable(file));
    }
    // Keeps the loop from passing without checking anything when no link matches.
    QVERIFY(pictures > 0);
}

void TstOfficeTools::userGuideShownFromProgramFolder()
{
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/docs")));
    QFile guide(userGuidePath(m_dir.path()));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.write("# 使用说明\n\n登录后选择菜单。\n");
    guide.close();
    UserGuideScreen screen(m_context);
    screen.show();
    QVERIFY(screen.browser()->isReadOnly());
    QVERIFY(screen.browser()->toPlainText().contains(QStringLiteral("登录后选择菜单。")));
    // The markdown is rendered, so the heading marker does not reach the plain text.
    QVERIFY(!screen.browser()->toPlainText().contains(QLatin1Char('#')));
}

void TstOfficeTools::missingUserGuideSaysWhere()
{
    // A folder that does not exist, so the screen must say where it looked for the guide.
    m_context.programDir = m_dir.path() + QStringLiteral("/nowhere");
    UserGuideScreen screen(m_context);
    screen.show();
    QVERIFY(screen.browser()->toPlainText().contains(userGuidePath(m_context.programDir)));
}

void TstOfficeTools::calculatorFoundByAbsolutePath()
{
    const QString bin = m_dir.path() + QStringLiteral("/path");
    QVERIFY(QDir().mkpath(bin));
    QFile fake(bin + QStringLiteral("/galculator"));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\nexit 0\n");
    fake.close();
    // The owner execute bit is needed for the script to count as a program found on PATH.
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
    const QString found = findCalculator();
    // PATH is restored before the checks, because a failing QCOMPARE returns at once and would
    // leave it changed.
    qputenv("PATH", oldPath);
    QCOMPARE(found, bin + QStringLiteral("/galculator"));
    QVERIFY(QDir::isAbsolutePath(found));
}

void TstOfficeTools::noCalculatorSaysSo()
{
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", (m_dir.path() + QStringLiteral("/empty")).toUtf8());
    QVERIFY(findCalculator().isEmpty());
    // With no calculator on PATH, starting one must inform the user exactly once.
    startCalculator(m_prompter, nullptr);
    qputenv("PATH", oldPath);
    QCOMPARE(m_prompter.informed.size(), 1);
    QVERIFY(m_prompter.informed.first().startsWith(QStringLiteral("没有找到计算器程序")));
}

ARV_TEST_MAIN(TstOfficeTools)
#include "tst_office_tools.moc"
