/*
 * Shows a Monday-first calendar in the Chinese locale, with three labels: today, the selected
 * date, and a button that returns to today. refresh moves the white-on-red mark to the session's
 * current date and selects that date. Every selection change, whether made by the user or by the
 * 回到今天 button, rewrites the selected-date label through showSelected.
 */
#include "shell/calendar_screen.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace arv {

namespace {
QLocale chinese() { return QLocale(QLocale::Chinese, QLocale::China); }
QString longDate(const QDate& d) { return chinese().toString(d, QStringLiteral("yyyy年M月d日 dddd")); }
}  // namespace

CalendarScreen::CalendarScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setWindowTitle(QStringLiteral("万年历"));
    setObjectName(QStringLiteral("calendarScreen"));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setLocale(chinese());
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumSize(420, 300);

    m_todayLabel = new QLabel(this);
    m_selectedLabel = new QLabel(this);
    auto* back = new QPushButton(QStringLiteral("回到今天"), this);
    // Returns to the date last marked by refresh, not to the clock's date, and scrolls the month
    // view so that date is visible.
    connect(back, &QPushButton::clicked, this, [this] {
        m_calendar->setSelectedDate(m_today);
        m_calendar->showSelectedDate();
    });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &CalendarScreen::showSelected);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_selectedLabel, 1);
    bottom->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_todayLabel);
    layout->addWidget(m_calendar, 1);
    layout->addLayout(bottom);
}

void CalendarScreen::refresh()
{
    // Today may have moved on since the window was last shown.
    if (m_today.isValid()) m_calendar->setDateTextFormat(m_today, {});
    m_today = session().today();
    QTextCharFormat mark;
    mark.setForeground(Qt::white);
    mark.setBackground(QColor(200, 30, 30));
    mark.setFontWeight(QFont::Bold);
    m_calendar->setDateTextFormat(m_today, mark);
    m_calendar->setSelectedDate(m_today);
    m_calendar->showSelectedDate();
    m_todayLabel->setText(QStringLiteral("今天：") + longDate(m_today));
    // Fills the selected-date label for the newly selected day, even when no selection signal has
    // updated it.
    showSelected();
}

void CalendarScreen::showSelected()
{
    m_selectedLabel->setText(QStringLiteral("选中：") + longDate(m_calendar->selectedDate()));
}

}  // namespace arv
