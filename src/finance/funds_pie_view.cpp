/*
 * Draws the funds pie in a chart view with no legend or animation, and keeps the pie sized so its
 * slice marks fit. setPie replaces the title and slices. Both setPie and each resize then call
 * fitPie, which sets the pie size from the widest and tallest mark.
 */
#include "finance/funds_pie_view.h"

#include <QChart>
#include <QFontMetrics>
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
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setMargins(QMargins(2, 2, 2, 2));
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

QString FundsPieView::title() const { return chart()->title(); }

void FundsPieView::setPie(const PieData& pie)
{
    chart()->setTitle(pie.title);
    m_series->clear();
    for (int i = 0; i < pie.slices.size(); ++i) {
        // Slices take the absolute value, so negative expense sums still get positive sizes.
        // markText supplies the label with its percentage.
        QPieSlice* slice = m_series->append(pie.markText(i), std::fabs(pie.slices.at(i).value));
        slice->setLabelVisible(true);
    }
    m_series->setVisible(pie.visible);
    fitPie();
}

qreal FundsPieView::radius() const
{
    const QRectF area = chart()->plotArea();
    // pieSize is a fraction of the shorter plot side, so half their product is the radius in
    // pixels.
    return m_series->pieSize() * std::min(area.width(), area.height()) / 2;
}

void FundsPieView::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    fitPie();
}

void FundsPieView::fitPie()
{
    const QRectF area = chart()->plotArea();
    // Before layout the plot area can be empty, and fitting would then divide by zero.
    if (area.width() <= 0 || area.height() <= 0) return;
    constexpr double arm = 0.1;  // the marks' arm, relative to the radius
    qreal widest = 0;
    qreal high = 0;
    for (const QPieSlice* slice : m_series->slices()) {
        const QFontMetricsF fm(slice->labelFont());
        widest = std::max(widest, fm.horizontalAdvance(slice->label()));
        high = std::max(high, fm.height());
    }
    // Beside the pie: the arm (out and across) and the widest mark; above and below: the arm and one line.
    const qreal byWidth = (area.width() / 2 - widest - 6) / (1 + arm);
    const qreal byHeight = (area.height() / 2 - high - 4) / (1 + arm);
    // Worked example: a 400×300 area with a 100-pixel mark and 16-pixel lines gives byWidth
    // (200-106)/1.1 ≈ 85.5 and byHeight (150-20)/1.1 ≈ 118.2. The radius is then 85.5 and the pie
    // size 171/300 ≈ 0.57. The 20-pixel floor keeps a pie even when the marks are too wide.
    const qreal radius = std::max<qreal>(20, std::min(byWidth, byHeight));
    m_series->setPieSize(std::min<qreal>(1.0, 2 * radius / std::min(area.width(), area.height())));
    // Sets the arm the size was computed with on every slice, including those just appended by
    // setPie.
    for (QPieSlice* slice : m_series->slices()) slice->setLabelArmLengthFactor(arm);
}

}  // namespace arv
