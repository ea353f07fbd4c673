#pragma once
#include <QHash>
#include <functional>

#include "finance/cost_view.h"
#include "widgets/screen.h"

class QLabel;
class QLineEdit;

namespace arv {

class ListGrid;
class PickList;
namespace report {
struct Report;
}

// 实时种植成本: the planting cost of the chosen plot, or of all planted plots,
// against the budget, and the cost report. Writes nothing.
class PlantingCostScreen : public Screen {
    Q_OBJECT
public:
    explicit PlantingCostScreen(ScreenContext& context, QWidget* parent = nullptr);

    // Where the report goes; the print preview unless a test replaces it.
    using ReportOpener = std::function<void(const report::Report&)>;
    void setReportOpener(ReportOpener opener) { m_openReport = std::move(opener); }

    // What the screen shows now.
    const CostView& shown() const { return m_view; }

protected:
    void refresh() override;

private:
    void choosePlot();
    void summariseAll();
    void display(const CostView& view);
    void print();
    QLineEdit* field(const QString& name);

    PickList* m_plots;
    QLabel* m_remark;
    QHash<QString, QLineEdit*> m_fields;
    ListGrid* m_labour;
    ListGrid* m_materials;
    QLabel* m_labourBalance;
    QLabel* m_materialBalance;
    QLabel* m_perMuBalance;
    CostView m_view;
    ReportOpener m_openReport;
};

}  // namespace arv
