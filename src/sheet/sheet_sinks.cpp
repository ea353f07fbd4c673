/*
 * Writes the rows that SheetWriter has already turned into SheetCells to the temporary file,
 * either as an xlsx workbook through libxlsxwriter or as CSV. Each sink writes its title row when
 * constructed, takes rows through addRow and completes the file in close. Any library or file
 * error becomes a Refused carrying cannotWriteText's message. The xlsx sink tracks column widths
 * from every written cell and applies them to all sheets only at close. It opens a new sheet under
 * the same titles once the current one holds rowsPerSheet data rows. The CSV sink hands each
 * cell's shown text to csvRecord.
 */
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <xlsxwriter.h>

#include "data/errors.h"
#include "data/file_reason.h"
#include "sheet/csv_writer.h"
#include "sheet/sheet_sink.h"

namespace arv {

namespace {

// Widths in character columns: the title or the widest text, within bounds.
constexpr int kMinWidth = 4;
constexpr int kMaxWidth = 80;

class XlsxSink : public SheetWriter::Sink {
public:
    XlsxSink(const QString& path, const QString& target, const QString& title, const QList<SheetColumn>& columns,
             qint64 rowsPerSheet)
        : m_target(target), m_title(title), m_columns(columns), m_rowsPerSheet(rowsPerSheet)
    {
        // The library's own temporary files go beside the target too: a
        // memory-backed /tmp would hold the whole sheet otherwise.
        m_tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
        lxw_workbook_options options{};
        // In constant-memory mode the library flushes rows to temporary files as they are written,
        // so rows must arrive in increasing order; addRow only ever moves forward.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpdir.data();
        // Cleared so that a leftover errno from an earlier call is not reported as this failure;
        // EACCES stands in when the library sets none.
        errno = 0;
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book) throw Refused(SheetWriter::cannotWriteText(target, fileErrorReason(errno ? errno : EACCES)));
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_money = workbook_add_format(m_book);
        format_set_num_format(m_money, "0.00");
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
        // Each column starts as wide as its title, and never below 4 columns.
        for (const SheetColumn& c : columns) m_widths << std::max(kMinWidth, shownWidth(c.title));
        // A throwing constructor runs no destructor, so the workbook opened above must be freed
        // here before the exception leaves.
        try {
            startSheet();
        } catch (...) {
            lxw_workbook_free(m_book);
            throw;
        }
    }

    ~XlsxSink() override
    {
        if (m_book) lxw_workbook_free(m_book);
    }

    void addRow(const QList<SheetCell>& cells) override
    {
        // m_row counts from 1 after the title row, so with rowsPerSheet 2 the rows at 1 and 2 fill
        // a sheet and the third row finds m_row 3 and starts the next one.
        if (m_row > m_rowsPerSheet) startSheet();
        for (int c = 0; c < cells.size(); ++c) {
            const SheetCell& cell = cells.at(c);
            // check throws on a library error before m_row advances, so a failed row leaves the
            // count unchanged.
            check(writeCell(lxw_row_t(m_row), lxw_col_t(c), cell));
            // Empty cells write nothing and so do not widen the column.
            if (cell.type != SheetCell::Type::Empty) m_widths[c] = std::max(m_widths[c], shownWidth(cell.shown));
        }
        ++m_row;
    }

