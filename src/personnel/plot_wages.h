#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "data/cost_line.h"

namespace arv {

class Db;

// What a plot's production cost takes from the temporary workers' wages
// (jjgz piece-rate, jsgz time-based), paid and unpaid alike. No right is
// checked here: the calling cost reader's action has checked it.
namespace staff {

// The wage rows (工作, 工资) of a plot, piece-rate rows first, each table in
// its order. With `since`, only rows at or after it (a NULL bound matches
// nothing); without, every row. Rows without a wage are left out.
QList<CostRow> plotWageRows(Db& db, const QString& plot, const std::optional<QVariant>& since);
// Every wage row tied to a plot (土地 other than `notLand`), summed per work
// in fen (each row rounded to the fen first); in no particular order.
QList<CostLine> wageTotalsOnLand(Db& db, const QString& notLand);

}  // namespace staff
}  // namespace arv
