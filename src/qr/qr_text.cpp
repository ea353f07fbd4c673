/*
 * Turns text into the bytes the QR encoder takes: UTF-8, or Shift-JIS through QStringEncoder, plus
 * a tilde form where hex parts become raw bytes. binaryOperationBytes collects plain characters
 * and encodes them only when a hex part or the end of the text is reached. That way the encoder
 * sees each plain run whole, and the bytes stay in text order.
 */
#include "qr/qr_text.h"

#include <QStringEncoder>

namespace arv::qr {

std::optional<QByteArray> textBytes(const QString& text, bool shiftJis)
{
    if (!shiftJis)
        return text.toUtf8();
    QStringEncoder encoder("Shift_JIS");
    // The encoder is invalid when the Qt build offers no Shift_JIS codec.
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    // A character without a Shift-JIS form sets the error flag, so the whole text is refused.
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> binaryOperationBytes(const QString& text, bool shiftJis)
{
    QByteArray result;
    QString plain;
    auto flushPlain = [&]() {
        const auto bytes = textBytes(plain, shiftJis);
        plain.clear();
        if (!bytes)
            return false;
        result.append(*bytes);
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'~') {
            plain.append(text[i]);
            continue;
        }
        // "~~" is checked before a hex part is looked for, so two tildes in a row are always read
        // as a literal tilde, never as an empty hex part.
        if (i + 1 < text.size() && text[i + 1] == u'~') {
            plain.append(u'~');
            ++i;
            continue;
        }
        // Example: "A~4142~B" yields the bytes of "A", then two raw bytes, then the bytes of "B".
        const qsizetype close = text.indexOf(u'~', i + 1);
        if (close < 0)
            return std::nullopt;
        const QString hex = text.mid(i + 1, close - i - 1);
        if (hex.size() % 2 != 0)
            return std::nullopt;
        for (QChar c : hex) {
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
        // The pending plain text must be encoded and appended before the hex bytes, or the bytes
        // would come out of order.
        if (!flushPlain())
            return std::nullopt;
        result.append(QByteArray::fromHex(hex.toLatin1()));
        i = close;
    }
    if (!flushPlain())
        return std::nullopt;
    return result;
}

}  // namespace arv::qr
