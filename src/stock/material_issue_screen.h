/*
 * Declares the material issue and stock window. The accessors expose its three grids, the chosen
 * line key and a replaceable report opener, so callers can drive the screen and inspect its
 * result. Every action goes through private slots that call MaterialIssueService.
 */
#pragma once
#include <functional>

#include "reports/report_layout.h"
#include "stock/material_issue_service.h"
#include "widgets/screen.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PickList;

// 生产资料出库及库存: the stock (receipt lines) with its queries, issues and
// damage registration against the chosen line (by its key, captured at the
// click), the issue list, the issue voucher and the material stock report.
class MaterialIssueScreen : public Screen {
    Q_OBJECT
public:
    explicit MaterialIssueScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* stockGrid() const { return m_stock; }
    ListGrid* issueGrid() const { return m_issues; }
    ListGrid* damageGrid() const { return m_damages; }
    qint64 chosenLine() const { return m_chosenLine; }
    // Replaces the default, which opens a preview window.
    void setReportOpener(std::function<void(const report::Report&)> open) { m_openReport = std::move(open); }

protected:
    void refresh() override;

private:
    void stockQuery();
    void issueQuery();
    void showDamages();
    void chooseLine();
    void forgetLine();
    void issue();
    void removeIssue();
    void registerDamage();
    void printVoucher();
    void printStock();
    void listTabChanged(int index);

    PickList* m_stockType;
    PickList* m_stockName;
    QDateEdit* m_from;
    QDateEdit* m_to;
    PickList* m_issueName;
    QCheckBox* m_byName;
    QCheckBox* m_byDate;
    QTabWidget* m_listTabs;
    ListGrid* m_stock;
    ListGrid* m_issues;
    ListGrid* m_damages;
    QTabWidget* m_entryTabs;
    PickList* m_voucher;
    QLineEdit* m_type;
    QLineEdit* m_name;
    QLineEdit* m_unit;
    KeyFilteredEdit* m_quantity;
    KeyFilteredEdit* m_issuedAt;
    QLineEdit* m_handler;
    QLineEdit* m_remark;
    QLineEdit* m_damageVoucher;
    QLineEdit* m_damageName;
    QLineEdit* m_damageQuantity;
    QLineEdit* m_damageNote;
    QLabel* m_summary;
    QPushButton* m_issueButton;
    QPushButton* m_deleteButton;
    // rid of the stock line last clicked. 0 means none, and both issue and damage registration
    // refuse it.
    qint64 m_chosenLine = 0;
    // Issue voucher of the last clicked issue row, trimmed; it is what printVoucher prints.
    QString m_selectedVoucher;
    std::function<void(const report::Report&)> m_openReport;
};

}  // namespace arv
