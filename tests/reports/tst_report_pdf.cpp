// PDF output of a sample report, read back with poppler's tools.
#include "page_renderer.h"
#include "report_engine.h"
#include "sample_report.h"
#include "test_env.h"
#include "qr/qr_code.h"
#include "value_format.h"

#include <QPrinter>
#include <QProcess>
#include "test_main.h"

using namespace arv::report;

namespace {

// Returns the tool's standard output decoded as UTF-8. If the tool does not finish within 30
// seconds, or exits nonzero, it instead returns "<program failed: stderr>". Callers can print that
// text in a failed check or test for the leading '<'.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished also returns false when the process never started, so a missing tool takes
    // the same failure path.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Passing '-' as the output file makes pdftotext write to stdout, where runTool collects it, with
// every page's text in one string.
QString pdfText(const QString &file)
{
    return runTool(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                                                           QStringLiteral("-")});
}

// Texts that pdftotext reads back may come with blanks between the characters
// of one item; compare without any.
QString squeezed(QString text)
{
    // \s also matches the form feeds and line breaks that pdftotext inserts, so a phrase it split
    // across lines still matches.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The row count depends on orientation: 80 rows for portrait and 50 for landscape. The portrait
// layout is checked to come to exactly three pages.
Report threePageReport(Orientation orientation = Orientation::Portrait)
{
    return sample::stockReport(sample::stockData(orientation == Orientation::Portrait ? 80 : 50), orientation);
}

}  // namespace

// Each slot lays out or prints the sample report, then reads the result back with command-line
// tools at fixed /usr/bin paths.
class ReportPdfTest : public QObject {
    Q_OBJECT
private slots:
    void pdfHoldsChineseTextsAndSums();
    void landscapePdfPages();
    void printerOutputMatchesPdf();
    void qrSymbolsPerRowDecode();
    void unwritablePathFails();
    void pagePicture();
};

void ReportPdfTest::pdfHoldsChineseTextsAndSums()
{
    const PageModel m = layoutReport(threePageReport());
    QCOMPARE(m.pageCount(), 3);
    const QString file = arv::test::scratchDir() + QStringLiteral("/库存报表.pdf");
    QVERIFY(writePdf(m, file));
    // Splitting on the final form feed leaves an empty last piece. pages[0] to pages[2] hold page
    // text and pages[3] is empty.
    const QStringList pages = pdfText(file).split(u'\f');
    QCOMPARE(pages.size(), 4);  // pdftotext ends every page with a form feed
    const QString first = squeezed(pages[0]);
    const QString last = squeezed(pages[2]);
    // The first page must carry the title band, a column title, the first row and the page footer
    // (page 1 of 3, page sum label).
    for (const QString &t : {QStringLiteral("生产资料库存报表"), QStringLiteral("报表生成时间：2024-03-05"),
                             QStringLiteral("金额（元）"), QStringLiteral("复合肥1号"), QStringLiteral("第1页"),
                             QStringLiteral("共3页"), QStringLiteral("本页合计：")})
        QVERIFY2(first.contains(t), qPrintable(t + QStringLiteral(" not in ") + pages[0]));
    // The total is recomputed from the same sample amounts for ids 1 to 80, the portrait row
    // count. The printed total must equal formatGeneral of this double.
    double total = 0;
    for (int i = 1; i <= 80; ++i)
        total += sample::amountOf(i);
    // The last page holds the report footer: the total label, the total, the preparer line, page 3
    // of 3 and the 80th row.
    for (const QString &t : {QStringLiteral("合计金额（元）："), formatGeneral(total), QStringLiteral("制表：张三"),
                             QStringLiteral("第3页"), QStringLiteral("共3页"), QStringLiteral("复合肥80号")})
        QVERIFY2(last.contains(t), qPrintable(t + QStringLiteral(" not in ") + pages[2]));
    // The title band is printed only on the first page, so the middle page must not repeat it.
    QVERIFY(!squeezed(pages[1]).contains(QStringLiteral("生产资料库存报表")));
    // The font goes into the file with its Unicode map.
    const QString fonts = runTool(QStringLiteral("/usr/bin/pdffonts"), {file});
    // pdffonts lists the fonts in the file; the expected font family must be among them.
    QVERIFY2(fonts.contains(QStringLiteral("WenQuanYi")), qPrintable(fonts));
    const QString info = runTool(QStringLiteral("/usr/bin/pdfinfo"), {file});
    // The document metadata must hold this text, which differs from the heading printed on page
    // one.
    QVERIFY2(info.contains(QStringLiteral("商品库存报表")), qPrintable(info));
}

void ReportPdfTest::landscapePdfPages()
{
    const PageModel m = layoutReport(threePageReport(Orientation::Landscape));
    const QString file = arv::test::scratchDir() + QStringLiteral("/landscape.pdf");
    QVERIFY(writePdf(m, file));
    const QString info = runTool(QStringLiteral("/usr/bin/pdfinfo"), {file});
    // A4 is about 595 by 842 points. The pattern accepts 841 or 842 with any decimals for the long
    // side, and landscape lists it first.
    QVERIFY2(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 595[.\\d]* pts \\(A4\\)")).match(info).hasMatch(),
             qPrintable(info));
    // The page count that pdfinfo reports must equal the layout's own count, whatever 50 landscape
    // rows come to.
    QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(m.pageCount())).match(info).hasMatch(), qPrintable(info));
}

