/*
 * A window for recording and settling temporary workers' wages. It has one tab for piece wages and
 * one for time wages, both built from the same Page structure. The worker number typed at the top
 * fills in name, sex and age and narrows both tabs' lists to that worker. Each tab records
 * entries, deletes unpaid ones, lists paid or unpaid entries and settles a day or a month. Every
 * service call runs inside run(). Follow-up steps such as clearing inputs or opening the slip only
 * happen when that call returned true. Each Page keeps its last filter so that a delete can reload
 * the same list.
 */
#include "personnel/temp_wage_screen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "data/paged_list.h"
#include "data/values.h"
#include "personnel/temp_wage_printout.h"
#include "personnel/temp_wage_service.h"
#include "reports/preview_window.h"
#include "widgets/fitted_window.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// "999999999999.99": the largest amount the money rule accepts.
constexpr int kNumberDigits = 15;

KeyFilteredEdit* numberInput(const QString& name)
{
    auto* e = new KeyFilteredEdit(KeyRule::Number);
    e->setObjectName(name);
    e->setMaxLength(kNumberDigits);
    return e;
}

QLineEdit* readOnly(const QString& name)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// The prefix keeps the object names of the two tabs' identical widgets apart, e.g. piece.grid and
// time.grid.
QString objectPrefix(WageKind kind) { return kind == WageKind::Piece ? QStringLiteral("piece.") : QStringLiteral("time."); }

}  // namespace

TempWageScreen::TempWageScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("tempWageScreen"));
    setWindowTitle(QStringLiteral("临工工资"));
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Settling opens its slip through this function object, which is set here to the preview
    // window.
    m_openReport = [this](const report::Report& r) { report::PreviewWindow::open(r, this); };

    m_number = new KeyFilteredEdit(KeyRule::Digits);
    m_number->setObjectName(QStringLiteral("number"));
    // Worker numbers take digits only, at most ten of them.
    m_number->setMaxLength(10);
    m_name = readOnly(QStringLiteral("name"));
    m_sex = readOnly(QStringLiteral("sex"));
    m_age = readOnly(QStringLiteral("age"));
    auto* warning = new QLabel(QStringLiteral("当天的临工工资一定要当天记录！否则，成本核算会不精确！！"));
    warning->setObjectName(QStringLiteral("warning"));
    QFont warningFont = warning->font();
    warningFont.setBold(true);
    warning->setFont(warningFont);
    warning->setStyleSheet(QStringLiteral("color: red;"));
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("输入编号：")));
    header->addWidget(m_number);
    header->addWidget(new QLabel(QStringLiteral("姓名")));
    header->addWidget(m_name);
    header->addWidget(new QLabel(QStringLiteral("性别")));
    header->addWidget(m_sex);
    header->addWidget(new QLabel(QStringLiteral("年龄")));
    header->addWidget(m_age);
    header->addWidget(warning, 1);

    m_piece.kind = WageKind::Piece;
    m_time.kind = WageKind::Time;
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setToolTip(QStringLiteral("点击一行查看个人未结算工资！\n点击标题排序！"));
    m_tabs->addTab(buildPage(m_piece), QStringLiteral("计件工资"));
    m_tabs->addTab(buildPage(m_time), QStringLiteral("计时工资"));

    auto* all = new QVBoxLayout;
    all->addLayout(header);
    all->addWidget(m_tabs, 1);
    setFittedFixedSize(this, all, QSize(1000, 680));

    // Every change to the number text looks the worker up again and reloads both lists.
    connect(m_number, &QLineEdit::textChanged, this, &TempWageScreen::workerChanged);
}

