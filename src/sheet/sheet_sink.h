#pragma once
// The writer's inner parts: a cell as written, and one sink per format.
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "sheet/sheet_writer.h"

namespace arv {

struct SheetCell {
    enum class Type { Empty, Text, Number, Money, Date };
    Type type = Type::Empty;
    QString shown;       // as the list shows it: the CSV field and the measured width
    double number = 0;   // Number; Money in yuan, rounded to the fen
    QDateTime when;      // Date
    bool withTime = false;
};

// What a stored value becomes in a column of this kind.
SheetCell sheetCell(const QVariant& value, SheetKind kind);

class SheetWriter::Sink {
public:
    virtual ~Sink() = default;
    virtual void addRow(const QList<SheetCell>& cells) = 0;
    // Completes the temporary file; throws Refused.
    virtual void close() = 0;
};

// `path` is the temporary file (already made), `target` the name in messages.
std::unique_ptr<SheetWriter::Sink> makeXlsxSink(const QString& path, const QString& target, const QString& title,
                                                const QList<SheetColumn>& columns, qint64 rowsPerSheet);
std::unique_ptr<SheetWriter::Sink> makeCsvSink(const QString& path, const QString& target,
                                               const QList<SheetColumn>& columns);

}  // namespace arv
