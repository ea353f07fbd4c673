// Takes the pictures of the user guide: builds each main screen on a demo
// account set, shows it on the running X display and saves what the screen
// shows of its window (frame included) as PNG. Run by scripts/guide-shots.sh.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/name_list_service.h"
#include "finance/fixed_asset_service.h"
#include "finance/funds_ledger.h"
#include "office/memo_service.h"
#include "office/notice_service.h"
#include "partners/customer_service.h"
#include "partners/customer_types.h"
#include "partners/supplier_service.h"
#include "personnel/temp_wage_service.h"
#include "personnel/temp_worker_service.h"
#include "production/allocation_service.h"
#include "production/growth_service.h"
#include "production/land_service.h"
#include "production/planting_rules.h"
#include "production/planting_service.h"
#include "production/reminder_service.h"
#include "production/work_record_service.h"
#include "production/work_types.h"
#include "reports/preview_window.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/screen_catalog.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "tools/envconfig/envconfig_window.h"
#include "tools/installer/installer_service.h"
#include "tools/installer/installer_window.h"
#include "stock/material_receipt_service.h"
#include "sales/product_receipt_service.h"
#include "sales/product_sale_service.h"
#include "sales/settlement_service.h"
#include "stock/purchase_request_service.h"
#include "widgets/list_grid.h"
#include "widgets/qt_translations.h"

using namespace arv;

namespace {

// Message boxes would stop the run: they are printed instead.
class PrintingPrompter : public Prompter {
public:
    // Any informational message is printed to standard error and the run goes on without waiting
    // for a click.
    void inform(QWidget*, const QString& text, const QString&) override { say(text); }
    void error(QWidget*, const QString& text) override { say(text); }
    // Every question is printed and answered yes, so any confirmation a screen asks for during the
    // run is accepted.
    bool ask(QWidget*, const QString&, const QString& text, bool) override
    {
        say(text);
        return true;
    }

private:
    static void say(const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
};

// Runs a local event loop for ms milliseconds so pending paints, layouts and window-manager events
// are handled before the caller goes on; the default of 700 ms is the pause before each shot.
void settle(int ms = 700)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Folder the PNG files are written to, set once in main from the first argument or the current
// directory.
QString g_out;

// Saves the part of the screen covered by w, title bar and border included, as name.png in g_out,
// and reports "saved" or "FAILED" on standard error; the window must already be shown.
void shoot(QWidget* w, const QString& name)
{
    w->raise();
    w->activateWindow();
    // A window just shown may not be mapped or given its title bar by the window
    // manager yet; one that stays bare is shown once more.
    const auto bare = [w] { return w->frameGeometry().height() - w->height() < 10 || w->width() <= 1; };
    // Waits up to 20 times 150 ms, about three seconds, for the frame to appear, then always
    // settles 700 ms more so the contents are painted.
    for (int i = 0; i < 20 && bare(); ++i) settle(150);
    settle();
    // Qt sometimes misses the frame the window manager reported: the frame of
    // the first framed window stands in for it.
    static QMargins frame;
    QRect r = w->frameGeometry();
    // The first framed, non-maximized window supplies the margins, taken side by side as client
    // geometry minus frame geometry. For example, a client at x 104, y 130 inside a frame at x
    // 100, y 100 gives a left margin of 4 and a top margin of 30.
    if (!bare() && frame.isNull() && !w->isMaximized()) {
        const QRect g = w->geometry();
        frame = QMargins(g.left() - r.left(), g.top() - r.top(), r.right() - g.right(), r.bottom() - g.bottom());
    } else if (bare() && !frame.isNull()) {
        r = w->geometry().marginsAdded(frame);
    }
    // Grabbing window id 0 takes that rectangle from the whole screen, so the title bar and border
    // drawn by the window manager are in the picture.
    const QPixmap shot = w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    std::fprintf(stderr, "%s %s\n", shot.save(file) ? "saved" : "FAILED", qPrintable(file));
}

// Returns the first visible top-level widget whose class inherits className, or null. The name
// must be the full meta-object name, namespace included, and windows opened on their own are found
// this way.
QWidget* topLevelOf(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className)) return w;
    return nullptr;
}

