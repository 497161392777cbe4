#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

#include "record/DesignRecord.h"

class CChart;
class QWidget;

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
