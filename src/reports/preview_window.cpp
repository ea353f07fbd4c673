/*
 * A preview window over a PageSource. Toolbar actions page through the report, zoom and export it.
 * applyZoom is the hub: it fetches the current page through cachedPage, copies it to shown_, hands
 * it to the PageView and refreshes the labels and buttons. cachedPage keeps only a window of
 * laid-out pages starting at the requested index, and rebuilds that window on a miss. The fit mode
 * starts as Width and is reapplied by refit on show and resize, until a manual zoom sets it to
 * None. Saving, printing and sheet export each run under a ProgressSession whose step result is
 * handed to the writer.
 */
#include "preview_window.h"

#include "page_renderer.h"
#include "page_view.h"
#include "report_progress.h"
#include "report_sheet.h"

#include "data/errors.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace arv::report {

namespace {

// Each zoom in or out multiplies or divides by 1.25, so two steps from 100% give 156%.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
// Resolution of exported PNG pages; an A4 page comes out at about 1240 × 1754 pixels.
constexpr double kPngDpi = 150.0;
// Pages laid out ahead of the one asked for: paging forward stays quick.
constexpr int kPagesAhead = 8;

}  // namespace

PreviewWindow::PreviewWindow(PageModel model, QWidget *parent)
    : PreviewWindow(std::make_shared<PageModelSource>(std::move(model)), parent)
{
}