QWidget* TempWageScreen::buildPage(Page& p)
{
    const bool piece = p.kind == WageKind::Piece;
    const QString prefix = objectPrefix(p.kind);
    auto* w = new QWidget;

    p.grid = new ListGrid;
    p.grid->setObjectName(prefix + QStringLiteral("grid"));
    QList<GridColumn> columns;
    for (const QString& c : wageColumns(p.kind)) columns << GridColumn{c, c, Qt::AlignCenter};
    p.grid->setColumns(columns);
    p.grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    p.grid->setSortable(true);
    p.grid->setPrompter(&prompter());

    auto* work = new PickList;
    work->setObjectName(prefix + QStringLiteral("work"));
    p.work = work;
    // The piece tab uses a PickList for land and has no weather field. The time tab uses a plain
    // combo box and adds the weather line, and record and the clearing after it only touch weather
    // when that pointer is set.
    if (piece) {
        auto* land = new PickList;  // takes no typing at all
        p.land = land;
    } else {
        p.land = new QComboBox;  // an ordinary drop-down list
        p.weather = new QLineEdit;
        p.weather->setObjectName(prefix + QStringLiteral("weather"));
        p.weather->setMaxLength(20);
    }
    p.land->setObjectName(prefix + QStringLiteral("land"));
    p.amount = numberInput(prefix + QStringLiteral("amount"));
    p.unitPrice = numberInput(prefix + QStringLiteral("unitPrice"));
    p.allowance = numberInput(prefix + QStringLiteral("allowance"));
    p.deduction = numberInput(prefix + QStringLiteral("deduction"));
    p.remark = new QLineEdit;
    p.remark->setObjectName(prefix + QStringLiteral("remark"));
    p.remark->setMaxLength(TempWageService::maxEntryRemark());

    auto* entry = new QGridLayout;
    QList<QPair<QString, QWidget*>> fields;
    if (piece)
        fields = {{QStringLiteral("工作"), p.work},       {QStringLiteral("数量"), p.amount},
                  {QStringLiteral("单价"), p.unitPrice}, {QStringLiteral("补贴"), p.allowance},
                  {QStringLiteral("扣款"), p.deduction}, {QStringLiteral("土地"), p.land},
                  {QStringLiteral("备注"), p.remark}};
    else
        fields = {{QStringLiteral("天气"), p.weather},   {QStringLiteral("时长"), p.amount},
                  {QStringLiteral("单价"), p.unitPrice}, {QStringLiteral("补贴"), p.allowance},
                  {QStringLiteral("扣款"), p.deduction}, {QStringLiteral("土地"), p.land},
                  {QStringLiteral("工作"), p.work},      {QStringLiteral("备注"), p.remark}};
    for (int i = 0; i < fields.size(); ++i) {
        entry->addWidget(new QLabel(fields[i].first), 0, i);
        entry->addWidget(fields[i].second, 1, i);
        // The remark column stretches three times as much as the other entry columns.
        entry->setColumnStretch(i, fields[i].second == p.remark ? 3 : 1);
    }

    p.status = new QLabel;
    p.status->setObjectName(prefix + QStringLiteral("status"));
    p.status->setStyleSheet(QStringLiteral("color: navy; background: yellow; font-weight: bold; padding: 2px;"));

    auto* recordButton = new QPushButton(QStringLiteral("记录"));
    recordButton->setObjectName(prefix + QStringLiteral("record"));
    auto* removeButton = new QPushButton(QStringLiteral("删除记录"));
    removeButton->setObjectName(prefix + QStringLiteral("delete"));
    auto* paid = new QPushButton(QStringLiteral("全部已结算工资"));
    paid->setObjectName(prefix + QStringLiteral("paid"));
    auto* unpaid = new QPushButton(QStringLiteral("全部未结算工资"));
    unpaid->setObjectName(prefix + QStringLiteral("unpaid"));

    p.day = new QDateEdit;
    p.day->setObjectName(prefix + QStringLiteral("day"));
    p.day->setCalendarPopup(true);
    p.day->setDisplayFormat(QLatin1String(kDateFormat));
    p.dayWage = new QRadioButton(QStringLiteral("日工资"));
    p.dayWage->setObjectName(prefix + QStringLiteral("dayWage"));
    p.dayWage->setChecked(true);
    auto* monthWage = new QRadioButton(QStringLiteral("月工资"));
    monthWage->setObjectName(prefix + QStringLiteral("monthWage"));
    auto* periodChoice = new QButtonGroup(w);
    periodChoice->addButton(p.dayWage);
    periodChoice->addButton(monthWage);
    auto* settleButton = new QPushButton(piece ? QStringLiteral("查询/结算 工资") : QStringLiteral("查询并结算 工资"));
    settleButton->setObjectName(prefix + QStringLiteral("settle"));
    auto* settleBox = new QGroupBox;
    auto* settleRow = new QHBoxLayout(settleBox);
    settleRow->addWidget(new QLabel(QStringLiteral("选择时间")));
    settleRow->addWidget(p.day);
    settleRow->addWidget(p.dayWage);
    settleRow->addWidget(monthWage);
    settleRow->addWidget(settleButton);

    auto* quit = new QPushButton(QStringLiteral("退   出"));
    quit->setObjectName(prefix + QStringLiteral("quit"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(recordButton);
    buttons->addWidget(removeButton);
    buttons->addWidget(paid);
    buttons->addWidget(unpaid);
    buttons->addWidget(settleBox);
    buttons->addStretch();
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(w);
    layout->addWidget(p.grid, 1);
    layout->addLayout(entry);
    layout->addWidget(p.status);
    layout->addLayout(buttons);

    // The lambdas capture the Page's address. Pages are the members m_piece and m_time, so the
    // pointer stays valid for the screen's lifetime.
    Page* page = &p;
    connect(recordButton, &QPushButton::clicked, this, [this, page] { record(*page); });
    connect(removeButton, &QPushButton::clicked, this, [this, page] { removeCurrent(*page); });
    connect(paid, &QPushButton::clicked, this, [this, page] { showState(*page, true); });
    connect(unpaid, &QPushButton::clicked, this, [this, page] { showState(*page, false); });
    connect(settleButton, &QPushButton::clicked, this, [this, page] { settle(*page); });
    connect(p.grid, &QAbstractItemView::clicked, this,
            [this, page](const QModelIndex& i) { rowClicked(*page, i.row(), i.column()); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    return w;
}

// Works and lands are read once and shared by both tabs. Each tab's date goes back to today, the
// first work and the first land are chosen (no work when the list is empty), and the list shows
// every row.
void TempWageScreen::refresh()
{
    run([this] {
        TempWageService svc(session());
        const QStringList works = svc.works();
        const QStringList lands = svc.lands();
        for (Page* p : {&m_piece, &m_time}) {
            p->day->setDate(session().today());
            p->work->fill(works, works.isEmpty() ? -1 : 0);
            p->land->clear();
            p->land->addItems(lands);
            p->land->setCurrentIndex(0);
            showList(*p, WageFilter::all());
        }
    });
}

void TempWageScreen::presetLand(const QString& land)
{
    // findText gives -1 for a land that is not in a tab's list, and that index is passed on
    // unchanged.
    for (Page* p : {&m_piece, &m_time}) p->land->setCurrentIndex(p->land->findText(land.trimmed()));
}

void TempWageScreen::showList(Page& p, const WageFilter& filter)
{
    // The filter is stored before the query, so a later delete reloads with it even if this query
    // fails.
    p.filter = filter;
    p.grid->setList(TempWageService(session()).wages(p.kind, filter));
}

void TempWageScreen::workerChanged()
{
    const QString number = m_number->text().trimmed();
    run([&] {
        WageWorker w;
        // With an empty number, w stays default-constructed and the three fields are blanked.
        if (!number.isEmpty()) w = TempWageService(session()).worker(number);
        m_name->setText(w.name);
        m_sex->setText(w.sex);
        m_age->setText(w.age);
        // Entries keep the number of a worker deleted since; a number beyond
        // the column lists nobody's rows.
        const std::optional<qint64> n = parseInteger(number);
        // A number that fails to parse or lies outside the qint32 range, such as 5000000000, gives
        // a filter of -1 instead of the parsed value.
        const bool listable = n && *n >= 0 && *n <= std::numeric_limits<qint32>::max();
        const WageFilter f = number.isEmpty() ? WageFilter::all() : WageFilter::ofWorker(listable ? *n : -1);
        showList(m_piece, f);
        showList(m_time, f);
    });
}

void TempWageScreen::record(Page& p)
{
    WageInput in;
    // The number is passed only when a name was found, so an unknown number reaches the service as
    // empty text.
    in.workerNumber = m_name->text().trimmed().isEmpty() ? QString() : m_number->text();
    in.work = p.work->currentText();
    in.amount = p.amount->text();
    in.unitPrice = p.unitPrice->text();
    in.allowance = p.allowance->text();
    in.deduction = p.deduction->text();
    in.land = p.land->currentText();
    if (p.weather) in.weather = p.weather->text();
    in.remark = p.remark->text();
    qint64 number = -1;
    const bool done = run([&] {
        TempWageService svc(session());
        svc.record(p.kind, in);
        // The stored number is read back inside the same run, so the list can then be narrowed to
        // that worker.
        number = svc.worker(in.workerNumber).number;
    });
    if (!done) return;
    run([&] { showList(p, WageFilter::ofWorker(number)); });
    // The amounts and the remark are cleared even if the reload failed; work and land keep their
    // choices for the next entry.
    for (QLineEdit* e : {static_cast<QLineEdit*>(p.amount), static_cast<QLineEdit*>(p.unitPrice),
                         static_cast<QLineEdit*>(p.allowance), static_cast<QLineEdit*>(p.deduction), p.remark})
        e->clear();
    if (p.weather) p.weather->clear();
}

void TempWageScreen::removeCurrent(Page& p)
{
    // The checks run in order. An empty list is ignored silently, a missing selection gets a
    // prompt, a row with a blank 编号 is ignored, and a paid row is refused here before the user is
    // asked.
    if (p.grid->rowModel()->rowCount() == 0) return;  // an empty list: nothing happens
    if (!requireRow(p.grid, TempWageService::noRowMessage())) return;
    if (p.grid->currentValue(QStringLiteral("编号")).toString().trimmed().isEmpty()) return;
    const qint64 rid = p.grid->currentKey();
    if (p.grid->currentValue(QStringLiteral("已发否")).toString().trimmed() == QStringLiteral("已发")) {
        prompter().inform(this, TempWageService::paidNotDeletableMessage());
        return;
    }
    if (!prompter().ask(this, TempWageService::deleteTitle(), TempWageService::deleteQuestion())) return;
    // The service reads the paid state itself: an entry settled meanwhile is refused.
    run([&] { TempWageService(session()).remove(p.kind, rid); });
    // The list reloads with the tab's stored filter even when the delete was refused, so it shows
    // the current state.
    run([&] { showList(p, p.filter); });
}

void TempWageScreen::rowClicked(Page& p, int row, int column)
{
    if (row < 0 || column < 0) return;
    // A click on an empty cell does nothing; any other click puts that worker's unpaid line in the
    // status bar.
    if (p.grid->model()->index(row, column).data().toString().trimmed().isEmpty()) return;
    const QVariant number = p.grid->rowModel()->value(row, QStringLiteral("编号"));
    const QString name = p.grid->rowModel()->value(row, QStringLiteral("姓名")).toString();
    run([&] { p.status->setText(TempWageService(session()).workerUnpaidLine(p.kind, number.toLongLong(), name)); });
}

void TempWageScreen::showState(Page& p, bool paid)
{
    run([&] {
        showList(p, paid ? WageFilter::paid() : WageFilter::unpaid());
        p.status->setText(TempWageService(session()).stateLine(p.kind, paid));
    });
}

void TempWageScreen::settle(Page& p)
{
    const QDate day = p.day->date();
    const WagePeriod period = p.dayWage->isChecked() ? WagePeriod::Day : WagePeriod::Month;
    PeriodTotal total;
    if (!run([&] {
            total = TempWageService(session()).periodTotal(p.kind, day, period);
            showList(p, WageFilter::unpaidIn(day, period));
            p.status->setText(total.statusLine);
        }))
        return;
    // A period with no unpaid rows stops before the question; the list and the status line already
    // show the empty result.
    if (total.rows == 0) {
        prompter().inform(this, TempWageService::noUnpaidMessage(period));
        return;
    }
    if (!prompter().ask(this, TempWageService::settleTitle(), TempWageService::settleQuestion(p.kind, period))) return;
    WageSettlement s;
    // The success text only after the commit; a refused booking marks nothing.
    if (!run([&] { s = TempWageService(session()).settle(p.kind, day, period); })) return;
    prompter().inform(this, s.successText());
    // The signal is only emitted after the settlement committed.
    emit expenseBooked();
    run([&] { showList(p, WageFilter::unpaidIn(day, period)); });
    // The slip opens even if the reload failed, stamped with the session's current time and user
    // name.
    m_openReport(report::tempWageSlip(s, session().user.name, session().now()));
}

}  // namespace arv
