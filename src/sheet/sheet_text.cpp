/*
 * Cleans texts to what a spreadsheet file accepts and measures how wide they show. sheetNameFor
 * strips forbidden characters and fits a name into kSheetNameMax with room for a part suffix.
 * cellText drops control characters and cuts to kCellTextMax. shownWidth counts columns on the
 * widest line. cut keeps surrogate pairs whole, so no limit leaves half a character.
 */
#include "sheet/sheet_text.h"

#include <QStringView>

namespace arv {

namespace {

// C0 controls, DEL and the C1 range 0x80–0x9F.
bool isControl(char32_t u) { return u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0); }

// Whether a character takes two columns (CJK, Hangul, full-width forms).
bool isWide(char32_t u)
{
    return (u >= 0x1100 && u <= 0x115f) || (u >= 0x2e80 && u <= 0xa4cf) || (u >= 0xac00 && u <= 0xd7a3) ||
           (u >= 0xf900 && u <= 0xfaff) || (u >= 0xfe30 && u <= 0xfe4f) || (u >= 0xff00 && u <= 0xff60) ||
           (u >= 0xffe0 && u <= 0xffe6) || (u >= 0x20000 && u <= 0x3fffd);
}

// At most `max` UTF-16 units, never ending inside a surrogate pair.
QString cut(const QString& text, int max)
{
    if (text.size() <= max) return text;
    int n = max;
    // If the last kept unit would be a high surrogate, its pair is dropped entirely; with max 31
    // and a pair at units 30–31, only 30 units remain.
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

}  // namespace

QString sheetNameFor(const QString& title, int part)
{
    QString name;
    // Working on code points tests a character outside the basic plane as one character rather
    // than two halves.
    for (const char32_t u : QStringView(title).toUcs4()) {
        if (isControl(u)) continue;
        if (u == U'[' || u == U']' || u == U':' || u == U'*' || u == U'?' || u == U'/' || u == U'\\') continue;
        name.append(QString::fromUcs4(&u, 1));
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    // Trimmed again because removing apostrophes can expose spaces: "' x '" becomes "x".
    name = name.trimmed();
    if (name.isEmpty()) name = QStringLiteral("Sheet1");
    const QString suffix = part > 1 ? QStringLiteral(" (%1)").arg(part) : QString();
    // With part 2 the suffix " (2)" takes 4 units, so the name is cut to 27; the cut can leave a
    // trailing space or apostrophe, hence the trim and chop.
    name = cut(name, kSheetNameMax - int(suffix.size())).trimmed();
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    return name + suffix;
}

QString cellText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Surrogate halves fall outside the control ranges and so pass through unchanged.
        if (isControl(u) && u != u'\t' && u != u'\n' && u != u'\r') continue;
        kept.append(c);
    }
    return cut(kept, kCellTextMax);
}

int shownWidth(const QString& text)
{
    int width = 0;
    int line = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text.at(i).unicode();
        // A valid surrogate pair is combined into one code point, so a wide character beyond the
        // basic plane counts 2, not 1+1.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // The width is the widest line: "ab\n中文字" has lines of 2 and 6, giving 6.
        if (u == U'\n') {
            width = std::max(width, line);
            line = 0;
            continue;
        }
        line += isWide(u) ? 2 : 1;
    }
    return std::max(width, line);
}

}  // namespace arv