PreviewWindow::PreviewWindow(std::shared_ptr<const PageSource> pages, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), pages_(std::move(pages))
{
    setWindowTitle(pages_->caption().isEmpty() ? QStringLiteral("打印预览") : pages_->caption());
    setObjectName(QStringLiteral("reportPreview"));

    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(addButton(QStringLiteral("打印"), "print", QKeySequence::Print), &QAction::triggered, this,
            &PreviewWindow::printWithDialog);
    connect(addButton(QStringLiteral("保存"), "save", QKeySequence::Save), &QAction::triggered, this,
            &PreviewWindow::saveWithDialog);
    QAction *sheet = addButton(QStringLiteral("导出Excel"), "exportExcel", QKeySequence());
    // Excel export is available only when the source carries a report.
    sheet->setEnabled(canSaveSheet());
    connect(sheet, &QAction::triggered, this, &PreviewWindow::saveSheetWithDialog);
    toolBar_->addSeparator();
    first_ = addButton(QStringLiteral("首页"), "firstPage", QKeySequence(Qt::CTRL | Qt::Key_Home));
    previous_ = addButton(QStringLiteral("上一页"), "previousPage", QKeySequence(Qt::Key_PageUp));
    next_ = addButton(QStringLiteral("下一页"), "nextPage", QKeySequence(Qt::Key_PageDown));
    last_ = addButton(QStringLiteral("末页"), "lastPage", QKeySequence(Qt::CTRL | Qt::Key_End));
    connect(first_, &QAction::triggered, this, &PreviewWindow::firstPage);
    connect(previous_, &QAction::triggered, this, &PreviewWindow::previousPage);
    connect(next_, &QAction::triggered, this, &PreviewWindow::nextPage);
    connect(last_, &QAction::triggered, this, &PreviewWindow::lastPage);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    toolBar_->addWidget(pageLabel_);
    toolBar_->addSeparator();
    connect(addButton(QStringLiteral("放大"), "zoomIn", QKeySequence::ZoomIn), &QAction::triggered, this,
            &PreviewWindow::zoomIn);
    connect(addButton(QStringLiteral("缩小"), "zoomOut", QKeySequence::ZoomOut), &QAction::triggered, this,
            &PreviewWindow::zoomOut);
    connect(addButton(QStringLiteral("页宽"), "fitWidth", QKeySequence()), &QAction::triggered, this,
            &PreviewWindow::fitPageWidth);
    connect(addButton(QStringLiteral("整页"), "fitPage", QKeySequence()), &QAction::triggered, this,
            &PreviewWindow::fitWholePage);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel_->setContentsMargins(8, 0, 8, 0);
    toolBar_->addWidget(zoomLabel_);
    toolBar_->addSeparator();
    connect(addButton(QStringLiteral("关闭"), "close", QKeySequence(Qt::Key_Escape)), &QAction::triggered, this,
            &QWidget::close);

    // Created without a parent; setWidget hands ownership to the scroll area.
    view_ = new PageView;
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(view_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(scroll_, 1);

    resize(900, 700);
    // applyZoom(1.0) lays out and shows page 0 first, then refit replaces the zoom with the
    // page-width fit. showEvent and resizeEvent fit again later.
    applyZoom(1.0);
    refit();
}

PreviewWindow::~PreviewWindow() = default;

// Lays out the report once under a progress dialog; a cancel there returns nullptr before any
// window exists.
PreviewWindow *PreviewWindow::open(const Report &report, QWidget *parent)
{
    std::optional<StreamedReport> streamed = prepareWithProgress(report, parent);
    if (!streamed)
        return nullptr;
    auto *window = new PreviewWindow(std::make_shared<StreamedReport>(std::move(*streamed)), parent);
    // The window deletes itself, so the returned pointer is not valid once it is closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    window->raise();
    window->activateWindow();
    return window;
}

QAction *PreviewWindow::addButton(const QString &text, const char *name, const QKeySequence &key)
{
    QAction *action = toolBar_->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // With WindowShortcut the keys work anywhere in this window, not only while the toolbar
        // has focus.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

void PreviewWindow::setCurrentPage(int index)
{
    // Clamping keeps previous on page 0, or next on the last page, where it is; an empty source
    // gives 0.
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    const bool changed = index != current_;
    current_ = index;
    // Runs even when the index is unchanged. It re-reads the page and refreshes the buttons, and
    // the view scrolls back to the page top.
    applyZoom(zoom_);
    scroll_->verticalScrollBar()->setValue(0);
    if (changed)
        emit currentPageChanged(current_);
}

void PreviewWindow::firstPage() { setCurrentPage(0); }
void PreviewWindow::previousPage() { setCurrentPage(current_ - 1); }
void PreviewWindow::nextPage() { setCurrentPage(current_ + 1); }
void PreviewWindow::lastPage() { setCurrentPage(pageCount() - 1); }

void PreviewWindow::setZoom(double factor)
{
    // A manual zoom ends the fit mode, so resizing the window no longer changes the zoom.
    fit_ = Fit::None;
    applyZoom(factor);
}

void PreviewWindow::zoomIn() { setZoom(zoom_ * kZoomStep); }
void PreviewWindow::zoomOut() { setZoom(zoom_ / kZoomStep); }

void PreviewWindow::fitPageWidth()
{
    fit_ = Fit::Width;
    refit();
}

void PreviewWindow::fitWholePage()
{
    fit_ = Fit::Page;
    refit();
}

const Page *PreviewWindow::cachedPage(int index)
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    auto it = cache_.find(index);
    if (it != cache_.end())
        return &it->second;
    // A miss discards every cached page before the new window is laid out.
    cache_.clear();
    // Far into a long report the pages before it are laid out again: worth a progress dialog.
    std::unique_ptr<ProgressSession> session;
    LayoutProgress progress;
    // Indexes up to kPagesAhead lay out without a dialog; from index 9 on, the layout reports to a
    // ProgressSession.
    if (index > kPagesAhead) {
        session = std::make_unique<ProgressSession>(this, QStringLiteral("正在生成报表…"), 1);
        progress = [&session](int done, int total) { return session->step(done, total); };
    }
    // Requests the pages from index to index + kPagesAhead, for example 20 to 28, and stores each
    // page the callback receives.
    pages_->forEachPage(
        index, index + kPagesAhead,
        [this](const Page &page, int i) {
            cache_.emplace(i, page);
            return true;
        },
        progress);
    it = cache_.find(index);
    // nullptr when the layout delivered no page at index.
    return it == cache_.end() ? nullptr : &it->second;
}

Page PreviewWindow::page(int index)
{
    const Page *p = cachedPage(index);
    // An empty Page when the index is outside the source or its page was not delivered.
    return p ? *p : Page{};
}

void PreviewWindow::applyZoom(double factor)
{
    // Fitted and manual factors alike are clamped to 10%–800% here; the label then shows the
    // clamped value.
    zoom_ = std::clamp(factor, kMinZoom, kMaxZoom);
    // The view keeps its own copy: the cache may be refilled meanwhile.
    const Page *page = cachedPage(current_);
    shown_ = page ? *page : Page{};
    // Without a page the view gets nullptr and paints only blank paper.
    view_->setPage(page ? &shown_ : nullptr, pages_->paperSizeMm(), zoom_);
    updateControls();
}

void PreviewWindow::refit()
{
    if (fit_ == Fit::None)
        return;
    // Leave room for the vertical scroll bar, which a page-wide zoom always needs.
    const QSize area = scroll_->maximumViewportSize();
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_->verticalScrollBar());
    // One pixel to spare for rounding the paper size.
    const double width = area.width() - bar - 2 * PageView::kDeskMargin - 1;
    const double height = area.height() - 2 * PageView::kDeskMargin;
    const double perMm = view_->basePixelsPerMm();
    const QSizeF paper = pages_->paperSizeMm();
    // The zoom at which the paper width fills the space. For example, 800 spare pixels for a 210
    // mm page at 3.78 px/mm gives about 1.01.
    double factor = width / (paper.width() * perMm);
    if (fit_ == Fit::Page)
        factor = std::min(factor, height / (paper.height() * perMm));
    applyZoom(factor);
}

