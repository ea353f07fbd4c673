#pragma once
#include <functional>

#include "widgets/screen.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace arv {

class ListGrid;
class PickList;
namespace report {
struct Report;
}

// 产品入库(产品采收/出圃): receives standing crops into product stock with the
// plot's production cost, or, opened by the product issue screen, a
// deep-processed product made from one receipt line. It acts on the crop or
// line whose key it captured when the row was chosen.
class ProductReceiptScreen : public Screen {
    Q_OBJECT
public:
    explicit ProductReceiptScreen(ScreenContext& context, QWidget* parent = nullptr);

    // The main window's presets before it shows the screen (harvest mode).
    void presetHarvest();
    // Deep-processing mode for the receipt line with this key: the inputs are
    // filled from the line, which leaves stock only when 入库 stores the new
    // receipt. Shows the screen; false (nothing changed) when the line is
    // refused (gone, already processed).
    bool openProcessing(qint64 sourceLineRid);
    bool isProcessing() const { return m_processing; }

    using ReportOpener = std::function<void(const report::Report&)>;
    void setReportOpener(ReportOpener opener) { m_openReport = std::move(opener); }

    ListGrid* cropGrid() const { return m_cropGrid; }
    ListGrid* lineGrid() const { return m_lineGrid; }

protected:
    void refresh() override;

private:
    void buildInputs();
    void query();
    void reloadCrops();
    void reloadTotals();
    void tabChanged(int index);
    void cropChosen(int row);
    void lineChosen(int row);
    void receive();
    void remove();
    void printVoucher();
    void stockReport();
    void fillVouchers();
    void emptyAfterReceipt();

    ListGrid* m_cropGrid;
    ListGrid* m_lineGrid;
    ListGrid* m_totalsGrid;
    QTabWidget* m_tabs;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QCheckBox* m_byType;
    QCheckBox* m_byDate;
    PickList* m_voucher;
    QLineEdit* m_plantingUnit;
    QLineEdit* m_land;
    QLineEdit* m_name;
    QLineEdit* m_quantity;
    QLineEdit* m_type;
    QLineEdit* m_processedName;
    QDateEdit* m_expiry;
    QLineEdit* m_spec;
    QLineEdit* m_grade;
    QLineEdit* m_unit;
    QLineEdit* m_receiptDate;
    QLineEdit* m_handler;
    QPlainTextEdit* m_remark;
    QLabel* m_plantingDate;
    QLabel* m_unitShown;
    QLabel* m_origin;
    QLabel* m_summary;
    QPushButton* m_receiveButton;
    QPushButton* m_deleteButton;
    qint64 m_cropKey = -1;
    qint64 m_sourceKey = -1;
    bool m_processing = false;
    ReportOpener m_openReport;
};

}  // namespace arv
