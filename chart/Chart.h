#pragma once

#include "chart/ChartData.h"
#include "platform/Dialog.h"

// The classification chart window: a resizable window owned by the main window.
class CChart : public CDialog
{
    Q_OBJECT
public:
    CChart();

    // Stores the values and repaints the whole chart.
    void SetChartData(const ChartData& data);
    const ChartData& Data() const { return m_data; }

private:
    ChartData m_data;
};
