/*
 * Qt Test suite that drives the login window through its accessors and checks what it shows, what
 * it connects to and what it puts into the session. Each test gets a fresh window bound to a
 * shared test account set, a reset Session and a recording prompter, so the messages the window
 * would show can be compared as plain lists. The window connects to an account set only when focus
 * leaves the account-set box. Departments and persons are then read from that connection, and
 * login checks the choices and the password, fills the session and emits loggedIn. One test builds
 * its own window on a server store that cannot be reached, and another creates and drops a second
 * account set.
 */
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "recording_prompter.h"
#include "shell/login_window.h"
#include "test_db.h"

using namespace arv;

// Takes the addresses the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Every address handed over, in order and as text, so a test can compare the whole list at
    // once. It stays empty when nothing is opened.
    QStringList urls;
public slots:
    // QDesktopServices::setUrlHandler calls this slot by its name "open", so renaming it silently
    // stops any recording.
    void open(const QUrl& url) { urls << url.toString(); }
};

class TstLoginWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titleWithoutInitialPassword();
    void firstShowingListsAccountSets();
    void tabConnectsAndLoadsDepartments();
    void activationAndPopupsDoNotReload();
    void personsOfTheChosenDepartment();
    void accountSetBoxTakesNoTyping();
    void departmentBoxPassesOnlyBackspace();
    void departmentBeforeAccountSetRefused();
    void missingDepartmentRefused();
    void wrongPasswordKeepsInputs();
    void loginFillsSessionAndClearsPassword();
    void enterInPasswordLogsIn();
    void quitButtonAndCloseAskToQuit();
    void leavingTheBoxConnectsToTheChosenSet();
    void fieldsOfUseOpenTheConfiguredAddress_data();
    void fieldsOfUseOpenTheConfiguredAddress();
    void serverThatDoesNotAnswerIsNamed();

private:
    // Connects first and fails the calling test if that fails, then sets the department, person
    // and password texts directly rather than by key presses or focus moves.
    void choose(const QString& dept, const QString& person, const QString& password);

    // Built once in initTestCase and shared by every test, so the rows inserted there are seen by
    // all of them.
    std::unique_ptr<test::TestAccountSet> m_set;
    Session m_session;
    // Records informed messages, their titles, errors and questions instead of showing dialogs. It
    // is cleared in init so each test sees only its own messages.
    test::RecordingPrompter m_prompter;
    // Holds pointers to m_session and m_prompter, which are declared earlier and so are destroyed
    // after the window that uses them.
    ScreenContext m_context;
    // Recreated in init and destroyed in cleanup, so no state such as an open connection or box
    // contents carries from one test to the next.
    std::unique_ptr<LoginWindow> m_window;
};

void TstLoginWindow::initTestCase()
{
    // The rows below add 财务部 with two persons whose 密码 is empty. That gives the second department
    // that later tests count, and the empty password that enterInPasswordLogsIn types.
    m_set = std::make_unique<test::TestAccountSet>();
    // A second department with people, after 办公室.
    for (const char* name : {"赵六", "钱七"})
        m_set->db().insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QString::fromUtf8(name)},
                                                    {QStringLiteral("所属单位"), QStringLiteral("Tilwen科技")},
                                                    {QStringLiteral("所属部门"), QStringLiteral("财务部")},
                                                    {QStringLiteral("密码"), QString()}});
}