// Fills the fresh account set with four staff members and their wage rows, five fund movements,
// two notices and two memos. The money and notice entries go through the same services the screens
// use.
void seed(Db& db, Session& session)
{
    const QString unit = QStringLiteral("Tilwen科技");
    // The departments of a new account set.
    struct Person { const char* name; const char* sex; const char* born; const char* dept; const char* job; double base; };
    // The wage figures are derived from the base pay: gross is base plus 500 post pay plus 300
    // housing allowance, the deduction is 120, and net is base plus 680. A base of 3200 gives a
    // gross of 4000 and a net of 3880.
    for (const Person& p : {Person{"张明", "男", "1980-03-12", "财务部", "会计", 3200},
                            Person{"李芳", "女", "1986-07-01", "生产部门", "技术员", 2800},
                            Person{"王强", "男", "1975-11-23", "生产部门", "组长", 3000},
                            Person{"赵丽", "女", "1990-02-08", "运营部", "业务员", 2600}}) {
        // Each person gets one row in the staff table zgxx and a matching row in the wage table
        // gzxx, linked by name, unit and department.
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
    // Fund dates are counted back from the session's today, so the ledger falls within the days
    // before the run's fixed date.
    const QDate today = session.today();
    // All five bookings go into a single transaction, so the ledger gets either every movement or
    // none of them.
    db.transaction([&] {
        FundsLedger ledger(db);
        ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(500000), today.addDays(-20), QStringLiteral("启动资金"));
        ledger.bookIncome(QStringLiteral("销售收入"), Money::fromYuan(38600), today.addDays(-6), QStringLiteral("苗木销售"));
        ledger.bookExpense(QStringLiteral("购买生产资料"), Money::fromYuan(12500.5), today.addDays(-15), QStringLiteral("有机肥"));
        ledger.bookExpense(QStringLiteral("支付工资"), Money::fromYuan(13280), today.addDays(-10), QStringLiteral("四月工资"));
        ledger.bookExpense(QStringLiteral("购买办公设备"), Money::fromYuan(4200), today.addDays(-3), QStringLiteral("打印机"));
    });
    // Notices and memos are entered after the ledger and go through their own services on the same
    // session.
    NoticeService notices(session);
    notices.publish(QStringLiteral("春季施肥安排"), QStringLiteral("本周内完成东区和南区的春季施肥，请各组长安排人员。"));
    notices.publish(QStringLiteral("安全检查"), QStringLiteral("周五下午进行大棚用电安全检查。"));
    MemoService memo(session);
    memo.record(today, QStringLiteral("联系种苗供应商"), QStringLiteral("询问下周的玫瑰种苗到货时间。"));
    memo.record(today, QStringLiteral("检查喷灌"), QStringLiteral("3号大棚喷灌头堵塞，需要更换。"));
}

