/*
 * Tests the QR label code. labelPicture turns text into a 289 × 289 QR image, which zbar must
 * decode back to the text's exact UTF-8 bytes. Text too long for the symbol, or empty text, gives
 * an all-white label, the same as blankLabel. printedPage prints the label on an A4 PDF at 300 dpi
 * and rasterises it with pdftoppm at 150 dpi, so the test can check where the code lands on the
 * page and that it still decodes.
 */
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include "test_main.h"

#include "../qr/zbar_decode.h"
#include "sales/qr_label.h"
#include "sales/settlement_service.h"

using namespace arv;

namespace {

// Every pixel must be pure white; a single other pixel means something was drawn.
bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// The label printed on a PDF page and rasterised again, as a printer would see it.
QImage printedPage(const QImage& label, const QString& dir)
{
    const QString pdf = dir + QStringLiteral("/label.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // If printLabel fails, a null image is returned, which the caller rejects.
        if (!printLabel(writer, label)) return {};
    }
    QProcess p;
    // -singlefile makes pdftoppm write page.png for the one page at 150 dpi.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                         QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/page")});
    // A missing tool, a nonzero exit or a 30-second timeout all give a null image.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QString png = dir + QStringLiteral("/page.png");
    // When ARV_SCREENSHOT_DIR is set, the rasterised page is copied there so it can be looked at.
    const QString keep = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    if (!keep.isEmpty()) QFile::copy(png, keep + QStringLiteral("/qr-label-page.png"));
    return QImage(png);
}

}  // namespace

class TstQrLabel : public QObject {
    Q_OBJECT
private slots:
    void labelDecodesByteExact_data();
    void labelDecodesByteExact();
    void overCapacityGivesBlankLabel();
    void printedPageDecodes();
};

void TstQrLabel::labelDecodesByteExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("chinese fields") << SettlementService::labelText(
        QStringLiteral("红富士苹果"), QStringLiteral("一分场"), QStringLiteral("河北省沧州市"), QStringLiteral("一级"),
        QStringLiteral("大果"), QStringLiteral("2024-03-02"));
    // All fields empty still give non-empty label text, which must round-trip.
    QTest::newRow("empty fields") << SettlementService::labelText({}, {}, {}, {}, {}, {});
    // 271 bytes is the most a version 10-L symbol holds.
    QTest::newRow("at capacity") << QString(271, QLatin1Char('x'));
}

void TstQrLabel::labelDecodesByteExact()
{
    QFETCH(QString, text);
    const QImage label = labelPicture(text);
    // The image size is checked before zbar is required, so size and blankness are always checked.
    QCOMPARE(label.size(), QSize(289, 289));
    QVERIFY(!allWhite(label));
    ARV_REQUIRE_ZBAR();
    const auto bytes = arv::test::zbarDecode(label);
    QVERIFY(bytes.has_value());
    // Comparing bytes, not strings, catches any change in encoding.
    QCOMPARE(*bytes, text.toUtf8());
}

void TstQrLabel::overCapacityGivesBlankLabel()
{
    // One byte over the 271 that fit gives a blank label.
    QVERIFY(allWhite(labelPicture(QString(272, QLatin1Char('x')))));
    // Long Chinese fields: three bytes a character in UTF-8.
    QVERIFY(allWhite(labelPicture(SettlementService::labelText(QString(40, QChar(u'果')), QString(30, QChar(u'场')),
                                                               QString(50, QChar(u'省')), {}, {}, {}))));
    // Empty text also gives a blank label.
    QVERIFY(allWhite(labelPicture({})));
    QVERIFY(allWhite(blankLabel()));
    QCOMPARE(blankLabel().size(), QSize(289, 289));
}

void TstQrLabel::printedPageDecodes()
{
    QTemporaryDir dir;
    const QString text = SettlementService::labelText(QStringLiteral("红富士苹果"), QStringLiteral("一分场"),
                                                      QStringLiteral("河北省沧州市"), QStringLiteral("一级"),
                                                      QStringLiteral("大果"), QStringLiteral("2024-03-02"));
    const QImage page = printedPage(labelPicture(text), dir.path());
    QVERIFY(!page.isNull());
    // The square from (10, 10) to (1200, 1200) at 300 dpi is about 10 cm: the
    // top left of the page at 150 dpi, about 595 pixels wide.
    QVERIFY(!allWhite(page.copy(0, 0, 600, 600)));
    // Everything past 620 pixels in both directions must stay white, so the label does not spill
    // beyond its square.
    QVERIFY(allWhite(page.copy(620, 620, page.width() - 620, page.height() - 620)));
    ARV_REQUIRE_ZBAR();
    const auto bytes = arv::test::zbarDecode(page);
    QVERIFY(bytes.has_value());
    QCOMPARE(*bytes, text.toUtf8());
}

ARV_TEST_MAIN(TstQrLabel)
#include "tst_qr_label.moc"
