#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace arv::test {

// One cell as the sheet file holds it.
struct XlsxCell {
    QString type;      // the t attribute: "s", "inlineStr", "str", "n" (also for none), "b", "e"
    QString value;     // the text (shared strings resolved) or the number as written
    bool formula = false;  // the cell has an <f> element
    int style = 0;     // the s attribute
};

struct XlsxSheet {
    QString name;
    QHash<QString, XlsxCell> cells;  // by reference ("A1")
    int lastRow = 0;                 // 1-based, 0 when empty
    int frozenRows = 0;              // the frozen pane's ySplit
    QHash<int, double> widths;       // column (0-based) → width
    QString text(const QString& ref) const { return cells.value(ref).value; }
};

// A small reader of .xlsx files for tests: the zip with libzip, the parts
// with Qt's XML stream reader. Enough to check what an export wrote.
class XlsxFile {
public:
    // False with `error` when the file is no readable workbook.
    bool open(const QString& path, QString* error = nullptr);
    const QList<XlsxSheet>& sheets() const { return m_sheets; }
    // The number format of a cell style ("0.00", "yyyy-mm-dd"; "General" or
    // "builtin:N" for the built-in ones) and whether its font is bold.
    QString numberFormat(int style) const;
    bool bold(int style) const;
    // A zip entry as stored (empty when missing).
    QByteArray entry(const QString& name) const { return m_entries.value(name); }

private:
    QHash<QString, QByteArray> m_entries;
    QList<XlsxSheet> m_sheets;
    QStringList m_shared;
    QHash<int, QString> m_formats;  // numFmtId → code
    QList<int> m_xfFormat;          // style → numFmtId
    QList<int> m_xfFont;            // style → fontId
    QList<bool> m_fontBold;
};

// "B3" → column 1 (0-based), row 3.
int xlsxColumn(const QString& ref);
int xlsxRow(const QString& ref);
// Column 1 (0-based), row 3 → "B3".
QString xlsxRef(int column, int row);

}  // namespace arv::test
