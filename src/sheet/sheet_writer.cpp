/*
 * Turns stored values into typed SheetCells by column kind and drives a sink writing to a
 * temporary file. That file takes the target's name only in finish. The constructor checks the
 * target and its folder, claims a fresh hidden .part name beside it and makes the sink for the
 * suffix. addRow converts each row and hands it on, and finish closes the sink and renames the
 * temporary file over the target. A sink failure while being made, in addRow or in finish removes
 * the temporary file. After finish or cancel, further rows are refused.
 */
#include "sheet/sheet_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "data/errors.h"
#include "data/file_reason.h"
#include "data/money.h"
#include "data/values.h"
#include "sheet/sheet_sink.h"

namespace arv {

namespace {

bool isDateValue(const QVariant& v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }

// A date cell; a text before 1900 (spreadsheets count days from 1900).
SheetCell dateCell(const QDateTime& when)
{
    SheetCell c;
    // A QDate arrives as midnight, so it is written as a date without time; any other time shows
    // and formats with seconds.
    c.withTime = when.time() != QTime(0, 0);
    c.shown = c.withTime ? dateTimeText(when) : dateText(when.date());
    // Dates before 1900 stay text with their shown form, since spreadsheets cannot hold them as
    // dates.
    if (when.date().year() < 1900) {
        c.type = SheetCell::Type::Text;
        return c;
    }
    c.type = SheetCell::Type::Date;
    c.when = when;
    return c;
}

SheetCell numberCell(double value, const QString& shown)
{
    SheetCell c;
    c.shown = shown;
    // NaN and infinities cannot be stored as numbers and become their shown text.
    if (!std::isfinite(value)) {
        c.type = SheetCell::Type::Text;
        return c;
    }
    c.type = SheetCell::Type::Number;
    c.number = value;
    return c;
}

SheetCell moneyCell(double yuan)
{
    // Beyond any amount the system holds the fen no longer fit: a plain number.
    if (!std::isfinite(yuan) || std::abs(yuan) >= 1e15) return numberCell(yuan, displayText(yuan));
    // The cell holds the yuan of the rounded fen, so the stored number and the shown two-decimal
    // text always agree.
    const Fen fen = storedFen(yuan);
    SheetCell c;
    c.type = SheetCell::Type::Money;
    c.number = toYuan(fen);
    c.shown = moneyFixedText(fen);
    return c;
}

}  // namespace

SheetCell sheetCell(const QVariant& value, SheetKind kind)
{
    SheetCell c;
    // Invalid and null values give an Empty cell, which writes nothing.
    if (!value.isValid() || value.isNull()) return c;
    if (isDateValue(value)) {
        const QDateTime when = value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        // An invalid date or time yields an empty cell instead of a text.
        return when.isValid() ? dateCell(when) : c;
    }
    if (isNumberValue(value)) {
        if (kind == SheetKind::Money) return moneyCell(value.toDouble());
        return numberCell(value.toDouble(), displayText(value));
    }
    const QString text = value.toString();
    if (kind == SheetKind::Money || kind == SheetKind::Number) {
        // In Money and Number columns a text that parses as a number is written as one; a Number
        // cell shows the trimmed text.
        if (const auto n = parseNumber(text)) return kind == SheetKind::Money ? moneyCell(*n) : numberCell(*n, text.trimmed());
    }
    // A stored time stamp is a date in every column; a date text only in a date column.
    static const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)"));
    static const QRegularExpression day(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    const bool dateShaped = (text.size() == 19 || text.size() == 10) && text.at(4) == u'-';  // spares the patterns
    // The length check runs first, so text.at(4) is only read on texts of 10 or 19 characters. A
    // full time stamp becomes a date in any column, a bare day only in a Date column; a text that
    // fails to parse stays text.
    if (dateShaped && (stamp.match(text).hasMatch() || (kind == SheetKind::Date && day.match(text).hasMatch()))) {
        if (const auto when = parseDateTime(text)) return dateCell(*when);
    }
    // An empty cleaned text leaves the cell Empty.
    c.shown = cellText(text);
    if (!c.shown.isEmpty()) c.type = SheetCell::Type::Text;
    return c;
}

SheetFormat sheetFormatOf(const QString& path)
{
    // The suffix test ignores case, so ".CSV" also means CSV.
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? SheetFormat::Csv : SheetFormat::Xlsx;
}

QString SheetWriter::cannotWriteText(const QString& path, const QString& reason)
{
    // The reason goes on a second line when there is one.
    return QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path) +
           (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason);
}

