#pragma once
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "data/engine.h"
#include "data/row_set.h"

namespace arv {

struct TableDef;

// Column name → value, in the order they are written.
using ColumnValues = QList<QPair<QString, QVariant>>;

// The one way to run SQL. Positional '?' parameters only. Text parameters are
// trimmed (a null text binds as ''; an invalid QVariant binds as NULL), dates
// bind as "yyyy-MM-dd HH:mm:ss". insert()/update() also convert each value to
// its column's type and check its length, refusing with a message naming the field.
class Db {
public:
    // Takes over an open connection registered under connectionName and
    // removes it when destroyed.
    Db(const QString& connectionName, Engine engine, const QString& accountSet = {});
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    Engine engine() const { return m_engine; }
    QString accountSet() const { return m_accountSet; }
    QSqlDatabase database() const;
    QString connectionName() const { return m_connectionName; }

    RowSet select(const QString& sql, const QVariantList& params = {}) const;
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // Runs a statement; returns the number of rows it affected.
    int exec(const QString& sql, const QVariantList& params = {});

    // Inserts one row; returns its row key.
    qint64 insert(const QString& table, const ColumnValues& values);
    // Updates the rows matching `where`; returns the number of rows changed.
    int update(const QString& table, const ColumnValues& values, const QString& where,
               const QVariantList& whereParams);
    // Updates exactly the row with this key; anything else is an error.
    void updateRow(const QString& table, qint64 key, const ColumnValues& values);
    // Deletes exactly the row with this key; anything else is an error.
    void deleteRow(const QString& table, qint64 key);
    // Converts and checks values for a table without writing (Refused/DbError).
    QVariantList convert(const QString& table, const ColumnValues& values) const;

    // Runs fn as one transaction (nested calls join the outer one). Commits
    // at the end, rolls back on any exception and rethrows it.
    void transaction(const std::function<void()>& fn);
    bool inTransaction() const { return m_depth > 0; }
    // Serialises a critical section across clients until the transaction ends.
    void lock(const QString& name);

    // Something that must live as long as the connection (a file lock).
    void setGuard(std::shared_ptr<void> guard) { m_guard = std::move(guard); }
    // Runs at the start of every transaction and before its commit; throws to refuse the write
    // (the account-set store uses it to notice a removed or replaced file).
    void setWriteCheck(std::function<void()> check) { m_writeCheck = std::move(check); }

    // LIKE pattern for "contains text" (use with ESCAPE '\').
    static QString likeContains(const QString& text);
    static QString likeEscape(const QString& text);

private:
    static QVariant bindValue(const QVariant& v);
    const TableDef& table(const QString& name) const;

    QString m_connectionName;
    Engine m_engine;
    QString m_accountSet;
    int m_depth = 0;
    std::shared_ptr<void> m_guard;
    std::function<void()> m_writeCheck;
};

}  // namespace arv