    void close() override
    {
        // Widths are known only after the last row, so they are set on every sheet here, before
        // workbook_close writes the file. A column whose widest text is "商品名称" (8) gets 10: capped
        // at 80, then 2 added.
        for (lxw_worksheet* sheet : m_sheets)
            for (int c = 0; c < m_widths.size(); ++c)
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(kMaxWidth, m_widths[c]) + 2, nullptr);
        errno = 0;
        const lxw_error e = workbook_close(m_book);
        m_book = nullptr;  // freed by workbook_close, written or not
        // Failures to create the output or temporary file get the system reason from errno; every
        // other error goes through check with the library's own text.
        if (e == LXW_ERROR_CREATING_XLSX_FILE || e == LXW_ERROR_CREATING_TMPFILE)
            throw Refused(SheetWriter::cannotWriteText(m_target, fileErrorReason(errno ? errno : EACCES)));
        check(e);
    }

private:
    void startSheet()
    {
        // The part number is the count of existing sheets plus one, so the first sheet carries the
        // bare name and the second the " (2)" suffix.
        const QByteArray name = sheetNameFor(m_title, int(m_sheets.size()) + 1).toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.constData());
        if (!sheet) throw Refused(SheetWriter::cannotWriteText(m_target, QStringLiteral("不能建立工作表“%1”").arg(QString::fromUtf8(name))));
        m_sheets << sheet;
        for (int c = 0; c < m_columns.size(); ++c)
            check(worksheet_write_string(sheet, 0, lxw_col_t(c), cellText(m_columns.at(c).title).toUtf8().constData(), m_bold));
        // Freezes row 0, so the titles stay in view while scrolling.
        worksheet_freeze_panes(sheet, 1, 0);
        // Data rows of the new sheet start below its title row.
        m_row = 1;
    }

    lxw_error writeCell(lxw_row_t row, lxw_col_t col, const SheetCell& cell)
    {
        // Cells always go to the newest sheet, the one startSheet last added.
        lxw_worksheet* sheet = m_sheets.last();
        switch (cell.type) {
        case SheetCell::Type::Empty:
            return LXW_NO_ERROR;
        case SheetCell::Type::Text:
            // Always a string: a text starting with = stays text, never a formula.
            return worksheet_write_string(sheet, row, col, cell.shown.toUtf8().constData(), nullptr);
        case SheetCell::Type::Number:
            return worksheet_write_number(sheet, row, col, cell.number, nullptr);
        case SheetCell::Type::Money:
            return worksheet_write_number(sheet, row, col, cell.number, m_money);
        case SheetCell::Type::Date: {
            const QDate d = cell.when.date();
            const QTime t = cell.when.time();
            // Milliseconds become a fraction of a second: 5 s 250 ms is written as 5.25.
            lxw_datetime when{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            return worksheet_write_datetime(sheet, row, col, &when, cell.withTime ? m_dateTime : m_date);
        }
        }
        // Reached only for a type value outside the listed ones; such a cell writes nothing.
        return LXW_NO_ERROR;
    }

    // Turns any library error into a Refused with the library's description; LXW_NO_ERROR passes
    // silently.
    void check(lxw_error e) const
    {
        if (e == LXW_NO_ERROR) return;
        throw Refused(SheetWriter::cannotWriteText(
            m_target, QStringLiteral("写入表格时出错：%1").arg(QString::fromUtf8(lxw_strerror(e)))));
    }

    QString m_target;
    QString m_title;
    QList<SheetColumn> m_columns;
    qint64 m_rowsPerSheet;
    QByteArray m_tmpdir;
    lxw_workbook* m_book = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_money = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    QList<lxw_worksheet*> m_sheets;
    QList<int> m_widths;
    qint64 m_row = 1;  // the next row of the current sheet (0 is the title row)
};

// CSV has no sheets: one title row, then every row.
class CsvSink : public SheetWriter::Sink {
public:
    // The temporary file already exists empty, so Truncate only ensures the file starts clean. The
    // byte-order mark goes once, before the title record.
    CsvSink(const QString& path, const QString& target, const QList<SheetColumn>& columns)
        : m_file(path), m_target(target)
    {
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Refused(SheetWriter::cannotWriteText(target, fileErrorReason(errno ? errno : EACCES)));
        QList<QVariant> titles;
        // Titles are passed without number flags, so a title starting with = or - is guarded like
        // any text.
        for (const SheetColumn& c : columns) titles << cellText(c.title);
        write(QByteArray(kUtf8Bom) + csvRecord(titles).toUtf8());
    }

    void addRow(const QList<SheetCell>& cells) override
    {
        // The two lists are members reused for every row, cleared rather than rebuilt.
        m_fields.clear();
        m_numbers.clear();
        for (const SheetCell& cell : cells) {
            // An empty cell is passed as a null value, not as its shown text.
            m_fields << (cell.type == SheetCell::Type::Empty ? QVariant() : QVariant(cell.shown));
            // Numbers and money are written as shown, never guarded.
            m_numbers << (cell.type == SheetCell::Type::Number || cell.type == SheetCell::Type::Money);
        }
        write(csvRecord(m_fields, m_numbers).toUtf8());
    }

    void close() override
    {
        errno = 0;
        // flush pushes buffered bytes to the file, so a full disk shows up here rather than going
        // unnoticed at close; the error state is checked again after close.
        if (!m_file.flush()) fail();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) fail();
    }

private:
    void write(const QByteArray& bytes)
    {
        errno = 0;
        // A short write counts as a failure just like an error.
        if (m_file.write(bytes) != bytes.size()) fail();
    }

    [[noreturn]] void fail()
    {
        // errno is read first because building the message could change it; without a system
        // reason, QFile's own error text is used.
        const int err = errno;
        throw Refused(SheetWriter::cannotWriteText(m_target, err ? fileErrorReason(err) : m_file.errorString()));
    }

    QFile m_file;
    QString m_target;
    QList<QVariant> m_fields;
    QList<bool> m_numbers;
};

}  // namespace

// Returns the workbook sink; its constructor already writes the first sheet's title row.
std::unique_ptr<SheetWriter::Sink> makeXlsxSink(const QString& path, const QString& target, const QString& title,
                                                const QList<SheetColumn>& columns, qint64 rowsPerSheet)
{
    return std::make_unique<XlsxSink>(path, target, title, columns, rowsPerSheet);
}

// Returns the CSV sink; it ignores the title and row limit, since CSV has no sheets.
std::unique_ptr<SheetWriter::Sink> makeCsvSink(const QString& path, const QString& target,
                                               const QList<SheetColumn>& columns)
{
    return std::make_unique<CsvSink>(path, target, columns);
}

}  // namespace arv