void ReportPdfTest::printerOutputMatchesPdf()
{
    const PageModel m = layoutReport(threePageReport());
    const QString file = arv::test::scratchDir() + QStringLiteral("/printer.pdf");
    // A high-resolution printer writing PDF to a file, limited to the page range 2 to 3, so
    // printPages should emit two pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    QVERIFY(printPages(PageModelSource(m), &printer));
    const QStringList pages = pdfText(file).split(u'\f');
    // Two printed pages plus the empty piece after the last form feed.
    QCOMPARE(pages.size(), 3);
    // The first printed page is report page 2, and the second is the last report page with its
    // footer.
    QVERIFY(squeezed(pages[0]).contains(QStringLiteral("第2页")));
    QVERIFY(squeezed(pages[1]).contains(QStringLiteral("制表：张三")));
    const QString info = runTool(QStringLiteral("/usr/bin/pdfinfo"), {file});
    // Portrait A4 lists the short side first.
    QVERIFY2(QRegularExpression(QStringLiteral("Page size:\\s+595[.\\d]* x 84[12][.\\d]* pts \\(A4\\)")).match(info).hasMatch(),
             qPrintable(info));
}

void ReportPdfTest::qrSymbolsPerRowDecode()
{
    // Traceability labels: a QR symbol per row, as the sales screen makes them.
    const QStringList texts = {QStringLiteral("MECARD:N:苹果;ORG:一分场;ADR:东区;NOTE:等级:一级,规格:80mm,种植时间:2023-04-01;"),
                               QStringLiteral("MECARD:N:梨;ORG:二分场;ADR:西区;NOTE:等级:二级,规格:70mm,种植时间:2023-05-02;")};
    Report r;
    r.caption = QStringLiteral("产品二维码");
    Section &s = r.mainSection();
    s.data = DataTable({QStringLiteral("名称"), QStringLiteral("二维码")});
    for (const QString &text : texts) {
        arv::qr::QrCode code;
        // The symbol version is fixed at 10, which is 57 modules wide. At 1 pixel per module with
        // a 4-module quiet zone on each side, 57 + 8 gives the 65-pixel image.
        code.setEcLevel(0);
        code.setPxmag(1);
        code.setVersion(10);
        code.setMatch(true);
        code.setCode(text);
        QCOMPARE(code.image().size(), QSize(65, 65));
        // The name column takes the part before the first ';', e.g. "MECARD:N:苹果". mid(9) drops
        // the 9-character "MECARD:N:" prefix.
        s.data.addRow({text.section(u';', 0, 0).mid(9), code.image()});
    }
    // The name sits at the top of an 80-high detail band, with a 60x60 picture at y = 10. Both
    // rows must fit on one page.
    s.detail.add(Item::field({0, 0, 60, 8}, QStringLiteral("名称")).pt(14).bold());
    s.detail.add(Item::pictureField({0, 10, 60, 60}, QStringLiteral("二维码")));
    s.detail.height = 80;
    const PageModel m = layoutReport(r);
    QCOMPARE(m.pageCount(), 1);
    const QString pdf = arv::test::scratchDir() + QStringLiteral("/labels.pdf");
    QVERIFY(writePdf(m, pdf));
    const QString png = arv::test::scratchDir() + QStringLiteral("/labels");
    // The page is rendered at 150 dpi into one PNG. -singlefile names it labels.png without a page
    // suffix, which zbarimg reads next. A leading '<' would be runTool's failure text.
    QVERIFY(!runTool(QStringLiteral("/usr/bin/pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                      pdf, png})
                 .startsWith(u'<'));
    // Run directly so the output stays raw bytes. Each text's UTF-8 must appear in it, so both
    // symbols must decode from the one page image.
    QProcess zbar;
    zbar.start(QStringLiteral("/usr/bin/zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                    QStringLiteral("-Sbinary"), QStringLiteral("--nodbus"),
                                                    png + QStringLiteral(".png")});
    QVERIFY(zbar.waitForFinished(30000));
    const QByteArray decoded = zbar.readAllStandardOutput();
    for (const QString &text : texts)
        QVERIFY2(decoded.contains(text.toUtf8()), decoded.constData());
    // The name column is also present as extractable text.
    QVERIFY(squeezed(pdfText(pdf)).contains(QStringLiteral("苹果")));
}

void ReportPdfTest::unwritablePathFails()
{
    const PageModel m = layoutReport(threePageReport());
    // Opening the painter on a path in a missing folder fails. The warning Qt prints is declared
    // expected so it does not fail the test.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!writePdf(m, QStringLiteral("/nonexistent-folder/x.pdf")));
}

void ReportPdfTest::pagePicture()
{
    // Rendered for a human look; only the size and some ink are checked.
    const PageModel m = layoutReport(threePageReport());
    // With 60 as dots per inch, A4's 210 x 297 mm gives 210/25.4*60 ≈ 496 by 297/25.4*60 ≈ 702
    // pixels.
    const QImage page = renderPage(m, 0, 60);
    QCOMPARE(page.size(), QSize(496, 702));
    QVERIFY(page.save(QStringLiteral("/tmp/report_sample_page.png")));
    // Every second pixel in each direction is sampled, a quarter of the page. A pixel counts as
    // dark when its gray is below 128, and more than 500 dark samples count as ink.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128;
    QVERIFY(dark > 500);
}

ARV_TEST_MAIN(ReportPdfTest)
#include "tst_report_pdf.moc"
