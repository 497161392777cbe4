#pragma once

#include <QImage>

#include <optional>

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

    // Stores the values and repaints the whole chart: one chart for both sides, no side switch.
    void SetChartData(const ChartData& data);
    // The sides carry media of different groups: one chart each, and the side switch shows
    // which. The side shown stays as it was; a window that showed one chart starts with the shell.
    void SetSideCharts(const ChartData& shell, const ChartData& tube);
    // The chart painted now.
    const ChartData& Data() const { return m_data; }

    // While there is a chart for each side: shows that side's, as the switch and Tab do.
    void ShowSide(VesselSide side);
    // The side whose chart is shown; none while one chart serves both.
    std::optional<VesselSide> ShownSide() const;

    // Moves the window beside `owners`, the frames it must leave in sight (the main window, with
    // the medium panel where it is shown).
    void OpenBeside(const QRect& owners);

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
    // Tab and Shift+Tab turn the side switch while it is shown.
    bool focusNextPrevChild(bool next) override;

private:
    void OnSideSwitched(int index);

    ChartData m_data;
    // Each side's chart while their groups differ.
    std::optional<ChartData> m_shellChart;
    std::optional<ChartData> m_tubeChart;
};
