/*
 * Builds the 日常维护提醒设置 window: pick lists for the care kind and the land number, a by-date group
 * (year, month, day, rule, interval), a by-time group (hour, minute), a content box, buttons and a
 * grid of the stored reminders. refresh resets the inputs, then loads the numbers and the grid
 * through ReminderService. save and remove call the same service inside run and reload the grid
 * only when the call goes through. An event filter makes clicking or tabbing into either group
 * select its radio button, and raises the by-date warnings when the content box gets focus or the
 * mouse enters 确定.
 */
#include "production/reminder_screen.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "data/db.h"
#include "production/reminder_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv {

namespace {

// limitContent cuts typed or pasted text to this many characters; this bounds the box only and
// does not make the text fit the stored column.
constexpr int kContentLimit = 255;  // what the text box takes; the column holds 50

// Makes a digit-only edit of at most `length` characters whose width grows with it (length 4 gives
// 4·14+40 = 96 pixels); the hint serves as both placeholder and tooltip.
KeyFilteredEdit* digits(QWidget* parent, const char* name, int length, const QString& hint)
{
    auto* e = new KeyFilteredEdit(KeyRule::Digits, parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(length);
    e->setPlaceholderText(hint);
    e->setToolTip(hint);
    e->setFixedWidth(length * 14 + 40);
    return e;
}

}  // namespace

ReminderScreen::ReminderScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("reminderScreen"));
    setWindowTitle(QStringLiteral("日常维护提醒设置"));
    useFixedWindowStyle();

    m_care = new PickList(this);
    m_care->setObjectName(QStringLiteral("careList"));
    // Index 0 picks the first care kind; refresh restores it on every refresh.
    m_care->fill(ReminderService::cares(), 0);
    m_number = new PickList(this);
    m_number->setObjectName(QStringLiteral("numberList"));
    m_number->setMinimumWidth(160);

    auto* pick = new QGridLayout;
    pick->addWidget(new QLabel(QStringLiteral("选择日常维护类型"), this), 0, 0);
    pick->addWidget(m_care, 0, 1);
    pick->addWidget(new QLabel(QStringLiteral("选择需日常维护的土地/单株编号"), this), 1, 0);
    pick->addWidget(m_number, 1, 1);

    auto* when = new QGroupBox(QStringLiteral("设置提醒日期/时间及提醒方式"), this);
    m_byDate = new QRadioButton(QStringLiteral("按日期设置"), when);
    m_byDate->setObjectName(QStringLiteral("byDateRadio"));
    m_byTime = new QRadioButton(QStringLiteral("按时间设置"), when);
    m_byTime->setObjectName(QStringLiteral("byTimeRadio"));
    m_dateGroup = new QFrame(when);
    m_dateGroup->setObjectName(QStringLiteral("dateGroup"));
    m_dateGroup->setFrameShape(QFrame::StyledPanel);
    m_timeGroup = new QFrame(when);
    m_timeGroup->setObjectName(QStringLiteral("timeGroup"));
    m_timeGroup->setFrameShape(QFrame::StyledPanel);

    // These edits are created inside m_dateGroup, so the findChildren loop below watches them too.
    m_year = digits(m_dateGroup, "yearEdit", 4, QStringLiteral("四位数年份"));
    m_month = digits(m_dateGroup, "monthEdit", 2, QStringLiteral("两位数月份"));
    m_day = digits(m_dateGroup, "dayEdit", 2, QStringLiteral("两位数日期"));
    m_rule = new PickList(m_dateGroup);
    m_rule->setObjectName(QStringLiteral("ruleList"));
    m_rule->fill(ReminderService::rules(), 0);
    // No hint, and three digits at most, so the longest interval that can be typed is 999 days.
    m_interval = digits(m_dateGroup, "intervalEdit", 3, {});
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_year);
    dateRow->addWidget(new QLabel(QStringLiteral("年"), m_dateGroup));
    dateRow->addWidget(m_month);
    dateRow->addWidget(new QLabel(QStringLiteral("月"), m_dateGroup));
    dateRow->addWidget(m_day);
    dateRow->addWidget(new QLabel(QStringLiteral("日"), m_dateGroup));
    dateRow->addWidget(m_rule);
    dateRow->addSpacing(12);
    dateRow->addWidget(new QLabel(QStringLiteral("每隔"), m_dateGroup));
    dateRow->addWidget(m_interval);
    dateRow->addWidget(new QLabel(QStringLiteral("天一次"), m_dateGroup));
    dateRow->addStretch(1);
    auto* dateBox = new QVBoxLayout(m_dateGroup);
    dateBox->addWidget(m_byDate);
    dateBox->addLayout(dateRow);

    m_hour = digits(m_timeGroup, "hourEdit", 2, QStringLiteral("两位数时"));
    m_minute = digits(m_timeGroup, "minuteEdit", 2, QStringLiteral("两位数分"));
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("每天"), m_timeGroup));
    timeRow->addWidget(m_hour);
    timeRow->addWidget(new QLabel(QStringLiteral("时"), m_timeGroup));
    timeRow->addWidget(m_minute);
    timeRow->addWidget(new QLabel(QStringLiteral("分"), m_timeGroup));
    timeRow->addStretch(1);
    auto* timeBox = new QVBoxLayout(m_timeGroup);
    timeBox->addWidget(m_byTime);
    timeBox->addLayout(timeRow);

    auto* whenBox = new QVBoxLayout(when);
    whenBox->addWidget(m_dateGroup);
    whenBox->addWidget(m_timeGroup);

    auto* contentBox = new QGroupBox(QStringLiteral("提醒内容"), this);
    m_content = new QPlainTextEdit(contentBox);
    m_content->setObjectName(QStringLiteral("contentEdit"));
    m_content->setFixedHeight(70);
    auto* contentLayout = new QVBoxLayout(contentBox);
    contentLayout->addWidget(m_content);

    auto* heading = new QLabel(QStringLiteral("已设置的提醒"), this);
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("reminderGrid"));
    m_grid->setColumns({{QStringLiteral("土地编号"), QStringLiteral("编号")},
                        {QStringLiteral("维护类型"), QStringLiteral("维护类型")},
                        {QStringLiteral("年"), QStringLiteral("年")},
                        {QStringLiteral("月"), QStringLiteral("月")},
                        {QStringLiteral("日"), QStringLiteral("日")},
                        {QStringLiteral("时"), QStringLiteral("时")},
                        {QStringLiteral("分"), QStringLiteral("分")},
                        {QStringLiteral("内容"), QStringLiteral("内容")},
                        {QStringLiteral("提醒类型"), QStringLiteral("提醒类型")},
                        {QStringLiteral("提醒方式"), QStringLiteral("提醒方式")}});
    m_grid->setMinimumSize(760, 220);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Kept as a member because the event filter watches it for the mouse entering.
    m_save = rowButton(buttons, this, QStringLiteral("确定"), "saveButton");
    QPushButton* deleteButton = rowButton(buttons, this, QStringLiteral("删除"), "deleteButton");
    QPushButton* exitButton = rowButton(buttons, this, QStringLiteral("退出"), "exitButton");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pick);
    layout->addWidget(when);
    layout->addWidget(contentBox);
    layout->addLayout(buttons);
    layout->addWidget(heading);
    layout->addWidget(m_grid);
    // The window takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Entering a sub-group (or its radio button) selects it.
    for (QWidget* w : m_dateGroup->findChildren<QWidget*>()) w->installEventFilter(this);
    // Installed once all children exist; only widgets present in the groups at this point are
    // watched.
    for (QWidget* w : m_timeGroup->findChildren<QWidget*>()) w->installEventFilter(this);
    m_dateGroup->installEventFilter(this);
    m_timeGroup->installEventFilter(this);
    // The content box and 确定 are watched for the warnings, not for choosing a group.
    m_content->installEventFilter(this);
    m_save->installEventFilter(this);

    connect(m_byDate, &QRadioButton::clicked, this, [this] { chooseByDate(true); });
    connect(m_byTime, &QRadioButton::clicked, this, [this] { chooseByDate(false); });
    // Choosing a rule locks or clears the date parts that rule does not use.
    connect(m_rule, &QComboBox::currentIndexChanged, this, &ReminderScreen::ruleChosen);
    connect(m_interval, &QLineEdit::textChanged, this, &ReminderScreen::intervalEdited);
    // Every change runs limitContent, which blocks this signal while it shortens the text, so it
    // does not call itself again.
    connect(m_content, &QPlainTextEdit::textChanged, this, &ReminderScreen::limitContent);
    connect(m_save, &QPushButton::clicked, this, &ReminderScreen::save);
    connect(deleteButton, &QPushButton::clicked, this, &ReminderScreen::remove);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void ReminderScreen::refresh()
{
    // The form is reset before the database work, so the defaults stand even when loading fails.
    m_care->setCurrentIndex(0);  // 浇灌
    chooseByDate(true);
    m_rule->setCurrentIndex(0);  // 仅一次
    // Called directly because setCurrentIndex(0) emits no change when index 0 is already current,
    // and the year and month locks must still be reset.
    ruleChosen();
    run([this] {
        const QStringList numbers = ReminderService(session()).landNumbers();
        // -1 leaves no number chosen when td has no rows.
        m_number->fill(numbers, numbers.isEmpty() ? -1 : 0);
        reload();
    });
}