// Short helper for the UTF-8 literals used by the seeding functions below.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Land, partners, temporary workers, purchase requests and fixed assets,
// entered through the same services the screens use, on a few past days.
void seedMore(Db& db, Session& session, FixedClock& clock)
{
    // Every plot and fixed asset is registered to the same unit as the staff entered by seed.
    const QString unit = u("Tilwen科技");
    // The clock's starting time is kept so that each record can be placed a number of days before
    // it and the clock can be put back at the end.
    const QDateTime start = clock.now();
    // Moves the fixed clock to the given hour, daysBack days before the start, so that whatever is
    // entered next is stamped with that day.
    const auto onDay = [&](int daysBack, int hour) {
        clock.set(QDateTime(start.date().addDays(-daysBack), QTime(hour, 0)));
    };

    // The two work types are added before the wage records below, which use them.
    for (const char* work : {"除草", "施肥"}) NameListService(session, workTypes()).add(u(work));
    LandService land(session);
    // Plot 1 is land the unit farms itself, 2 is rented in and 3 is rented out, each with a rent;
    // 4 is more own land, and the last entry, which sets the flag in the third field, is a single
    // tree rather than a plot. The land, allocation and reminder data added later refer to these
    // numbers.
    land.add({unit, u("1"), false, u("12.5"), u("自营地"), {}, u("沙壤土，喷灌")}, false);
    land.add({unit, u("2"), false, u("8"), u("租入地"), u("3000"), u("村集体土地")}, true);
    land.add({unit, u("3"), false, u("5.5"), u("租出地"), u("1800"), u("租给邻村农户")}, true);
    land.add({unit, u("4"), false, u("20"), u("自营地"), {}, u("大棚区")}, false);
    land.add({unit, u("银杏001"), true, {}, {}, {}, u("百年银杏")}, false);

    SupplierService suppliers(session);
    suppliers.add({u("绿源农资有限公司"), u("寿光市农圣街18号"), u("刘建国"), u("0536-5212345"), u("0536-5212346"),
                   u("262700"), u("农业银行寿光支行"), u("6228480012345678"), u("化肥、农药")},
                  -1);
    suppliers.add({u("金穗种苗场"), u("沭阳县新河镇"), u("陈静"), u("0527-83561234"), {}, u("223600"),
                   u("沭阳农商银行"), u("3210001234567"), u("玫瑰、月季种苗")},
                  -1);
    suppliers.add({u("华农机械设备公司"), u("潍坊市奎文区东风街"), u("周海"), u("0536-8881234"), u("0536-8881235"),
                   u("261000"), u("工商银行潍坊分行"), u("1607001234567890"), u("农机、喷灌设备")},
                  -1);

    // The unit-type and customer-type lists are filled first, because the customers below name
    // entries from them.
    for (const char* t : {"企业", "个体户", "机关事业单位"}) NameListService(session, unitTypes()).add(u(t));
    for (const char* t : {"批发商", "零售商", "园林工程"}) NameListService(session, customerTypes()).add(u(t));
    struct Client { const char* name; const char* sex; const char* age; const char* company; const char* type;
                    const char* unitType; const char* mobile; const char* wants; };
    CustomerService customers(session);
    for (const Client& c : {Client{"马建华", "男", "46", "青岛园林绿化公司", "园林工程", "企业", "13853201234", "大规格银杏"},
                            Client{"吴晓燕", "女", "38", "晓燕花店", "零售商", "个体户", "13605361234", "玫瑰切花"},
                            Client{"郑国栋", "男", "52", "寿光花卉批发市场", "批发商", "企业", "13963612345", "盆栽月季"}}) {
        CustomerInput in;
        in.name = u(c.name);
        in.sex = u(c.sex);
        in.age = u(c.age);
        in.post = u("经理");
        in.company = u(c.company);
        in.customerType = u(c.type);
        in.unitType = u(c.unitType);
        in.mobile = u(c.mobile);
        in.wants = u(c.wants);
        customers.add(in);
    }

    // The three temporary workers are added through the service, which gives each one a number.
    // The numbers are then read back from lg in order, and number(i) picks the i-th of them for
    // the wage records.
    TempWorkerService workers(session);
    workers.add({u("孙大海"), u("男"), u("45"), u("370782197903121234")});
    workers.add({u("周桂兰"), u("女"), u("51"), u("37078219730518222X")});
    workers.add({u("钱小军"), u("男"), u("28"), u("370782199601301236")});
    const RowSet numbers = db.select(QStringLiteral("SELECT 编号 FROM lg ORDER BY 编号"));
    const auto number = [&](int i) { return numbers.value(i, 0).toString(); };
    TempWageService wages(session);
    // Two days back, two piece-wage records and one time-wage record are entered. Piece wages for
    // that day are then settled, so the wage screen shows both settled and open work.
    onDay(2, 17);
    wages.record(WageKind::Piece, {number(0), u("种植"), u("600"), u("0.15"), u("10"), u("0"), u("1"), {}, u("玫瑰扦插")});
    wages.record(WageKind::Piece, {number(1), u("种植"), u("520"), u("0.15"), u("10"), u("0"), u("1"), {}, u("玫瑰扦插")});
    wages.record(WageKind::Time, {number(2), u("除草"), u("8"), u("15"), u("0"), u("0"), u("4"), u("晴"), {}});
    wages.settle(WageKind::Piece, clock.today(), WagePeriod::Day);
    // Today's records are left unsettled, and one carries a remark, so the screen also shows open
    // pay.
    onDay(0, 9);
    wages.record(WageKind::Piece, {number(0), u("施肥"), u("3"), u("40"), u("0"), u("0"), u("4"), {}, u("按亩计")});
    wages.record(WageKind::Time, {number(1), u("除草"), u("6"), u("15"), u("5"), u("0"), u("2"), u("多云"), {}});
    wages.record(WageKind::Time, {number(2), u("除草"), u("8"), u("15"), u("0"), u("10"), u("2"), u("多云"), u("迟到")});

    // Three requests are entered six days, three days and zero days back. The first is marked
    // bought, the second approved and the third left undecided, so the list shows each state.
    PurchaseRequestService requests(session);
    onDay(6, 9);
    const qint64 nets = requests.add({u("1.2米宽"), u("遮阳网"), u("300"), u("平方米"), u("生产部门"), u("王强")});
    onDay(3, 9);
    const qint64 fertiliser = requests.add({u("50kg/袋"), u("复合肥"), u("20"), u("袋"), u("生产部门"), u("李芳")});
    onDay(0, 9);
    requests.add({u("5L/桶"), u("杀菌剂"), u("6"), u("桶"), u("生产部门"), u("王强")});
    requests.decide(nets, PurchaseDecision::Bought);
    requests.decide(fertiliser, PurchaseDecision::Approve);

    // Two fixed assets are entered, each with a purchase date, price, quantity, keeper and
    // location, and one more value at the end.
    FixedAssetService assets(session);
    assets.add({u("拖拉机"), u("东方红-504"), u("一拖集团"), u("中国"), u("2021-3-15"), u("68000"), u("1"), unit,
                u("王强"), u("张明"), u("农机库"), u("3"), u("购买"), u("10")});
    assets.add({u("喷灌设备"), u("PG-200"), u("天业节水"), u("中国"), u("2022-4-1"), u("25000"), u("2"), unit,
                u("李芳"), u("张明"), u("3号大棚"), u("2"), u("购买"), u("8")});
    // The clock is put back to the start, so the seeding steps that follow and the screens see the
    // run's fixed time.
    clock.set(start);
}

