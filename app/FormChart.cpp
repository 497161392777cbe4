/*
 * Keeps one chart window for a form and fills it with what the m_charts callback returns at each
 * Update, which does nothing while no chart exists.
 */
#include "app/FormChart.h"

#include "chart/Chart.h"

CFormChart::CFormChart(QWidget* window, std::function<FormCharts()> charts)
    : QObject(window), m_pWindow(window), m_charts(std::move(charts))
{}

void CFormChart::Update()
{
    if (!m_pChart)
        return;
    const FormCharts charts = m_charts();
    if (charts.tube)
        m_pChart->SetSideCharts(charts.shell, *charts.tube);
    else
        m_pChart->SetChartData(charts.shell);
}

void CFormChart::Open(const std::optional<QRect>& owners)
{
    // The QPointer turns null once the chart is deleted, so the next opening builds and places a
    // new one.
    if (!m_pChart) {
        m_pChart = new CChart;
        m_pChart->Create(m_pWindow);
        if (owners)
            m_pChart->OpenBeside(*owners);
    }
    Update();
    if (m_pChart->isMinimized()) {
        ShowWindow(m_pChart, ShowCmd::ShowNoActivate);
    } else {
        m_pChart->show();
        m_pChart->raise();
        m_pChart->activateWindow();
    }
}