void ReminderScreen::reload()
{
    m_grid->setList(ReminderService(session()).reminderList());
}

bool ReminderScreen::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // A mouse press, or a focus change that PickList::isUserReason accepts, counts as entering;
    // other focus changes do not.
    const bool enters = event->type() == QEvent::MouseButtonPress ||
                        (event->type() == QEvent::FocusIn &&
                         PickList::isUserReason(static_cast<QFocusEvent*>(event)->reason()));
    if (w && enters) {
        // Both tests run, but a widget lies in at most one frame, so at most one choice is made.
        if (w == m_dateGroup || m_dateGroup->isAncestorOf(w)) chooseByDate(true);
        if (w == m_timeGroup || m_timeGroup->isAncestorOf(w)) chooseByDate(false);
    }
    // Focusing the interval unlocks month and day, since an interval needs a whole date; the year
    // is unlocked by intervalEdited once text is typed.
    if (w == m_interval && event->type() == QEvent::FocusIn) {
        m_month->setEnabled(true);
        m_day->setEnabled(true);
    }
    // Warnings only inform: each comes as its own message and the save is not blocked.
    if (w == m_content && event->type() == QEvent::FocusIn &&
        PickList::isUserReason(static_cast<QFocusEvent*>(event)->reason()))
        warn(false);
    if (w == m_save && event->type() == QEvent::Enter) warn(true);
    // Nothing is consumed here; whether the event goes on is left to the base filter.
    return Screen::eventFilter(watched, event);
}

