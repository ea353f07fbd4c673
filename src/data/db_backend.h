#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "data/engine.h"
#include "data/row_set.h"

namespace arv {

// Runs statements on the engine's own handle under an open QtSql connection:
// one prepared statement per SQL text for the life of the connection, values
// read straight into the row set (time stamps as their stored text).
class DbBackend {
public:
    virtual ~DbBackend() = default;
    // Runs one statement with positional '?' parameters (already converted:
    // text, qint64, double, bool, QByteArray or invalid for NULL). Fills `out`
    // when given (at most maxRows rows; -1 for all); returns the rows changed.
    virtual int run(const QString& sql, const QVariantList& params, RowSet* out, int maxRows) = 0;
    // Runs a query and hands its rows over in chunks of at most chunkRows as
    // the engine delivers them, so a result of any size needs one chunk of
    // memory. `chunk` must not use the connection. Returns the rows read.
    virtual int stream(const QString& sql, const QVariantList& params, int chunkRows,
                       const std::function<void(const RowSet&)>& chunk) = 0;
    // Appends rows to `target` ("table (col, ...)") in bulk (PostgreSQL COPY);
    // false when the engine has no bulk path and the caller inserts row by row.
    virtual bool copyIn(const QString& target, const QList<QVariantList>& rows)
    {
        Q_UNUSED(target);
        Q_UNUSED(rows);
        return false;
    }
    // Whether the connection itself is gone (server restarted, backend ended).
    virtual bool broken() const = 0;
    // Whether the connection is still usable, noticing without waiting a
    // server that ended it while idle.
    virtual bool probe() { return !broken(); }

    static std::unique_ptr<DbBackend> make(Engine engine, const QSqlDatabase& db);
};

}  // namespace arv
