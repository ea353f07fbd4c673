/*
 * Qt Test suite for the main window, which builds its menus, toolbar and shortcuts from the
 * menu-entry and toolbar-button tables over a Screens registry. Each test gets a new registry and
 * window over the shared test account set's session. Screens are registered as counting dummies,
 * and applyGating then enables an action only if its id is built in or has something registered
 * and the department's Permissions allow it. XDG_CONFIG_HOME points at a scratch folder for the
 * whole case, so background tests write bjtp.ini there. Scripted prompter answers decide whether
 * exit requests go ahead.
 */
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include "test_main.h"

#include "data/db.h"
#include "gating_expectations.h"
#include "recording_prompter.h"
#include "shell/login_service.h"
#include "shell/main_window.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "test_db.h"

using namespace arv;
using test::RuleStates;

namespace {
// Counts afterLogin calls, so tests can see how often the registry reaches each screen.
class DummyScreen : public Screen {
public:
    using Screen::Screen;
    void afterLogin() override { ++afterLoginCalls; }
    int afterLoginCalls = 0;
};

// The three actions the window handles itself. They are enabled without any registration, and
// registerAll skips them.
bool isBuiltIn(const QString& id)
{
    return id == action_id::calculator || id == action_id::background || id == action_id::exit;
}
}  // namespace

class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titleMenusAndToolbar();
    void shortcuts_data();
    void shortcuts();
    void gatingOfDepartments_data();
    void gatingOfDepartments();
    void toolbarButtonsFollowTheirMenuTwins_data() { gatingOfDepartments_data(); }
    void toolbarButtonsFollowTheirMenuTwins();
    void entriesWithoutScreenStayDisabled();
    void entryAndButtonOpenTheScreen();
    void afterLoginReachesEveryScreenOnce();
    void statusBarAfterLogin();
    void exitAsksBeforeQuitting();
    void titleBarCloseAsksToExit();
    void backgroundRememberedAfterWrite();
    void backgroundNotWritableIsAnError();
    void unreadablePictureChangesNothing();
    void toolbarFitsA1024Screen();
    void screenshot();

private:
    void registerAll();
    Permissions departmentFlags(const QString& dept);

    std::unique_ptr<test::TestAccountSet> m_set;
    // Lives for the whole case; its path is both XDG_CONFIG_HOME and the base of the context's
    // third value.
    QTemporaryDir m_config;
    Session m_session;
    test::RecordingPrompter m_prompter;
    ScreenContext m_context;
    // Declared before the window and reset after it in cleanup, because the window keeps a
    // reference to this registry.
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<MainWindow> m_window;
    // Filled by registerAll and cleared in init, so each test sees only its own dummies.
    QList<DummyScreen*> m_dummies;
};

void TstMainWindow::initTestCase()
{
    QVERIFY(m_config.isValid());
    // bjtp.ini goes to the user's configuration folder: keep it in a scratch one.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    m_set = std::make_unique<test::TestAccountSet>();
}

void TstMainWindow::init()
{
    // Starts each test from the test set's session, whose user is 系统管理员 of 办公室, as the status-bar
    // test expects.
    m_session = m_set->session();
    m_prompter.clear();
    // Scripted answers are reset too, so one test's replies cannot answer another test's
    // questions.
    m_prompter.answers.clear();
    m_context = {&m_session, &m_prompter, m_config.path() + QStringLiteral("/bin")};
    m_screens = std::make_unique<Screens>();
    m_dummies.clear();
    m_window = std::make_unique<MainWindow>(m_context, *m_screens);
}

void TstMainWindow::cleanup()
{
    m_window.reset();
    m_screens.reset();
}

void TstMainWindow::registerAll()
{
    // Every other entry gets its own dummy. Backup and restore get an empty action, so gating can
    // enable them while they open nothing.
    for (const MenuEntry& e : menuEntries()) {
        if (isBuiltIn(e.id)) continue;
        if (e.id == screen_id::backup || e.id == screen_id::restore) {
            m_screens->addAction(e.id, [] {});
            continue;
        }
        auto* s = new DummyScreen(m_context);
        s->setObjectName(e.id);
        m_dummies << s;
        m_screens->add(e.id, s);
    }
}

