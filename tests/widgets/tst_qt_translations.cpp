/*
 * Checks that, once useChineseForQt has installed Qt's translations on the application, Qt's stock
 * widgets show Chinese text. This covers message box buttons, file dialog labels, the print
 * dialog's title and buttons, and calendar day and month names. Any test can also capture the
 * whole screen with its dialog open through shoot.
 */
#include <QCalendarWidget>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include "test_main.h"

#include "widgets/qt_translations.h"

using namespace arv;

namespace {

// Collects the text of every QPushButton under w, nested ones included, so checks can look for a
// label wherever it sits.
QStringList buttonTexts(const QWidget& w)
{
    QStringList out;
    for (const QPushButton* b : w.findChildren<QPushButton*>()) out << b->text();
    return out;
}

// With ARV_SCREENSHOT_DIR set (and a real display), the whole screen with the dialog open.
void shoot(QWidget& dialog, const QString& name)
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    // Without the variable, the dialog is never shown and the test only compares strings.
    if (dir.isEmpty()) return;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The extra wait gives the dialog time to paint before the capture.
    QTest::qWait(300);
    // Window id 0 grabs the whole primary screen, not just the dialog.
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name);
    dialog.hide();
}

}  // namespace

class TstQtTranslations : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once before the other slots, and if it fails no test function runs.
    void initTestCase() { QVERIFY2(useChineseForQt(*qApp), "qt6-translations-l10n is not installed"); }
    void messageBoxButtons();
    void fileDialog();
    void printDialog();
    void calendar();
};

void TstQtTranslations::messageBoxButtons()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("种植业管理系统"), QStringLiteral("确定要删除吗？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    shoot(box, QStringLiteral("qt-zh-message-box.png"));
}

void TstQtTranslations::fileDialog()
{
    QFileDialog dialog(nullptr, QStringLiteral("导出为CSV"));
    // Forces Qt's own dialog, so the labels checked are ones Qt supplies rather than a platform
    // dialog's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("打开(&O)"));
    QCOMPARE(dialog.labelText(QFileDialog::Reject), QStringLiteral("取消"));
    QCOMPARE(dialog.labelText(QFileDialog::LookIn), QStringLiteral("查找范围："));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Switching to save mode changes the accept label from open to save.
    QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("保存(&S)"));
    shoot(dialog, QStringLiteral("qt-zh-file-dialog.png"));
}

void TstQtTranslations::printDialog()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("打印"));
    const QStringList buttons = buttonTexts(dialog);
    // On failure, the message lists every button text found.
    QVERIFY2(buttons.contains(QStringLiteral("打印(&P)")), qPrintable(buttons.join(u' ')));
    QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join(u' ')));
    shoot(dialog, QStringLiteral("qt-zh-print-dialog.png"));
}

void TstQtTranslations::calendar()
{
    QCalendarWidget calendar;
    // QLocale numbers days from 1 = Monday and months from 1 = January.
    QCOMPARE(calendar.locale().dayName(1), QStringLiteral("星期一"));
    QCOMPARE(calendar.locale().monthName(1), QStringLiteral("一月"));
    calendar.setSelectedDate(QDate(2024, 3, 5));
    shoot(calendar, QStringLiteral("qt-zh-calendar.png"));
}

ARV_TEST_MAIN(TstQtTranslations)
#include "tst_qt_translations.moc"
