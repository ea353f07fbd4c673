#pragma once
#include <QChartView>

#include "finance/funds_service.h"

class QPieSeries;

namespace arv {

// The funds screen's pie: one slice per type, sized by the absolute sum,
// each marked with its label and percentage; no legend, no axes. The title
// stays when the pie is hidden (it then holds the hint).
class FundsPieView : public QChartView {
    Q_OBJECT
public:
    explicit FundsPieView(QWidget* parent = nullptr);

    void setPie(const PieData& pie);
    QPieSeries* series() const { return m_series; }
    QString title() const;
    // The drawn radius in pixels.
    qreal radius() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The largest pie whose marks still fit beside it in the view.
    void fitPie();

    QPieSeries* m_series;
};

}  // namespace arv
