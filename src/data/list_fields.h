#pragma once
#include "data/paged_list.h"

namespace arv {

// A column listed under its own name.
inline ListField textField(const QString& column) { return {column, column, {}, ListFieldKind::Text, true}; }
inline ListField numberField(const QString& column) { return {column, column, {}, ListFieldKind::Number, true}; }
inline ListField dateField(const QString& column) { return {column, column, {}, ListFieldKind::Date, true}; }
// The hidden row key `rid`.
inline ListField rowKeyField() { return {QStringLiteral("rid"), QStringLiteral("rid"), {}, ListFieldKind::Number, false}; }

}  // namespace arv