void ReminderScreen::chooseByDate(bool byDate)
{
    // The two radios are laid out in different frames, so Qt's auto-exclusivity does not pair
    // them; both states are set here.
    m_byDate->setChecked(byDate);
    m_byTime->setChecked(!byDate);
}

void ReminderScreen::ruleChosen()
{
    const QString rule = m_rule->currentText();
    // Monthly needs only a day, so year and month are cleared and locked; yearly locks the year,
    // and save stores no year for that rule.
    if (rule == reminder_text::monthly()) {
        m_year->clear();
        m_month->clear();
        m_year->setEnabled(false);
        m_month->setEnabled(false);
    } else if (rule == reminder_text::yearly()) {
        m_year->setEnabled(false);  // its text stays
        m_month->setEnabled(true);
    } else {
        m_year->setEnabled(true);
        m_month->setEnabled(true);
    }
}

void ReminderScreen::intervalEdited(const QString& text)
{
    // Typed interval text locks the rule list, since the interval decides the rule; clearing it
    // unlocks the list but leaves the year as it is.
    if (!text.isEmpty()) {
        m_year->setEnabled(true);
        m_rule->setEnabled(false);
    } else {
        m_rule->setEnabled(true);
    }
}

void ReminderScreen::warn(bool overSave)
{
    // The warnings concern only the by-date group.
    if (!m_byDate->isChecked()) return;
    const ReminderDateInputs in{m_year->text(), m_month->text(), m_day->text(), m_interval->text(),
                                m_content->toPlainText()};
    // Each warning is shown as its own message, in the order reminderWarnings gives.
    for (const QString& warning : reminderWarnings(in, overSave)) prompter().inform(this, warning);
}

void ReminderScreen::limitContent()
{
    const QString text = m_content->toPlainText();
    if (text.size() <= kContentLimit) return;
    // Blocks textChanged, so setPlainText does not call this slot again.
    QSignalBlocker block(m_content);
    m_content->setPlainText(text.left(kContentLimit));
    // The cursor is moved to the end of the shortened text so typing can continue there.
    m_content->moveCursor(QTextCursor::End);
}

void ReminderScreen::save()
{
    ReminderInput in;
    in.care = m_care->currentText();
    in.number = m_number->currentText();
    // byTime alone picks the service's branch; the other group's inputs are still sent and ignored
    // there.
    in.byTime = m_byTime->isChecked();
    in.year = m_year->text();
    in.month = m_month->text();
    in.day = m_day->text();
    in.rule = m_rule->currentText();
    in.interval = m_interval->text();  // typed: the rule list is disabled and the interval decides
    in.hour = m_hour->text();
    in.minute = m_minute->text();
    in.content = m_content->toPlainText();
    if (!run([&] { ReminderService(session()).save(in); })) return;  // a refusal keeps the inputs
    // The reload runs in a separate run call, and the inputs below are cleared whether or not it
    // succeeds.
    run([this] { reload(); });
    // The pick lists, the rule and the radio choice stay as they are for the next reminder.
    for (QLineEdit* e : {static_cast<QLineEdit*>(m_year), static_cast<QLineEdit*>(m_month),
                         static_cast<QLineEdit*>(m_day), static_cast<QLineEdit*>(m_hour),
                         static_cast<QLineEdit*>(m_minute), static_cast<QLineEdit*>(m_interval)})
        e->clear();
    m_content->clear();
}

void ReminderScreen::remove()
{
    // The key is passed on unchecked; the service refuses a negative one.
    const qint64 key = m_grid->currentKey();
    if (!run([&] { ReminderService(session()).remove(key); })) return;
    run([this] { reload(); });
}

}  // namespace arv
