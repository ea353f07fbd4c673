#pragma once
#include <functional>
#include <optional>

#include "finance/funds_service.h"
#include "widgets/screen.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace arv {

class FundsPieView;
class ListGrid;
namespace report {
struct Report;
}

// 资金分析: the cash book zj with its filters, totals, balance, entries,
// pie and the two funds reports.
class FundsScreen : public Screen {
    Q_OBJECT
public:
    explicit FundsScreen(ScreenContext& context, QWidget* parent = nullptr);

    // Where the reports go; the print preview unless a test replaces it.
    using ReportOpener = std::function<void(const report::Report&)>;
    void setReportOpener(ReportOpener opener) { m_openReport = std::move(opener); }

public slots:
    // For other screens (land rent): fill this screen's expense (income) entry
    // and press 出账 (入账). The booking goes through FundsService with this
    // screen's checks and messages, and needs the calling screen's permission
    // (callerRight) instead of 资金管理权限. Returns the outcome.
    EntryOutcome pressExpense(const FundsEntry& entry, Right callerRight);
    EntryOutcome pressIncome(const FundsEntry& entry, Right callerRight);

    // Another area booked through FundsService inside its own transaction
    // (wage settlement): empty the inputs as 出账 (入账) does and show the new state.
    void expenseBookedElsewhere();
    void incomeBookedElsewhere();

protected:
    void refresh() override;
    void activated() override;

private:
    FundsFilter filter() const;
    bool showView();  // 查看明细
    // Shows the current data when the ledger changed since it was shown,
    // keeping the user's 查看明细 choice.
    void showIfStale();
    EntryOutcome enter(bool expense, std::optional<Right> callerRight = std::nullopt);
    void refreshAfter(qint64 changedKey);
    void afterBooking(bool expense, qint64 bookedKey = -1);
    void refreshIfShown(qint64 changedKey = -1);
    void deleteCurrent();
    void openDetailReport();
    void openSummaryReport();
    void setBalance(const BalanceLine& balance);

    QComboBox* m_range;
    QComboBox* m_kind;
    QDateEdit* m_from;
    QDateEdit* m_to;
    ListGrid* m_grid;
    QLabel* m_totals;
    QLabel* m_balance;
    QLineEdit* m_incomeAmount;
    QComboBox* m_incomeSource;
    QLineEdit* m_incomeRemark;
    QLineEdit* m_expenseAmount;
    QComboBox* m_expensePurpose;
    QLineEdit* m_expenseRemark;
    FundsPieView* m_pie;

    qint64 m_stamp = -1;        // the ledger's write count when it was shown
    bool m_viewShown = false;   // the list shows a 查看明细 (not the refresh)
    bool m_showingAll = false;  // the list is every row newest first
    QString m_rangeLine;  // the detail report's range line of the last 查看明细
    ReportOpener m_openReport;
};

}  // namespace arv
