#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "sheet/sheet_text.h"

namespace arv {

// How a column's cells are written.
//  Text:   texts as texts (never a formula); number values as numbers, dates
//          (and stored time stamps "yyyy-MM-dd HH:mm:ss") as dates.
//  Number: as Text, and a text that is a number becomes a number (quantities
//          as shown: the general format).
//  Money:  a number, rounded to the fen, with two decimals ("0.00").
//  Date:   as Text, and a date text ("yyyy-MM-dd") becomes a date.
enum class SheetKind { Text, Number, Money, Date };

struct SheetColumn {
    QString title;
    SheetKind kind = SheetKind::Text;
};

enum class SheetFormat { Xlsx, Csv };

// .csv is CSV, anything else a workbook.
SheetFormat sheetFormatOf(const QString& path);

// Writes one list as a spreadsheet: an .xlsx workbook or CSV (UTF-8 with a
// byte-order mark), chosen by the file's suffix. The title row is bold and
// frozen, columns are as wide as their widest text, the sheet is named after
// the screen; beyond `rowsPerSheet` data rows the list continues on a new
// sheet ("名称 (2)") under the same titles. Memory stays bounded: rows go to
// disk as they are added.
//
// The file is written under a temporary name beside the target and takes its
// name only at finish(): a cancelled or failed export leaves no file (a file
// already there stays as it was). Failures throw Refused with the Chinese
// text ("无法写入文件：…").
class SheetWriter {
public:
    SheetWriter(const QString& path, const QString& title, const QList<SheetColumn>& columns,
                qint64 rowsPerSheet = kSheetRowsMax - 1);
    ~SheetWriter();  // an unfinished file is removed
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;

    void addRow(const QVariantList& cells);
    void finish();
    void cancel();

    qint64 rowsWritten() const { return m_rows; }

    // The message of a file that cannot be written.
    static QString cannotWriteText(const QString& path, const QString& reason);

    // One sink per format.
    class Sink;

private:
    void removeTemporary();

    QString m_path;
    QString m_temporary;
    QList<SheetColumn> m_columns;
    std::unique_ptr<Sink> m_sink;
    qint64 m_rows = 0;
    bool m_done = false;
};

}  // namespace arv
