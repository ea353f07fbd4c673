// ListGrid's exports: the shown list through the sheet writer.
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>

#include "data/errors.h"
#include "data/money.h"
#include "reports/report_progress.h"
#include "widgets/list_grid.h"
#include "widgets/prompter.h"

namespace arv {

namespace {

// Thrown out of the row loop when the user cancels.
struct ExportCancelled {};

// How a column is written: money by its name (as the grid shows it), the
// rest by the list's own kind of field where the list is paged.
SheetKind columnKind(const RowSetModel& model, const QString& field)
{
    // A money name wins over whatever kind the list gives the field.
    if (isMoneyField(field)) return SheetKind::Money;
    // Without a paged list, every column that is not money is written as text.
    if (const auto list = model.list()) {
        for (const ListField& f : list->query().fields) {
            if (f.name != field) continue;
            if (f.kind == ListFieldKind::Number) return SheetKind::Number;
            if (f.kind == ListFieldKind::Date) return SheetKind::Date;
        }
    }
    return SheetKind::Text;
}

QString suffixOf(SheetFormat format) { return format == SheetFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx"); }

}  // namespace

bool ListGrid::exportTo(const QString& path, const ExportProgress& progress) const
{
    QList<SheetColumn> columns;
    QList<int> fields;
    const QHeaderView* header = horizontalHeader();
    // The columns as the user sees them: moved columns in their new place.
    for (int visual = 0; visual < header->count(); ++visual) {
        // logicalIndex maps a place on screen back to the model column; a -1 or out-of-range
        // column is skipped like a hidden one.
        const int c = header->logicalIndex(visual);
        if (c < 0 || c >= m_model->columns().size() || isColumnHidden(c)) continue;
        const GridColumn& column = m_model->columns().at(c);
        columns << SheetColumn{column.title, columnKind(*m_model, column.field)};
        // A negative field index is kept, and that column's cells are written empty below.
        fields << m_model->fieldIndex(column.field);
    }
    // Without a sheet title of its own the grid uses its window's title.
    const QString title = m_sheetTitle.isEmpty() ? window()->windowTitle() : m_sheetTitle;
    SheetWriter writer(path, title, columns);
    qint64 total = 0;
    // The total is only looked up when someone watches: the list's count when paged, else the size
    // of the row set.
    if (progress) total = m_model->list() ? m_model->list()->count() : m_model->rowSet().size();
    qint64 done = 0;
    QVariantList cells;
    try {
        // The first call at 0 lets the user cancel before any row is written; throwing is the way
        // out of forEachRow's callback.
        if (progress && !progress(0, total)) throw ExportCancelled{};
        m_model->forEachRow([&](const QVariantList& row) {
            cells.clear();
            for (int f : fields) cells << (f < 0 ? QVariant() : row.at(f));
            writer.addRow(cells);
            ++done;
            // Reports every 500 rows; std::max keeps the maximum at least as large as the value
            // when more rows arrive than were counted.
            if (progress && done % 500 == 0 && !progress(done, std::max(total, done))) throw ExportCancelled{};
        });
        if (progress && !progress(done, std::max(total, done))) throw ExportCancelled{};
    } catch (const ExportCancelled&) {
        // Only a cancel is caught here: the writer is cancelled and false returned; other
        // exceptions reach the caller.
        writer.cancel();
        return false;
    }
    writer.finish();
    return true;
}

bool ListGrid::exportCsv(const QString& path, QString* errorText) const
{
    try {
        // No progress callback, so no cancelling; a Refused becomes the error text, and other
        // exceptions pass on.
        return exportTo(path);
    } catch (const Refused& r) {
        if (errorText) *errorText = r.message();
        return false;
    }
}

void ListGrid::exportWithDialog(SheetFormat format)
{
    // One DialogPrompter, made on first use, serves every grid without a prompter of its own.
    static DialogPrompter dialogs;
    Prompter& prompter = m_prompter ? *m_prompter : dialogs;
    const bool csv = format == SheetFormat::Csv;
    QString path = m_chooseFile ? m_chooseFile()
                                : QFileDialog::getSaveFileName(this, csv ? QStringLiteral("导出为CSV") : QStringLiteral("导出Excel"),
                                                               QString(),
                                                               csv ? QStringLiteral("CSV 文件 (*.csv)")
                                                                   : QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty()) return;
    // The suffix check ignores case: "a.CSV" stays as it is, "a" becomes "a.csv".
    if (!path.endsWith(suffixOf(format), Qt::CaseInsensitive)) path += suffixOf(format);
    try {
        report::ProgressSession session(this, QStringLiteral("正在导出…"), 0);
        const bool written = exportTo(path, [&session](qint64 done, qint64 total) {
            // The dialog counts in int: large lists are shown in thousands.
            const qint64 scale = total > 1000000 ? 1000 : 1;
            return session.step(int(done / scale), int(total / scale));
        });
        // A cancelled export is reported to no one.
        if (!written) return;  // cancelled: no file, nothing to say
    } catch (const Refused& r) {
        prompter.error(this, r.message());
        return;
    } catch (const DbError& e) {
        prompter.error(this, e.message());
        return;
    } catch (const std::exception& e) {
        prompter.error(this, QString::fromUtf8(e.what()));
        return;
    }
    prompter.inform(this, QStringLiteral("已导出到文件：") + QDir::toNativeSeparators(path));
}

}  // namespace arv
