#pragma once

#include <QImage>

#include "chart/ChartData.h"
#include "platform/Dialog.h"

// The classification chart window: a resizable window owned by the main window, which pushes
// new values into it after every recomputation. Closing or a right-click only hides it; the
// main window shows the same window again.
class CChart : public CDialog
{
    Q_OBJECT
public:
    CChart();

    // Stores the values and repaints the whole chart.
    void SetChartData(const ChartData& data);
    const ChartData& Data() const { return m_data; }

    // The chart as it is painted into a client area of `size` pixels.
    QImage RenderChart(const QSize& size) const;

    // Esc hides the window like the close box; it is never destroyed before its owner.
    void reject() override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ChartData m_data;
};