Permissions TstMainWindow::departmentFlags(const QString& dept)
{
    // Permissions are worked out from the bm table for the given department, just as login would
    // do it.
    return LoginService(m_set->db()).permissionsOf(QStringLiteral("Tilwen科技"), dept);
}

void TstMainWindow::titleMenusAndToolbar()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tilwen种植业管理系统  v64"));
    QStringList bar;
    for (QAction* a : m_window->menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, (QStringList{"人事类基础信息", "生产类基础信息", "进销存管理", "生产劳动", "成本管理",
                               "固定资产管理", "资金管理", "常用工具", "通知", "信息汇总", "数据管理", "系统",
                               "退出"}));
    QStringList staff;
    for (QAction* a : m_window->menuBar()->actions().first()->menu()->actions()) staff << a->text();
    QCOMPARE(staff, (QStringList{"部门及权限设置", "职工类型设置", "人事工资管理", "临工管理", "供应商管理", "客户管理",
                                 "修改当前登陆用户密码"}));

    auto* first = m_window->findChild<QToolBar*>(QStringLiteral("toolbarFirstRow"));
    auto* second = m_window->findChild<QToolBar*>(QStringLiteral("toolbarSecondRow"));
    QVERIFY(first && second);
    QStringList row1, row2;
    for (QAction* a : first->actions()) row1 << a->text();
    for (QAction* a : second->actions()) row2 << a->text();
    QCOMPARE(row1, (QStringList{"部门及权限", "职工类型", "人事工资", "临工管理", "供应商", "客户", "工作种类",
                                "土地信息", "土地分配", "生产资料入库", "通知发布", "日常维护提醒设置", "成本预算",
                                "产品出库", "产品入库", "规格和产量变化记录"}));
    QCOMPARE(row2, (QStringList{"工作情况记录", "产品种植", "最新提醒查看"}));
    // The second row begins after a toolbar break, so the 16 and 3 buttons show as two lines.
    QCOMPARE(m_window->toolBarBreak(second), true);
}

void TstMainWindow::shortcuts_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("部门及权限设置") << screen_id::departments << QKeySequence(Qt::CTRL | Qt::Key_B);
    QTest::newRow("临工信息") << screen_id::tempWorkers << QKeySequence(Qt::CTRL | Qt::Key_F4);
    QTest::newRow("生产资料入库") << screen_id::materialReceipts << QKeySequence(Qt::Key_F1);
    QTest::newRow("产品出库") << screen_id::productIssues << QKeySequence(Qt::Key_F4);
    QTest::newRow("个人备忘录") << screen_id::memo << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B);
    QTest::newRow("种植成本管理") << screen_id::plantingCost << QKeySequence(Qt::CTRL | Qt::Key_F6);
    QTest::newRow("产品种植") << screen_id::planting << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("工作情况记录") << screen_id::workRecords << QKeySequence(Qt::CTRL | Qt::Key_J);
    QTest::newRow("规格和产量变化记录") << screen_id::specChanges << QKeySequence(Qt::CTRL | Qt::Key_D);
    QTest::newRow("计算器") << action_id::calculator << QKeySequence(Qt::CTRL | Qt::Key_F7);
    QTest::newRow("最新提醒") << screen_id::latestReminders << QKeySequence(Qt::CTRL | Qt::Key_T);
    // An empty sequence means 帐套管理 has no shortcut.
    QTest::newRow("帐套管理") << screen_id::accountSets << QKeySequence();
}

void TstMainWindow::shortcuts()
{
    QFETCH(QString, id);
    QFETCH(QKeySequence, keys);
    QCOMPARE(m_window->action(id)->shortcut(), keys);
}

