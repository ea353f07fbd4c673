// The print preview window, offscreen.
#include "preview_window.h"
#include "report_engine.h"
#include "report_progress.h"
#include "sample_report.h"
#include "test_env.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include "test_main.h"

using namespace arv::report;

namespace {

// Toolbar actions are found by object name, so the tests depend on those names rather than on
// captions or order.
QAction *button(QWidget *w, const char *name)
{
    return w->findChild<QAction *>(QString::fromLatin1(name));
}

QString pageLabel(QWidget *w)
{
    // The result is dereferenced at once, so the window must have a QLabel named pageLabel.
    return w->findChild<QLabel *>(QStringLiteral("pageLabel"))->text();
}

// Only the leading bytes are compared, such as %PDF or the PNG signature. A missing or shorter
// file gives false.
bool startsWith(const QString &file, const QByteArray &magic)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(magic.size()) == magic;
}

}  // namespace

// Each private slot is one test case. The 80-row stock sample gives three pages.
class PreviewWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensMaximisedOnTopAtPageWidth();
    void buttonsInChinese();
    void pageNavigation();
    void zoom();
    void saveDialogPreselectsPdf();
    void saveButtonWritesChosenPdf();
    void savesPdfPngAndPrints();
    void showsDataAsOfOpening();
    void progressSessionStepsAndCancels();
    void cancelledLayoutOpensNoPreview();
};

void PreviewWindowTest::opensMaximisedOnTopAtPageWidth()
{
    // open() lays the report out itself. The guarded pointer is needed because the window deletes
    // itself when closed.
    QPointer<PreviewWindow> w = PreviewWindow::open(sample::stockReport(sample::stockData(80)));
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->isWindow());
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w->windowState().testFlag(Qt::WindowMaximized));
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w->windowTitle(), QStringLiteral("商品库存报表"));
    QCOMPARE(w->pageCount(), 3);
    QCOMPARE(w->currentPage(), 0);
    QVERIFY(w->fitsPageWidth());
    // The paper spans the view's width, leaving room for the scroll bar and the desk margins.
    auto *scroll = w->findChild<QScrollArea *>();
    const int viewport = scroll->maximumViewportSize().width();
    const int page = scroll->widget()->width();
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll->verticalScrollBar());
    // The page may be up to 3 pixels narrower than the viewport minus the vertical bar, to allow
    // for rounding. On failure, both widths are printed.
    QVERIFY2(page <= viewport - bar && page >= viewport - bar - 3,
             qPrintable(QStringLiteral("%1 in %2").arg(page).arg(viewport)));
    // The scroll bars settle after layout, so this check is retried until it passes.
    QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(w->grab().save(QStringLiteral("/tmp/report_preview.png")));
    w->close();
    // Deletion on close is deferred, so the pointer is polled until it clears.
    QTRY_VERIFY(w.isNull());
}

void PreviewWindowTest::buttonsInChinese()
{
    // This window is built from an already laid-out report and is never shown. Only the action
    // texts are checked.
    PreviewWindow w(layoutReport(sample::stockReport(sample::stockData(5))));
    const QList<std::pair<const char *, QString>> buttons = {
        {"print", QStringLiteral("打印")},     {"save", QStringLiteral("保存")},
        {"firstPage", QStringLiteral("首页")}, {"previousPage", QStringLiteral("上一页")},
        {"nextPage", QStringLiteral("下一页")}, {"lastPage", QStringLiteral("末页")},
        {"zoomIn", QStringLiteral("放大")},    {"zoomOut", QStringLiteral("缩小")},
        {"fitWidth", QStringLiteral("页宽")},  {"fitPage", QStringLiteral("整页")},
        {"close", QStringLiteral("关闭")},
    };
    for (const auto &[name, text] : buttons) {
        QAction *a = button(&w, name);
        QVERIFY2(a, name);
        QCOMPARE(a->text(), text);
    }
}