SheetWriter::SheetWriter(const QString& path, const QString& title, const QList<SheetColumn>& columns,
                         qint64 rowsPerSheet)
    : m_path(path), m_columns(columns)
{
    // The target cannot be a folder, and its parent must exist and be a folder; each problem gets
    // its own message before any file is made.
    if (columns.isEmpty()) throw Refused(QStringLiteral("没有可以导出的列！"));
    const QFileInfo target(path);
    if (target.isDir()) throw Refused(cannotWriteText(path, fileErrorReason(EISDIR)));
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists()) throw Refused(cannotWriteText(path, QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(folder.filePath()))));
    if (!folder.isDir()) throw Refused(cannotWriteText(path, QStringLiteral("“%1”不是文件夹").arg(QDir::toNativeSeparators(folder.filePath()))));
    // A new name beside the target (same file system, so the rename at the end is atomic).
    for (int attempt = 0; attempt < 20 && m_temporary.isEmpty(); ++attempt) {
        const QString candidate = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                  QStringLiteral(".%1.part").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        QFile file(candidate);
        errno = 0;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_temporary = candidate;
        } else if (!QFileInfo::exists(candidate)) {
            throw Refused(cannotWriteText(path, fileErrorReason(errno ? errno : EACCES)));
        }
    }
    // All 20 names were taken.
    if (m_temporary.isEmpty()) throw Refused(cannotWriteText(path, fileErrorReason(EEXIST)));
    try {
        m_sink = sheetFormatOf(path) == SheetFormat::Csv
                     ? makeCsvSink(m_temporary, path, columns)
                     : makeXlsxSink(m_temporary, path, title, columns, std::max<qint64>(1, rowsPerSheet));
    } catch (...) {
        removeTemporary();
        throw;
    }
}

SheetWriter::~SheetWriter()
{
    // An unfinished or failed export leaves no file behind; after finish, m_done keeps the renamed
    // file.
    if (!m_done) cancel();
}

void SheetWriter::addRow(const QVariantList& cells)
{
    // A writer that has finished or been cancelled accepts no more rows.
    if (m_done || !m_sink) throw Refused(cannotWriteText(m_path, QStringLiteral("导出已经结束")));
    QList<SheetCell> row;
    row.reserve(m_columns.size());
    // A row shorter than the columns gets empty cells, since value() returns an invalid QVariant;
    // cells beyond the columns are ignored.
    for (qsizetype i = 0; i < m_columns.size(); ++i) row << sheetCell(cells.value(i), m_columns.at(i).kind);
    try {
        m_sink->addRow(row);
    } catch (...) {
        // After a sink failure the export is cancelled, so later addRow and finish calls are
        // refused.
        cancel();
        throw;
    }
    // Counts only rows the sink accepted.
    ++m_rows;
}

void SheetWriter::finish()
{
    if (m_done || !m_sink) throw Refused(cannotWriteText(m_path, QStringLiteral("导出已经结束")));
    try {
        m_sink->close();
    } catch (...) {
        cancel();
        throw;
    }
    // The sink is released before the rename so the file is fully closed first.
    m_sink.reset();
    // rename() replaces a file already there in one step.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        // Saved before cancel, whose file removal can change errno.
        const int err = errno;
        cancel();
        throw Refused(cannotWriteText(m_path, fileErrorReason(err)));
    }
    m_done = true;
}

void SheetWriter::cancel()
{
    // The sink goes first so its file is closed before the temporary file is removed.
    m_sink.reset();
    removeTemporary();
    m_done = true;
}

void SheetWriter::removeTemporary()
{
    // Cleared so that a second cancel does not try to remove the file again.
    if (!m_temporary.isEmpty()) QFile::remove(m_temporary);
    m_temporary.clear();
}

}  // namespace arv