void TstLoginWindow::init()
{
    m_session = Session{};
    m_prompter.clear();
    m_context = {&m_session, &m_prompter, QString()};
    m_window = std::make_unique<LoginWindow>(m_context, m_set->store());
    m_window->show();
    // The focus checks in the tests only hold once the window is the active one, so a window that
    // never activates fails here rather than in a confusing focus comparison.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstLoginWindow::cleanup() { m_window.reset(); }

void TstLoginWindow::choose(const QString& dept, const QString& person, const QString& password)
{
    // QVERIFY in a void helper returns only from choose, so after a failure here the calling test
    // goes on with whatever the boxes hold.
    QVERIFY(m_window->connectAccountSet());
    m_window->departmentBox()->setEditText(dept);
    m_window->personBox()->setEditText(person);
    m_window->passwordEdit()->setText(password);
}

void TstLoginWindow::titleWithoutInitialPassword()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("系统登陆"));
    // Scans every label, so no initial-password hint may appear anywhere in the window, not only
    // next to the password field.
    for (const QLabel* l : m_window->findChildren<QLabel*>()) QVERIFY(!l->text().contains(QStringLiteral("密码为")));
    QVERIFY(m_window->passwordEdit()->placeholderText().isEmpty());
    QVERIFY(m_window->passwordEdit()->toolTip().isEmpty());
    // The password field takes at most six characters and masks them.
    QCOMPARE(m_window->passwordEdit()->maxLength(), 6);
    QCOMPARE(m_window->passwordEdit()->echoMode(), QLineEdit::Password);
    QVERIFY(m_window->departmentBox()->currentText().isEmpty());
    QVERIFY(m_window->personBox()->currentText().isEmpty());
    QVERIFY(m_window->passwordEdit()->text().isEmpty());
    QCOMPARE(m_window->loginButton()->text(), QStringLiteral("登陆"));
    QCOMPARE(m_window->quitButton()->text(), QStringLiteral("退出"));
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
}

void TstLoginWindow::firstShowingListsAccountSets()
{
    QComboBox* box = m_window->accountSetBox();
    QVERIFY(box->count() >= 1);
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(box->findText(m_set->name()) >= 0);
    // The account-set box holds focus on first showing, which is why the tests that follow can Tab
    // out of it directly.
    QCOMPARE(QApplication::focusWidget(), box);
    // Nothing is connected before the box is left.
    QVERIFY(!m_window->database());
}

void TstLoginWindow::tabConnectsAndLoadsDepartments()
{
    m_window->accountSetBox()->setCurrentText(m_set->name());
    // Tab leaves the box, which is what connects to the chosen set and fills the department box;
    // focus then lands on the department box.
    QTest::keyClick(m_window->accountSetBox(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->departmentBox());
    QVERIFY(m_window->database());
    QCOMPARE(m_window->database()->accountSet(), m_set->name());
    // Two departments in this order: 办公室 from the test set, then 财务部 from the rows added in
    // initTestCase.
    QCOMPARE(m_window->departmentBox()->count(), 2);
    QCOMPARE(m_window->departmentBox()->itemText(0), QStringLiteral("办公室"));
    QCOMPARE(m_window->departmentBox()->itemText(1), QStringLiteral("财务部"));
    // Leaving the box again makes a new connection, also for the same choice:
    // a temporary table lives only as long as the connection that made it.
    m_window->database()->exec(QStringLiteral("CREATE TEMP TABLE arv_probe (x INTEGER)"));
    // The probe table exists on the current connection and is empty.
    QCOMPARE(m_window->database()->scalar(QStringLiteral("SELECT count(*) FROM arv_probe")).toInt(), 0);
    // Focus goes back into the box so that the next Tab leaves it a second time with the same set
    // still chosen.
    m_window->accountSetBox()->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(m_window->accountSetBox(), Qt::Key_Tab);
    QVERIFY(m_window->database());
    QCOMPARE(m_window->database()->accountSet(), m_set->name());
    // The new connection cannot see the temporary table, so the query throws DbError. This proves
    // a reconnect happened even though the choice did not change.
    QVERIFY_THROWS_EXCEPTION(DbError, m_window->database()->scalar(QStringLiteral("SELECT count(*) FROM arv_probe")));
    // Reconnecting on an unchanged choice is not reported to the user as an error.
    QVERIFY(m_prompter.errors.isEmpty());
}

void TstLoginWindow::leavingTheBoxConnectsToTheChosenSet()
{
    // A second account set whose only department is found nowhere else.
    const QString other = test::uniqueAccountSetName();
    m_set->store().create(other);
    {
        // The block ends this handle before the window opens its own connection to the same set.
        auto db = m_set->store().open(other);
        // Moves every person of the new set to 仓库, so that set has exactly one department and it
        // cannot be confused with the first set's.
        db->exec(QStringLiteral("UPDATE zgxx SET 所属部门 = '仓库'"));
    }
    QComboBox* box = m_window->accountSetBox();
    // The list is read when the box is entered, so the set created above only shows up after this
    // reload.
    m_window->loadAccountSets();  // as on entering the box
    QCOMPARE(QApplication::focusWidget(), box);
    box->setCurrentIndex(box->findText(other));
    // findText gives -1 for a missing name, which would clear the selection; this checks that the
    // new set was listed.
    QVERIFY(box->currentIndex() >= 0);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(m_window->database()->accountSet(), other);
    QCOMPARE(m_window->departmentBox()->count(), 1);
    QCOMPARE(m_window->departmentBox()->itemText(0), QStringLiteral("仓库"));

    // And back: the first set's departments again.
    box->setFocus(Qt::BacktabFocusReason);
    box->setCurrentIndex(box->findText(m_set->name()));
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(m_window->database()->accountSet(), m_set->name());
    // Switching back reloads the first set's list, and 办公室 comes first again.
    QCOMPARE(m_window->departmentBox()->itemText(0), QStringLiteral("办公室"));
    m_window.reset();  // the connection goes before the set is dropped
    m_set->store().drop(other);
}

void TstLoginWindow::fieldsOfUseOpenTheConfiguredAddress_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("opened");
    // Only http and https addresses with a host are opened. An empty address, a file URL and a URL
    // without a host open nothing and show no message.
    QTest::newRow("web address") << "https://example.org/feedback?from=login"
                                 << QStringList{QStringLiteral("https://example.org/feedback?from=login")};
    QTest::newRow("plain http") << "http://example.org" << QStringList{QStringLiteral("http://example.org")};
    QTest::newRow("none") << "" << QStringList();
    QTest::newRow("a file, not a page") << "file:///etc/passwd" << QStringList();
    QTest::newRow("no host") << "https://" << QStringList();
}

