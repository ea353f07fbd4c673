#pragma once
#include <QWidget>
#include <memory>

#include "widgets/input_rules.h"
#include "widgets/screen.h"

class QComboBox;
class QLabel;
class QUrl;
class QLineEdit;
class QPushButton;

namespace arv {

class AccountSetStore;
class Db;

// The first window of the run: account set, department, person, password.
// A successful login fills the session and emits loggedIn(); the window
// then stays hidden for the rest of the run.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    LoginWindow(ScreenContext& context, AccountSetStore& store, QWidget* parent = nullptr);
    ~LoginWindow() override;

    QComboBox* accountSetBox() const { return m_accountSets; }
    QComboBox* departmentBox() const { return m_departments; }
    QComboBox* personBox() const { return m_persons; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* quitButton() const { return m_quit; }
    // The connection to the account set now chosen (null before one is open).
    Db* database() const { return m_db.get(); }

    // Refills the account-set list and selects the first entry; when the list
    // cannot be read, the window says where it looked and why it failed.
    void loadAccountSets();
    QString listingProblem() const { return m_listingProblem; }
    // Closes the connection to the account set (the session is left without one).
    void releaseConnection();
    // Closes the connection and opens one to the account set in the box.
    bool connectAccountSet();
    void loadDepartments();
    void loadPersons();
    // Checks the password and, when it matches, fills the session.
    bool login();

signals:
    void loggedIn();
    void quitRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool ensureConnected();
    // The deployment's web address when it is a usable http(s) address.
    QUrl feedbackUrl() const;
    void openFeedbackPage();
    QString listingPlace() const;
    static void refill(QComboBox* box, const QStringList& items);

    ScreenContext& m_context;
    AccountSetStore& m_store;
    std::unique_ptr<Db> m_db;
    QString m_dbName;
    bool m_listed = false;
    QString m_listingProblem;
    QLabel* m_listProblem = nullptr;
    PickList* m_accountSets;
    PickList* m_departments;
    PickList* m_persons;
    QLineEdit* m_password;
    QPushButton* m_login;
    QPushButton* m_quit;
};

}  // namespace arv
