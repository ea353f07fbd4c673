/*
 * Declares the 生产资料入库 screen. Its widgets are members so that refresh, the private slots and the
 * test accessors can reach them. The report path can be swapped through setReportOpener.
 */
#pragma once
#include <functional>

#include "reports/report_layout.h"
#include "stock/material_receipt_service.h"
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

// 生产资料入库: receipt lines stored under a voucher, the receipt totals, the
// query with its summary, the receipt voucher and the material stock report.
class MaterialReceiptScreen : public Screen {
    Q_OBJECT
public:
    explicit MaterialReceiptScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* lineGrid() const { return m_lines; }
    ListGrid* totalsGrid() const { return m_totals; }
    // The voucher number of the last clicked line, trimmed; re-querying leaves it unchanged.
    QString selectedVoucher() const { return m_selectedVoucher; }
    // Where print-outs go (default: the print preview); for tests.
    void setReportOpener(std::function<void(const report::Report&)> open) { m_openReport = std::move(open); }

protected:
    // Resets the inputs and dates to the session's today and reloads the totals and lines.
    void refresh() override;

private:
    void fillVouchers();
    void fillSuppliers();
    void showLinesOfType();
    void showTotals(const QString& type);
    void store();
    void remove();
    void query();
    void printVoucher();
    void printStock();
    void clearLineInputs();
    void tabChanged(int index);

    PickList* m_voucher;
    PickList* m_supplier;
    PickList* m_type;
    QLineEdit* m_name;
    QLineEdit* m_spec;
    QLineEdit* m_unit;
    QLineEdit* m_handler;
    QDateEdit* m_expiry;
    KeyFilteredEdit* m_price;
    KeyFilteredEdit* m_quantity;
    QLineEdit* m_receivedAt;
    QLineEdit* m_remark;
    QPushButton* m_storeButton;
    QPushButton* m_deleteButton;
    QTabWidget* m_tabs;
    ListGrid* m_lines;
    ListGrid* m_totals;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QCheckBox* m_byType;
    QCheckBox* m_byDate;
    QLabel* m_summary;
    // Set only by clicks on m_lines; empty until the first click, and read by printVoucher.
    QString m_selectedVoucher;
    // Receives each built report; the constructor sets it to open the print preview.
    std::function<void(const report::Report&)> m_openReport;
};

}  // namespace arv
