#include "finance/funds_pie_view.h"

#include <QChart>
#include <QPieSeries>
#include <QPieSlice>
#include <cmath>

namespace arv {

FundsPieView::FundsPieView(QWidget* parent) : QChartView(parent), m_series(new QPieSeries)
{
    auto* chart = new QChart;
    chart->addSeries(m_series);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(11);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    // As large as the panel allows with the marks still inside it.
    chart->setMargins(QMargins(2, 2, 2, 2));
    m_series->setPieSize(0.62);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

QString FundsPieView::title() const { return chart()->title(); }

void FundsPieView::setPie(const PieData& pie)
{
    chart()->setTitle(pie.title);
    m_series->clear();
    for (int i = 0; i < pie.slices.size(); ++i) {
        QPieSlice* slice = m_series->append(pie.markText(i), std::fabs(pie.slices.at(i).value));
        slice->setLabelVisible(true);
        slice->setLabelArmLengthFactor(0.1);
    }
    m_series->setVisible(pie.visible);
}

}  // namespace arv
