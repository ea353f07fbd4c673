/*
 * Builds the login window and drives its step-by-step login. Entering the account-set box reloads
 * the list, and leaving it opens a connection to the chosen set. Entering the department or person
 * box refills it from that connection, and login checks the password through LoginService. The
 * window owns the open Db; on success it lends the pointer to the session and emits loggedIn. Each
 * database step runs inside runAction, and a false result stops that step. Closing the window only
 * emits quitRequested.
 */
#include "shell/login_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "shell/login_service.h"

namespace arv {

namespace {
// Calls back when the watched widget is clicked.
class ClickWatcher : public QObject {
public:
    // Parented to the watched widget, so it is deleted together with it.
    ClickWatcher(QWidget* watched, std::function<void()> onClick) : QObject(watched), m_onClick(std::move(onClick))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_onClick();
        // Returning false lets the widget handle the release as usual.
        return false;
    }

private:
    std::function<void()> m_onClick;
};

QWidget* brandPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("brandPanel"));
    panel->setFixedWidth(250);
    panel->setStyleSheet(QStringLiteral(
        "#brandPanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e8b3a, stop:1 #f2e35a); }"
        "#brandPanel QLabel { background: transparent; }"));
    auto* title = new QLabel(QStringLiteral("Tilwen种植业管理系统"), panel);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->setWordWrap(true);
    auto* version = new QLabel(QStringLiteral("版本  v64"), panel);
    version->setStyleSheet(QStringLiteral("color: white;"));
    auto* about = new QLabel(
        QStringLiteral("本系统适用于花卉种植、苗圃育苗、珍稀植物培育、塑料大棚、园林绿化企业、果园和中草药种植基地"
                       "等领域的生产与经营管理。\n\n欢迎您对本系统提出宝贵的意见和建议！"),
        panel);
    about->setObjectName(QStringLiteral("fieldsOfUse"));
    about->setWordWrap(true);
    about->setStyleSheet(QStringLiteral("color: #203020;"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 24, 18, 18);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addSpacing(24);
    layout->addWidget(about);
    layout->addStretch(1);
    return panel;
}
}  // namespace

LoginWindow::LoginWindow(ScreenContext& context, AccountSetStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_context(context), m_store(store)
{
    setObjectName(QStringLiteral("loginWindow"));
    // No initial password in the title or anywhere else on this window.
    setWindowTitle(QStringLiteral("系统登陆"));

    m_accountSets = new PickList(this);
    m_accountSets->setObjectName(QStringLiteral("accountSetBox"));

    m_departments = new PickList(this);
    m_departments->setObjectName(QStringLiteral("departmentBox"));
    // The department and person boxes get setBackspaceEdits(true); the account-set box does not.
    m_departments->setBackspaceEdits(true);

    m_persons = new PickList(this);
    m_persons->setObjectName(QStringLiteral("personBox"));
    m_persons->setBackspaceEdits(true);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    // A password longer than six characters cannot be typed.
    m_password->setMaxLength(6);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    m_login = new QPushButton(QStringLiteral("登陆"), this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_quit = new QPushButton(QStringLiteral("退出"), this);
    m_quit->setObjectName(QStringLiteral("quitButton"));

    auto* setGroup = new QGroupBox(QStringLiteral("请选择帐套:"), this);
    auto* setLayout = new QVBoxLayout(setGroup);
    setLayout->addWidget(m_accountSets);
    m_listProblem = new QLabel(setGroup);
    m_listProblem->setObjectName(QStringLiteral("accountSetProblem"));
    m_listProblem->setWordWrap(true);
    m_listProblem->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Hidden until loadAccountSets has a problem to report.
    m_listProblem->hide();
    setLayout->addWidget(m_listProblem);

    auto* userGroup = new QGroupBox(QStringLiteral("请选择部门和人员"), this);
    auto* form = new QFormLayout(userGroup);
    form->addRow(QStringLiteral("部      门"), m_departments);
    form->addRow(QStringLiteral("人      员"), m_persons);
    form->addRow(QStringLiteral("密      码"), m_password);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_login);
    buttons->addWidget(m_quit);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(16, 16, 16, 16);
    right->addWidget(setGroup);
    right->addWidget(userGroup);
    right->addStretch(1);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* brand = brandPanel(this);
    layout->addWidget(brand);
    if (auto* about = brand->findChild<QLabel*>(QStringLiteral("fieldsOfUse"))) {
        // The hand cursor appears only for a usable address, but the click watcher is installed
        // either way; without an address, openFeedbackPage does nothing.
        if (!feedbackUrl().isEmpty()) about->setCursor(Qt::PointingHandCursor);
        new ClickWatcher(about, [this] { openFeedbackPage(); });
    }
    layout->addLayout(right, 1);

    // Tab moves through the boxes in the order the login needs them.
    setTabOrder(m_accountSets, m_departments);
    setTabOrder(m_departments, m_persons);
    setTabOrder(m_persons, m_password);
    setTabOrder(m_password, m_login);
    setTabOrder(m_login, m_quit);
    setFixedSize(620, 330);

    // The account-set list is reloaded on entering its box and the connection is made on leaving
    // it, so the department and person boxes read from the set chosen last.
    connect(m_accountSets, &PickList::entered, this, &LoginWindow::loadAccountSets);
    connect(m_accountSets, &PickList::left, this, &LoginWindow::connectAccountSet);
    connect(m_departments, &PickList::entered, this, &LoginWindow::loadDepartments);
    connect(m_persons, &PickList::entered, this, &LoginWindow::loadPersons);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginWindow::login);
    connect(m_login, &QPushButton::clicked, this, &LoginWindow::login);
    connect(m_quit, &QPushButton::clicked, this, &LoginWindow::quitRequested);
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing centres the window and loads the list; later showings keep whatever
    // the user chose.
    if (m_listed) return;
    // The account-set box holds the first focus: the first showing counts as entering it.
    m_listed = true;
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    loadAccountSets();
    // Uses a reason that FocusWatcher does not count as the user's, since the list was just loaded
    // above.
    m_accountSets->setFocus(Qt::ActiveWindowFocusReason);
}

