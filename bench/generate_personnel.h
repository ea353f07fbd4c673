#pragma once
#include <QDate>

namespace arv {
class Db;
}

namespace arv::bench {

// Adds `employees` employees with their salary rows, spread over units,
// departments and staff types (the department rows are added to bm), with
// made-up salaries. Deterministic for a given seed; one transaction.
void generatePersonnel(Db& db, int employees, const QDate& today, unsigned seed = 20240520);

}  // namespace arv::bench
