/*
 * Carries out the screen's actions on the keys chosen in its grids: selling from the chosen stock
 * line, removing and paying a chosen sale, printing, registering damage, and handing a stock line
 * over to deep processing. Each action passes the screen's texts to a service call inside run.
 * When the call completes, the action clears or disables the inputs it used and re-queries the
 * grids it changed, which also replaces the chosen keys.
 */
#include <QDateEdit>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>

#include "sales/product_sale_printout.h"
#include "sales/product_sale_screen.h"
#include "sales/qr_label.h"
#include "sales/settlement_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

void ProductSaleScreen::sell()
{
    // A settlement index of -1 (nothing chosen) becomes the first choice. All texts go to the
    // service unconverted.
    const SaleInput in{m_voucher->currentText(), m_unit->text(),    m_price->text(),
                       m_quantity->text(),       m_date->text(),    m_handler->text(),
                       m_buyer->currentText(),   Settlement(qMax(0, m_settlement->currentIndex())),
                       m_paid->text()};
    // With no product name shown, no line counts as chosen, and the service refuses a negative
    // key.
    const qint64 key = m_name->text().trimmed().isEmpty() ? -1 : m_lineKey;
    bool sold = false;
    SaleOutcome out;
    run([&] {
        out = ProductSaleService(session()).sell(key, in);
        sold = true;
    });
    // A refusal keeps what the user typed, for correcting it.
    if (!sold) return;
    emptySaleInputs();
    // fundsId stays negative unless the sale booked a payment.
    if (out.fundsId >= 0) emit incomeBooked();
    // Sales are reloaded without their summary, then stock, so the stock count line ends up in the
    // summary.
    querySales(false);
    queryStock();
}

void ProductSaleScreen::removeSale()
{
    // A key left over from an earlier query is not enough; the grid must also have a chosen row.
    if (m_salesGrid->rowModel()->rowCount() == 0 || m_saleKey < 0 || !m_salesGrid->hasChosenRow()) {
        prompter().inform(this, ProductSaleService::noRowMessage());
        return;
    }
    const QString text = QStringLiteral(
        "确实要删除，请记住此删除信息。删除销售记录，要重新手动产品入库，以便与实际产品库存相符！\n\n"
        "别忘记手动删除相关财务入账哦！");
    if (!prompter().ask(this, QStringLiteral("确定删除吗？"), text)) return;
    const qint64 key = m_saleKey;
    // Only the sales row is deleted, and stock and funds stay as they are, as the question warns.
    run([&] { ProductSaleService(session()).removeSale(key); });
    querySales();
}

void ProductSaleScreen::printVoucher()
{
    const QString voucher = m_voucher->currentText();
    RowSet rows;
    if (!run([&] { rows = ProductSaleService(session()).voucherRows(voucher); })) return;
    m_openReport(report::salesVoucher(rows, session().user.name, session().now()));
}

void ProductSaleScreen::handOverToDeepProcessing()
{
    const qint64 key = m_lineKey;
    StockLine line;
    // The line is checked before the question is asked, so a processed or vanished line is refused
    // without asking.
    if (!run([&] { line = ProductSaleService(session()).deepProcessingSource(key); })) return;
    if (!prompter().ask(this, QStringLiteral("你确定？"), QStringLiteral("确定要进行初级产品出库并深加工后入库的操作吗？")))
        return;
    // The receipt screen removes the source line in the transaction of its
    // 入库, so closing it without 入库 leaves the line in stock.
    if (m_openDeepProcessing) m_openDeepProcessing(line.key);
    querySales(false);
    close();
    prompter().inform(this, QStringLiteral("新的产品有新的信息，别忘记修改哦！"));
}

void ProductSaleScreen::registerDamage()
{
    const qint64 key = m_lineKey;
    const QString qty = m_damageQty->text();
    const QString note = m_damageNote->text();
    DamageResult result{};
    if (!run([&] { result = ProductSaleService(session()).registerDamage(key, qty, note, false); })) {
        return;  // the inputs keep their text
    }
    // Damage equal to the whole stock returns NeedsConfirmation without writing anything. A yes
    // repeats the call with allConfirmed set.
    if (result == DamageResult::NeedsConfirmation) {
        if (prompter().ask(this, QStringLiteral("你确定？"), QStringLiteral("确定全部破损吗？")))
            run([&] { ProductSaleService(session()).registerDamage(key, qty, note, true); });
    }
    // The inputs are cleared whichever way the question was answered.
    m_damageQty->clear();
    m_damageNote->clear();
    queryDamage();
    queryStock();
}

void ProductSaleScreen::pay()
{
    const qint64 key = m_saleKey;
    const QString amount = m_payAmount->text();
    bool paid = false;
    run([&] {
        SettlementService(session()).pay(key, amount);
        paid = true;
    });
    // Click the sale again for a further payment.
    m_payButton->setEnabled(false);
    m_payAmount->setEnabled(false);
    if (!paid) return;
    emit incomeBooked();
    querySales();
}

void ProductSaleScreen::printLabel()
{
    if (m_printLabel) {
        m_printLabel(m_label);
        return;
    }
    // Without a replacement printer, the label goes to the printer chosen in the system print
    // dialog. A cancelled dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    arv::printLabel(printer, m_label);
}

}  // namespace arv
