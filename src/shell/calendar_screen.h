#pragma once
#include "widgets/screen.h"

class QCalendarWidget;
class QLabel;

namespace arv {

// 万年历: a month calendar in Chinese with today marked.
class CalendarScreen : public Screen {
    Q_OBJECT
public:
    explicit CalendarScreen(ScreenContext& context, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    QDate markedToday() const { return m_today; }

protected:
    void refresh() override;

private:
    void showSelected();

    QCalendarWidget* m_calendar;
    QLabel* m_todayLabel;
    QLabel* m_selectedLabel;
    QDate m_today;
};

}  // namespace arv