void TstLoginWindow::fieldsOfUseOpenTheConfiguredAddress()
{
    QFETCH(QString, configured);
    QFETCH(QStringList, opened);
    // Set after the window was built in init, so the window must read the address from the session
    // at click time.
    m_session.deploy.feedbackUrl = configured;
    UrlRecorder recorder;
    // The file scheme is captured too, so a refused file URL would show up in the recorder rather
    // than reach the desktop.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    auto* about = m_window->findChild<QLabel*>(QStringLiteral("fieldsOfUse"));
    QVERIFY(about);
    QVERIFY(about->text().contains(QStringLiteral("花卉种植")));
    QTest::mouseClick(about, Qt::LeftButton);
    // Handlers are removed before the comparison, so a failing QCOMPARE cannot leave them pointing
    // at the recorder once it goes out of scope.
    for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(recorder.urls, opened);
    // A refused address is dropped silently, with no information and no error.
    QVERIFY(m_prompter.informed.isEmpty());
    QVERIFY(m_prompter.errors.isEmpty());
}

void TstLoginWindow::serverThatDoesNotAnswerIsNamed()
{
    // A server engine on a port where nothing listens.
    Session session;
    session.settings.engineKey = QStringLiteral("postgresql");
    session.settings.serverAddress = QStringLiteral("127.0.0.1");
    session.settings.port = 1;
    session.deploy = test::testDeploy();
    test::RecordingPrompter prompter;
    ScreenContext context{&session, &prompter};
    // Declared before the window, so the store outlives the window that reads from it.
    auto store = makePostgresStore(session.settings.serverAddress, session.settings.port, session.deploy);
    LoginWindow window(context, *store);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // With the server unreachable, no account sets are listed.
    QCOMPARE(window.accountSetBox()->count(), 0);
    auto* said = window.findChild<QLabel*>(QStringLiteral("accountSetProblem"));
    QVERIFY(said && said->isVisible());
    // The message starts with a fixed sentence naming the server address and port, followed by
    // 原因：.
    QVERIFY2(said->text().startsWith(QStringLiteral("无法从数据库服务器“127.0.0.1:1”读取帐套列表。\n原因：")),
             qPrintable(said->text()));
    // Being longer than the fixed part means some reason text follows 原因：.
    QVERIFY(said->text().size() > QStringLiteral("无法从数据库服务器“127.0.0.1:1”读取帐套列表。\n原因：").size());
    // The department box says the same instead of asking for an account set.
    QTest::keyClick(window.accountSetBox(), Qt::Key_Tab);
    // Leaving the box shows that same problem text once, as information and not as an error.
    QCOMPARE(prompter.informed, QStringList{said->text()});
    QVERIFY(prompter.errors.isEmpty());

    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    // A picture is saved only when ARV_SCREENSHOT_DIR is set. The short wait gives the window time
    // to paint first.
    if (!dir.isEmpty()) {
        QTest::qWait(100);
        QVERIFY(window.grab().save(dir + QStringLiteral("/login_server_down.png")));
    }
}

