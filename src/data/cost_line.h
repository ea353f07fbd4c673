#pragma once
#include <QList>
#include <QString>

#include "data/money.h"

namespace arv {

// One row a production cost is made of: a work or material and its stored
// amount in yuan, as the owning area's table holds it.
struct CostRow {
    QString name;
    double amount = 0;
};

// One line of a labour or material grid: a work or material and what it cost
// in whole fen.
struct CostLine {
    QString name;
    Fen fen = 0;
};

}  // namespace arv
