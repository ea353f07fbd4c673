#pragma once
#include <QImage>
#include <functional>

#include "sales/product_sale_service.h"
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
namespace report {
struct Report;
}

// 产品出库（销售）: product stock, sales and damage lists; the sale, the
// settlement of outstanding sales with the product's QR label, and the
// damage entry. Every action works on the row whose values the inputs show
// (its key, kept when the row becomes current, dropped on every re-query).
class ProductSaleScreen : public Screen {
    Q_OBJECT
public:
    explicit ProductSaleScreen(ScreenContext& context, QWidget* parent = nullptr);

    // Opens the product receipt screen in its deep-processing mode on the
    // stock line with this key (wired by the main window).
    using DeepProcessingOpener = std::function<void(qint64 sourceLineRid)>;
    void setDeepProcessingOpener(DeepProcessingOpener opener) { m_openDeepProcessing = std::move(opener); }
    // Where the sales voucher and the stock and sales reports go; the print preview unless a test replaces it.
    using ReportOpener = std::function<void(const report::Report&)>;
    void setReportOpener(ReportOpener opener) { m_openReport = std::move(opener); }
    // Prints the label picture; the system print dialog unless a test replaces it.
    using LabelPrinter = std::function<void(const QImage&)>;
    void setLabelPrinter(LabelPrinter printer) { m_printLabel = std::move(printer); }

    // The label picture of the sale last chosen (white before the first).
    QImage labelPicture() const { return m_label; }

signals:
    // A sale or a payment booked money (the funds screen refreshes).
    void incomeBooked();

protected:
    void refresh() override;

private:
    QWidget* buildQueryGroups();
    QWidget* buildLists();
    QWidget* buildEntries();
    QWidget* buildSalePage();
    QWidget* buildSettlementPage();
    QWidget* buildDamagePage();

    // Queries (each drops the key of its grid).
    void queryStock();
    void queryExpiring();
    void stockReport();
    void salesReport();
    // `summary`: also the count and sum line (opening skips it: the stock query's line replaces it).
    void querySales(bool summary = true);
    void queryDamage();
    void listTabChanged(int index);

    void stockLineChosen(int row);
    void saleChosen(int row);
    void showTradeValue();
    void checkQuantity();
    void emptySaleInputs();

    // Actions (product_sale_screen_actions.cpp).
    void sell();
    void removeSale();
    void printVoucher();
    void handOverToDeepProcessing();
    void registerDamage();
    void pay();
    void printLabel();

    QTabWidget* m_lists;
    ListGrid* m_stockGrid;
    ListGrid* m_salesGrid;
    ListGrid* m_damageGrid;
    QTabWidget* m_entries;
    QWidget* m_salePage;
    QWidget* m_settlementPage;
    QWidget* m_damagePage;

    PickList* m_stockName;
    PickList* m_stockLand;
    QDateEdit* m_from;
    QDateEdit* m_to;
    PickList* m_saleName;
    QCheckBox* m_byName;
    QCheckBox* m_byDate;

    PickList* m_voucher;
    QLineEdit* m_name;
    QLineEdit* m_spec;
    QLineEdit* m_grade;
    QLineEdit* m_unit;
    KeyFilteredEdit* m_price;
    KeyFilteredEdit* m_quantity;
    KeyFilteredEdit* m_date;
    QLineEdit* m_handler;
    PickList* m_buyer;
    PickList* m_settlement;
    QLabel* m_paidCaption;
    KeyFilteredEdit* m_paid;

    KeyFilteredEdit* m_payAmount;
    QLabel* m_restCaption;
    QLabel* m_rest;
    QLabel* m_restUnit;
    QPushButton* m_payButton;

    KeyFilteredEdit* m_damageQty;
    QLineEdit* m_damageNote;

    QLabel* m_summary;
    QPushButton* m_sellButton;
    QPushButton* m_removeButton;

    qint64 m_lineKey = -1;
    double m_lineQuantity = 0;
    qint64 m_saleKey = -1;
    QImage m_label;
    DeepProcessingOpener m_openDeepProcessing;
    ReportOpener m_openReport;
    LabelPrinter m_printLabel;
};

}  // namespace arv