void TstLoginWindow::activationAndPopupsDoNotReload()
{
    m_window->accountSetBox()->setCurrentText(m_set->name());
    QTest::keyClick(m_window->accountSetBox(), Qt::Key_Tab);
    QComboBox* depts = m_window->departmentBox();
    QCOMPARE(depts->count(), 2);
    // Chooses 财务部, the second department, so the test can later check that a reload keeps this
    // choice.
    depts->setCurrentIndex(1);

    // Focus coming back after a message box or a closed drop-down list.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        m_window->passwordEdit()->setFocus(Qt::ActiveWindowFocusReason);
        depts->removeItem(0);
        depts->setFocus(reason);
        QCOMPARE(depts->count(), 1);
        // Puts the list and the selection back as they were before the next reason is tried.
        depts->insertItem(0, QStringLiteral("办公室"));
        depts->setCurrentIndex(1);
    }
    // The user's own moves reload, keeping the choice.
    m_window->passwordEdit()->setFocus(Qt::MouseFocusReason);
    depts->removeItem(0);
    depts->setFocus(Qt::MouseFocusReason);
    QCOMPARE(depts->count(), 2);
    QCOMPARE(depts->currentText(), QStringLiteral("财务部"));
}

void TstLoginWindow::personsOfTheChosenDepartment()
{
    QVERIFY(m_window->connectAccountSet());
    m_window->departmentBox()->setEditText(QStringLiteral("财务部"));
    // Entering the person box loads the persons of the department text, but none is preselected.
    m_window->personBox()->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_window->personBox()->count(), 2);
    QCOMPARE(m_window->personBox()->itemText(0), QStringLiteral("赵六"));
    QCOMPARE(m_window->personBox()->itemText(1), QStringLiteral("钱七"));
    QVERIFY(m_window->personBox()->currentText().isEmpty());
}

void TstLoginWindow::accountSetBoxTakesNoTyping()
{
    QComboBox* box = m_window->accountSetBox();
    const QString before = box->currentText();
    // Letters and Backspace both leave the account-set text unchanged, since the box takes no
    // typing at all.
    QTest::keyClicks(box, QStringLiteral("tilwen x"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->currentText(), before);
}

void TstLoginWindow::departmentBoxPassesOnlyBackspace()
{
    QVERIFY(m_window->connectAccountSet());
    QComboBox* box = m_window->departmentBox();
    box->setFocus(Qt::TabFocusReason);
    box->setCurrentIndex(0);
    QCOMPARE(box->currentText(), QStringLiteral("办公室"));
    QTest::keyClicks(box, QStringLiteral("abc"));
    // Typed letters and a Ctrl+V paste are both refused.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->currentText(), QStringLiteral("办公室"));
    // Moves the cursor to the end without selecting, so Backspace removes one character: 办公室
    // becomes 办公.
    box->lineEdit()->end(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->currentText(), QStringLiteral("办公"));
}

void TstLoginWindow::departmentBeforeAccountSetRefused()
{
    // An index of -1 leaves no account set chosen. The Tab below then gives exactly one notice and
    // loads no departments.
    m_window->accountSetBox()->setCurrentIndex(-1);
    QTest::keyClick(m_window->accountSetBox(), Qt::Key_Tab);
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("请先选择帐套！")});
    QCOMPARE(m_window->departmentBox()->count(), 0);
    QVERIFY(!m_window->login());
    // login() adds the same notice again, so the last entry is the one compared.
    QCOMPARE(m_prompter.informed.last(), QStringLiteral("请先选择帐套！"));
}