void TstMainWindow::gatingOfDepartments_data()
{
    QTest::addColumn<QString>("department");
    // The six values follow the bm column order noted below and must have exactly six entries.
    QTest::addColumn<QStringList>("bmFlags");  // a bm row to add first, or empty
    QTest::addColumn<RuleStates>("expected");
    const QString y = QStringLiteral("是"), n = QStringLiteral("否");
    //                                                     P      PorZ   Z      J      K      S      M      reminder
    QTest::newRow("办公室") << "办公室" << QStringList() << RuleStates{true, true, true, true, true, true, true, true};
    QTest::newRow("财务部") << "财务部" << QStringList() << RuleStates{false, true, true, true, false, false, false, true};
    QTest::newRow("运营部") << "运营部" << QStringList() << RuleStates{false, false, false, false, true, true, true, true};
    QTest::newRow("生产部门") << "生产部门" << QStringList()
                              << RuleStates{false, false, false, true, false, false, true, true};
    // order of the bm columns: 人员 资金 生产数据 生产管理 进销存 客户关系
    QTest::newRow("only customers") << "客服部" << QStringList{n, n, n, n, n, y}
                                    << RuleStates{false, false, false, false, true, false, false, false};
    // 仓库 has no bm row, so every column is off except the reminder one.
    QTest::newRow("no bm row") << "仓库" << QStringList()
                               << RuleStates{false, false, false, false, false, false, false, true};
}

void TstMainWindow::gatingOfDepartments()
{
    QFETCH(QString, department);
    QFETCH(QStringList, bmFlags);
    QFETCH(RuleStates, expected);
    // Inserts a bm row for the department only when flags are given. Other rows use the bm rows
    // the test set already holds.
    if (!bmFlags.isEmpty()) {
        const QStringList columns = {"人员管理权限",   "资金管理权限",   "生产数据权限",
                                     "生产管理权限",   "进销存管理权限", "客户关系管理权限"};
        ColumnValues v{{QStringLiteral("部门名称"), department}, {QStringLiteral("单位名称"), QStringLiteral("Tilwen科技")}};
        for (int i = 0; i < 6; ++i) v << qMakePair(columns[i], QVariant(bmFlags[i]));
        m_set->db().insert(QStringLiteral("bm"), v);
    }
    // Screens are registered before gating, since entries with nothing registered stay disabled
    // whatever the permissions allow.
    registerAll();
    m_window->applyGating(departmentFlags(department));

    // Maps each gated action id to its rule; expected.of picks that rule's column from the row.
    const auto rules = test::expectedRules();
    for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
        QAction* a = m_window->action(it.key());
        QVERIFY2(a, qPrintable(it.key()));
        QVERIFY2(a->isEnabled() == expected.of(it.value()), qPrintable(it.key()));
    }
    // The gated submenu and menu take their entries with them.
    QCOMPARE(m_window->menu(menu_id::dataMenu)->menuAction()->isEnabled(), expected.s);
    QCOMPARE(m_window->menu(menu_id::customerMenu)->menuAction()->isEnabled(), expected.k);
}

void TstMainWindow::toolbarButtonsFollowTheirMenuTwins()
{
    QFETCH(QString, department);
    registerAll();
    m_window->applyGating(departmentFlags(department));
    // Toolbar actions use the id "button." followed by the screen id, and each must match its menu
    // twin's enabled state.
    for (const QString& id : {screen_id::personnel, screen_id::productReceipts, screen_id::productIssues})
        QCOMPARE(m_window->action(QStringLiteral("button.") + id)->isEnabled(), m_window->action(id)->isEnabled());
}

void TstMainWindow::entriesWithoutScreenStayDisabled()
{
    auto* calendar = new DummyScreen(m_context);
    m_screens->add(screen_id::calendar, calendar);
    // Only the calendar is registered. Even with every permission, only built-ins and the calendar
    // turn on, and all toolbar buttons stay off.
    m_window->applyGating(Permissions::all());
    for (const MenuEntry& e : menuEntries()) {
        const bool expected = isBuiltIn(e.id) || e.id == screen_id::calendar;
        QVERIFY2(m_window->action(e.id)->isEnabled() == expected, qPrintable(e.id));
    }
    for (const ToolbarButton& b : toolbarButtons()) QVERIFY2(!m_window->action(b.id)->isEnabled(), qPrintable(b.id));
}

