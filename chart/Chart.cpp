#include "chart/Chart.h"

CChart::CChart() : CDialog(146) {}

void CChart::SetChartData(const ChartData& data)
{
    m_data = data;
    update();
}
