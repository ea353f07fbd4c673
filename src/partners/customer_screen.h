#pragma once
#include <QHash>
#include <functional>

#include "partners/customer_service.h"
#include "report_layout.h"
#include "widgets/screen.h"

class QPushButton;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PickList;

// 客户管理: the customers listed by company and customer type, the sales of
// the chosen customer, the fifteen inputs and the customer list print-out.
class CustomerScreen : public Screen {
    Q_OBJECT
public:
    explicit CustomerScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* customerGrid() const { return m_customers; }
    ListGrid* salesGrid() const { return m_sales; }
    // Where a print-out goes (the print preview; tests keep it).
    using ReportOpener = std::function<void(const report::Report&)>;
    void setReportOpener(ReportOpener opener) { m_openReport = std::move(opener); }

protected:
    void refresh() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildQuery();
    QWidget* buildInputs();
    QWidget* buildButtons();
    QPushButton* addButton(QLayout* row, const QString& caption, const char* name, void (CustomerScreen::*slot)());

    // Refills a type list with the current types, keeping its text.
    void refill(PickList* list, bool unitTypes);
    void reloadCustomers();
    void rowChosen(int row);
    void showSales();
    void emptyInputs();
    CustomerInput input() const;
    QString text(const QString& column) const;
    void setText(const QString& column, const QString& value);
    void setNewMode(bool on);

    void unitTypeChosen();
    void customerTypeChosen();
    void combinedQuery();
    void showAll();
    void startNew();
    void cancelNew();
    void save();
    void modify();
    void remove();
    void print();

    CustomerService m_service;
    CustomerFilter m_filter;
    qint64 m_key = -1;  // the customer row the inputs were loaded from
    ReportOpener m_openReport;

    PickList* m_unitQuery;
    PickList* m_typeQuery;
    ListGrid* m_customers;
    ListGrid* m_sales;
    QHash<QString, KeyFilteredEdit*> m_edits;  // by kh column, all but the two types
    PickList* m_typeInput;
    PickList* m_unitInput;
    QPushButton* m_new;
    QPushButton* m_cancel;
    QPushButton* m_save;
    QPushButton* m_modify;
    QPushButton* m_delete;
};

}  // namespace arv