// Material stock, plantings, surveys, work, allocations and reminders on the
// demo land, and enough plots for two pages of the land overview.
void seedProduction(Db& db, Session& session, FixedClock& clock)
{
    // Relies on seedMore having added plots 1, 4 and the single tree, and on seed having added the
    // staff; landKey and the allocations below look these up.
    const QString unit = u("Tilwen科技");
    const QDateTime start = clock.now();
    LandService land(session);
    // Plots 东区01 to 东区72 are added, numbered with two digits padded with zeros, so they sort in
    // order.
    for (int i = 1; i <= 72; ++i)
        land.add({unit, QStringLiteral("东区%1").arg(i, 2, 10, QLatin1Char('0')), false, u("3"), u("自营地"), {}, u("露地")},
                 false);
    MaterialReceiptService receipts(session);
    // Stores one material receipt dated twelve days back that expires twenty days ahead, and
    // returns the key of its line. The plantings and work records below use that key to name the
    // material.
    const auto receive = [&](const char* supplier, const char* type, const char* name, const char* spec, const char* unitName,
                             const char* price, const char* quantity) {
        NewMaterialReceipt in;
        in.supplier = u(supplier);
        in.type = u(type);
        in.name = u(name);
        in.spec = u(spec);
        in.unit = u(unitName);
        in.unitPrice = u(price);
        in.quantity = u(quantity);
        in.handler = u("李芳");
        in.receivedAt = start.date().addDays(-12).toString(Qt::ISODate);
        in.expiry = start.date().addDays(20);
        return receipts.store(in).lineRid;
    };
    const qint64 roses = receive("金穗种苗场", "苗木", "月季", "二年生", "株", "6.5", "800");
    const qint64 wheat = receive("金穗种苗场", "种子", "郑麦9023", "一级", "公斤", "5", "300");
    const qint64 ginkgo = receive("金穗种苗场", "苗木", "银杏", "胸径8厘米", "株", "450", "5");
    const qint64 fertiliser = receive("绿源农资有限公司", "化肥", "复合肥", "50公斤/袋", "袋", "165", "60");
    receive("华农机械设备公司", "工具", "剪枝剪", "SK-5", "把", "38", "20");

    // Finds a plot's row key from its land number. For a number that does not exist, the row key
    // comes out as 0.
    const auto landKey = [&](const QString& number) {
        return db.scalar(QStringLiteral("SELECT rid FROM td WHERE 土地编号 = ?"), {number}).toLongLong();
    };
    PlantingService planting(session);
    // All plantings are stamped ten days back at 8:30. Each names a plot, the receipt line of the
    // seed or seedling, a quantity and an expected date counted forward from the start.
    clock.set(QDateTime(start.date().addDays(-10), QTime(8, 30)));
    planting.add({landKey(u("1")), wheat, u("150"), start.date().addDays(60)});
    planting.add({landKey(u("4")), roses, u("600"), start.date().addDays(30)});
    planting.add({landKey(u("银杏001")), ginkgo, u("1"), start.date().addDays(365)});
    // The first six east plots are also sown with wheat, so the planting and overview screens show
    // more than a handful of rows.
    for (int i = 1; i <= 6; ++i)
        planting.add({landKey(QStringLiteral("东区%1").arg(i, 2, 10, QLatin1Char('0'))), wheat, u("20"),
                      start.date().addDays(70)});

    WorkRecordService work(session);
    clock.set(QDateTime(start.date().addDays(-5), QTime(9, 0)));
    // Only the first record passes the fertiliser receipt line, together with an amount; the
    // others pass -1 in that place. Two records are done five days back and one open record is
    // entered a day back.
    work.record({u("4"), u("施肥"), u("3"), u("王强"), u("已完成"), u("追施复合肥"), u("6"), fertiliser});
    work.record({u("1"), u("除草"), u("5"), u("王强"), u("已完成"), u("人工除草"), {}, -1});
    clock.set(QDateTime(start.date().addDays(-1), QTime(14, 0)));
    work.record({u("4"), u("除草"), u("4"), u("李芳"), u("未完成"), u("大棚内"), {}, -1});

    GrowthService growth(session);
    // Growth surveys are stamped two days back on plots 4 and 1, with the crop names of their
    // plantings.
    clock.set(QDateTime(start.date().addDays(-2), QTime(10, 0)));
    growth.record({u("4"), u("月季"), u("株高40厘米"), u("580"), u("株"), {}});
    growth.record({u("1"), u("郑麦9023"), u("拔节期"), u("150"), u("公斤"), {}});

    AllocationService allocation(session);
    // Staff IDs are read in ascending order, so rows 1 and 2 are the second and third people
    // inserted by seed. Plots 1 and the tree go to the third person, and plot 4 to the second.
    const RowSet staff = db.select(QStringLiteral("SELECT \"ID\" FROM zgxx ORDER BY \"ID\""));
    allocation.assign(landKey(u("1")), staff.value(2, 0).toLongLong());
    allocation.assign(landKey(u("4")), staff.value(1, 0).toLongLong());
    allocation.assign(landKey(u("银杏001")), staff.value(2, 0).toLongLong());

    // The clock is put back before the reminders, so the one-off watering reminder falls on today
    // and shows among the latest reminders.
    clock.set(start);
    ReminderService reminders(session);
    const QDate today = start.date();
    ReminderInput water;
    water.care = u("浇灌");
    water.number = u("4");
    water.year = QString::number(today.year());
    water.month = QString::number(today.month());
    water.day = QString::number(today.day());
    water.rule = u("仅一次");
    water.content = u("大棚滴灌，每垄两小时");
    reminders.save(water);
    // The pruning reminder starts as a copy of the watering one. It then gets a new care type,
    // plot and content, its year is cleared, and its rule is set to once a month.
    ReminderInput prune = water;
    prune.care = u("修剪");
    prune.number = u("银杏001");
    prune.year.clear();
    prune.rule = u("每月一次");
    prune.content = u("检查枯枝并修剪");
    reminders.save(prune);
}

