#pragma once
#include "widgets/screen.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PickList;

// 日常维护提醒设置: keeps the maintenance reminders. The by-date inputs are
// coupled (a rule or an interval decides which date parts apply) and warn
// about one-digit date parts without blocking the save.
class ReminderScreen : public Screen {
    Q_OBJECT
public:
    explicit ReminderScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }

protected:
    void refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void chooseByDate(bool byDate);
    void ruleChosen();
    void intervalEdited(const QString& text);
    void warn(bool overSave);
    void limitContent();
    void save();
    void remove();

    PickList* m_care;
    PickList* m_number;
    QRadioButton* m_byDate;
    QRadioButton* m_byTime;
    QFrame* m_dateGroup;
    QFrame* m_timeGroup;
    KeyFilteredEdit* m_year;
    KeyFilteredEdit* m_month;
    KeyFilteredEdit* m_day;
    PickList* m_rule;
    KeyFilteredEdit* m_interval;
    KeyFilteredEdit* m_hour;
    KeyFilteredEdit* m_minute;
    QPlainTextEdit* m_content;
    QPushButton* m_save;
    ListGrid* m_grid;
};

}  // namespace arv
