#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace arv {

// One CSV record (RFC 4180, comma-separated, CRLF at the end). A field with
// a comma, a quote or a line break is quoted with inner quotes doubled. A
// text (not a number) starting with = + - @ or a tab gets a leading ' so a
// spreadsheet shows it instead of running it as a formula.
// `shownNumbers` marks cells that are numbers as shown (a money text such as
// "-12.50"): they are written as they are, never guarded.
QString csvRecord(const QList<QVariant>& cells, const QList<bool>& shownNumbers = {});

// The byte-order mark that makes spreadsheets read the file as UTF-8.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

}  // namespace arv
