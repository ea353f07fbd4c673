/*
 * Reads an .xlsx workbook into memory so tests can check what an export wrote. open() loads every
 * zip entry, then parses them in order: shared strings first, because sheet cells of type "s"
 * index into them; then styles, which build the lookups numberFormat() and bold() use; then the
 * workbook's sheet list, resolving each sheet's file through the relationships part. The free
 * functions convert between references such as "B3" and a 0-based column with a 1-based row.
 */
#include "xlsx_reader.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

namespace arv::test {

namespace {

// Characters XML cannot hold are written as _xHHHH_ (a carriage return as _x000D_).
QString unescaped(const QString& text)
{
    // A 4-digit hex code between "_x" and "_", e.g. "a_x000D_b" becomes "a", a carriage return,
    // "b"; the text between matches is copied unchanged.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at) + QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

// The text of the element the reader stands on, every <t> inside included
// (rich text runs), without the phonetic runs.
QString elementText(QXmlStreamReader& xml)
{
    QString text;
    const QString end = xml.name().toString();
    // The reader stands on the start element, so depth 1 means inside it; the loop stops after its
    // matching end element, which leaves the reader there for the caller.
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // Characters inside an rPh element are dropped until its end element turns the flag
            // off again; nested elements only change depth.
            if (xml.name() == QLatin1String("rPh")) phonetic = true;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh")) phonetic = false;
        } else if (xml.isCharacters() && !phonetic) {
            text += xml.text();
        }
    }
    return unescaped(text);
}

// Targets of the workbook's relationships by id.
QHash<QString, QString> relationships(const QByteArray& bytes)
{
    // Maps each Relationship's Id attribute to its Target, e.g. "rId1" to "worksheets/sheet1.xml".
    QHash<QString, QString> out;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship"))
            out.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                       xml.attributes().value(QLatin1String("Target")).toString());
    return out;
}

}  // namespace

int xlsxColumn(const QString& ref)
{
    // Letters read as base 26 with A=1, e.g. "AB3": 1, then 1*26+2=28, minus 1 gives column 27.
    // Reading stops at the first non-letter; a reference with no letters gives -1.
    int col = 0;
    for (const QChar c : ref) {
        if (!c.isLetter()) break;
        col = col * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return col - 1;
}

int xlsxRow(const QString& ref)
{
    // Skips the leading letters and reads the rest as the row, e.g. "AB3" gives 3; a non-number
    // gives 0.
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) ++i;
    return ref.mid(i).toInt();
}

