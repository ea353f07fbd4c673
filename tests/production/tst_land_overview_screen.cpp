/*
 * Checks the land overview board screen against seeded data. Table td gets 71 land numbers, one of
 * them also stored under a second unit; cpzz gets a planting row for every third number and one
 * survey row; tdfp gets a person for one number. The test then shows the screen and checks the tab
 * pages, which page each button sits on, button size and icons, and the summary text a click
 * produces. It also checks that a number deleted from td still keeps its button after the screen
 * is hidden and shown again.
 */
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include "test_main.h"

#include "data/db.h"
#include "production/land_overview_board.h"
#include "production/land_overview_screen.h"
#include "screen_fixture.h"

using namespace arv;
using namespace arv::test;

class TstLandOverviewScreen : public QObject {
    Q_OBJECT
private slots:
    void boardPagesAndSummary();
};

void TstLandOverviewScreen::boardPagesAndSummary()
{
    ScreenFixture<LandOverviewScreen> f;
    Db& db = f.db();
    // 71 numbers in two units (one number in both): the first page full and one button on the second.
    QStringList numbers;
    // The arg call pads to two digits, so 1 gives 东园01 and 70 gives 东园70, the texts buttons 1 and
    // 70 are expected to carry.
    for (int i = 1; i <= 70; ++i) numbers << QStringLiteral("东园%1").arg(i, 2, 10, QChar(u'0'));
    numbers << QStringLiteral("西园01");
    for (const QString& n : numbers)
        db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), n}, {QStringLiteral("面积"), 2.5},
                                         {QStringLiteral("土壤性质"), QStringLiteral("沙壤土")},
                                         {QStringLiteral("土地类型"), QStringLiteral("自营地")},
                                         {QStringLiteral("所属单位"), QStringLiteral("一分场")}});
    // Stores 东园01 a second time under another unit. Button 71 is still 西园01 and button 72 is
    // hidden, so the board gives a number one button however many units hold it.
    db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QStringLiteral("东园01")},
                                     {QStringLiteral("所属单位"), QStringLiteral("二分场")}});
    // i runs 1, 4, 7, … 70, so 24 numbers get a planting row. Button 1 is planted and buttons 2
    // and 3 are not, which the icon checks below rely on.
    for (int i = 1; i <= 70; i += 3)
        db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), numbers.at(i - 1)},
                                           {QStringLiteral("类型"), QStringLiteral("苗木")},
                                           {QStringLiteral("名称"), QStringLiteral("红叶石楠")},
                                           {QStringLiteral("数量"), 100.0},
                                           {QStringLiteral("单位"), QStringLiteral("株")},
                                           {QStringLiteral("种植时间"), QDate(2026, 3, 1)},
                                           {QStringLiteral("备注"), QStringLiteral("原始种植信息")}});
    // A survey row of 88 against the 100 planted on 东园01. The summary derives 88 alive, 100 − 88 =
    // 12 dead and 88 / 100 = 88.00%.
    db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), QStringLiteral("东园01")},
                                       {QStringLiteral("名称"), QStringLiteral("红叶石楠")},
                                       {QStringLiteral("数量"), 88.0},
                                       {QStringLiteral("单位"), QStringLiteral("株")},
                                       {QStringLiteral("调查时间"), QDate(2026, 6, 1)},
                                       {QStringLiteral("备注"), QStringLiteral("实际信息")}});
    db.insert(QStringLiteral("tdfp"), {{QStringLiteral("所属单位"), QStringLiteral("一分场")},
                                       {QStringLiteral("土地编号"), QStringLiteral("东园01")},
                                       {QStringLiteral("姓名"), QStringLiteral("王建国")}});

    LandOverviewScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), QStringLiteral("综合信息查看(您可以选择下列的一个土地/单株编号查看详细信息)"));
    // The tab count is fixed at kBoardPages whatever the number of land numbers; tab index 14 is
    // the fifteenth page.
    QCOMPARE(screen.pages()->count(), kBoardPages);
    QCOMPARE(screen.pages()->tabText(14), QStringLiteral("第十五页"));
    QCOMPARE(screen.button(1)->text(), QStringLiteral("东园01"));
    QCOMPARE(screen.button(70)->text(), QStringLiteral("东园70"));
    QCOMPARE(screen.button(71)->text(), QStringLiteral("西园01"));
    // Button 70 is on page 0 and button 71 on page 1, so the first page holds exactly 70 buttons.
    QCOMPARE(screen.button(71)->parentWidget(), screen.pages()->widget(1));
    QCOMPARE(screen.button(70)->parentWidget(), screen.pages()->widget(0));
    // Button 72 exists but is not visible, so unused slots are hidden rather than removed.
    QVERIFY(!screen.button(72)->isVisibleTo(&screen));
    // Buttons sized to the screen, so that the window stays on it.
    QCOMPARE(screen.button(1)->size(), boardButtonSize(screen.screen()->availableGeometry().size()));
    // Planted and not planted show different pictures.
    QVERIFY(screen.button(1)->icon().pixmap(56, 48).toImage() != screen.button(2)->icon().pixmap(56, 48).toImage());
    // Two unplanted numbers share one picture, while a planted one has another.
    QVERIFY(screen.button(2)->icon().pixmap(56, 48).toImage() == screen.button(3)->icon().pixmap(56, 48).toImage());

    screen.button(1)->click();
    const QString summary = screen.summaryText();
    QVERIFY(summary.startsWith(QStringLiteral("土地信息\n-----------------------\n编号：东园01\n面积：2.5\n")));
    QVERIFY(summary.contains(QStringLiteral("负责人：王建国")));
    QVERIFY(summary.contains(QStringLiteral("成活：88株\n死亡：12株\n成活率：88.00%")));
    saveShot(screen, QStringLiteral("land_overview_page1.png"));
    // Button 71 lives on the second tab, so that tab is made current before the click.
    screen.pages()->setCurrentIndex(1);
    screen.button(71)->click();
    QVERIFY(screen.summaryText().contains(QStringLiteral("编号：西园01")));
    saveShot(screen, QStringLiteral("land_overview_page2.png"));

    // A number deleted since the last showing keeps its button.
    db.exec(QStringLiteral("DELETE FROM td WHERE 土地编号 = ?"), {QStringLiteral("西园01")});
    // Hiding and showing again is the point at which the screen could reload its numbers, and
    // button 71 must keep its text through it.
    screen.hide();
    screen.show();
    QCOMPARE(screen.button(71)->text(), QStringLiteral("西园01"));
}

ARV_TEST_MAIN(TstLandOverviewScreen)
#include "tst_land_overview_screen.moc"
