// The cost report: page model and a PDF read back.
#include <QProcess>
#include <QTemporaryDir>
#include "test_main.h"

#include "finance/cost_report_printout.h"
#include "page_renderer.h"
#include "report_engine.h"
#include "pdf_text.h"

using namespace arv;
using namespace arv::report;

namespace {

// A fixed print time makes the generated-time line read 2024-05-20 on any day the test runs.
const QDateTime kPrinted(QDate(2024, 5, 20), QTime(9, 30, 0));

// The worked example on plot A01: 1200 labour, 800 materials, 500 rent, 2.5 亩.
CostFacts exampleFacts(int extraWorks = 0)
{
    // Money fields are in fen. Rent 50000 prints as 500.00, labour 70000 + 50000 as 1200.00, and
    // each budget of 100000 as 1000.00.
    CostFacts f;
    f.plot = QStringLiteral("A01");
    f.area = 2.5;
    f.rent = 50000;
    f.landType = QStringLiteral("自营地");
    f.soil = QStringLiteral("沙壤土");
    f.hasPlanting = true;
    f.productType = QStringLiteral("水果");
    f.productName = QStringLiteral("红富士苹果");
    f.specification = QStringLiteral("一年生");
    f.plantedQuantity = 300;
    f.plantedUnit = QStringLiteral("株");
    f.plantedAt = QStringLiteral("2024-03-01 00:00:00");
    f.harvestAt = QStringLiteral("2024-09-30 00:00:00");
    // Harvested 30 plus standing 20 gives the 50公斤 yield and the divisor of the average product
    // cost.
    f.harvested = 30;
    f.standing = 20;
    f.yieldUnit = QStringLiteral("公斤");
    f.labour = {{QStringLiteral("采摘"), 70000}, {QStringLiteral("除草"), 50000}};
    // The extra works cost nothing and only lengthen the labour list, so a test can push the
    // detail band over several pages without changing any total.
    for (int i = 0; i < extraWorks; ++i) f.labour.append({QStringLiteral("杂活%1").arg(i + 1), 0});
    f.materials = {{QStringLiteral("复合肥"), 50000}, {QStringLiteral("苹果苗"), 30000}};
    f.labourBudget = 100000;
    f.materialBudget = 100000;
    return f;
}

}  // namespace

class TstCostPrintout : public QObject {
    Q_OBJECT
private slots:
    void plotReportOnePage();
    void allPlotsReport();
    void manyLinesRunOverPages();
    void pdfReadBack();
};

void TstCostPrintout::plotReportOnePage()
{
    const PageModel m = layoutReport(costReport(plotCostView(exampleFacts()), QStringLiteral("王芳"), kPrinted));
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.caption, QStringLiteral("产品成本管理报表"));
    const Page& p = m.pages[0];
    const PageItem* title = p.findText(QStringLiteral("产品成本管理报表"));
    QVERIFY(title && title->font.bold && title->font.underline);
    QCOMPARE(title->font.pointSize, 22.0);
    // The growth period counts both ends: 2024-03-01 and 2024-09-30 are 213 days apart, and the
    // report shows 214天.
    QCOMPARE(p.texts(BandKind::Title),
             (QStringList{"产品成本管理报表", "报表生成时间：2024-05-20", "土地/单株编号", "A01", "土地面积(亩)", "2.5",
                          "土地类型", "自营地", "土地年租金(元)", "500.00", "土地说明", "沙壤土", "产品类型", "水果",
                          "产品名称", "红富士苹果", "种植时规格", "一年生", "种植数量", "300株", "种植日期",
                          "2024-03-01", "采收日期", "2024-09-30", "预计生长期", "214天"}));
    QCOMPARE(p.texts(BandKind::SectionHeader),
             (QStringList{"投入人工情况", "人工种类", "工资(元)", "投入物资情况", "物资名称", "价值(元)"}));
    QCOMPARE(p.texts(BandKind::Detail), (QStringList{"采摘", "700.00", "除草", "500.00", "复合肥", "500.00", "苹果苗", "300.00"}));
    // The per-mu cost includes rent, (1200 + 800 + 500) / 2.5 = 1000. The per-mu budget does not,
    // (1000 + 1000) / 2.5 = 800, so it shows 超支200.00元. The product cost is 2500 / 50 = 50.00元/公斤.
    QCOMPARE(p.texts(BandKind::Summary),
             (QStringList{"合计人工成本(元)", "1200.00", "预算人工成本(元)", "1000.00", "超支200.00元", "合计物资成本(元)", "800.00",
                          "预算物资成本(元)", "1000.00", "还余200.00元", "平均每亩成本(元)", "1000.00", "预算平均每亩成本(元)",
                          "800.00", "超支200.00元", "产品目前产量", "50公斤", "产品平均成本", "50.00元/公斤", "备注：",
                          "汇总的是当前选择土地成本！", "制表：", "王芳", "审核："}));
    // Overspending in red, the rest in black.
    QList<QColor> colors;
    // This collects the three balance texts in band order: labour over budget, material left over,
    // and per-mu over budget.
    for (const PageItem& i : p.itemsOf(BandKind::Summary))
        if (i.text.startsWith(QStringLiteral("超支")) || i.text.startsWith(QStringLiteral("还余"))) colors << i.color;
    QCOMPARE(colors, (QList<QColor>{Qt::red, Qt::black, Qt::red}));
    QCOMPARE(p.texts(BandKind::PageFooter), (QStringList{"共1页", "第1页"}));
}

