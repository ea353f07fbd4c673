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
    explicit DbError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace arv
