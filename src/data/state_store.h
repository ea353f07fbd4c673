#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace arv {

class Db;

// Named whole-number values of the system's own state, kept in the internal
// table arv_state of the account set (running totals, high-water marks).
// Callers read and write inside their own transaction, under their own lock.
class StateStore {
public:
    explicit StateStore(Db& db) : m_db(db) {}

    // Creates arv_state in an account set made before it existed.
    static void ensureTable(Db& db);

    std::optional<qint64> get(const QString& key) const;
    // The values of several keys in the order asked; nullopt where missing.
    QList<std::optional<qint64>> get(const QStringList& keys) const;
    void set(const QString& key, qint64 value);
    void remove(const QString& key);

private:
    Db& m_db;
};

}  // namespace arv