void PreviewWindowTest::pageNavigation()
{
    PreviewWindow w(layoutReport(sample::stockReport(sample::stockData(80))));
    w.show();
    QCOMPARE(pageLabel(&w), QStringLiteral("第 1 页 / 共 3 页"));
    QVERIFY(!button(&w, "previousPage")->isEnabled());
    QVERIFY(!button(&w, "firstPage")->isEnabled());
    QVERIFY(button(&w, "nextPage")->isEnabled());
    // The page changes three times: next, last and first. The nextPage call past the end must not
    // emit.
    QSignalSpy changed(&w, &PreviewWindow::currentPageChanged);
    button(&w, "nextPage")->trigger();
    QCOMPARE(w.currentPage(), 1);
    QCOMPARE(pageLabel(&w), QStringLiteral("第 2 页 / 共 3 页"));
    QVERIFY(button(&w, "previousPage")->isEnabled());
    button(&w, "lastPage")->trigger();
    QCOMPARE(w.currentPage(), 2);
    QVERIFY(!button(&w, "nextPage")->isEnabled());
    QVERIFY(!button(&w, "lastPage")->isEnabled());
    w.nextPage();  // past the end stays on the last page
    QCOMPARE(w.currentPage(), 2);
    button(&w, "firstPage")->trigger();
    QCOMPARE(w.currentPage(), 0);
    QCOMPARE(changed.count(), 3);
}

void PreviewWindowTest::zoom()
{
    PreviewWindow w(layoutReport(sample::stockReport(sample::stockData(5))));
    // At 800×600 the view is wide compared with a portrait page. Fitting the whole page therefore
    // needs less zoom than fitting its width.
    w.resize(800, 600);
    w.show();
    // A shown window starts at page width. This zoom is the reference for the fitWidth check at
    // the end.
    const double pageWidthZoom = w.zoom();
    w.setZoom(1.0);
    QVERIFY(!w.fitsPageWidth());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("zoomLabel"))->text(), QStringLiteral("100%"));
    button(&w, "zoomIn")->trigger();
    // From 1.0, one zoomIn must give 1.25, and two zoomOuts after it must give 0.8. QCOMPARE
    // compares doubles fuzzily.
    QCOMPARE(w.zoom(), 1.25);
    button(&w, "zoomOut")->trigger();
    button(&w, "zoomOut")->trigger();
    QCOMPARE(w.zoom(), 0.8);
    button(&w, "fitPage")->trigger();
    auto *scroll = w.findChild<QScrollArea *>();
    QVERIFY(scroll->widget()->height() <= scroll->maximumViewportSize().height());
    QVERIFY(w.zoom() < pageWidthZoom);
    button(&w, "fitWidth")->trigger();
    QVERIFY(w.fitsPageWidth());
    QCOMPARE(w.zoom(), pageWidthZoom);
}

void PreviewWindowTest::saveDialogPreselectsPdf()
{
    PreviewWindow w(layoutReport(sample::stockReport(sample::stockData(5))));
    // The test owns the returned dialog and deletes it. The dialog is only inspected, never run.
    std::unique_ptr<QFileDialog> dialog(w.createSaveDialog());
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->nameFilters(), QStringList({QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("PNG 图片 (*.png)")}));
    QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("PDF 文件 (*.pdf)"));
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("pdf"));
    QVERIFY2(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/商品库存报表.pdf")),
             qPrintable(dialog->selectedFiles().join(u'|')));
    // Emitting filterSelected by hand stands for the user choosing PNG. The default suffix must
    // then follow that choice.
    emit dialog->filterSelected(PreviewWindow::pngFilter());
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("png"));
}

