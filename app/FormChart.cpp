#include "app/FormChart.h"

#include "chart/Chart.h"

FormCharts FormChartsOf(const SideResult& shell, const SideResult& tube, MediumGroup recorded,
                        Regulation regulation)
{
    const MediumGroup shellGroup = IsChosen(shell.group) ? shell.group : recorded;
    FormCharts charts;
    charts.shell = {shell.v, shell.p, tube.v, tube.p, shellGroup, regulation};
    charts.shell.shellBeyond = ReasonBeyondChart(shell.decision, shell.innerDiameterMm);
    charts.shell.tubeBeyond = ReasonBeyondChart(tube.decision, tube.innerDiameterMm);
    const MediumGroup tubeGroup = IsChosen(tube.group) ? tube.group : shellGroup;
    if (tubeGroup == shellGroup)
        return charts;
    // One group's chart at a time, each with its own side's point.
    charts.tube = charts.shell;
    charts.tube->group = tubeGroup;
    charts.tube->points = ChartPoints::TubeOnly;
    charts.shell.points = ChartPoints::ShellOnly;
    return charts;
}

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
