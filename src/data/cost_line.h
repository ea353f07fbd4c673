#pragma once
#include <QList>
#include <QString>

#include <QVariantList>

#include "data/money.h"

namespace arv {

class Db;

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

// The rows of `unionSql` (columns n: the name, a: the stored amount) summed
// per name in fen, each row rounded to the fen first; in no particular order.
QList<CostLine> costLinesPerName(Db& db, const QString& unionSql, const QVariantList& params);

}  // namespace arv
