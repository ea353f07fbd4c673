#pragma once
#include <functional>

#include "personnel/temp_wage_list.h"
#include "widgets/screen.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PickList;
namespace report {
struct Report;
}

// 临工工资: piece-rate and time-rate wages of temporary workers on two tabs,
// with entry, delete, totals and the settlement of a day or a month.
class TempWageScreen : public Screen {
    Q_OBJECT
public:
    explicit TempWageScreen(ScreenContext& context, QWidget* parent = nullptr);

    // Where the wage slips go; the print preview unless a test replaces it.
    using ReportOpener = std::function<void(const report::Report&)>;
    void setReportOpener(ReportOpener opener) { m_openReport = std::move(opener); }
    // Selects a land in both 土地 lists (a land not listed leaves a list without selection).
    void presetLand(const QString& land);

signals:
    // A settlement booked its expense in the funds ledger (the funds screen
    // empties its expense entry as after 出账).
    void expenseBooked();

protected:
    void refresh() override;

private:
    // The controls of one tab.
    struct Page {
        WageKind kind = WageKind::Piece;
        ListGrid* grid = nullptr;
        PickList* work = nullptr;
        QComboBox* land = nullptr;
        QLineEdit* weather = nullptr;  // time-rate only
        KeyFilteredEdit* amount = nullptr;
        KeyFilteredEdit* unitPrice = nullptr;
        KeyFilteredEdit* allowance = nullptr;
        KeyFilteredEdit* deduction = nullptr;
        QLineEdit* remark = nullptr;
        QLabel* status = nullptr;
        QDateEdit* day = nullptr;
        QRadioButton* dayWage = nullptr;
        WageFilter filter;  // what the list shows
    };
    QWidget* buildPage(Page& page);
    Page& page(WageKind kind) { return kind == WageKind::Piece ? m_piece : m_time; }

    void showList(Page& page, const WageFilter& filter);
    void workerChanged();
    void record(Page& page);
    void removeCurrent(Page& page);
    void rowClicked(Page& page, int row, int column);
    void showState(Page& page, bool paid);
    void settle(Page& page);

    KeyFilteredEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_sex;
    QLineEdit* m_age;
    QTabWidget* m_tabs;
    Page m_piece;
    Page m_time;
    ReportOpener m_openReport;
};

}  // namespace arv