void PreviewWindow::updateControls()
{
    const int count = pageCount();
    // An empty source shows page 0 of 0 rather than page 1.
    pageLabel_->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(count ? current_ + 1 : 0).arg(count));
    zoomLabel_->setText(QString::number(int(std::lround(zoom_ * 100))) + u'%');
    first_->setEnabled(current_ > 0);
    previous_->setEnabled(current_ > 0);
    // Next and last are disabled on the last page, and both stay off when there are no pages.
    next_->setEnabled(current_ + 1 < count);
    last_->setEnabled(current_ + 1 < count);
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps a width or page fit in step with the window size.
    refit();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refit();
}

QString PreviewWindow::pdfFilter() { return QStringLiteral("PDF 文件 (*.pdf)"); }
QString PreviewWindow::pngFilter() { return QStringLiteral("PNG 图片 (*.png)"); }

bool PreviewWindow::savePdf(const QString &path)
{
    // The progress maximum is the page count; each step result goes back to the writer, which
    // stops when it is false.
    ProgressSession session(this, QStringLiteral("正在保存…"), pageCount());
    return writePdf(*pages_, path, [&session](int done, int total) { return session.step(done, total); });
}

bool PreviewWindow::savePngs(const QString &path)
{
    ProgressSession session(this, QStringLiteral("正在保存…"), pageCount());
    return writePngs(*pages_, path, kPngDpi, [&session](int done, int total) { return session.step(done, total); });
}

bool PreviewWindow::print(QPrinter *printer)
{
    ProgressSession session(this, QStringLiteral("正在打印…"), pageCount());
    return printPages(*pages_, printer, [&session](int done, int total) { return session.step(done, total); });
}

QFileDialog *PreviewWindow::createSaveDialog()
{
    auto *dialog = new QFileDialog(this, QStringLiteral("保存"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({pdfFilter(), pngFilter()});
    dialog->selectNameFilter(pdfFilter());
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    QString name = pages_->caption().isEmpty() ? QStringLiteral("报表") : pages_->caption();
    // Slashes in the caption would read as directory separators in the file name.
    name.replace(u'/', u'_');
    dialog->selectFile(name + QStringLiteral(".pdf"));
    // Choosing the PNG filter switches the default suffix, so a name typed without an extension
    // gets .png.
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        dialog->setDefaultSuffix(filter == pngFilter() ? QStringLiteral("png") : QStringLiteral("pdf"));
    });
    return dialog;
}

void PreviewWindow::saveWithDialog()
{
    std::unique_ptr<QFileDialog> dialog(createSaveDialog());
    // unique_ptr deletes the dialog on every return path, since createSaveDialog leaves ownership
    // with the caller.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    // The chosen filter, not the typed extension, decides between PNG and PDF.
    const bool png = dialog->selectedNameFilter() == pngFilter();
    if (!(png ? savePngs(path) : savePdf(path)))
        QMessageBox::warning(this, QStringLiteral("保存"), QStringLiteral("文件没有保存：") + path);
}

bool PreviewWindow::saveSheet(const QString &path)
{
    // Refused is thrown before any progress dialog opens, and saveSheetWithDialog turns it into a
    // message.
    if (!pages_->report()) throw Refused(QStringLiteral("这个预览没有表格，不能导出为Excel！"));
    // Progress here counts the report's rows, not its pages.
    ProgressSession session(this, QStringLiteral("正在导出…"), pages_->report()->rowCount());
    return writeReportSheet(*pages_->report(), path, [&session](int done, int total) { return session.step(done, total); });
}

void PreviewWindow::saveSheetWithDialog()
{
    QString path = chooseSheet_ ? chooseSheet_()
                                : QFileDialog::getSaveFileName(this, QStringLiteral("导出Excel"), pages_->caption(),
                                                               QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    // Appends .xlsx unless it is already there in any case: "book.XLSX" is kept, while "book"
    // becomes "book.xlsx".
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // Messages go to the test sink when one is set, otherwise to a warning or information box.
    const auto tell = [this](bool error, const QString &text) {
        if (message_)
            message_(error, text);
        else if (error)
            QMessageBox::warning(this, QStringLiteral("导出Excel"), text);
        else
            QMessageBox::information(this, QStringLiteral("导出Excel"), text);
    };
    try {
        if (!saveSheet(path))
            return;  // cancelled: no file
    } catch (const Refused &r) {
        tell(true, r.message());
        return;
    } catch (const DbError &e) {
        tell(true, e.message());
        return;
    }
    tell(false, QStringLiteral("已导出到文件：") + QDir::toNativeSeparators(path));
}

void PreviewWindow::printWithDialog()
{
    // HighResolution paints at the printer's own resolution instead of the screen's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages_->caption());
    printer.setPageOrientation(pages_->orientation() == Orientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // Limits the page range the user can pick; with no pages it still allows 1 to 1.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A false result covers both a cancelled progress dialog and a print failure, and both get the
    // same warning.
    if (!print(&printer))
        QMessageBox::warning(this, QStringLiteral("打印"), QStringLiteral("没有打印完。"));
}

}  // namespace arv::report