void LoginWindow::releaseConnection()
{
    // The session pointer is cleared only when it points at this window's connection; a pointer to
    // any other Db is left alone.
    if (m_context.session->db == m_db.get()) m_context.session->db = nullptr;
    m_db.reset();
    m_dbName.clear();
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    // The frame never closes the window; whoever receives quitRequested decides what happens.
    event->ignore();
    emit quitRequested();
}

void LoginWindow::refill(QComboBox* box, const QStringList& items)
{
    const QString kept = box->currentText();
    box->clear();
    box->addItems(items);
    // Keep a choice that is still offered; anything else starts empty.
    const int index = items.indexOf(kept);
    // Example: if 财务 was chosen and the new list lacks it, index is -1, so nothing is selected.
    box->setCurrentIndex(index);
    // An editable box is also emptied, so no text from the old list remains in it.
    if (box->isEditable() && index < 0) box->setEditText(QString());
}

QUrl LoginWindow::feedbackUrl() const
{
    // Only a web page: the address comes from a file, not from a program to start.
    const QUrl url(m_context.session->deploy.feedbackUrl, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    // Example: a file: address, or an http address without a host, gives an empty QUrl, which
    // openFeedbackPage ignores.
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

void LoginWindow::openFeedbackPage()
{
    const QUrl url = feedbackUrl();
    if (!url.isEmpty()) QDesktopServices::openUrl(url);
}

QString LoginWindow::listingPlace() const
{
    const AppSettings& s = m_context.session->settings;
    if (s.engine() == Engine::Postgres)
        return QStringLiteral("数据库服务器“%1:%2”").arg(s.serverAddress).arg(s.port);
    return QStringLiteral("数据目录“%1”").arg(s.resolvedDataDir());
}

void LoginWindow::loadAccountSets()
{
    QStringList names;
    QString reason;
    // Failures of every kind caught here become a reason shown under the list instead of an
    // exception; the list then stays empty.
    try {
        names = m_store.list();
    } catch (const DbError& e) {
        reason = e.message();
    } catch (const Refused& e) {
        reason = e.message();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    m_listingProblem.clear();
    if (!reason.isEmpty())
        m_listingProblem = QStringLiteral("无法从%1读取帐套列表。\n原因：%2").arg(listingPlace(), reason.simplified());
    m_listProblem->setText(m_listingProblem);
    m_listProblem->setVisible(!m_listingProblem.isEmpty());
    m_accountSets->clear();
    m_accountSets->addItems(names);
    // An empty list gets index -1 and no selection, which ensureConnected treats as nothing
    // chosen.
    m_accountSets->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

bool LoginWindow::connectAccountSet()
{
    // The old connection is dropped first, so a failed open leaves no connection at all rather
    // than one to the previous set.
    m_context.session->db = nullptr;
    m_db.reset();
    m_dbName.clear();
    const QString name = m_accountSets->currentText();
    // With no set chosen, this returns false without any message.
    if (name.isEmpty()) return false;
    return runAction(*m_context.prompter, this, [&] {
        m_db = m_store.open(name);
        // m_dbName is set only after open succeeds, so the name always belongs to a live
        // connection.
        m_dbName = name;
    });
}

bool LoginWindow::ensureConnected()
{
    if (m_accountSets->currentText().isEmpty()) {
        // Nothing to choose from because the list could not be read: say why.
        m_context.prompter->inform(this, m_listingProblem.isEmpty() ? QStringLiteral("请先选择帐套！") : m_listingProblem);
        return false;
    }
    // An open connection to the same set is reused; choosing a different set reconnects.
    if (m_db && m_dbName == m_accountSets->currentText()) return true;
    return connectAccountSet();
}

void LoginWindow::loadDepartments()
{
    if (!ensureConnected()) {
        // The box is emptied so no department from an earlier set stays selectable.
        m_departments->clear();
        return;
    }
    runAction(*m_context.prompter, this, [&] { refill(m_departments, LoginService(*m_db).departments()); });
}

void LoginWindow::loadPersons()
{
    if (!ensureConnected()) {
        m_persons->clear();
        return;
    }
    // Persons are listed for whatever department text is in its box, whether typed or picked.
    const QString department = m_departments->currentText();
    runAction(*m_context.prompter, this, [&] { refill(m_persons, LoginService(*m_db).persons(department)); });
}

bool LoginWindow::login()
{
    if (!ensureConnected()) return false;
    LoginService::Result result;
    const bool ok = runAction(*m_context.prompter, this, [&] {
        // The department and person texts are passed as shown; authenticate trims them and refuses
        // empty ones.
        result = LoginService(*m_db).authenticate(m_departments->currentText(), m_persons->currentText(),
                                                  m_password->text());
    });
    if (!ok) return false;
    // The hidden window lives on for the whole run: keep no password in it.
    m_password->clear();
    Session& s = *m_context.session;
    // The session only borrows the Db while the window keeps owning it; releaseConnection clears
    // this pointer before the Db is destroyed.
    s.db = m_db.get();
    s.accountSet = m_dbName;
    s.user = result.user;
    s.permissions = result.permissions;
    emit loggedIn();
    return true;
}

}  // namespace arv