QString xlsxRef(int column, int row)
{
    // The inverse of xlsxColumn, e.g. column 27: c=28 gives "B", then c=1 gives "A", then c=0
    // stops, so "AB" + row.
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

bool XlsxFile::open(const QString& path, QString* error)
{
    int err = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!zip) {
        if (error) *error = QStringLiteral("zip_open failed: %1").arg(err);
        return false;
    }
    // Entries that cannot be stat'ed or opened are skipped, so entry() later returns empty bytes
    // for them; a short read fails the whole open.
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0) continue;
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!f) continue;
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        if (got != zip_int64_t(st.size)) {
            zip_close(zip);
            if (error) *error = QStringLiteral("cannot read %1").arg(QString::fromUtf8(st.name));
            return false;
        }
        m_entries.insert(QString::fromUtf8(st.name), bytes);
    }
    zip_close(zip);

    {
        // Each si element adds one string, so a cell value "3" refers to the fourth si in file
        // order; rich-text runs are joined by elementText.
        QXmlStreamReader xml(entry(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
                m_shared << elementText(xml);
    }
    {
        QXmlStreamReader xml(entry(QStringLiteral("xl/styles.xml")));
        QString section;
        bool inFont = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // inFont is cleared at every font end element so a b element outside a font does not
            // change the last font.
            if (xml.isEndElement() && xml.name() == QLatin1String("font")) inFont = false;
            if (!xml.isStartElement()) continue;
            const auto a = xml.attributes();
            const auto n = xml.name();
            // section remembers the last of fonts, cellXfs or cellStyleXfs entered; fonts are
            // counted only under fonts and xf only under cellXfs, so the list indices match fontId
            // and the cell's s attribute.
            if (n == QLatin1String("numFmt")) m_formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs")) section = n.toString();
            else if (n == QLatin1String("font") && section == QLatin1String("fonts")) { m_fontBold << false; inFont = true; }
            else if (n == QLatin1String("b") && inFont) m_fontBold.last() = a.value(QLatin1String("val")) != QLatin1String("0");
            else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
                m_xfFormat << a.value(QLatin1String("numFmtId")).toInt();
                m_xfFont << a.value(QLatin1String("fontId")).toInt();
            }
        }
    }
    const QHash<QString, QString> rels = relationships(entry(QStringLiteral("xl/_rels/workbook.xml.rels")));
    QXmlStreamReader book(entry(QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
        if (book.readNext() != QXmlStreamReader::StartElement || book.name() != QLatin1String("sheet")) continue;
        XlsxSheet sheet;
        sheet.name = book.attributes().value(QLatin1String("name")).toString();
        QString target;
        // The sheet's relationship id attribute is matched by its local name, whatever prefix it
        // carries.
        for (const auto& a : book.attributes())
            if (a.name() == QLatin1String("id")) target = rels.value(a.value().toString());
        // Targets are relative to xl/ unless they start with a slash, e.g. "worksheets/sheet1.xml"
        // becomes "xl/worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" loses its slash.
        if (target.startsWith(QLatin1Char('/'))) target = target.mid(1);
        else target = QStringLiteral("xl/") + target;
        QXmlStreamReader xml(entry(target));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("pane") && a.value(QLatin1String("state")).startsWith(QLatin1String("frozen"))) {
                // Only a frozen pane state sets frozenRows; ySplit is the number of rows above the
                // split.
                sheet.frozenRows = a.value(QLatin1String("ySplit")).toInt();
            } else if (xml.name() == QLatin1String("col")) {
                // col elements give an inclusive 1-based range, e.g. min=2 max=3 sets widths for
                // columns 1 and 2.
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                    sheet.widths.insert(c - 1, a.value(QLatin1String("width")).toDouble());
            } else if (xml.name() == QLatin1String("c")) {
                const QString ref = a.value(QLatin1String("r")).toString();
                XlsxCell cell;
                // A missing t attribute counts as "n"; a missing s attribute reads as style 0.
                cell.type = a.hasAttribute(QLatin1String("t")) ? a.value(QLatin1String("t")).toString() : QStringLiteral("n");
                cell.style = a.value(QLatin1String("s")).toInt();
                // Walks the children of this c element; f only marks the cell as a formula, v
                // holds either a shared-string index or the literal value, and is holds an inline
                // string.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("f")) {
                        cell.formula = true;
                        xml.skipCurrentElement();
                    } else if (xml.name() == QLatin1String("v")) {
                        const QString v = xml.readElementText();
                        // An index outside the shared strings gives an empty value.
                        cell.value = cell.type == QLatin1String("s") ? m_shared.value(v.toInt()) : unescaped(v);
                    } else if (xml.name() == QLatin1String("is")) {
                        cell.value = elementText(xml);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                // lastRow follows the highest row of any cell element, even an empty one.
                sheet.lastRow = std::max(sheet.lastRow, xlsxRow(ref));
                sheet.cells.insert(ref, cell);
            }
        }
        // A parse error in any sheet fails the whole open, with the sheet's file path in the
        // message.
        if (xml.hasError()) {
            if (error) *error = target + QStringLiteral(": ") + xml.errorString();
            return false;
        }
        m_sheets << sheet;
    }
    // A workbook listing no sheets is refused even though every part read.
    if (m_sheets.isEmpty()) {
        if (error) *error = QStringLiteral("no sheets");
        return false;
    }
    return true;
}

QString XlsxFile::numberFormat(int style) const
{
    // A style index outside the cellXfs list counts as numFmtId 0.
    const int id = m_xfFormat.value(style, 0);
    if (m_formats.contains(id)) return m_formats.value(id);
    // Ids with no numFmt entry are built-in formats, e.g. 14 gives "builtin:14"; 0 gives
    // "General".
    return id == 0 ? QStringLiteral("General") : QStringLiteral("builtin:%1").arg(id);
}

// Style to fontId to bold flag; an unknown style uses font 0, and an unknown font is not bold.
bool XlsxFile::bold(int style) const { return m_fontBold.value(m_xfFont.value(style, 0), false); }

}  // namespace arv::test