// The standing crops harvested into product stock and partly sold, through
// the services the screens use: a sale paid at once, one partly paid and
// settled later in part, one not paid yet.
void seedSales(Db& db, Session& session, FixedClock& clock)
{
    const QDateTime start = clock.now();
    // Picks the crop rows carrying the planting marker, in row order. Each one is harvested into
    // product stock at 16:00 the day before, with the unit taken from the crop row itself.
    const RowSet crops = db.select(QStringLiteral("SELECT rid, 单位 FROM cpzz WHERE 备注 = ? ORDER BY rid"),
                                   {planting::actualMarker()});
    ProductReceiptService receipts(session);
    clock.set(QDateTime(start.date().addDays(-1), QTime(16, 0)));
    for (int r = 0; r < crops.size(); ++r) {
        ProductReceiptInput in;
        in.voucher = ProductReceiptService::newVoucher();
        // The first crop gets a 15-day expiry and a plant-height spec; every later one gets 60
        // days and a grain-weight spec.
        in.expiry = start.date().addDays(r == 0 ? 15 : 60);
        in.spec = r == 0 ? u("株高40厘米") : u("千粒重45克");
        in.grade = u("一级");
        in.unit = crops.value(r, 1).toString().trimmed();
        in.receiptDate = start.date().addDays(-1).toString(Qt::ISODate);
        in.handler = u("李芳");
        in.remark = u("当日采收");
        receipts.receiveHarvest(crops.value(r, 0).toLongLong(), in);
    }
    clock.set(start);
    const RowSet lines = db.select(QStringLiteral("SELECT rid, 单位 FROM cprk ORDER BY rid"));
    // Selling needs at least two product lines. The first is taken as the roses and the second as
    // the wheat, which assumes cprk keeps the order in which the crops were received.
    if (lines.size() < 2) return;
    const qint64 roses = lines.value(0, 0).toLongLong(), wheat = lines.value(1, 0).toLongLong();
    const QString today = start.date().toString(Qt::ISODate);
    ProductSaleService sales(session);
    // Sells quantity of line at price to buyer on today's date, with the unit of the matching
    // product line and a new voucher item. It returns the sale key, which a later settlement
    // needs.
    const auto sell = [&](qint64 line, const char* price, const char* quantity, const char* buyer, Settlement how,
                          const char* paid) {
        const SaleInput in{ProductSaleService::newVoucherItem(), lines.value(line == roses ? 0 : 1, 1).toString().trimmed(),
                           u(price), u(quantity), today, u("赵丽"), u(buyer), how, u(paid)};
        return sales.sell(line, in).saleKey;
    };
    // The sale of 200 at 12 each is paid 1000 at once, and the settlement below adds 600 more, so
    // it still shows a rest. The other two sales are left fully unpaid and paid at once.
    const qint64 partly = sell(roses, "12", "200", "马建华", Settlement::Partly, "1000");
    sell(roses, "15", "40", "吴晓燕", Settlement::Unpaid, "");
    sell(wheat, "3.6", "100", "郑国栋", Settlement::PaidNow, "");
    SettlementService(session).pay(partly, u("600"));
}

}  // namespace

