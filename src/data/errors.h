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
                     const QString& sqlState = {});
    // The driver's text, or our own for a conversion.
    QString message() const { return m_message; }
    // The SQL text that failed; empty for a conversion of a value.
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    bool connectionLost() const { return m_kind == Kind::ConnectionLost; }
    // The engine's five-character error code (PostgreSQL), where it gave one.
    QString sqlState() const { return m_sqlState; }

private:
    QString m_message;
    QString m_statement;
    Kind m_kind;
    QString m_sqlState;
};

// The one refusal for a row another client removed (or changed the key of)
// after this screen listed it.
QString rowGoneMessage();

}  // namespace arv