void TstMainWindow::entryAndButtonOpenTheScreen()
{
    int opened = 0;
    auto* receipts = new DummyScreen(m_context);
    // The custom opener counts each call. Both the menu entry and its button go through it, which
    // makes opened 2.
    m_screens->add(screen_id::productReceipts, receipts, [&] {
        ++opened;
        Screens::show(receipts);
    });
    auto* workTypes = new DummyScreen(m_context);
    // Registered without an opener, so its button relies on the registry's default opening to show
    // it.
    m_screens->add(screen_id::workTypes, workTypes);
    m_window->applyGating(Permissions::all());

    m_window->action(screen_id::productReceipts)->trigger();
    m_window->action(QStringLiteral("button.productReceipts"))->trigger();
    QCOMPARE(opened, 2);
    QVERIFY(receipts->isVisible());
    QVERIFY(!workTypes->isVisible());
    m_window->action(QStringLiteral("button.workTypes"))->trigger();
    QVERIFY(workTypes->isVisible());
    workTypes->close();
    QVERIFY(!workTypes->isVisible());
}

void TstMainWindow::afterLoginReachesEveryScreenOnce()
{
    registerAll();
    // One screen may stand behind two ids.
    m_screens->add(QStringLiteral("alias"), m_dummies.first(), [] {});
    m_screens->afterLogin();
    for (DummyScreen* s : std::as_const(m_dummies)) QCOMPARE(s->afterLoginCalls, 1);
}

void TstMainWindow::statusBarAfterLogin()
{
    registerAll();
    // Applies the logged-in user's gating and fills the status panes, which is why departments
    // becomes enabled without an explicit applyGating.
    m_window->applyLogin();
    auto text = [&](const char* name) { return m_window->findChild<QLabel*>(QLatin1String(name))->text(); };
    QCOMPARE(text("userPane"), QStringLiteral("当前用户：办公室的系统管理员"));
    QCOMPARE(text("accountSetPane"), QStringLiteral("当前帐套：") + m_set->name());
    QVERIFY2(text("clockPane").startsWith(QStringLiteral("当前时间：2024年5月20日")), qPrintable(text("clockPane")));
    QVERIFY(text("clockPane").endsWith(QStringLiteral("09:30:00")));
    QVERIFY(m_window->action(screen_id::departments)->isEnabled());
}

void TstMainWindow::exitAsksBeforeQuitting()
{
    // Empty permissions still leave exit enabled, because it is built in.
    m_window->applyGating(Permissions{});
    QSignalSpy quit(m_window.get(), &MainWindow::quitRequested);
    // Answers are used in order: the first request is refused, the second accepted.
    m_prompter.answers = {false, true};
    m_window->action(action_id::exit)->trigger();
    QCOMPARE(quit.count(), 0);
    m_window->action(action_id::exit)->trigger();
    QCOMPARE(quit.count(), 1);
    // Each question is recorded as its title and text joined by |.
    QCOMPARE(m_prompter.asked, (QStringList{"退出？|你确定要退出本系统？", "退出？|你确定要退出本系统？"}));
}

void TstMainWindow::titleBarCloseAsksToExit()
{
    // The close button and Alt+F4 (the window manager's close request) ask as 退出 does.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->windowFlags() & Qt::WindowCloseButtonHint);
    QSignalSpy quit(m_window.get(), &MainWindow::quitRequested);
    m_prompter.answers = {false, true};
    // close() returns false when the question is refused, and the window stays shown.
    QVERIFY(!m_window->close());  // Cancel
    QVERIFY(m_window->isVisible());
    QCOMPARE(quit.count(), 0);
    m_window->close();  // OK
    QCOMPARE(quit.count(), 1);
    QCOMPARE(m_prompter.asked, (QStringList{"退出？|你确定要退出本系统？", "退出？|你确定要退出本系统？"}));
}

