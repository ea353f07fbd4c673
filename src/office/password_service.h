#pragma once
#include <QString>

#include "data/session.h"

namespace arv {

// Changes the current user's login password: the employee row the login
// checks (the first with the user's department and name) gets the Argon2id
// hash of the new password. The user stays logged in.
class PasswordService {
public:
    explicit PasswordService(Session& session) : m_session(session) {}

    // Checks in this order, each refusing with its own text: new empty,
    // repeat empty, old empty, old wrong, new too long or holding control
    // characters, new and repeat differ.
    void change(const QString& oldPassword, const QString& newPassword, const QString& repeated);

    // A password has at most this many characters (the login box takes no more).
    static constexpr int kMaxLength = 6;

    static QString successMessage();

private:
    Session& m_session;
};

}  // namespace arv
