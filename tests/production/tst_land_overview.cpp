/*
 * Covers the land overview in two parts. The first part tests pure helpers: the ones that place
 * plot buttons on a paged board (boardPosition, boardButtonSize, boardPageCaption) and
 * plotSummary, which renders the text summary from PlotFacts. The second part tests
 * LandOverviewService over the engine. It builds the board list from td and a plot's summary from
 * td, tdfp, cpzz, txsz and gzjd. Summaries are checked section by section with block(), which cuts
 * the text at the empty line before the next known heading.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/values.h"
#include "production/land_overview_board.h"
#include "production/land_overview_service.h"
#include "production/land_overview_summary.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// The fixed area 8.5 and rent 1200 come back in the summary as 面积：8.5 and 1200.00.
void addLand(Db& db, const QString& unit, const QString& number)
{
    db.insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), number},
                                     {QStringLiteral("面积"), 8.5},
                                     {QStringLiteral("土壤性质"), QStringLiteral("黄壤土")},
                                     {QStringLiteral("土地类型"), QStringLiteral("租入地")},
                                     {QStringLiteral("每生产周期租金"), 1200.0},
                                     {QStringLiteral("所属单位"), unit}});
}

// The date goes into 种植时间 for a planting (remark 原始种植信息) and into 调查时间 for any other remark.
void addCrop(Db& db, const QString& number, const QString& remark, double quantity, const QDate& at)
{
    const bool planting = remark == QStringLiteral("原始种植信息");
    db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), number},
                                       {QStringLiteral("类型"), QStringLiteral("苗木")},
                                       {QStringLiteral("名称"), QStringLiteral("红叶石楠")},
                                       {QStringLiteral("规格"), QStringLiteral("高30cm")},
                                       {QStringLiteral("数量"), quantity},
                                       {QStringLiteral("单位"), QStringLiteral("株")},
                                       {planting ? QStringLiteral("种植时间") : QStringLiteral("调查时间"), at},
                                       {QStringLiteral("备注"), remark}});
}

// quantity is a QVariant, so a work row can be given no quantity at all.
void addWork(Db& db, const QString& number, const QDateTime& at, const QString& material, const QVariant& quantity,
             const QString& unit)
{
    db.insert(QStringLiteral("gzjd"), {{QStringLiteral("土地"), number},
                                       {QStringLiteral("时间"), at},
                                       {QStringLiteral("工作"), QStringLiteral("施肥")},
                                       {QStringLiteral("生产资料"), material},
                                       {QStringLiteral("数量"), quantity},
                                       {QStringLiteral("单位"), unit}});
}

// The lines of a summary between a heading and the next empty line + heading.
QStringList block(const QString& summary, const QString& heading)
{
    const QStringList lines = summary.split(u'\n');
    // If the heading is absent, indexOf gives -1 and the function returns an empty list.
    const int at = lines.indexOf(heading);
    if (at < 0) return {};
    QStringList out;
    for (int i = at; i < lines.size(); ++i) {
        // The cut needs an empty line past at+1 that is followed by a known heading. That keeps
        // the empty line right after 实际产量信息 and the empty line between survey entries. The last
        // section runs to the end of the text.
        if (i > at + 1 && lines[i].isEmpty() && i + 1 < lines.size() &&
            QStringList{QStringLiteral("原始种植信息"), QStringLiteral("实际产量信息"), QStringLiteral("产品成活率"),
                        QStringLiteral("日常维护提醒"), QStringLiteral("使用物资情况")}
                .contains(lines[i + 1]))
            break;
        out << lines[i];
    }
    return out;
}

}  // namespace

class TstLandOverview : public QObject {
    Q_OBJECT
private slots:
    // pure
    void positions_data();
    void positions();
    void pageCaptions();
    void buttonSizeFitsTheScreen_data();
    void buttonSizeFitsTheScreen();
    void summaryOfAnEmptyPlot();
    void survival_data();
    void survival();
    // over the engine
    void initTestCase();
    void boardInChineseOrderWithPlantedMarks();
    void summaryOfAPlot();
    void hostileNumbers();
};

void TstLandOverview::positions_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("first") << 1 << 1 << 1 << 1;
    QTest::newRow("10th ends row 1") << 10 << 1 << 1 << 10;
    QTest::newRow("11th starts row 2") << 11 << 1 << 2 << 1;
    QTest::newRow("70th last of page 1") << 70 << 1 << 7 << 10;
    QTest::newRow("71st first of page 2") << 71 << 2 << 1 << 1;
    // 70 buttons a page in 7 rows of 10. For 155, the index 154 is 2*70 + 14, so page 3, row
    // 14/10+1 = 2, column 14%10+1 = 5.
    QTest::newRow("155th") << 155 << 3 << 2 << 5;
    // 1050 is 15 pages of 70, the last button there is.
    QTest::newRow("1050th last button") << 1050 << 15 << 7 << 10;
}

void TstLandOverview::positions()
{
    QFETCH(int, k);
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);
    QCOMPARE(boardPosition(k), std::optional<BoardPosition>(BoardPosition{page, row, column}));
}

void TstLandOverview::buttonSizeFitsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("button");
    // Width is at most 97, narrowed so ten columns plus 380 fit: 1100 gives 72 (720+380=1100), and
    // 1024 gives 64 (640+380=1020). Height drops from 89 on short screens. 64x72 is the floor,
    // also used for an unknown 0x0 size.
    QTest::newRow("1366x768: full size") << QSize(1366, 768) << QSize(97, 89);
    QTest::newRow("1920x1080") << QSize(1920, 1050) << QSize(97, 89);
    QTest::newRow("1024x768: narrower") << QSize(1024, 768) << QSize(64, 89);
    QTest::newRow("1100x700") << QSize(1100, 700) << QSize(72, 82);
    QTest::newRow("800x600: smallest") << QSize(800, 600) << QSize(64, 72);
    QTest::newRow("nothing known") << QSize(0, 0) << QSize(64, 72);
}

void TstLandOverview::buttonSizeFitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, button);
    const QSize size = boardButtonSize(screen);
    QCOMPARE(size, button);
    // Ten columns and the summary fit a screen of 1024 or more.
    if (screen.width() >= 1024) QVERIFY(10 * size.width() + 380 <= screen.width());
}

void TstLandOverview::pageCaptions()
{
    // 0 and 1051 lie outside the 15 pages and give no position.
    QCOMPARE(boardPosition(1051), std::optional<BoardPosition>());
    QCOMPARE(boardPosition(0), std::optional<BoardPosition>());
    QStringList captions;
    // Pages are numbered 1 to kBoardPages; the captions use Chinese numerals.
    for (int p = 1; p <= kBoardPages; ++p) captions << boardPageCaption(p);
    QCOMPARE(captions.join(u','), QStringLiteral("第一页,第二页,第三页,第四页,第五页,第六页,第七页,第八页,第九页,第十页,"
                                                 "第十一页,第十二页,第十三页,第十四页,第十五页"));
}

void TstLandOverview::summaryOfAnEmptyPlot()
{
    const QString expected = QStringLiteral(
        "土地信息\n-----------------------\n编号：\n面积：\n说明：\n类型：\n每生产周期租金：\n负责人：\n"
        "\n原始种植信息\n-----------------------\n类型：\n产品：\n规格：\n数量：\n种植时间：\n"
        "\n实际产量信息\n\n-----------------------\n"
        "\n日常维护提醒\n-----------------------\n"
        "\n使用物资情况\n-----------------------");
    // Empty facts still print every heading and label, with nothing after the colons. No 产品成活率
    // section appears.
    QCOMPARE(plotSummary({}), expected);
}

void TstLandOverview::survival_data()
{
    QTest::addColumn<double>("planted");
    QTest::addColumn<QList<double>>("surveys");
    QTest::addColumn<QStringList>("expected");  // empty: no survival block
    // Alive is the survey total and dead is planted minus that. The rate is alive/planted with two
    // decimals, so 2 of 3 gives 66.67%.
    QTest::newRow("100 with 40 and 50")
        << 100.0 << QList<double>{40, 50}
        << QStringList{QStringLiteral("成活：90株"), QStringLiteral("死亡：10株"), QStringLiteral("成活率：90.00%")};
    // With no survey, nothing follows 成活 while the dead count is the whole planting.
    QTest::newRow("no survey: no number after 成活")
        << 30.0 << QList<double>{}
        << QStringList{QStringLiteral("成活：株"), QStringLiteral("死亡：30株"), QStringLiteral("成活率：0.00%")};
    // A section appears only when the survey total is below the planting; equal or higher totals
    // give none.
    QTest::newRow("surveys above planting") << 100.0 << QList<double>{60, 50} << QStringList{};
    QTest::newRow("equal") << 100.0 << QList<double>{100} << QStringList{};
    // 0.1 + 0.2 against 0.3 counts as equal, so the comparison allows for floating-point rounding.
    QTest::newRow("0.1 + 0.2 of 0.3 is all") << 0.3 << QList<double>{0.1, 0.2} << QStringList{};
    QTest::newRow("two thirds")
        << 3.0 << QList<double>{2}
        << QStringList{QStringLiteral("成活：2株"), QStringLiteral("死亡：1株"), QStringLiteral("成活率：66.67%")};
}

void TstLandOverview::survival()
{
    QFETCH(double, planted);
    QFETCH(QList<double>, surveys);
    QFETCH(QStringList, expected);
    PlotFacts f;
    // The planted quantity is given both as text from formatGeneral and as a number; the summary
    // prints the text and computes with the number.
    f.planting = PlotFacts::Planting{QStringLiteral("苗木"), QStringLiteral("红叶石楠"), {}, formatGeneral(planted),
                                     QStringLiteral("株"), QStringLiteral("2026-03-01"), planted};
    // Each survey is built the same way, with product, formatted quantity, unit and the numeric
    // value.
    for (double s : surveys) f.surveys.append({QStringLiteral("红叶石楠"), {}, formatGeneral(s), QStringLiteral("株"), {}, s});
    const QStringList lines = plotSummary(f).split(u'\n');
    const int at = lines.indexOf(QStringLiteral("产品成活率"));
    if (expected.isEmpty()) {
        QCOMPARE(at, -1);
        return;
    }
    QVERIFY(at > 0);
    // The section is framed by an empty line before the heading and one after it. The rule sits at
    // at+2, so the three result lines start at at+3.
    QCOMPARE(lines.mid(at - 1, 3), (QStringList{{}, QStringLiteral("产品成活率"), {}}));
    QCOMPARE(lines.mid(at + 3, 3), expected);
}

void TstLandOverview::initTestCase() { ARV_REQUIRE_ENGINE(); }

void TstLandOverview::boardInChineseOrderWithPlantedMarks()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    // Digits, Chinese and Latin numbers in scrambled order, all in one unit.
    for (const char* n : {"西园3", "A-02", "东园2", "东园1", "A-01", "北坡", "10", "2"}) addLand(db, QStringLiteral("一分场"), QString::fromUtf8(n));
    addLand(db, QStringLiteral("二分场"), QStringLiteral("东园1"));  // one button per number
    addCrop(db, QStringLiteral("东园1"), QStringLiteral("原始种植信息"), 100, QDate(2026, 3, 1));
    addCrop(db, QStringLiteral("北坡"), QStringLiteral("实际信息"), 5, QDate(2026, 3, 1));  // surveyed counts
    // board(n) returns at most n plots. With kBoardButtons all eight distinct numbers come back,
    // the second 东园1 adding none.
    const QList<BoardPlot> board = LandOverviewService(s).board(kBoardButtons);
    QStringList shown;
    // A trailing * marks a plot the service reports as planted.
    for (const BoardPlot& p : board) shown << p.number + (p.planted ? QStringLiteral("*") : QString());
    // Digits, then Chinese by pinyin (bei, dong, xi; code points would give 东 北 西), then Latin:
    // the Chinese collation of both engines.
    QCOMPARE(shown, (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("北坡*"), QStringLiteral("东园1*"),
                                 QStringLiteral("东园2"), QStringLiteral("西园3"), QStringLiteral("A-01"), QStringLiteral("A-02")}));
    // A limit of 3 cuts the list to 3.
    QCOMPARE(LandOverviewService(s).board(3).size(), 3);
}

void TstLandOverview::summaryOfAPlot()
{
    TestAccountSet set;
    Session s = set.session();
    Db& db = set.db();
    const QString plot = QStringLiteral("东园1");
    addLand(db, QStringLiteral("一分场"), plot);
    addLand(db, QStringLiteral("二分场"), plot);
    // The tdfp row supplies the 负责人 line for this plot and unit.
    db.insert(QStringLiteral("tdfp"), {{QStringLiteral("所属单位"), QStringLiteral("一分场")},
                                       {QStringLiteral("土地编号"), plot},
                                       {QStringLiteral("姓名"), QStringLiteral("王建国")}});
    // The planting of 100 and the surveys of 40 and 50 give 90 alive, 10 dead, 90.00%.
    addCrop(db, plot, QStringLiteral("原始种植信息"), 100, QDate(2026, 3, 1));
    addCrop(db, plot, QStringLiteral("实际信息"), 40, QDate(2026, 5, 1));
    addCrop(db, plot, QStringLiteral("实际信息"), 50, QDate(2026, 6, 1));
    // A survey of 东园2, which must stay out of this plot's summary.
    addCrop(db, QStringLiteral("东园2"), QStringLiteral("实际信息"), 7, QDate(2026, 6, 1));  // another plot
    db.insert(QStringLiteral("txsz"), {{QStringLiteral("土地编号"), plot}, {QStringLiteral("维护类型"), QStringLiteral("施肥")},
                                       {QStringLiteral("年"), QStringLiteral("2026")}, {QStringLiteral("月"), QStringLiteral("04")},
                                       {QStringLiteral("日"), QStringLiteral("01")}, {QStringLiteral("内容"), QStringLiteral("追肥")},
                                       {QStringLiteral("提醒类型"), QStringLiteral("按日期")},
                                       {QStringLiteral("提醒方式"), QStringLiteral("仅一次")}});
    // This reminder has no 年 or 月, and its heading line comes out as 时分： instead of a date.
    db.insert(QStringLiteral("txsz"), {{QStringLiteral("土地编号"), plot}, {QStringLiteral("维护类型"), QStringLiteral("浇灌")},
                                       {QStringLiteral("日"), QStringLiteral("15")}, {QStringLiteral("内容"), QStringLiteral("浇水")},
                                       {QStringLiteral("提醒类型"), QStringLiteral("按日期")},
                                       {QStringLiteral("提醒方式"), QStringLiteral("每月一次")}});
    // Before planting: left out. The same day as planting counts.
    addWork(db, plot, QDateTime(QDate(2026, 2, 28), QTime(23, 0)), QStringLiteral("尿素"), 9.0, QStringLiteral("kg"));
    // Counted, with the 0.2 row below: 尿素 totals 0.3 kg, while the 9 kg row before planting is
    // left out.
    addWork(db, plot, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QStringLiteral("尿素"), 0.1, QStringLiteral("kg"));
    addWork(db, plot, QDateTime(QDate(2026, 4, 2), QTime(8, 0)), QStringLiteral("尿素"), 0.2, QStringLiteral("kg"));
    addWork(db, plot, QDateTime(QDate(2026, 4, 2), QTime(8, 0)), QStringLiteral("复合肥"), 25.0, QStringLiteral("袋"));
    addWork(db, plot, QDateTime(QDate(2026, 4, 3), QTime(8, 0)), QString(), QVariant(), QString());  // work without material

    // Trailing spaces after the number are trimmed before the lookup.
    const QString summary = LandOverviewService(s).summary(plot + QStringLiteral("   "));
    QCOMPARE(block(summary, QStringLiteral("土地信息")),
             (QStringList{QStringLiteral("土地信息"), overviewRule(), QStringLiteral("编号：东园1"), QStringLiteral("面积：8.5"),
                          QStringLiteral("说明：黄壤土"), QStringLiteral("类型：租入地"), QStringLiteral("每生产周期租金：1200.00"),
                          QStringLiteral("负责人：王建国")}));
    QCOMPARE(block(summary, QStringLiteral("原始种植信息")),
             (QStringList{QStringLiteral("原始种植信息"), overviewRule(), QStringLiteral("类型：苗木"),
                          QStringLiteral("产品：红叶石楠"), QStringLiteral("规格：高30cm"), QStringLiteral("数量：100株"),
                          QStringLiteral("种植时间：2026-03-01")}));
    // mid(2, 6) skips the heading and the empty line after it, then takes the rule, the first
    // survey's four lines and the empty line after them.
    QCOMPARE(block(summary, QStringLiteral("实际产量信息")).mid(2, 6),
             (QStringList{overviewRule(), QStringLiteral("产品：红叶石楠"), QStringLiteral("规格：高30cm"),
                          QStringLiteral("数量：40株"), QStringLiteral("调查时间：2026-05-01"), QString()}));
    QCOMPARE(block(summary, QStringLiteral("产品成活率")).mid(2),
             (QStringList{overviewRule(), QStringLiteral("成活：90株"), QStringLiteral("死亡：10株"),
                          QStringLiteral("成活率：90.00%")}));
    QCOMPARE(block(summary, QStringLiteral("日常维护提醒")),
             (QStringList{QStringLiteral("日常维护提醒"), overviewRule(), QStringLiteral("2026年04月01日："),
                          QStringLiteral("维护类型：施肥"), QStringLiteral("内容：追肥"), QStringLiteral("提醒类型：按日期"),
                          QStringLiteral("提醒方式：仅一次"), QString(), QStringLiteral("时分："),
                          QStringLiteral("维护类型：浇灌"), QStringLiteral("内容：浇水"), QStringLiteral("提醒类型：按日期"),
                          QStringLiteral("提醒方式：每月一次"), QString()}));
    // Material lines have no fixed order, so they are sorted; the empty entry sorts first. The
    // work row without material adds no line.
    QStringList materials = block(summary, QStringLiteral("使用物资情况")).mid(2);
    materials.sort();
    QCOMPARE(materials, (QStringList{QString(), QStringLiteral("复合肥25袋"), QStringLiteral("尿素0.3kg")}));

    // Without a planting record every work row counts, and the picture is "not planted".
    db.exec(QStringLiteral("DELETE FROM cpzz WHERE 土地编号 = ? AND 备注 = ?"), {plot, QStringLiteral("原始种植信息")});
    const QString bare = LandOverviewService(s).summary(plot);
    // With the planting gone every 尿素 row counts: 9 + 0.1 + 0.2 = 9.3 kg.
    QVERIFY(bare.contains(QStringLiteral("尿素9.3kg")));
    // The planting section keeps its labels with nothing after them.
    QVERIFY(bare.contains(QStringLiteral("\n数量：\n种植时间：\n")));
    // No planting, so no survival section.
    QVERIFY(!bare.contains(QStringLiteral("产品成活率")));
}

void TstLandOverview::hostileNumbers()
{
    TestAccountSet set;
    Session s = set.session();
    const QString quoted = QStringLiteral("X'; DROP TABLE td;--");  // 20 characters
    addLand(set.db(), QStringLiteral("一分场"), quoted);
    LandOverviewService overview(s);
    // The number with a quote and SQL text is found and printed exactly as stored.
    QVERIFY(overview.summary(quoted).contains(QStringLiteral("编号：") + quoted));
    // A caption is looked up by its first 20 characters.
    QVERIFY(overview.summary(quoted + QStringLiteral("多余")).contains(QStringLiteral("编号：") + quoted));
    // % finds no plot and is not treated as a pattern, so 编号 is empty.
    QVERIFY(overview.summary(QStringLiteral("%")).contains(QStringLiteral("\n编号：\n")));
    // td still holds its one land after these lookups.
    QCOMPARE(overview.board(kBoardButtons).size(), 1);
}

ARV_TEST_GUILESS_MAIN(TstLandOverview)
#include "tst_land_overview.moc"