void TstMainWindow::backgroundRememberedAfterWrite()
{
    const QString picture = m_config.path() + QStringLiteral("/green.png");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(10, 160, 40));
    QVERIFY(img.save(picture));

    QVERIFY(m_window->setBackground(picture));
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("更换背景成功！")});
    QVERIFY(m_prompter.errors.isEmpty());
    // The setting goes to an arvimo folder under XDG_CONFIG_HOME.
    QVERIFY(QFile::exists(m_config.path() + QStringLiteral("/arvimo/bjtp.ini")));

    // A later run shows the same picture.
    MainWindow again(m_context, *m_screens);
    QVERIFY(again.background().isNull());
    again.loadBackground();
    QCOMPARE(again.background().size(), QSize(40, 30));
}

void TstMainWindow::backgroundNotWritableIsAnError()
{
    const QString picture = m_config.path() + QStringLiteral("/red.png");
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(picture));
    // A configuration "folder" that is a plain file cannot take bjtp.ini, even for root.
    QTemporaryDir blocked;
    const QString notADir = blocked.path() + QStringLiteral("/file");
    QFile f(notADir);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("XDG_CONFIG_HOME", notADir.toUtf8());
    const bool ok = m_window->setBackground(picture);
    // The folder is restored right after the call, so a failing check below cannot leave later
    // tests writing to the plain file.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    QVERIFY(!ok);
    QVERIFY(m_prompter.informed.isEmpty());
    // A write that fails gives exactly one error and no success notice.
    QCOMPARE(m_prompter.errors.size(), 1);
}

void TstMainWindow::unreadablePictureChangesNothing()
{
    const QString junk = m_config.path() + QStringLiteral("/junk.png");
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    const QString ini = m_config.path() + QStringLiteral("/arvimo/bjtp.ini");
    // Reads as empty when bjtp.ini does not exist yet, so before and after compare equal in that
    // case too.
    auto content = [&] {
        QFile b(ini);
        return b.open(QIODevice::ReadOnly) ? b.readAll() : QByteArray();
    };
    const QByteArray before = content();
    QVERIFY(!m_window->setBackground(junk));
    QCOMPARE(m_prompter.errors.size(), 1);
    QVERIFY(m_prompter.informed.isEmpty());
    // A picture that cannot be read must leave any saved setting byte for byte as it was.
    QCOMPARE(content(), before);
}

void TstMainWindow::toolbarFitsA1024Screen()
{
    registerAll();
    m_window->applyLogin();
    // Set to 1024 pixels wide to check that both toolbar rows fit that width without overflow.
    m_window->resize(1024, 740);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::qWait(50);
    const QList<QToolBar*> bars = m_window->findChildren<QToolBar*>();
    QCOMPARE(bars.size(), 2);
    int buttons = 0;
    for (QToolBar* bar : bars) {
        QVERIFY2(bar->width() <= 1024, qPrintable(QString::number(bar->width())));
        for (QAction* a : bar->actions()) {
            QWidget* w = bar->widgetForAction(a);
            // A button that does not fit is hidden and moves into the overflow menu.
            QVERIFY2(w && w->isVisible() && bar->rect().contains(w->geometry()), qPrintable(a->text()));
            ++buttons;
        }
        // The toolbar's extension button only shows when some action did not fit, so it must stay
        // hidden.
        for (QWidget* ext : bar->findChildren<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
            QVERIFY(!ext->isVisible());
    }
    // 16 buttons in the first row plus 3 in the second.
    QCOMPARE(buttons, 19);
}

void TstMainWindow::screenshot()
{
    registerAll();
    m_window->applyLogin();
    m_window->resize(1024, 740);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Saved in the system temp folder and its path is logged, so the picture can be found after
    // the run.
    const QString out = QDir::tempPath() + QStringLiteral("/arvimo-main-window.png");
    QVERIFY(m_window->grab().save(out));
    qInfo("main window picture: %s", qPrintable(out));
}

ARV_TEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
