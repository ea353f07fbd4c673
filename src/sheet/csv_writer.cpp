/*
 * Builds one CSV record from a row of cells. field() turns each cell into text and puts a leading
 * apostrophe on texts that a spreadsheet would run as a formula. It then quotes the field when it
 * holds a comma, quote or line break. The fields are joined by commas and the record ends with
 * CRLF.
 */
#include "sheet/csv_writer.h"

#include "data/values.h"

namespace arv {

namespace {

// A cell counts as a number when the caller marks it as a shown number or when it holds a numeric
// QVariant type; numbers are never guarded, so "-12.50" stays as is while a text "-x" becomes
// "'-x".
QString field(const QVariant& cell, bool shownNumber)
{
    const int type = cell.typeId();
    const bool number = shownNumber || (!cell.isNull() && (type == QMetaType::Double || type == QMetaType::LongLong ||
                                                           type == QMetaType::Int || type == QMetaType::Float));
    QString text = displayText(cell);
    if (!number && !text.isEmpty()) {
        const QChar first = text.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            text.prepend(QLatin1Char('\''));
    }
    // Quoting comes after the guard, so "=a,b" becomes "\"'=a,b\"".
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

}  // namespace

QString csvRecord(const QList<QVariant>& cells, const QList<bool>& shownNumbers)
{
    QStringList fields;
    fields.reserve(cells.size());
    // A missing flag in shownNumbers reads as false, so a shorter or empty list treats the
    // remaining cells as texts.
    for (qsizetype i = 0; i < cells.size(); ++i) fields << field(cells.at(i), shownNumbers.value(i, false));
    return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace arv
