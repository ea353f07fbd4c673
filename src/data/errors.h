#pragma once
#include <QString>
#include <stdexcept>

namespace arv {

// A business rule refused the action; the text is shown to the user as it stands.
class Refused : public std::runtime_error {
public:
    // A title, where the box has one of its own (shown with an information icon).
    explicit Refused(const QString& message, const QString& title = {});
    QString message() const { return m_message; }
    QString title() const { return m_title; }

private:
    QString m_message;
    QString m_title;
};

// The database (or a conversion of a value on its way there) failed.
class DbError : public std::runtime_error {
public:
    enum class Kind { Failed, ConnectionLost };
    explicit DbError(const QString& message, const QString& statement = {}, Kind kind = Kind::Failed,
                     const QString& sqlState = {}, const QString& cause = {});
    // The driver's text, or our own for a conversion.
    QString message() const { return m_message; }
    // The SQL text that failed; empty for a conversion of a value.
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    bool connectionLost() const { return m_kind == Kind::ConnectionLost; }
    // The engine's five-character error code (PostgreSQL), where it gave one.
    QString sqlState() const { return m_sqlState; }
    // The engine's own text behind a message of ours (for the error log).
    QString cause() const { return m_cause; }

private:
    QString m_message;
    QString m_statement;
    Kind m_kind;
    QString m_sqlState;
    QString m_cause;
};

// The one refusal for a row another client removed (or changed the key of)
// after this screen listed it.
QString rowGoneMessage();

// Why a connection to the database server could not be made or was lost, in
// Chinese, from the driver's text ("服务器没有运行，或不接受连接").
QString serverConnectionReason(const QString& driverText);
// The server unreachable: names it ("host:port") and the reason, and whether
// the action may have been kept before the connection was lost.
QString serverDownMessage(const QString& server, const QString& reason, bool outcomeUnknown = false);
// The connection was lost and is open again; the action was not kept and may be repeated.
QString connectionLostText();
// The connection was lost while a write may have been made permanent.
QString outcomeUnknownText();

}  // namespace arv
