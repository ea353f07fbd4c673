#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/paged_list.h"

namespace arv {

class Db;

// What other areas may read and do with the material stock's receipt lines
// (sprk) and issue numbers (spck) beside takeFromStock and receiveIntoStock.
// No right is checked here: the calling action has checked its own.
namespace stock {

// Receipt lines for choosing a lot, largest quantity first (key: rid): those
// of the given material types, or with `ofTypes` false those of any other
// type and those without one.
ListQuery stockLineListQuery(const QStringList& types, bool ofTypes);

// One receipt line, texts trimmed.
struct StockLine {
    qint64 key = -1;
    QString type, name, spec, unit;
    double quantity = 0;
    double amount = 0;
};
// The line with this key; nullopt when it is gone.
std::optional<StockLine> stockLine(Db& db, qint64 key);

// The next issue number (SPCK…) for an issue made today.
QString nextIssueNumber(Db& db, const QDate& today);

// Puts material back onto an existing line inside the caller's transaction:
// takes the stock lock and adds the quantity and amount to the line as it is
// now. Refuses with `goneMessage` when the line is gone.
void mergeIntoLine(Db& db, qint64 key, double quantity, double amount, const QString& goneMessage);

}  // namespace stock
}  // namespace arv
