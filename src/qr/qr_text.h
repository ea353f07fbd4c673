#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace arv::qr {

// Bytes of text in the symbol's character encoding: UTF-8, or Shift-JIS when asked for
// (nothing when a character has no Shift-JIS form).
std::optional<QByteArray> textBytes(const QString& text, bool shiftJis);

// Reads text whose parts between two tildes are pairs of hexadecimal digits, one byte each;
// "~~" outside such a part stands for one tilde. Nothing when a part is unclosed or not
// whole hexadecimal pairs, or when the plain text cannot be encoded.
std::optional<QByteArray> binaryOperationBytes(const QString& text, bool shiftJis);

}  // namespace arv::qr
