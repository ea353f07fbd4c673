#pragma once
#include <QHash>
#include <QTableView>
#include <functional>

#include "data/paged_list.h"
#include "sheet/sheet_writer.h"
#include "widgets/row_set_model.h"

namespace arv {

class Prompter;

// The read-only list grid of every screen: alternating row colours by record
// number, title-click sorting (where the screen allows it, keeping the current
// row), column widths fitted to the titles and the widest text painted so
// far, and "导出Excel…" and "导出为CSV…" in its context menu.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    RowSetModel* rowModel() const { return m_model; }
    void setColumns(const QList<GridColumn>& columns);
    // Only the user chooses a row (click, key press); loading a list never
    // does. A new result keeps the chosen row (by key) when it is still
    // listed, otherwise no row is chosen; nothing is announced either way.

    // Loads a new result (unsorted) and fits the columns.
    void setRows(const RowSet& rows);
    // Loads a new paged list (unsorted): its first page now, more on scrolling.
    void setList(std::shared_ptr<PagedList> list, int pageSize = 200);
    void clearRows();
    // Leaves no row chosen (quietly).
    void clearChoice();
    bool hasChosenRow() const { return currentIndex().isValid(); }

    void setSortable(bool on) { m_sortable = on; }
    bool isSortable() const { return m_sortable; }

    // Fit every column to margin + max(title, widest painted text); false
    // (nothing changed) when no result is open.
    bool fitColumns(int margin = 5);
    // The widest text recorded for a field since the result was loaded.
    int recordedWidth(const QString& field) const { return m_recorded.value(field, 0); }

    // The chosen row, -1 without one.
    int currentRowIndex() const;
    QVariant currentValue(const QString& field) const;
    // Row key of the current row, -1 without one.
    qint64 currentKey() const;
    // Makes the row with this key current (fetching pages up to a bound);
    // false when it is not listed.
    bool selectKey(qint64 key);

    // Exports (grid_export.cpp). The shown columns in their order with their
    // titles and every row of the list as filtered and sorted, read in chunks,
    // through the sheet writer: .xlsx, or CSV (UTF-8 with a byte-order mark)
    // for a path ending in .csv. Money columns are numbers with two decimals,
    // numbers stay numbers, dates are dates. `progress` (rows done, total)
    // returning false cancels: false is returned and no file is left. Throws
    // Refused when the file cannot be written, DbError on a read error.
    using ExportProgress = std::function<bool(qint64 done, qint64 total)>;
    bool exportTo(const QString& path, const ExportProgress& progress = {}) const;
    // The same as CSV, false with errorText when the file cannot be written.
    bool exportCsv(const QString& path, QString* errorText = nullptr) const;
    // "导出Excel…" / "导出为CSV…": asks for a file, writes it under a progress
    // dialog with 取消 and names it in a message.
    void exportWithDialog(SheetFormat format = SheetFormat::Csv);
    // The context-menu actions, for a screen's toolbar.
    QAction* exportExcelAction() const { return m_exportExcel; }
    // The sheet's name (default: the window's title).
    void setSheetTitle(const QString& title) { m_sheetTitle = title; }
    // Where the export's messages go (default: real message boxes) and who
    // picks the file (default: the file dialog); for tests.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    // Called by the delegate after a cell is painted.
    void recordWidth(int column, int width);

signals:
    // The user chose another row, by mouse or keyboard; a title click that
    // sorts announces the chosen row at its new place.
    void currentRowChanged(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void keepChoice(qint64 key, int fetchLimit);

    RowSetModel* m_model;
    QHash<QString, int> m_recorded;
    bool m_sortable = false;
    bool m_fitAfterPaint = false;
    Prompter* m_prompter = nullptr;
    std::function<QString()> m_chooseFile;
    QAction* m_exportExcel = nullptr;
    QString m_sheetTitle;
};

}  // namespace arv