int main(int argc, char* argv[])
{
    // The settle loops need a QApplication, and Qt's own dialogs are shown in Chinese.
    QApplication app(argc, argv);
    useChineseForQt(app);
    QApplication::setApplicationName(MainWindow::title());
    // Closing the login window, a screen or a preview must not end the application while later
    // shots are still to come.
    QApplication::setQuitOnLastWindowClosed(false);
    // The output folder is the first argument if one is given, otherwise the current directory. It
    // is created if it is missing.
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_out);

    QTemporaryDir dir;
    // Pointing XDG_CONFIG_HOME at the temporary folder keeps every setting written during the run
    // away from the user's own configuration. It is unset again before the two tools are shot.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    DeploySettings deploy;
    deploy.initialPassword = QStringLiteral("1");
    // The store keeps its account sets as SQLite files under data in the temporary folder, and new
    // users get the initial password "1".
    auto store = makeSqliteStore(dir.path() + QStringLiteral("/data"), deploy);
    QDir().mkpath(dir.path() + QStringLiteral("/data"));
    const QString name = QStringLiteral("种植业_测试账套");
    store->create(name);
    // A second account set for the lists of the data menu and the summary.
    store->create(QStringLiteral("种植业_二分场"));
    std::unique_ptr<Db> db = store->open(name);

    // A fixed clock makes every date and time in the seeded data and the pictures the same on each
    // run.
    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    Session session;
    session.db = db.get();
    session.accountSet = name;
    // The session is logged in as an administrator with every permission, so each screen and
    // button listed below is available.
    session.user = {QStringLiteral("Tilwen科技"), QStringLiteral("办公室"), QStringLiteral("系统管理员")};
    session.permissions = Permissions::all();
    session.deploy = deploy;
    session.settings.engineKey = QStringLiteral("sqlite");
    session.settings.dataDir = dir.path() + QStringLiteral("/data");
    session.clock = &clock;
    // The seeding order matters. seedMore adds the plots that seedProduction plants, seed adds the
    // staff that seedProduction allocates, and seedSales harvests the plantings of seedProduction.
    seed(*db, session);
    seedMore(*db, session, clock);
    seedProduction(*db, session, clock);
    seedSales(*db, session, clock);

    PrintingPrompter prompter;
    // The guide is read from beside the program: point at the source tree's copy.
    ScreenContext context{&session, &prompter, qEnvironmentVariable("ARV_GUIDE_PROGRAM_DIR")};

    {
        // The login window gets a session of its own with only the clock set, so it appears as it
        // does before anyone has logged in. The block destroys it before the main window is built.
        Session loginSession;
        loginSession.clock = &clock;
        ScreenContext loginContext{&loginSession, &prompter};
        LoginWindow login(loginContext, *store);
        login.show();
        shoot(&login, QStringLiteral("login"));
    }

    Screens screens;
    // The screens are created before the main window, and applyLogin and afterLogin are called in
    // that order before it is shown, so the window appears with the logged-in session.
    createScreens(screens, context);
    MainWindow main(context, screens);
    main.applyLogin();
    screens.afterLogin();
    main.showMaximized();
    shoot(&main, QStringLiteral("main-window"));

    // Each pair gives the screen to open and the name of its picture. Some screens get extra shots
    // or a print preview in the loop below.
    const QList<QPair<QString, QString>> shots = {
        {screen_id::departments, QStringLiteral("departments")},
        {screen_id::staffTypes, QStringLiteral("staff-types")},
        {screen_id::personnel, QStringLiteral("personnel")},
        {screen_id::tempWorkers, QStringLiteral("temp-workers")},
        {screen_id::tempWages, QStringLiteral("temp-wages")},
        {screen_id::suppliers, QStringLiteral("suppliers")},
        {screen_id::customerTypes, QStringLiteral("customer-types")},
        {screen_id::customers, QStringLiteral("customers")},
        {screen_id::workTypes, QStringLiteral("work-types")},
        {screen_id::landNumbers, QStringLiteral("land-numbers")},
        {screen_id::landAllocation, QStringLiteral("land-allocation")},
        {screen_id::reminderSettings, QStringLiteral("reminder-settings")},
        {screen_id::latestReminders, QStringLiteral("latest-reminders")},
        {screen_id::landOverview, QStringLiteral("land-overview")},
        {screen_id::planting, QStringLiteral("planting")},
        {screen_id::specChanges, QStringLiteral("spec-changes")},
        {screen_id::workRecords, QStringLiteral("work-records")},
        {screen_id::purchaseRequests, QStringLiteral("purchase-requests")},
        {screen_id::materialReceipts, QStringLiteral("material-receipts")},
        {screen_id::materialIssues, QStringLiteral("material-issues")},
        {screen_id::productReceipts, QStringLiteral("product-receipts")},
        {screen_id::productIssues, QStringLiteral("product-sales")},
        {screen_id::costBudget, QStringLiteral("cost-budget")},
        {screen_id::plantingCost, QStringLiteral("planting-cost")},
        {screen_id::fixedAssets, QStringLiteral("fixed-assets")},
        {screen_id::funds, QStringLiteral("funds")},
        {screen_id::calendar, QStringLiteral("calendar")},
        {screen_id::publishNotice, QStringLiteral("notice-publish")},
        {screen_id::viewNotices, QStringLiteral("notice-view")},
        {screen_id::memo, QStringLiteral("memo")},
        {screen_id::passwordChange, QStringLiteral("password")},
        {screen_id::accountSets, QStringLiteral("account-sets")},
        {screen_id::baseDataImport, QStringLiteral("base-data-import")},
        {screen_id::summary, QStringLiteral("summary")},
        {screen_id::about, QStringLiteral("about")},
        {screen_id::userGuide, QStringLiteral("user-guide")},
    };
    for (const auto& [id, file] : shots) {
        // An id that the catalog does not know is reported and skipped, so the other shots still
        // get taken.
        if (!screens.open(id)) {
            std::fprintf(stderr, "not registered: %s\n", qPrintable(id));
            continue;
        }
        Screen* s = screens.screen(id);
        // The summary screen would be empty until rows are picked. Every account-set row is
        // selected and the summing button is pressed before the shot.
        if (id == screen_id::summary) {
            // Both account sets summed.
            if (auto* sets = s->findChild<ListGrid*>(QStringLiteral("summarySetGrid"))) sets->selectAll();
            for (QPushButton* b : s->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("汇总数据")) b->click();
        } else if (id == screen_id::tempWages) {
            // A row clicked: the status line shows the worker's unpaid wages.
            if (auto* grid = s->findChild<ListGrid*>(QStringLiteral("piece.grid")))
                emit grid->clicked(grid->model()->index(grid->model()->rowCount() - 1, 1));
        }
        shoot(s, file);
        // The sales screen is shot a second time with the second list tab open and its first row
        // selected and clicked. The second entry tab is opened as well.
        if (id == screen_id::productIssues) {
            // A sale with a rest clicked: its QR label and 确认结款.
            auto* lists = s->findChild<QTabWidget*>(QStringLiteral("listTabs"));
            auto* grid = s->findChild<ListGrid*>(QStringLiteral("salesGrid"));
            if (lists && grid) {
                lists->setCurrentIndex(1);
                const QModelIndex first = grid->model()->index(0, 0);
                grid->setCurrentIndex(first);
                emit grid->clicked(first);
                if (auto* entries = s->findChild<QTabWidget*>(QStringLiteral("entryTabs"))) entries->setCurrentIndex(1);
                shoot(s, QStringLiteral("product-sales-settle"));
            }
        }
        if (id == screen_id::fixedAssets) {
            // The register window is modal: it is taken and closed from inside its own loop.
            QTimer::singleShot(800, [] {
                if (QWidget* dialog = topLevelOf("arv::FixedAssetRegister")) {
                    shoot(dialog, QStringLiteral("fixed-asset-register"));
                    dialog->close();
                }
            });
            if (auto* manage = s->findChild<QAction*>(QStringLiteral("manageAction"))) manage->trigger();
        }
        // A print-out of the screen in its print preview.
        const QString button = id == screen_id::personnel   ? QStringLiteral("打印工资信息列表")
                               : id == screen_id::funds     ? QStringLiteral("汇总报表")
                               : id == screen_id::customers ? QStringLiteral("打印客户信息列表")
                               : id == screen_id::productIssues ? QStringLiteral("销售报表")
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
        // Each screen is closed before the next one opens, so only one screen and its windows are
        // on the display at a time.
        s->close();
    }

    // The two tools as the installed package starts them (nothing is written
    // unless a button is pressed); the user's own configuration folder.
    qunsetenv("XDG_CONFIG_HOME");
    {
        // The configuration tool is built for a program installed in /usr/bin, just as the
        // installed package starts it.
        EnvConfigWindow cfg(envConfigTarget(QStringLiteral("/usr/bin")), prompter);
        cfg.show();
        shoot(&cfg, QStringLiteral("arvcfg"));
    }
    {
        // The installer service is given the configuration for /usr/bin with an empty second
        // argument. The window is only shown and shot, and no button is pressed.
        InstallerService service(installerConfigFor(QStringLiteral("/usr/bin"), {}));
        InstallerWindow inst(service, prompter);
        inst.show();
        shoot(&inst, QStringLiteral("arvinst"));
    }
    return 0;
}
