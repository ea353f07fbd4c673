#pragma once
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>

#include "data/engine.h"
#include "data/row_set.h"

namespace arv {

struct TableDef;
class DbBackend;

// Column name → value, in the order they are written.
using ColumnValues = QList<QPair<QString, QVariant>>;

// Critical sections across clients, in the one order a transaction may take
// them: base data (uniqueness checks) → voucher numbers → stock → salary
// payment → funds. Taking an earlier kind after a later one in the same
// transaction is an error (DbError in every build).
enum class Lock { BaseData, Voucher, Stock, SalaryPayment, Funds };

// What a lock narrows its kind to: the whole kind, a job spanning tables, or
// the rows of one table of the account set (its uniqueness checks, its
// voucher numbers). Keys are fixed texts: every client of one server must
// take the same key for the same thing, whatever its version.
class LockOn {
public:
    enum Job {
        Whole,
        Personnel,      // departments and employees together (bm, zgxx)
        SchemaUpgrade,  // one client upgrades an account set at a time
    };
    LockOn(Job job = Whole);  // NOLINT: a job reads as a lock's detail
    // The rows of `table`, which must be a table of the account set
    // (refused with a DbError otherwise, before anything is locked).
    static LockOn table(const QString& table);
    QString key() const { return m_key; }

private:
    explicit LockOn(QString key) : m_key(std::move(key)) {}
    QString m_key;
};

// The one way to run SQL. Positional '?' parameters only. Text parameters are
// trimmed (a null text binds as ''; an invalid QVariant binds as NULL), dates
// bind as "yyyy-MM-dd HH:mm:ss". insert()/update() also convert each value to
// its column's type and check its length, refusing with a message naming the field.
// Each distinct statement text is prepared once per connection.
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

    // Time stamps come back as "yyyy-MM-dd HH:mm:ss" text on both engines.
    RowSet select(const QString& sql, const QVariantList& params = {}) const;
    // The rows of a query in chunks of at most chunkRows, handed over as the
    // engine delivers them: memory stays bounded whatever the result's size.
    // `chunk` must not run statements on this connection.
    void stream(const QString& sql, const QVariantList& params, int chunkRows,
                const std::function<void(const RowSet&)>& chunk) const;
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // Runs a statement; returns the number of rows it affected.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs a statement with the values bound exactly as given, untrimmed and
    // unconverted: for copying stored rows (text, qlonglong, double,
    // QByteArray, or an invalid QVariant for NULL).
    int execExact(const QString& sql, const QVariantList& values);
    // Appends rows (values as for execExact, in the order of `columns`) to a
    // table: in bulk where the engine allows, else one prepared insert a row.
    void appendRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);
    void appendRows(const QString& table, const QStringList& columns, const RowList& rows);

    // Inserts one row; returns its row key.
    qint64 insert(const QString& table, const ColumnValues& values);
    // Updates the rows matching `where`; returns the number of rows changed.
    int update(const QString& table, const ColumnValues& values, const QString& where,
               const QVariantList& whereParams);
    // Updates exactly the row with this key; Refused(rowGoneMessage()) when it is gone.
    void updateRow(const QString& table, qint64 key, const ColumnValues& values);
    // Deletes exactly the row with this key; Refused(rowGoneMessage()) when it is gone.
    void deleteRow(const QString& table, qint64 key);
    // Converts and checks values for a table without writing (Refused/DbError).
    QVariantList convert(const QString& table, const ColumnValues& values) const;

    // Runs fn as one transaction (nested calls join the outer one). Commits
    // at the end, rolls back on any exception and rethrows it. A failure
    // anywhere inside (a nested call, a statement) dooms the whole
    // transaction even when a caller catches it: later statements rethrow it
    // and the outermost call rolls back and rethrows it.
    void transaction(const std::function<void()>& fn);
    bool inTransaction() const { return m_depth > 0; }
    // Serialises a critical section across clients until the transaction ends.
    // `on` narrows it (a table's voucher numbers); the kind fixes the order.
    void lock(Lock which, const LockOn& on = {});
    // Whether `next` may be taken while `held` is held.
    static bool lockOrderAllows(Lock held, Lock next) { return int(next) >= int(held); }

    // Runs one user action. A server connection found lost (before or during
    // the action) is opened again, and the action runs once more when nothing
    // of it can have been kept: no commit and no write outside a transaction
    // was sent. Otherwise a DbError (connectionLost) carries the message for
    // the user: the server unreachable (naming it and why), the action not
    // kept, or its outcome unknown. Nested calls run the action as it stands.
    void runAction(const std::function<void()>& action);
    // Closes and opens the connection again (after it was lost); false when
    // the server cannot be reached (lastOpenFailure() says why).
    bool reopen();
    // "host:port" of the server (the file name on the embedded engine).
    QString serverName() const;
    // Why the last reopen() failed, in Chinese.
    QString lastOpenFailure() const { return m_openFailure; }

    // Something that must live as long as the connection (a file lock).
    void setGuard(std::shared_ptr<void> guard) { m_guard = std::move(guard); }
    // Runs at the start of every transaction and before its commit; throws to refuse the write
    // (the account-set store uses it to notice a removed or replaced file).
    void setWriteCheck(std::function<void()> check) { m_writeCheck = std::move(check); }

    // LIKE pattern for "contains text" (use with ESCAPE '\').
    static QString likeContains(const QString& text);
    static QString likeEscape(const QString& text);

private:
    enum class Use { Read, Write, Control };
    int run(const QString& sql, const QVariantList& params, RowSet* out, int maxRows, Use use) const;
    DbBackend& backend() const;
    bool connectionUsable() const;
    static QVariantList bindValues(const QVariantList& params);
    const TableDef& table(const QString& name) const;

    QString m_connectionName;
    Engine m_engine;
    QString m_accountSet;
    int m_depth = 0;
    int m_lockRank = -1;
    mutable std::exception_ptr m_failure;  // what doomed the open transaction
    // The current action sent a commit or a write outside a transaction.
    mutable bool m_mayHaveKept = false;
    int m_actionDepth = 0;
    QString m_openFailure;
    QString m_openCause;  // the driver's text behind m_openFailure
    mutable std::unique_ptr<DbBackend> m_backend;
    std::shared_ptr<void> m_guard;
    std::function<void()> m_writeCheck;
};

}  // namespace arv