void TstCostPrintout::allPlotsReport()
{
    CostFacts f = exampleFacts();
    f.allPlots = true;
    f.area = 4;
    // pages.value(0) returns an empty page instead of failing when no page exists, so a missing
    // page shows up as failed comparisons.
    const Page p = layoutReport(costReport(allPlotsCostView(f), QStringLiteral("王芳"), kPrinted)).pages.value(0);
    const QStringList title = p.texts(BandKind::Title);
    // mid(2, 4) skips the caption and the generated-time line. The plot cell reads 全部土地, and an
    // area of 4 is shown without decimals.
    QCOMPARE(title.mid(2, 4), (QStringList{"土地/单株编号", "全部土地", "土地面积(亩)", "4"}));
    // Product details are left out of the all-plots title band.
    QVERIFY(!title.contains(QStringLiteral("红富士苹果")));
    QVERIFY(p.containsText(QStringLiteral("汇总的是全部土地成本！")));
}

void TstCostPrintout::manyLinesRunOverPages()
{
    const PageModel m = layoutReport(costReport(plotCostView(exampleFacts(80)), QStringLiteral("王芳"), kPrinted));
    QVERIFY(m.pageCount() >= 2);
    int lines = 0;
    for (int i = 0; i < m.pageCount(); ++i) {
        const Page& p = m.pages[i];
        QCOMPARE(p.texts(BandKind::PageFooter),
                 (QStringList{QStringLiteral("共%1页").arg(m.pageCount()), QStringLiteral("第%1页").arg(i + 1)}));
        // The title band appears only on the first page, and every page footer shows the total and
        // its own number.
        QCOMPARE(p.hasBand(BandKind::Title), i == 0);
        for (const PageItem& item : p.itemsOf(BandKind::Detail))
            if (item.text.startsWith(QStringLiteral("杂活"))) ++lines;
    }
    // Across all pages, the count must come to exactly the 80 extra works.
    QCOMPARE(lines, 80);
    // The summary, ending with the checker line, lands on the last page.
    QVERIFY(m.pages.last().containsText(QStringLiteral("审核：")));
}

void TstCostPrintout::pdfReadBack()
{
    const QString text =
        test::pdfText(layoutReport(costReport(plotCostView(exampleFacts()), QStringLiteral("王芳"), kPrinted)),
                      QStringLiteral("cost-report.pdf"), test::PdfLayout::Kept);
    // An empty read-back fails first, so a missing text extractor is not reported as missing
    // phrases.
    QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
    // Each phrase that is not found is named in the failure message.
    for (const QString& s : {QStringLiteral("产品成本管理报表"), QStringLiteral("报表生成时间：2024-05-20"),
                             QStringLiteral("红富士苹果"), QStringLiteral("投入人工情况"), QStringLiteral("1000.00"),
                             QStringLiteral("超支200.00元"), QStringLiteral("50.00元/公斤"), QStringLiteral("第1页")})
        QVERIFY2(text.contains(s), qPrintable(s));
}

ARV_TEST_MAIN(TstCostPrintout)
#include "tst_cost_printout.moc"
