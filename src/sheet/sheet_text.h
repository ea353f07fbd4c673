#pragma once
#include <QString>

namespace arv {

// Limits of a spreadsheet file that every export keeps.
inline constexpr int kSheetNameMax = 31;       // characters of a sheet name
inline constexpr int kCellTextMax = 32767;     // characters of one cell
inline constexpr qint64 kSheetRowsMax = 1048576;  // rows of one sheet, the title row included

// A sheet name spreadsheets accept, from the screen's title: without
// [ ] : * ? / \ and control characters, no apostrophe at either end, at most
// 31 characters; "Sheet1" when nothing is left. `part` > 1 names a
// continuation sheet ("名称 (2)"), shortening the name to keep the suffix.
QString sheetNameFor(const QString& title, int part = 1);

// A text as a cell holds it: control characters other than tab and line
// breaks removed (a file cannot hold them), cut to 32,767 characters
// without splitting a character.
QString cellText(const QString& text);

// The width of a text in character columns: a wide (CJK) character counts two.
int shownWidth(const QString& text);

}  // namespace arv
