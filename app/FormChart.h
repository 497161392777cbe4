#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

#include "chart/ChartData.h"
#include "record/SideResult.h"

class CChart;
class QWidget;

// What the chart draws of the form's two sides: one chart for both while they share a group,
// otherwise the shell's (`shell`, its point alone) and the tube side's (`tube`).
struct FormCharts
{
    ChartData shell;
    std::optional<ChartData> tube;
};

// Each side's chart is that of the group it was classified with, which a liquefied gas makes the
// first whatever the buttons say; a side classified without a group takes `recorded`, the group
// the form last had chosen.
FormCharts FormChartsOf(const SideResult& shell, const SideResult& tube, MediumGroup recorded,
                        Regulation regulation);

// The chart window of a form: made on first opening, beside the frames it must leave in sight,
// and given the form's charts after every recomputation while it exists.
class CFormChart : public QObject
{
    Q_OBJECT
public:
    CFormChart(QWidget* window, std::function<FormCharts()> charts);

    CChart* Chart() const { return m_pChart; }
    // Creates the chart on first use (beside `owners` when given), refreshes it and shows it.
    void Open(const std::optional<QRect>& owners);
    // Hands the form's charts to the chart, if it exists.
    void Update();

private:
    QWidget* m_pWindow;
    std::function<FormCharts()> m_charts;
    QPointer<CChart> m_pChart;
};