void TstLoginWindow::missingDepartmentRefused()
{
    // The department is left empty while the person and password are filled.
    choose(QString(), QStringLiteral("系统管理员"), QStringLiteral("1"));
    QVERIFY(!m_window->login());
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("请选择部门或人员!")});
}

void TstLoginWindow::wrongPasswordKeepsInputs()
{
    QSignalSpy spy(m_window.get(), &LoginWindow::loggedIn);
    choose(QStringLiteral("办公室"), QStringLiteral("系统管理员"), QStringLiteral("2"));
    QVERIFY(!m_window->login());
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("密码不正确，请重新输入")});
    QCOMPARE(m_prompter.informedTitles, QStringList{QStringLiteral("提示信息")});
    // A wrong password leaves all inputs as typed. No loggedIn signal is sent and no database goes
    // into the session.
    QCOMPARE(m_window->passwordEdit()->text(), QStringLiteral("2"));
    QCOMPARE(m_window->departmentBox()->currentText(), QStringLiteral("办公室"));
    QCOMPARE(spy.count(), 0);
    QVERIFY(!m_session.db);
    // Any number of tries.
    m_window->passwordEdit()->setText(QStringLiteral("1"));
    QVERIFY(m_window->login());
}

void TstLoginWindow::loginFillsSessionAndClearsPassword()
{
    QSignalSpy spy(m_window.get(), &LoginWindow::loggedIn);
    // "1" is the password the test set gives 系统管理员 of 办公室.
    choose(QStringLiteral("办公室"), QStringLiteral("系统管理员"), QStringLiteral("1"));
    QVERIFY(m_window->login());
    QCOMPARE(spy.count(), 1);
    QVERIFY(m_window->passwordEdit()->text().isEmpty());
    // The session gets the window's own connection, not a new one.
    QCOMPARE(m_session.db, m_window->database());
    QCOMPARE(m_session.accountSet, m_set->name());
    QCOMPARE(m_session.user.department, QStringLiteral("办公室"));
    QCOMPARE(m_session.user.name, QStringLiteral("系统管理员"));
    QCOMPARE(m_session.user.unit, QStringLiteral("Tilwen科技"));
    // Permissions come from the user's department; 办公室 grants both personnel and customers.
    QVERIFY(m_session.permissions.personnel && m_session.permissions.customers);
    QVERIFY(m_prompter.informed.isEmpty());
}

void TstLoginWindow::enterInPasswordLogsIn()
{
    QSignalSpy spy(m_window.get(), &LoginWindow::loggedIn);
    // An empty password matches the empty 密码 stored for 钱七 in initTestCase.
    choose(QStringLiteral("财务部"), QStringLiteral("钱七"), QString());
    // Return in the password field starts the same login as the button.
    QTest::keyClick(m_window->passwordEdit(), Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_session.user.name, QStringLiteral("钱七"));
    // 财务部 grants funds but not personnel.
    QVERIFY(m_session.permissions.funds && !m_session.permissions.personnel);
}

void TstLoginWindow::quitButtonAndCloseAskToQuit()
{
    // The button and a window close each emit quitRequested once, so the count goes 1, then 2.
    QSignalSpy spy(m_window.get(), &LoginWindow::quitRequested);
    m_window->quitButton()->click();
    QCOMPARE(spy.count(), 1);
    m_window->close();
    QCOMPARE(spy.count(), 2);
}

ARV_TEST_MAIN(TstLoginWindow)
#include "tst_login_window.moc"
