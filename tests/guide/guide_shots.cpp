// Takes the pictures of the user guide: builds each main screen on a demo
// account set, shows it on the running X display and saves what the screen
// shows of its window (frame included) as PNG. Run by scripts/guide-shots.sh.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "data/account_set_store.h"
#include "data/db.h"
#include "finance/funds_ledger.h"
#include "office/memo_service.h"
#include "office/notice_service.h"
#include "reports/preview_window.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/screen_catalog.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "tools/envconfig/envconfig_window.h"
#include "tools/installer/installer_service.h"
#include "tools/installer/installer_window.h"
#include "widgets/qt_translations.h"

using namespace arv;

namespace {

// Message boxes would stop the run: they are printed instead.
class PrintingPrompter : public Prompter {
public:
    void inform(QWidget*, const QString& text, const QString&) override { say(text); }
    void error(QWidget*, const QString& text) override { say(text); }
    bool ask(QWidget*, const QString&, const QString& text, bool) override
    {
        say(text);
        return true;
    }

private:
    static void say(const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
};

void settle(int ms = 700)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString g_out;

void shoot(QWidget* w, const QString& name)
{
    w->raise();
    w->activateWindow();
    settle();
    const QRect r = w->frameGeometry();
    const QPixmap shot = w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    std::fprintf(stderr, "%s %s\n", shot.save(file) ? "saved" : "FAILED", qPrintable(file));
}

QWidget* topLevelOf(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className)) return w;
    return nullptr;
}

