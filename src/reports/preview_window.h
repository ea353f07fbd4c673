#pragma once
#include "report_engine.h"

#include <QWidget>

#include <functional>

#include <map>
#include <memory>

class QAction;
class QFileDialog;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolBar;

namespace arv::report {

class PageView;

// The print preview of every print-out: opens maximised, on top of the
// program's windows and zoomed to the page width; pages, zoom, printing and
// saving as PDF (or PNG pictures).
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(PageModel model, QWidget *parent = nullptr);
    explicit PreviewWindow(std::shared_ptr<const PageSource> pages, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Counts the report's pages (with a progress dialog for long ones), shows
    // the preview maximised and returns it; it deletes itself when closed.
    // Pages are laid out as they are shown. nullptr when the user cancelled.
    static PreviewWindow *open(const Report &report, QWidget *parent = nullptr);

    const PageSource &pages() const { return *pages_; }
    // A page as shown, laid out on demand.
    Page page(int index);
    int pageCount() const { return pages_->pageCount(); }
    int currentPage() const { return current_; }  // from 0
    double zoom() const { return zoom_; }         // 1.0: actual size on the screen
    bool fitsPageWidth() const { return fit_ == Fit::Width; }

    // Outputs without dialogs; false when the file could not be written or the user cancelled.
    bool savePdf(const QString &path);
    bool savePngs(const QString &path);
    bool print(QPrinter *printer);
    // The print-out's table as a spreadsheet (report_sheet.h), under a
    // progress dialog; false when cancelled. Throws Refused when the file
    // cannot be written. Only where the pages come from a print-out.
    bool saveSheet(const QString &path);
    bool canSaveSheet() const { return pages_->report() != nullptr; }
    // Who picks the file for 导出Excel (default: the file dialog) and where its
    // messages go (default: message boxes); for tests.
    void setSheetFileChooser(std::function<QString()> chooser) { chooseSheet_ = std::move(chooser); }
    void setMessageSink(std::function<void(bool error, const QString &text)> sink) { message_ = std::move(sink); }
    // The save dialog, PDF preselected; the caller owns it.
    QFileDialog *createSaveDialog();

    static QString pdfFilter();
    static QString pngFilter();

public slots:
    void setCurrentPage(int index);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void setZoom(double factor);
    void zoomIn();
    void zoomOut();
    void fitPageWidth();
    void fitWholePage();
    void printWithDialog();
    void saveWithDialog();
    void saveSheetWithDialog();

signals:
    void currentPageChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Fit { None, Width, Page };

    QAction *addButton(const QString &text, const char *name, const QKeySequence &key);
    void applyZoom(double factor);
    void refit();
    void updateControls();
    const Page *cachedPage(int index);

    std::shared_ptr<const PageSource> pages_;
    // A few pages around the one shown; the rest are laid out again when needed.
    std::map<int, Page> cache_;
    Page shown_;
    int current_ = 0;
    double zoom_ = 1.0;
    Fit fit_ = Fit::Width;
    QScrollArea *scroll_ = nullptr;
    PageView *view_ = nullptr;
    QLabel *pageLabel_ = nullptr;
    QLabel *zoomLabel_ = nullptr;
    QAction *first_ = nullptr;
    QAction *previous_ = nullptr;
    QAction *next_ = nullptr;
    QAction *last_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    std::function<QString()> chooseSheet_;
    std::function<void(bool, const QString &)> message_;
};

}  // namespace arv::report
