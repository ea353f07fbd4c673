#pragma once
// What the benches on generated tables share: statements run on the engine's
// own handle beside the project's code, and batches of literal rows.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "data/engine.h"

namespace arv {
class Db;
}

namespace arv::bench {

// Raw statements on the connection's own handle (SQLite C API / libpq);
// every value of a result is touched. An error is written to the output.
class Raw {
public:
    explicit Raw(Db& db);

    // The rows of the result; -1 when SQLite refuses the statement.
    int run(const QByteArray& sql);

private:
    Engine m_engine;
    QVariant m_handle;
    size_t m_bytes = 0;  // what was read, so the reads stay
};

// `count` literal rows made by `row`, in batches of 500 in one transaction (bench data only).
void insertRows(Db& db, const QString& head, int count, const std::function<QString(int)>& row);
void insertRows(Db& db, const QString& head, const QStringList& values);

}  // namespace arv::bench