void PreviewWindowTest::saveButtonWritesChosenPdf()
{
    PreviewWindow w(layoutReport(sample::stockReport(sample::stockData(5))));
    w.show();
    const QString path = arv::test::scratchDir() + QStringLiteral("/按钮保存");
    bool seen = false;
    // The save action opens a modal dialog, and trigger() blocks in its event loop. A zero-delay
    // timer runs inside that loop to fill in the dialog and accept it. If no modal QFileDialog is
    // active, seen stays false.
    QTimer::singleShot(0, &w, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        dialog->selectFile(path);  // typed without a suffix: PDF, the preselected type
        QMetaObject::invokeMethod(dialog, "accept");
    });
    button(&w, "save")->trigger();
    QVERIFY(seen);
    QVERIFY(startsWith(path + QStringLiteral(".pdf"), "%PDF"));
}

void PreviewWindowTest::savesPdfPngAndPrints()
{
    PreviewWindow w(layoutReport(sample::stockReport(sample::stockData(80))));
    const QString dir = arv::test::scratchDir();
    QVERIFY(w.savePdf(dir + QStringLiteral("/预览.pdf")));
    QVERIFY(startsWith(dir + QStringLiteral("/预览.pdf"), "%PDF"));
    // One PNG is written per page, numbered from 1 after a dash: 80 rows give 预览-1.png to
    // 预览-3.png.
    QVERIFY(w.savePngs(dir + QStringLiteral("/预览.png")));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(startsWith(dir + QStringLiteral("/预览-%1.png").arg(i), "\x89PNG"));
    // Printing goes to a PDF file through QPrinter, so no printer device is needed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + QStringLiteral("/打印.pdf"));
    QVERIFY(w.print(&printer));
    QVERIFY(startsWith(dir + QStringLiteral("/打印.pdf"), "%PDF"));
}

void PreviewWindowTest::showsDataAsOfOpening()
{
    DataTable data = sample::stockData(3);
    Report report = sample::stockReport(data);
    QPointer<PreviewWindow> w = PreviewWindow::open(report);
    QVERIFY(w);
    // The screen's list changes while the preview is open.
    data.setValue(0, QStringLiteral("名称"), QStringLiteral("新名称"));
    report.mainSection().data.setValue(0, QStringLiteral("名称"), QStringLiteral("新名称"));
    report.mainSection().data.addRow({4, QStringLiteral("多出的一行")});
    w->update();
    QVERIFY(w->page(0).containsText(QStringLiteral("复合肥1号")));
    QVERIFY(!w->page(0).containsText(QStringLiteral("新名称")));
    QVERIFY(!w->page(0).containsText(QStringLiteral("多出的一行")));
    w->close();
    QTRY_VERIFY(w.isNull());
}

void PreviewWindowTest::progressSessionStepsAndCancels()
{
    QWidget parent;
    // A session with a label and an initial maximum of 10. Its progress dialog is created as a
    // child of parent.
    ProgressSession session(&parent, QStringLiteral("正在生成报表…"), 10);
    auto *dialog = parent.findChild<QProgressDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->labelText(), QStringLiteral("正在生成报表…"));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    // step() returns true while not cancelled, and takes the current total on each call.
    QVERIFY(session.step(3, 10));
    QCOMPARE(dialog->value(), 3);
    QVERIFY(session.step(5, 20));  // the total may change, as with the pages of an output
    QCOMPARE(dialog->maximum(), 20);
    // After cancel(), the next step returns false, which tells the caller to stop.
    dialog->cancel();
    QVERIFY(!session.step(6, 20));
}

void PreviewWindowTest::cancelledLayoutOpensNoPreview()
{
    QWidget parent;
    // "取消" pressed while the first page is laid out.
    QTimer::singleShot(0, &parent, [&parent] {
        if (auto *dialog = parent.findChild<QProgressDialog *>())
            dialog->cancel();
    });
    // 200 rows give layout enough time for the cancel to arrive. open() then returns null and
    // leaves no window under parent.
    QVERIFY(!PreviewWindow::open(sample::stockReport(sample::stockData(200)), &parent));
    QVERIFY(parent.findChildren<PreviewWindow *>().isEmpty());
}

ARV_TEST_MAIN(PreviewWindowTest)
#include "tst_preview_window.moc"