void seed(Db& db, Session& session)
{
    const QString unit = QStringLiteral("Tilwen科技");
    // The departments of a new account set.
    struct Person { const char* name; const char* sex; const char* born; const char* dept; const char* job; double base; };
    for (const Person& p : {Person{"张明", "男", "1980-03-12", "财务部", "会计", 3200},
                            Person{"李芳", "女", "1986-07-01", "生产部门", "技术员", 2800},
                            Person{"王强", "男", "1975-11-23", "生产部门", "组长", 3000},
                            Person{"赵丽", "女", "1990-02-08", "运营部", "业务员", 2600}}) {
        const QString name = QString::fromUtf8(p.name), dept = QString::fromUtf8(p.dept);
        db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), name}, {QStringLiteral("性别"), QString::fromUtf8(p.sex)},
                                           {QStringLiteral("出生年月"), QString::fromUtf8(p.born)},
                                           {QStringLiteral("所属类型"), QStringLiteral("在职正式职工")},
                                           {QStringLiteral("所属单位"), unit}, {QStringLiteral("所属部门"), dept},
                                           {QStringLiteral("职务"), QString::fromUtf8(p.job)},
                                           {QStringLiteral("职称"), QStringLiteral("助理工程师")},
                                           {QStringLiteral("学历"), QStringLiteral("大专")},
                                           {QStringLiteral("密码"), QString()}});
        db.insert(QStringLiteral("gzxx"), {{QStringLiteral("姓名"), name}, {QStringLiteral("所属类型"), QStringLiteral("在职正式职工")},
                                           {QStringLiteral("所属单位"), unit}, {QStringLiteral("所属部门"), dept},
                                           {QStringLiteral("基础工资"), p.base}, {QStringLiteral("岗位工资"), 500.0},
                                           {QStringLiteral("住房补贴"), 300.0}, {QStringLiteral("医疗保险扣款"), 120.0},
                                           {QStringLiteral("发放工资时间"), QStringLiteral("2024-04-30")},
                                           {QStringLiteral("应发工资"), p.base + 800}, {QStringLiteral("应扣工资"), 120.0},
                                           {QStringLiteral("实发工资"), p.base + 680}});
    }
    const QDate today = session.today();
    db.transaction([&] {
        FundsLedger ledger(db);
        ledger.bookIncome(QStringLiteral("原始资金"), 500000, today.addDays(-20), QStringLiteral("启动资金"));
        ledger.bookIncome(QStringLiteral("销售收入"), 38600, today.addDays(-6), QStringLiteral("苗木销售"));
        ledger.bookExpense(QStringLiteral("购买生产资料"), 12500.5, today.addDays(-15), QStringLiteral("有机肥"));
        ledger.bookExpense(QStringLiteral("支付工资"), 13280, today.addDays(-10), QStringLiteral("四月工资"));
        ledger.bookExpense(QStringLiteral("购买办公设备"), 4200, today.addDays(-3), QStringLiteral("打印机"));
    });
    NoticeService notices(session);
    notices.publish(QStringLiteral("春季施肥安排"), QStringLiteral("本周内完成东区和南区的春季施肥，请各组长安排人员。"));
    notices.publish(QStringLiteral("安全检查"), QStringLiteral("周五下午进行大棚用电安全检查。"));
    MemoService memo(session);
    memo.record(today, QStringLiteral("联系种苗供应商"), QStringLiteral("询问下周的玫瑰种苗到货时间。"));
    memo.record(today, QStringLiteral("检查喷灌"), QStringLiteral("3号大棚喷灌头堵塞，需要更换。"));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    useChineseForQt(app);
    QApplication::setApplicationName(MainWindow::title());
    QApplication::setQuitOnLastWindowClosed(false);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_out);

    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    DeploySettings deploy;
    deploy.initialPassword = QStringLiteral("1");
    auto store = makeSqliteStore(dir.path() + QStringLiteral("/data"), deploy);
    QDir().mkpath(dir.path() + QStringLiteral("/data"));
    const QString name = QStringLiteral("种植业_测试账套");
    store->create(name);
    std::unique_ptr<Db> db = store->open(name);

    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    Session session;
    session.db = db.get();
    session.accountSet = name;
    session.user = {QStringLiteral("Tilwen科技"), QStringLiteral("办公室"), QStringLiteral("系统管理员")};
    session.permissions = Permissions::all();
    session.deploy = deploy;
    session.clock = &clock;
    seed(*db, session);

    PrintingPrompter prompter;
    // The guide is read from beside the program: point at the source tree's copy.
    ScreenContext context{&session, &prompter, qEnvironmentVariable("ARV_GUIDE_PROGRAM_DIR")};

    {
        Session loginSession;
        loginSession.clock = &clock;
        ScreenContext loginContext{&loginSession, &prompter};
        LoginWindow login(loginContext, *store);
        login.show();
        shoot(&login, QStringLiteral("login"));
    }

    Screens screens;
    createScreens(screens, context);
    MainWindow main(context, screens);
    main.applyLogin();
    screens.afterLogin();
    main.showMaximized();
    shoot(&main, QStringLiteral("main-window"));

    const QList<QPair<QString, QString>> shots = {
        {screen_id::departments, QStringLiteral("departments")},
        {screen_id::staffTypes, QStringLiteral("staff-types")},
        {screen_id::personnel, QStringLiteral("personnel")},
        {screen_id::workTypes, QStringLiteral("work-types")},
        {screen_id::funds, QStringLiteral("funds")},
        {screen_id::calendar, QStringLiteral("calendar")},
        {screen_id::publishNotice, QStringLiteral("notice-publish")},
        {screen_id::viewNotices, QStringLiteral("notice-view")},
        {screen_id::memo, QStringLiteral("memo")},
        {screen_id::passwordChange, QStringLiteral("password")},
        {screen_id::about, QStringLiteral("about")},
        {screen_id::userGuide, QStringLiteral("user-guide")},
    };
    for (const auto& [id, file] : shots) {
        if (!screens.open(id)) {
            std::fprintf(stderr, "not registered: %s\n", qPrintable(id));
            continue;
        }
        Screen* s = screens.screen(id);
        shoot(s, file);
        // A print-out of the screen in its print preview.
        const QString button = id == screen_id::personnel ? QStringLiteral("打印工资信息列表")
                               : id == screen_id::funds    ? QStringLiteral("汇总报表")
                                                           : QString();
        for (QPushButton* b : s->findChildren<QPushButton*>()) {
            if (button.isEmpty() || b->text() != button) continue;
            b->click();
            settle(1500);
            if (QWidget* preview = topLevelOf("arv::report::PreviewWindow")) {
                shoot(preview, QStringLiteral("printout-") + file);
                preview->close();
            }
            break;
        }
        s->close();
    }

    // The two tools as the installed package starts them (nothing is written
    // unless a button is pressed); the user's own configuration folder.
    qunsetenv("XDG_CONFIG_HOME");
    {
        EnvConfigWindow cfg(envConfigTarget(QStringLiteral("/usr/bin")), prompter);
        cfg.show();
        shoot(&cfg, QStringLiteral("arvcfg"));
    }
    {
        InstallerService service(installerConfigFor(QStringLiteral("/usr/bin"), {}));
        InstallerWindow inst(service, prompter);
        inst.show();
        shoot(&inst, QStringLiteral("arvinst"));
    }
    return 0;
}
