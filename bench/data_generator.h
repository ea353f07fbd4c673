#pragma once
#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <memory>

#include "data/engine.h"
#include "data/session.h"

namespace arv {
class AccountSetStore;
class Db;
}

namespace arv::bench {

// A scratch account set for a benchmark, made by the real creation code on
// the engine named by ARV_BENCH_ENGINE (sqlite, the default, or postgresql
// with the PG* variables) and dropped again at the end.
class ScratchAccountSet {
public:
    explicit ScratchAccountSet(Engine engine);
    ~ScratchAccountSet();

    Db& db() { return *m_db; }
    const QString& name() const { return m_name; }
    // The store that made it (for services that open account sets by name).
    AccountSetStore& store() { return *m_store; }
    // Another client's connection to the same account set.
    std::unique_ptr<Db> open();
    // The administrator with every permission, working at the time of `clock`.
    Session adminSession(const Clock& clock);
    static Engine engineFromEnvironment();
    // "sqlite" or "postgresql", as the benches print it.
    static const char* engineName(Engine engine);

private:
    QString m_dataDir;  // SQLite only
    std::unique_ptr<AccountSetStore> m_store;
    QString m_name;
    std::unique_ptr<Db> m_db;
};

// A generated multi-year farm of `rows` rows in all, in the big tables of
// daily work (zj 30%, sprk and spck 15% each, cprk, xs, jjgz 10% each, jsgz and
// cpzz 5% each) with a farm's small vocabulary; deterministic.
void fillFarm(Db& db, qint64 rows);

// Fills an account set with data that looks like several years of a
// planting enterprise. Deterministic for a given seed.
class DataGenerator {
public:
    explicit DataGenerator(Db& db, quint32 seed = 20240520) : m_db(db), m_random(seed) {}

    // The funds ledger zj: `rows` movements over `years` years up to `lastDay`,
    // booked through FundsLedger. Start-up capital first; then sales and
    // grants as income, and purchases, salaries, wage settlements, rent,
    // taxes and fees as expenses, mostly in date order with some bookings
    // dated back (sales typed in later). Returns the rows written.
    int fillFunds(int rows, int years, const QDate& lastDay);

private:
    double amount(double low, double high);

    Db& m_db;
    QRandomGenerator m_random;
};

}  // namespace arv::bench
